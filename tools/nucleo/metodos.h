/* SPDX-License-Identifier: MIT */
// The library's key methods and probe sequences, chosen by name. Every key
// and every probe the tool uses comes from these calls into the library.
#ifndef ANALISE_METODOS_H
#define ANALISE_METODOS_H

#include "entrada.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analise {

enum class Metodo { divisao, dobra, multiplicacao };
enum class Campo { matricula, nome };
// How collisions are resolved: the three probe sequences of open addressing,
// or separate chaining, where each slot holds a list of the records whose
// home it is, in the order they were inserted.
enum class Sequencia { linear, quadratica, duplo, encadeamento };
// The four, in the order the outputs list them.
constexpr Sequencia todasAsSequencias[] = {Sequencia::linear, Sequencia::quadratica,
                                           Sequencia::duplo, Sequencia::encadeamento};

const char* nomeDe(Metodo m);
const char* nomeDe(Campo c);
const char* nomeDe(Sequencia s);
// The names as a person reads them, with their accents, for text and
// pictures: "divisão", "multiplicação", "quadrática", "duplo hashing",
// "matrícula", ... (nomeDe gives the plain names the options take).
const char* rotuloDe(Metodo m);
const char* rotuloDe(Campo c);
const char* rotuloDe(Sequencia s);
// "divisao", "dobra", "multiplicacao", or, in leMetodos, "todos" for all
// three; each of these parsers takes the name with its accents too
// ("divisão", "quadrática", "matrícula"), and its message lists only what
// it takes.
Metodo leMetodo(const std::string& texto);
std::vector<Metodo> leMetodos(const std::string& texto);
Campo leCampo(const std::string& texto);
Sequencia leSequencia(const std::string& texto);

// The key method's result for a record: chaveDivisao_Matricula and its
// siblings, on the enrollment number or on the name.
int32_t chave(Metodo m, Campo c, const Registro& r, int32_t tamanho);

// Whether two records have the same key: the same enrollment number, or the
// same name.
bool mesmaChave(Campo c, const Registro& a, const Registro& b);

// The integer that double hashing takes as the key itself: the enrollment
// number, or somaString of the name.
int32_t chaveInteira(Campo c, const Registro& r);

// Attempt i of a probe sequence from pos: sondagemLinear,
// sondagemQuadratica or duploHashing (with chaveInteira). Chaining has no
// sequence: every attempt is its home slot, posicaoDe(pos).
int32_t sonda(Sequencia s, int32_t pos, int32_t chaveInt, int32_t i, int32_t tamanho);

// The slot a key method's result stands for: the result itself when it lies
// in [0, tamanho), else the slot that attempt 0 of linear probing makes of it
// (the value with its sign bit cleared, modulo tamanho).
int32_t posicaoDe(int32_t resultado, int32_t tamanho);

} // namespace analise

#endif
