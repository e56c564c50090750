/* SPDX-License-Identifier: MIT */
// Measurements: how a key method spreads keys over the slots, and what each
// probe sequence costs when the keys are inserted in order by open
// addressing.
#ifndef ANALISE_ESTATISTICA_H
#define ANALISE_ESTATISTICA_H

#include "entrada.h"
#include "metodos.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace analise {

// The spread of keys over buckets (slots).
struct Espalhamento {
    int64_t n = 0;
    int32_t m = 0;
    int64_t distintas = 0; // buckets that received a key
    int64_t colisoes = 0;  // keys that found their bucket taken: n - distintas
    int64_t maiorBalde = 0;
    int32_t posicaoMaiorBalde = 0;
    double razaoAgrupamento = 0; // sum b(b+1)/2 over the random spread's value
};

// Figures of a bucket count vector (keys per slot).
Espalhamento espalhamento(const std::vector<int64_t>& baldes);

struct EstatisticaChaves {
    Metodo metodo{};
    Campo campo{};
    Espalhamento espalhamento;
    int64_t foraDoIntervalo = 0; // results outside [0, m)
    std::vector<int64_t> baldes; // keys per slot
    std::vector<std::string> avisos;
};

// Home slots only: each record's key method result, counted in its slot
// (posicaoDe for results outside [0, m)).
EstatisticaChaves estatisticaChaves(const std::vector<Registro>& registros, Metodo metodo,
                                    Campo campo, int32_t m);

// The table after inserting the records in order by open addressing.
struct Colocacao {
    std::vector<int32_t> ocupante;  // per slot: index of the record, or -1
    std::vector<int32_t> posicao;   // per record: its slot, or -1 when none was free
    std::vector<int32_t> sondagens; // per record: probes its insert made
};

Colocacao coloca(const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                 Sequencia sequencia, int32_t m);

// Probes a search for the key of alvo makes in the table: up to the first
// record with that key (encontrado) or the first empty slot, at most m.
// Records from index limite on count as not yet inserted.
struct ResultadoBusca {
    int32_t sondagens = 0;
    bool encontrado = false;
};
ResultadoBusca busca(const std::vector<Registro>& registros, const Colocacao& tabela,
                     const Registro& alvo, Metodo metodo, Campo campo, Sequencia sequencia,
                     int32_t m, int32_t limite = INT32_MAX);

// Keys that are not among the records, for unsuccessful searches: distinct
// enrollment numbers drawn from [0, 10^8) with a fixed seed, or names
// "ausente <k>", none equal to a record's key.
std::vector<Registro> amostraAusente(const std::vector<Registro>& registros, Campo campo,
                                     std::size_t quantas);

// Runs of consecutive occupied slots, the last one joining the first.
struct Agrupamentos {
    int64_t quantidade = 0;
    double tamanhoMedio = 0;
    int64_t maior = 0;
};
Agrupamentos agrupamentos(const std::vector<int32_t>& ocupante);

// A point of the curve as the table fills: load, mean probes of successful
// and of unsuccessful searches.
struct PontoCarga {
    double carga = 0;
    double sucesso = 0;
    double fracasso = 0;
};

struct EstatisticaSondagem {
    Sequencia sequencia{};
    int64_t colocadas = 0;
    int64_t semPosicao = 0;
    double carga = 0;
    double mediaSucesso = 0;
    int32_t maximoSucesso = 0;
    double mediaFracasso = 0;
    std::size_t amostraFracasso = 0;
    std::optional<Agrupamentos> grupos; // linear probing only
    // Slots a sequence can reach: quadratic probing from slot 0; for double
    // hashing the fewest any key reaches, and how many keys reach fewer than m.
    int64_t alcance = 0;
    int64_t chavesComAlcanceParcial = 0;
    std::vector<PontoCarga> curva;
};

// The number of absent keys searched for the unsuccessful means.
constexpr std::size_t tamanhoAmostraAusente = 1000;

EstatisticaSondagem estatisticaSondagem(const std::vector<Registro>& registros, Metodo metodo,
                                        Campo campo, Sequencia sequencia, int32_t m,
                                        int pontosDaCurva);

} // namespace analise

#endif
