// SPDX-License-Identifier: MIT
// A table that removes and inserts in turn: n random keys, then cycles of
// removing half of the keys present (in a fresh shuffled order) and
// inserting as many new ones, so that n records stay. It times the cycles
// beside absl::flat_hash_map doing the same erases and inserts (when
// compiled in), then hits and misses on the table after the cycles beside a
// table built afresh with the same records and beside the map, in
// interleaved rounds (the median is kept). The same cycles are then
// replayed on a second table with each removal timed alone: the few that
// take more than 2 ns a slot of the table are the rebuilds, whose count
// and median time it prints, also per slot.
//
//     tabelahash-rotatividade [-tBITS]... [-cLOAD]... [-kCYCLES] [-rROUNDS]
//
// Sizes 2^16 and 2^20, loads 0.5 and 0.9, 40 cycles and 7 rounds by
// default.
#include "TabelaHash.h"
#include "registro.h"

#ifdef TABELAHASH_BENCH_ABSL
#include <absl/container/flat_hash_map.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

double nsDesde(Relogio::time_point t0) {
    return std::chrono::duration<double, std::nano>(Relogio::now() - t0).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Libera {
    void operator()(Hash* ha) const { liberaHash(ha); }
};
using Tabela = std::unique_ptr<Hash, Libera>;

// A removal that takes this long a slot of the table is a rebuild: a
// rebuild moves records over every slot at several nanoseconds a slot,
// where an ordinary removal reads a few slots, a count of the tombstones
// reads every slot at under one nanosecond each, and an interruption of
// the program costs tens of microseconds at most.
constexpr double nsPorSlotDaReconstrucao = 2;

// The keys of a case, drawn once: the first n, then the new ones of each
// cycle, with the order of removal of each cycle fixed by the seed too, so
// that every structure sees the same operations.
struct Roteiro {
    int32_t n = 0;
    std::vector<int32_t> iniciais;
    std::vector<std::vector<int32_t>> removidas; // per cycle
    std::vector<std::vector<int32_t>> novas;     // per cycle
    std::vector<int32_t> finais;
    std::vector<int32_t> ausentes;
};

Roteiro roteiro(int32_t tamanho, double carga, int ciclos) {
    Roteiro r;
    r.n = static_cast<int32_t>(tamanho * carga);
    std::mt19937_64 g(0x26u + static_cast<uint64_t>(tamanho));
    std::uniform_int_distribution<int32_t> sorteio(0, INT32_MAX);
    std::unordered_set<int32_t> usadas;
    const auto nova = [&] {
        for (;;) {
            const int32_t m = sorteio(g);
            if (usadas.insert(m).second) {
                return m;
            }
        }
    };
    for (int32_t i = 0; i < r.n; i++) {
        r.iniciais.push_back(nova());
    }
    std::vector<int32_t> presentes = r.iniciais;
    for (int c = 0; c < ciclos; c++) {
        std::shuffle(presentes.begin(), presentes.end(), g);
        const std::size_t metade = presentes.size() / 2;
        r.removidas.emplace_back(presentes.begin(),
                                 presentes.begin() + static_cast<std::ptrdiff_t>(metade));
        r.novas.emplace_back();
        for (std::size_t i = 0; i < metade; i++) {
            presentes[i] = nova();
            r.novas.back().push_back(presentes[i]);
        }
    }
    r.finais = presentes;
    for (int i = 0; i < (1 << 14); i++) {
        r.ausentes.push_back(nova());
    }
    return r;
}

template <typename Busca>
double nsPorBusca(const std::vector<int32_t>& chaves, std::mt19937_64& g, Busca busca) {
    std::vector<int32_t> ordem = chaves;
    std::shuffle(ordem.begin(), ordem.end(), g);
    if (ordem.size() > (1U << 14)) {
        ordem.resize(1U << 14);
    }
    aluno al{};
    int64_t achados = 0;
    const auto t0 = Relogio::now();
    for (const int32_t m : ordem) {
        achados += busca(m, &al);
    }
    const double ns = nsDesde(t0);
    if (achados < 0) {
        std::puts("");
    }
    return ns / static_cast<double>(ordem.size());
}

void caso(int bits, double carga, int ciclos, int rodadas) {
    const int32_t tamanho = int32_t{1} << bits;
    const Roteiro r = roteiro(tamanho, carga, ciclos);
    Tabela t(criaHash(tamanho));
    for (const int32_t m : r.iniciais) {
        insereHash_EnderAberto(t.get(), registroDe(m));
    }
#ifdef TABELAHASH_BENCH_ABSL
    absl::flat_hash_map<int32_t, aluno> mapa;
    mapa.reserve(static_cast<std::size_t>(r.n));
    for (const int32_t m : r.iniciais) {
        mapa.try_emplace(m, registroDe(m));
    }
#endif
    std::vector<double> cicloTabela;
    std::vector<double> cicloMapa;
    for (int c = 0; c < ciclos; c++) {
        const auto& sai = r.removidas[static_cast<std::size_t>(c)];
        const auto& entra = r.novas[static_cast<std::size_t>(c)];
        auto t0 = Relogio::now();
        for (std::size_t i = 0; i < sai.size(); i++) {
            removeHash_EnderAberto(t.get(), sai[i]);
            insereHash_EnderAberto(t.get(), registroDe(entra[i]));
        }
        cicloTabela.push_back(nsDesde(t0) / static_cast<double>(sai.size()));
#ifdef TABELAHASH_BENCH_ABSL
        t0 = Relogio::now();
        for (std::size_t i = 0; i < sai.size(); i++) {
            mapa.erase(sai[i]);
            mapa.try_emplace(entra[i], registroDe(entra[i]));
        }
        cicloMapa.push_back(nsDesde(t0) / static_cast<double>(sai.size()));
#endif
    }
    Tabela nova(criaHash(tamanho));
    for (const int32_t m : r.finais) {
        insereHash_EnderAberto(nova.get(), registroDe(m));
    }
    std::vector<double> acerto[3];
    std::vector<double> falha[3];
    std::mt19937_64 g(7);
    for (int k = 0; k < rodadas; k++) {
        for (int e = 0; e < 3; e++) {
            const int qual = (e + k) % 3; // the order rotates from round to round
            const auto busca = [&](int32_t m, aluno* al) -> int32_t {
                if (qual == 0) {
                    return buscaHash_EnderAberto(t.get(), m, al);
                }
                if (qual == 1) {
                    return buscaHash_EnderAberto(nova.get(), m, al);
                }
#ifdef TABELAHASH_BENCH_ABSL
                const auto it = mapa.find(m);
                if (it == mapa.end()) {
                    return 0;
                }
                *al = it->second;
                return 1;
#else
                return 0;
#endif
            };
            acerto[qual].push_back(nsPorBusca(r.finais, g, busca));
            falha[qual].push_back(nsPorBusca(r.ausentes, g, busca));
        }
    }
    // The replay, each removal timed alone.
    Tabela outra(criaHash(tamanho));
    for (const int32_t m : r.iniciais) {
        insereHash_EnderAberto(outra.get(), registroDe(m));
    }
    std::vector<double> remocoes;
    for (int c = 0; c < ciclos; c++) {
        const auto& sai = r.removidas[static_cast<std::size_t>(c)];
        const auto& entra = r.novas[static_cast<std::size_t>(c)];
        for (std::size_t i = 0; i < sai.size(); i++) {
            const auto t0 = Relogio::now();
            removeHash_EnderAberto(outra.get(), sai[i]);
            remocoes.push_back(nsDesde(t0));
            insereHash_EnderAberto(outra.get(), registroDe(entra[i]));
        }
    }
    const double tipica = mediana(remocoes);
    std::vector<double> reconstrucoes;
    for (const double ns : remocoes) {
        if (ns > nsPorSlotDaReconstrucao * tamanho) {
            reconstrucoes.push_back(ns);
        }
    }
    const double rec = mediana(reconstrucoes);
    std::printf("2^%d %.2f, %d cycles: a removal and an insert %.1f ns, flat_hash_map %.1f ns "
                "(%.2fx)\n",
                bits, carga, ciclos, mediana(cicloTabela), mediana(cicloMapa),
                mediana(cicloMapa) > 0 ? mediana(cicloTabela) / mediana(cicloMapa) : 0.0);
    std::printf("    miss: %.1f ns, fresh table %.1f ns (%.2fx), flat_hash_map %.1f ns (%.2fx)\n",
                mediana(falha[0]), mediana(falha[1]), mediana(falha[0]) / mediana(falha[1]),
                mediana(falha[2]),
                mediana(falha[2]) > 0 ? mediana(falha[0]) / mediana(falha[2]) : 0.0);
    std::printf("    hit:  %.1f ns, fresh table %.1f ns (%.2fx), flat_hash_map %.1f ns (%.2fx)\n",
                mediana(acerto[0]), mediana(acerto[1]), mediana(acerto[0]) / mediana(acerto[1]),
                mediana(acerto[2]),
                mediana(acerto[2]) > 0 ? mediana(acerto[0]) / mediana(acerto[2]) : 0.0);
    std::printf("    removals: median %.0f ns; %zu rebuilds in %zu removals, median %.0f us, "
                "%.2f ns a slot\n",
                tipica, reconstrucoes.size(), remocoes.size(), rec / 1000,
                rec / static_cast<double>(tamanho));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> bits;
    std::vector<double> cargas;
    int ciclos = 40;
    int rodadas = 7;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (std::strncmp(a, "-t", 2) == 0) {
            bits.push_back(std::atoi(a + 2));
        } else if (std::strncmp(a, "-c", 2) == 0) {
            cargas.push_back(std::atof(a + 2));
        } else if (std::strncmp(a, "-k", 2) == 0) {
            ciclos = std::max(1, std::atoi(a + 2));
        } else if (std::strncmp(a, "-r", 2) == 0) {
            rodadas = std::max(1, std::atoi(a + 2));
        } else {
            std::fprintf(stderr, "usage: %s [-tBITS]... [-cLOAD]... [-kCYCLES] [-rROUNDS]\n",
                         argv[0]);
            return 2;
        }
    }
    if (bits.empty()) {
        bits = {16, 20};
    }
    if (cargas.empty()) {
        cargas = {0.5, 0.9};
    }
    for (const int b : bits) {
        for (const double c : cargas) {
            caso(b, c, ciclos, rodadas);
        }
    }
    return 0;
}
