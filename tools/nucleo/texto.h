/* SPDX-License-Identifier: MIT */
// Text that leaves the program: names are bytes that the library stores as
// they come, but every message, text, CSV, JSON and SVG the tool writes is
// valid UTF-8, and an error message stays one short line.
#ifndef ANALISE_TEXTO_H
#define ANALISE_TEXTO_H

#include <cstddef>
#include <string>

namespace analise {

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool utf8Valido(const std::string& s);

// How many characters UTF-8 text holds: its bytes less the continuation
// bytes, so that columns and line lengths count "ç" once.
std::size_t caracteres(const std::string& s);

// The text with every byte that does not belong to a well-formed UTF-8
// sequence replaced by U+FFFD; valid text comes back unchanged.
std::string sanitizaUtf8(const std::string& s);

// A value shown inside a message: line breaks, tabs, other control
// characters (C0, DEL and the C1 controls U+0080 to U+009F, whose two bytes
// are shown), backslashes and quotes escaped (\n, \t, \xNN, \\, \"), bytes
// that are not UTF-8 shown as \xNN, and, past 40 characters, cut with "…".
// The result is between double quotes, one line, valid UTF-8.
std::string cita(const std::string& valor);

// A file path shown inside a message: escaped as cita does, not cut and not
// quoted.
std::string mostraCaminho(const std::string& caminho);

// A name in the text output, so that no byte of it acts on the terminal:
// control characters and backslashes escaped as cita does, quotes too when
// the name is shown between them; bytes that are not UTF-8 replaced by
// U+FFFD, as sanitizaUtf8 does. Not cut.
std::string mostraNome(const std::string& nome, bool entreAspas = false);

// What a system error number means, in Portuguese (the C library's own
// text is in English in the "C" locale the program runs in).
std::string descreveErro(int erro);

} // namespace analise

#endif
