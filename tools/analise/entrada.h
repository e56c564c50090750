/* SPDX-License-Identifier: MIT */
// Reading the records to analyse: from a CSV file or generated.
#ifndef ANALISE_ENTRADA_H
#define ANALISE_ENTRADA_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace analise {

struct Registro {
    int32_t matricula = 0;
    std::string nome; // at most 29 bytes, so that it fits an aluno
    float n1 = 0, n2 = 0, n3 = 0;
};

// Bad input: the message names the file and line where there is one, in
// Portuguese, ready to be printed after "erro: ".
class ErroEntrada : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads matricula,nome,n1,n2,n3 records, one a line, with an optional header
// line whose first field is "matricula"; fields may be quoted (RFC 4180).
// Throws ErroEntrada on any malformed line or an empty file.
std::vector<Registro> leCsv(const std::string& caminho);

// How generated enrollment numbers follow each other.
struct Padrao {
    enum Tipo { sequencial, aleatorio, comPasso } tipo = aleatorio;
    int64_t passo = 1; // for Tipo::comPasso
};

// Parses "sequencial", "aleatorio" or "passo:S" (S a non-zero integer).
// Throws ErroEntrada otherwise.
Padrao lePadrao(const std::string& texto);

// n records with distinct enrollment numbers: consecutive from 20260000,
// random in [0, 10^8), or 20260000 + i * S; names "Aluno <matricula>" and
// grades drawn from the seed. The same arguments give the same records.
// Throws ErroEntrada when the numbers would not fit in 32 bits.
std::vector<Registro> geraRegistros(int64_t n, const Padrao& padrao, uint64_t semente);

} // namespace analise

#endif
