// SPDX-License-Identifier: MIT
#include "texto.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace analise {

namespace {

// Values longer than this are cut in messages: enough to recognise a name
// (29 bytes at most when valid) or a number, short enough for one line.
constexpr std::size_t maiorCitacao = 40;

const char* const substituto = "\xEF\xBF\xBD"; // U+FFFD REPLACEMENT CHARACTER

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0
// when the byte there starts none. The ranges of the second byte are those
// that exclude overlong forms (E0, F0), surrogates (ED) and code points
// above U+10FFFF (F4).
std::size_t sequencia(const std::string& s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        return 1;
    }
    std::size_t tamanho = 0;
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        tamanho = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        tamanho = 3;
        min = c == 0xE0 ? 0xA0 : 0x80;
        max = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        tamanho = 4;
        min = c == 0xF0 ? 0x90 : 0x80;
        max = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + tamanho > s.size() || b(i + 1) < min || b(i + 1) > max) {
        return 0;
    }
    for (std::size_t k = 2; k < tamanho; k++) {
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) {
            return 0;
        }
    }
    return tamanho;
}

std::string hexa(unsigned char c) {
    char t[5];
    (void)std::snprintf(t, sizeof t, "\\x%02X", c);
    return t;
}

// Whether the well-formed sequence of k bytes at s[i] is a C1 control
// character (U+0080 to U+009F: C2 80 to C2 9F), which a terminal may take
// as the start of an escape sequence, as it takes ESC.
bool controleC1(const std::string& s, std::size_t i, std::size_t k) {
    return k == 2 && static_cast<unsigned char>(s[i]) == 0xC2 &&
           static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

// How escapa writes what it does not escape: bytes that are not UTF-8 as
// \xNN (messages) or as U+FFFD (text output); quotes escaped or not.
struct Escape {
    std::size_t limite = 0; // characters before the cut, 0 for none
    bool substituiInvalidos = false;
    bool escapaAspas = true;
};

// Escapes s, stopping after modo.limite characters; cortado tells whether
// something was left out.
std::string escapa(const std::string& s, const Escape& modo, bool& cortado) {
    const std::size_t limite = modo.limite;
    std::string r;
    std::size_t vistos = 0; // characters escaped so far
    cortado = false;
    for (std::size_t i = 0; i < s.size();) {
        if (limite != 0 && vistos == limite) {
            cortado = true;
            break;
        }
        vistos++;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t k = sequencia(s, i);
        if (k == 0) {
            r += modo.substituiInvalidos ? std::string(substituto) : hexa(c);
            i++;
        } else if (controleC1(s, i, k)) {
            r += hexa(c) + hexa(static_cast<unsigned char>(s[i + 1]));
            i += k;
        } else if (k > 1) {
            r.append(s, i, k);
            i += k;
        } else {
            switch (c) {
            case '\n':
                r += "\\n";
                break;
            case '\r':
                r += "\\r";
                break;
            case '\t':
                r += "\\t";
                break;
            case '\\':
                r += "\\\\";
                break;
            case '"':
                r += modo.escapaAspas ? "\\\"" : "\"";
                break;
            default:
                r += c < 0x20 || c == 0x7F ? hexa(c) : std::string(1, static_cast<char>(c));
            }
            i++;
        }
    }
    return r;
}

} // namespace

bool utf8Valido(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t k = sequencia(s, i);
        if (k == 0) {
            return false;
        }
        i += k;
    }
    return true;
}

std::size_t caracteres(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) {
        n += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0; // not 10xxxxxx
    }
    return n;
}

std::string sanitizaUtf8(const std::string& s) {
    if (utf8Valido(s)) {
        return s;
    }
    std::string r;
    r.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t k = sequencia(s, i);
        if (k == 0) {
            r += substituto;
            i++;
        } else {
            r.append(s, i, k);
            i += k;
        }
    }
    return r;
}

std::string cita(const std::string& valor) {
    bool cortado = false;
    Escape modo;
    modo.limite = maiorCitacao;
    const std::string corpo = escapa(valor, modo, cortado);
    return "\"" + corpo + (cortado ? "…\"" : "\"");
}

std::string mostraCaminho(const std::string& caminho) {
    bool cortado = false;
    return escapa(caminho, Escape{}, cortado);
}

std::string mostraNome(const std::string& nome, bool entreAspas) {
    bool cortado = false;
    Escape modo;
    modo.substituiInvalidos = true;
    modo.escapaAspas = entreAspas;
    return escapa(nome, modo, cortado);
}

std::string descreveErro(int erro) {
    switch (erro) {
    case ENOENT:
        return "arquivo ou pasta inexistente";
    case EACCES:
    case EPERM:
        return "permissão negada";
    case ENOSPC:
        return "não há espaço no dispositivo";
    case EDQUOT:
        return "a cota de disco acabou";
    case EROFS:
        return "o sistema de arquivos é somente leitura";
    case EISDIR:
        return "é uma pasta";
    case ENOTDIR:
        return "parte do caminho não é uma pasta";
    case ELOOP:
        return "é um link simbólico";
    case ENAMETOOLONG:
        return "o nome é longo demais";
    case EIO:
        return "erro de entrada e saída";
    case EPIPE:
        return "o leitor fechou a saída";
    case EBADF:
        return "a saída não está aberta";
    case ENXIO:
        return "não há quem leia";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    case ENOMEM:
        return "memória insuficiente";
    case EFBIG:
        return "arquivo grande demais";
    case EBUSY:
    case ETXTBSY:
        return "o arquivo está em uso";
    default:
        return "erro " + std::to_string(erro) + " do sistema";
    }
}

} // namespace analise
