/* SPDX-License-Identifier: MIT */
// Reading the records to analyse: from a CSV file or generated.
#ifndef ANALISE_ENTRADA_H
#define ANALISE_ENTRADA_H

#include <cstdint>
#include <istream>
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

// The most records a roster may hold: five million, as many as the page
// generates (a run of chaves over them takes about half a gigabyte); a
// larger file is refused at the record past the bound, before more memory
// is spent.
constexpr std::size_t maiorTurma = 5000000;

// The most bytes of one record, its line breaks included: far beyond any
// record of a name of 29 bytes and three grades (so that a field of a million
// bytes is still read, and refused with its size), while an input without a
// line break, such as /dev/zero, is refused after 4 MiB instead of being
// read into memory without end.
constexpr std::size_t maiorRegistro = std::size_t{1} << 22U;

// Reads matricula,nome,n1,n2,n3 records, one a line, with an optional header
// line whose first field is "matricula" or "matrícula" (any case); fields may
// be quoted (RFC 4180). A UTF-8 byte-order mark at the start is skipped. The
// separator is ',' or ';': separador 0 takes ';' when the first line has at
// least four ';' outside quotes, and ',' otherwise. Grades may be written with
// a decimal comma ("7,5"). Names are taken as bytes, valid UTF-8 or not.
// A grade below the smallest float in magnitude is read as the float it
// rounds to (0 or a subnormal); one above the largest is refused. Throws
// ErroEntrada on any malformed line, an empty file, a file in UTF-16 (with
// or without its byte-order mark), or a file past maiorTurma records or a
// record past maiorRegistro bytes. When avisos is
// not null, a line is added to it for what is accepted but odd: enrollment
// numbers that occur more than once, names that are not valid UTF-8.
std::vector<Registro> leCsv(const std::string& caminho, char separador = 0,
                            std::vector<std::string>* avisos = nullptr);

// The same, from a stream; nome stands for the source in the messages.
std::vector<Registro> leCsv(std::istream& entrada, const std::string& nome, char separador = 0,
                            std::vector<std::string>* avisos = nullptr);

// The records as CSV in the format leCsv reads: a header line
// matricula,nome,n1,n2,n3, ',' as separator, names quoted when they hold a
// separator, a quote, a line break or edge spaces, grades with '.' in the
// shortest form that reads back as the same float. Names that are not valid
// UTF-8 have their stray bytes replaced by U+FFFD.
std::string csvDe(const std::vector<Registro>& registros);

// The pseudo-random numbers behind generated records, the same on every
// platform and compiler: splitmix64 (state += 0x9E3779B97F4A7C15, then the
// state mixed by xor-shifts 30, 27, 31 and multiplications by
// 0xBF58476D1CE4E5B9 and 0x94D049BB133111EB), whose output's upper 32 bits
// are reduced to [0, limite) by Lemire's multiply-and-shift with rejection,
// which has no bias.
class Gerador {
  public:
    explicit Gerador(uint64_t semente) : estado_(semente) {}
    // The next 64-bit output.
    uint64_t proximo();
    // A number in [0, limite), each equally likely; limite must be >= 1.
    uint32_t abaixo(uint32_t limite);

  private:
    uint64_t estado_;
};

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
// grades drawn from the seed. Record by record, a Gerador seeded with
// semente gives the number (random pattern: abaixo(10^8), drawn again while
// it repeats an earlier one), then n1, n2, n3 as abaixo(101) / 10. The same
// arguments give the same records everywhere.
// Throws ErroEntrada when the numbers would not fit in 32 bits.
std::vector<Registro> geraRegistros(int64_t n, const Padrao& padrao, uint64_t semente);

} // namespace analise

#endif
