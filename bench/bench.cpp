// SPDX-License-Identifier: MIT
// What each operation costs, at which table size and load, beside the tables
// people use instead: std::unordered_map (with reserve) and, when compiled in,
// absl::flat_hash_map. Every structure stores records by value and copies the
// record out on a search, as the library does.
//
// Names: operation/structure/slots/load/keys/set, for example
// "busca_sucesso/aberto/65536/0.50/aleatorio/s1". Every figure is per record:
// - searches: one iteration is a pass over the keys (all of them, or 2^14
//   drawn at random in large tables), in an order drawn afresh before each
//   pass (untimed), so that neither the caches nor the branch predictor
//   learn one fixed order; the counter "buscas" gives the keys of a pass;
// - inserts: one iteration inserts every record into a fresh table, whose
//   creation and release are not timed; "vida" times the whole life instead
//   (create, insert every record, release), and "libera" only the release
//   of a full table; the counter "registros" gives the records.
// - removals: one iteration removes every record, in a shuffled order, from
//   a structure filled afresh (untimed); the counter "registros" gives the
//   records;
// - searches after removals ("apos_remocoes_sucesso", "apos_remocoes_falha"):
//   half the records, every other one of a shuffled order, are removed and as
//   many new ones inserted, which leaves tombstones in the library's table;
//   "reconstruida" is a table built afresh with the same records, in the
//   same order of insertion.
// Each structure is filled in a loop of its own, so that the allocations of
// one never interleave with another's. Regions are timed by hand with the
// monotonic clock (UseManualTime).
//
// Random keys are distinct and drawn from [0, 10^8), absent ones likewise;
// the set ("s1", "s2", ...) seeds the draw, so each set is another sample of
// keys. Sequential keys start at 20260000 and have one set; their absent
// keys are those one table size further on, which share the stored keys'
// home slots.
//
// Run with --grande to add tables of 2^22 slots, --conjuntos=N for N sets of
// random keys (3 by default), and --intercalar to run the repetitions of all
// the benchmarks in a random order (Google Benchmark's random interleaving),
// so that a burst of noise from the rest of the machine spreads over many
// cases instead of spoiling every repetition of one; every case's tables are
// then kept for the whole run.
#include "TabelaHash.h"
#include "registro.h"

#include <benchmark/benchmark.h>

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
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#define TABELAHASH_BENCH_FALTAS 1
#endif

namespace {

constexpr int32_t maiorMatricula = 100000000; // random keys lie in [0, 10^8)
constexpr int32_t inicioSequencial = 20260000;
constexpr uint64_t sementeBase = 20261222;

struct Caso {
    int32_t tamanho;
    double carga;
    bool sequencial;
    int conjunto; // 1, 2, ...: which draw of random keys

    bool operator==(const Caso& o) const {
        return tamanho == o.tamanho && carga == o.carga && sequencial == o.sequencial &&
               conjunto == o.conjunto;
    }
    int32_t registros() const { return static_cast<int32_t>(carga * tamanho); }
    uint64_t semente() const {
        return sementeBase + static_cast<uint64_t>(tamanho) * 1000 +
               static_cast<uint64_t>(carga * 100) * 10 + static_cast<uint64_t>(conjunto);
    }
    std::string nome() const {
        char texto[64];
        std::snprintf(texto, sizeof texto, "%d/%.2f/%s/s%d", tamanho, carga,
                      sequencial ? "sequencial" : "aleatorio", conjunto);
        return texto;
    }
};

struct Libera {
    void operator()(Hash* ha) const { liberaHash(ha); }
};
using Tabela = std::unique_ptr<Hash, Libera>;

// The keys of one case and every structure filled with them, built once and
// kept while the benchmarks of that case run (they are registered together).
// Each structure is filled in its own loop.
struct Dados {
    Caso caso;
    std::vector<int32_t> chaves;   // insertion order
    std::vector<int32_t> ausentes; // keys that are not stored
    std::vector<int32_t> emCasa;   // the keys the home-slot table holds
    Tabela aberta;
    Tabela casa;
    std::unordered_map<int32_t, aluno> mapa;
#ifdef TABELAHASH_BENCH_ABSL
    absl::flat_hash_map<int32_t, aluno> plano;
#endif

    explicit Dados(const Caso& c) : caso(c) {
        const int32_t n = c.registros();
        std::mt19937_64 gerador(c.semente());
        std::uniform_int_distribution<int32_t> sorteio(0, maiorMatricula - 1);
        std::unordered_set<int32_t> usadas;
        if (c.sequencial) {
            for (int32_t i = 0; i < n; i++) {
                chaves.push_back(inicioSequencial + i);
            }
            // Absent keys one table size further on have the home slots of
            // the stored ones, inside their single run of occupied slots.
            for (int32_t i = 0; i < std::max(n, 1); i++) {
                ausentes.push_back(inicioSequencial + c.tamanho + i);
            }
        } else {
            while (static_cast<int32_t>(chaves.size()) < n) {
                const int32_t m = sorteio(gerador);
                if (usadas.insert(m).second) {
                    chaves.push_back(m);
                }
            }
            while (static_cast<int32_t>(ausentes.size()) < std::max(n, 1)) {
                const int32_t m = sorteio(gerador);
                if (usadas.insert(m).second) {
                    ausentes.push_back(m);
                }
            }
        }

        aberta.reset(criaHash(c.tamanho));
        for (const int32_t m : chaves) {
            insereHash_EnderAberto(aberta.get(), registroDe(m));
        }
        casa.reset(criaHash(c.tamanho));
        for (const int32_t m : chaves) {
            if (insereHash(casa.get(), registroDe(m)) == 1) {
                emCasa.push_back(m);
            }
        }
        mapa.reserve(static_cast<std::size_t>(n));
        for (const int32_t m : chaves) {
            mapa.try_emplace(m, registroDe(m));
        }
#ifdef TABELAHASH_BENCH_ABSL
        plano.reserve(static_cast<std::size_t>(n));
        for (const int32_t m : chaves) {
            plano.try_emplace(m, registroDe(m));
        }
#endif
    }
};

// Whether every case's tables are kept once built, or only the current
// case's (large cases are large).
bool guardaTodos = false;

Dados& dadosDe(const Caso& caso) {
    static std::vector<std::unique_ptr<Dados>> guardados;
    for (const auto& d : guardados) {
        if (d->caso == caso) {
            return *d;
        }
    }
    if (!guardaTodos) {
        guardados.clear(); // release the previous case before building the next
    }
    guardados.push_back(std::make_unique<Dados>(caso));
    return *guardados.back();
}

// Times fazer() with the monotonic clock and hands the seconds to the
// benchmark, which is registered with UseManualTime.
template <typename Fazer> void cronometra(benchmark::State& state, Fazer fazer) {
    using Relogio = std::chrono::steady_clock;
    const Relogio::time_point inicio = Relogio::now();
    fazer();
    const Relogio::time_point fim = Relogio::now();
    state.SetIterationTime(std::chrono::duration<double>(fim - inicio).count());
}

// Minor page faults of the process so far (first touches of fresh memory),
// or 0 where the system does not count them.
long faltasDePagina() {
#ifdef TABELAHASH_BENCH_FALTAS
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt;
#else
    return 0;
#endif
}

// The records of a case after a turn of removals and inserts: every other key
// of a shuffled order removed, and as many new keys, absent from the case's
// keys and its absent ones, inserted, in each structure; and a table built
// afresh with the records that remain, the old ones in their order of
// insertion, then the new ones. Built once a case, apart from Dados, so
// that the other benchmarks never pay for it.
struct Rotacao {
    Caso caso;
    std::vector<int32_t> presentes; // the keys stored at the end
    Tabela aberta;                  // removals and inserts by open addressing
    Tabela reconstruida;            // built afresh with presentes
    std::unordered_map<int32_t, aluno> mapa;
#ifdef TABELAHASH_BENCH_ABSL
    absl::flat_hash_map<int32_t, aluno> plano;
#endif

    explicit Rotacao(const Dados& d) : caso(d.caso) {
        std::mt19937_64 gerador(caso.semente() ^ 0xC2B2AE3D27D4EB4FU);
        std::vector<int32_t> ordem = d.chaves;
        std::shuffle(ordem.begin(), ordem.end(), gerador);
        std::unordered_set<int32_t> usadas(d.chaves.begin(), d.chaves.end());
        usadas.insert(d.ausentes.begin(), d.ausentes.end());
        std::unordered_set<int32_t> removidas;
        for (std::size_t i = 0; i < ordem.size(); i += 2) {
            removidas.insert(ordem[i]);
        }
        std::vector<int32_t> novas;
        std::uniform_int_distribution<int32_t> sorteio(0, maiorMatricula - 1);
        while (novas.size() < removidas.size()) {
            const int32_t m = sorteio(gerador);
            if (usadas.insert(m).second) {
                novas.push_back(m);
            }
        }
        for (const int32_t m : d.chaves) {
            if (removidas.count(m) == 0) {
                presentes.push_back(m);
            }
        }
        presentes.insert(presentes.end(), novas.begin(), novas.end());

        const auto n = static_cast<std::size_t>(caso.registros());
        aberta.reset(criaHash(caso.tamanho));
        mapa.reserve(n);
#ifdef TABELAHASH_BENCH_ABSL
        plano.reserve(n);
#endif
        for (const int32_t m : d.chaves) {
            insereHash_EnderAberto(aberta.get(), registroDe(m));
        }
        for (const int32_t m : d.chaves) {
            mapa.try_emplace(m, registroDe(m));
        }
#ifdef TABELAHASH_BENCH_ABSL
        for (const int32_t m : d.chaves) {
            plano.try_emplace(m, registroDe(m));
        }
#endif
        // Removals and inserts in turn, as a table in use would see them.
        std::size_t k = 0;
        for (std::size_t i = 0; i < ordem.size(); i += 2, k++) {
            removeHash_EnderAberto(aberta.get(), ordem[i]);
            insereHash_EnderAberto(aberta.get(), registroDe(novas[k]));
        }
        k = 0;
        for (std::size_t i = 0; i < ordem.size(); i += 2, k++) {
            mapa.erase(ordem[i]);
            mapa.try_emplace(novas[k], registroDe(novas[k]));
        }
#ifdef TABELAHASH_BENCH_ABSL
        k = 0;
        for (std::size_t i = 0; i < ordem.size(); i += 2, k++) {
            plano.erase(ordem[i]);
            plano.try_emplace(novas[k], registroDe(novas[k]));
        }
#endif
        reconstruida.reset(criaHash(caso.tamanho));
        for (const int32_t m : presentes) {
            insereHash_EnderAberto(reconstruida.get(), registroDe(m));
        }
    }
};

Rotacao& rotacaoDe(const Caso& caso) {
    static std::vector<std::unique_ptr<Rotacao>> guardadas;
    for (const auto& r : guardadas) {
        if (r->caso == caso) {
            return *r;
        }
    }
    if (!guardaTodos) {
        guardadas.clear();
    }
    guardadas.push_back(std::make_unique<Rotacao>(dadosDe(caso)));
    return *guardadas.back();
}

// A pass of lookups an iteration, in an order drawn afresh before each pass
// (untimed): the first m keys of a partial shuffle, m keys chosen at random
// without repeats in a random order. m is every key up to 2^14, so that a
// pass of a large table stays short, and 512 where a lookup may walk a long
// run (misses among sequential keys). The seed of the orders differs from the
// keys' own, so no pass repeats the insertion order.
constexpr std::size_t maxPorPasso = std::size_t{1} << 14;
constexpr std::size_t maxPorPassoLongo = 512;

template <typename Busca>
void rodadasDeBuscas(benchmark::State& state, const std::vector<int32_t>& chaves, uint64_t semente,
                     bool longas, Busca busca) {
    if (chaves.empty()) {
        state.SkipWithError("no keys");
        return;
    }
    std::vector<int32_t> ordem = chaves;
    const std::size_t m = std::min(ordem.size(), longas ? maxPorPassoLongo : maxPorPasso);
    std::mt19937_64 gerador(semente ^ 0x9E3779B97F4A7C15U);
    int64_t achados = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < m; i++) {
            std::uniform_int_distribution<std::size_t> d(i, ordem.size() - 1);
            std::swap(ordem[i], ordem[d(gerador)]);
        }
        cronometra(state, [&] {
            for (std::size_t i = 0; i < m; i++) {
                aluno al;
                achados += busca(ordem[i], &al);
                benchmark::DoNotOptimize(al);
            }
        });
    }
    state.counters["buscas"] = static_cast<double>(m);
    benchmark::DoNotOptimize(achados);
}

// How a structure is made, filled and released, for the three timings of
// its life. Cria returns a structure ready for n records; insere stores one;
// the structure is released when it goes out of scope, or by reset().
enum class Trecho {
    insercoes, // only the inserts into a fresh structure
    vida,      // create, every insert, release
    liberacao, // only the release of a full structure
};

// The counter "faltas" gives the page faults a record cost on average,
// within the timed region: memory touched for the first time.
template <typename Cria, typename Insere>
void cicloDeVida(benchmark::State& state, const Dados& d, Trecho trecho, Cria cria, Insere insere) {
    std::vector<aluno> registros;
    registros.reserve(d.chaves.size());
    for (const int32_t m : d.chaves) {
        registros.push_back(registroDe(m));
    }
    const auto preenche = [&](auto& estrutura) {
        for (const aluno& al : registros) {
            benchmark::DoNotOptimize(insere(*estrutura, al));
        }
    };
    long faltas = 0;
    for (auto _ : state) {
        const long faltasAntes = faltasDePagina();
        switch (trecho) {
        case Trecho::insercoes: {
            auto estrutura = cria();
            cronometra(state, [&] { preenche(estrutura); });
            faltas += faltasDePagina() - faltasAntes;
            break;
        }
        case Trecho::vida:
            cronometra(state, [&] {
                auto estrutura = cria();
                preenche(estrutura);
            });
            faltas += faltasDePagina() - faltasAntes;
            break;
        case Trecho::liberacao: {
            auto estrutura = cria();
            preenche(estrutura);
            cronometra(state, [&] { estrutura.reset(); });
            break;
        }
        }
    }
    state.counters["registros"] = static_cast<double>(registros.size());
    state.counters["faltas"] =
        benchmark::Counter(static_cast<double>(faltas) / static_cast<double>(registros.size()),
                           benchmark::Counter::kAvgIterations);
}

const char* nomeTrecho(Trecho t) {
    switch (t) {
    case Trecho::insercoes:
        return "insercao/";
    case Trecho::vida:
        return "vida/";
    case Trecho::liberacao:
        break;
    }
    return "libera/";
}

constexpr Trecho trechos[] = {Trecho::insercoes, Trecho::vida, Trecho::liberacao};

// Removes every record of a structure filled afresh (untimed) each
// iteration, in a shuffled order of the keys, fixed for the case; the
// counter "registros" gives the records removed.
template <typename Cria, typename Insere, typename Remove>
void remocoes(benchmark::State& state, const std::vector<int32_t>& chaves, uint64_t semente,
              Cria cria, Insere insere, Remove remove) {
    std::vector<int32_t> ordem = chaves;
    std::mt19937_64 gerador(semente ^ 0x165667B19E3779F9U);
    std::shuffle(ordem.begin(), ordem.end(), gerador);
    int64_t removidos = 0;
    for (auto _ : state) {
        auto estrutura = cria();
        for (const int32_t m : chaves) {
            insere(*estrutura, registroDe(m));
        }
        cronometra(state, [&] {
            for (const int32_t m : ordem) {
                removidos += remove(*estrutura, m);
            }
        });
    }
    state.counters["registros"] = static_cast<double>(ordem.size());
    benchmark::DoNotOptimize(removidos);
}

// A release can take a microsecond where filling the structure, untimed,
// takes a thousand: left to the benchmark, the iterations needed to gather
// the minimum time would fill tables for minutes. So releases get a fixed
// count, about 2^21 records' worth, from 4 to 4096 tables.
void iteracoesDe(benchmark::internal::Benchmark* b, Trecho trecho, int32_t registros) {
    b->UseManualTime();
    if (trecho == Trecho::liberacao) {
        const int64_t n = std::max<int64_t>(registros, 1);
        b->Iterations(std::max<int64_t>(4, std::min<int64_t>(4096, (int64_t{1} << 21) / n)));
    }
}

// A peer table of one case: a map reserved for all the keys, held in a
// unique_ptr so that its release can be timed; searches copy the record out,
// as the library's do.
// The searches after removals, of the keys stored at the end of the turn
// (hits) and of the case's absent keys (misses).
template <typename Busca>
void registraAposRemocoes(const std::string& sufixo, const Caso& caso, Busca busca) {
    for (const bool sucesso : {true, false}) {
        const std::string op = sucesso ? "apos_remocoes_sucesso/" : "apos_remocoes_falha/";
        benchmark::RegisterBenchmark((op + sufixo).c_str(), [caso, sucesso,
                                                             busca](benchmark::State& s) {
            Rotacao& r = rotacaoDe(caso);
            const Dados& d = dadosDe(caso);
            rodadasDeBuscas(s, sucesso ? r.presentes : d.ausentes, caso.semente(),
                            !sucesso && caso.sequencial,
                            [&r, &busca](int32_t m, aluno* al) { return busca(r, m, al); });
        })->UseManualTime();
    }
}

template <typename Mapa>
void registraPar(const char* nome, const Caso& caso, Mapa Dados::*membro,
                 Mapa Rotacao::*rotacionado) {
    const std::string sufixo = std::string(nome) + "/" + caso.nome();
    const auto n = static_cast<std::size_t>(caso.registros());
    for (const Trecho trecho : trechos) {
        auto* b = benchmark::RegisterBenchmark(
            (nomeTrecho(trecho) + sufixo).c_str(), [caso, n, trecho](benchmark::State& s) {
                cicloDeVida(
                    s, dadosDe(caso), trecho,
                    [n] {
                        auto m = std::make_unique<Mapa>();
                        m->reserve(n);
                        return m;
                    },
                    [](Mapa& m, const aluno& al) {
                        return m.try_emplace(al.matricula, al).second;
                    });
            });
        iteracoesDe(b, trecho, caso.registros());
    }
    iteracoesDe(benchmark::RegisterBenchmark(
                    ("remocao/" + sufixo).c_str(),
                    [caso, n](benchmark::State& s) {
                        remocoes(
                            s, dadosDe(caso).chaves, caso.semente(),
                            [n] {
                                auto m = std::make_unique<Mapa>();
                                m->reserve(n);
                                return m;
                            },
                            [](Mapa& m, const aluno& al) { m.try_emplace(al.matricula, al); },
                            [](Mapa& m, int32_t k) { return static_cast<int64_t>(m.erase(k)); });
                    }),
                Trecho::liberacao, caso.registros());
    registraAposRemocoes(sufixo, caso, [rotacionado](Rotacao& r, int32_t k, aluno* al) {
        const Mapa& m = r.*rotacionado;
        const auto it = m.find(k);
        if (it == m.end()) {
            return 0;
        }
        *al = it->second;
        return 1;
    });
    for (const bool sucesso : {true, false}) {
        const std::string op = sucesso ? "busca_sucesso/" : "busca_falha/";
        benchmark::RegisterBenchmark((op + sufixo).c_str(), [caso, sucesso,
                                                             membro](benchmark::State& s) {
            Dados& d = dadosDe(caso);
            const Mapa& m = d.*membro;
            rodadasDeBuscas(s, sucesso ? d.chaves : d.ausentes, caso.semente(),
                            !sucesso && caso.sequencial, [&m](int32_t k, aluno* al) {
                                const auto it = m.find(k);
                                if (it == m.end()) {
                                    return 0;
                                }
                                *al = it->second;
                                return 1;
                            });
        })->UseManualTime();
    }
}

void registraTabelas(const Caso& caso) {
    const std::string sufixo = caso.nome();
    const auto cria = [caso] { return Tabela(criaHash(caso.tamanho)); };

    for (const Trecho trecho : trechos) {
        auto* b = benchmark::RegisterBenchmark(
            (nomeTrecho(trecho) + ("aberto/" + sufixo)).c_str(),
            [caso, cria, trecho](benchmark::State& s) {
                cicloDeVida(s, dadosDe(caso), trecho, cria, [](Hash& t, const aluno& al) {
                    return insereHash_EnderAberto(&t, al);
                });
            });
        iteracoesDe(b, trecho, caso.registros());
    }
    benchmark::RegisterBenchmark(("insercao/casa/" + sufixo).c_str(), [caso,
                                                                       cria](benchmark::State& s) {
        cicloDeVida(s, dadosDe(caso), Trecho::insercoes, cria,
                    [](Hash& t, const aluno& al) { return insereHash(&t, al); });
    })->UseManualTime();
    registraPar("unordered_map", caso, &Dados::mapa, &Rotacao::mapa);
#ifdef TABELAHASH_BENCH_ABSL
    registraPar("flat_hash_map", caso, &Dados::plano, &Rotacao::plano);
#endif
    for (const bool aberto : {true, false}) {
        iteracoesDe(
            benchmark::RegisterBenchmark(
                ("remocao/" + std::string(aberto ? "aberto/" : "casa/") + sufixo).c_str(),
                [caso, cria, aberto](benchmark::State& s) {
                    const Dados& d = dadosDe(caso);
                    remocoes(
                        s, aberto ? d.chaves : d.emCasa, caso.semente(), cria,
                        [aberto](Hash& t, const aluno& al) {
                            return aberto ? insereHash_EnderAberto(&t, al) : insereHash(&t, al);
                        },
                        [aberto](Hash& t, int32_t m) {
                            return aberto ? removeHash_EnderAberto(&t, m) : removeHash(&t, m);
                        });
                }),
            Trecho::liberacao, caso.registros());
    }
    registraAposRemocoes("aberto/" + sufixo, caso, [](Rotacao& r, int32_t m, aluno* al) {
        return buscaHash_EnderAberto(r.aberta.get(), m, al);
    });
    registraAposRemocoes("reconstruida/" + sufixo, caso, [](Rotacao& r, int32_t m, aluno* al) {
        return buscaHash_EnderAberto(r.reconstruida.get(), m, al);
    });

    for (const bool sucesso : {true, false}) {
        const std::string op = sucesso ? "busca_sucesso/" : "busca_falha/";
        benchmark::RegisterBenchmark((op + "aberto/" + sufixo).c_str(), [caso, sucesso](
                                                                            benchmark::State& s) {
            Dados& d = dadosDe(caso);
            Hash* t = d.aberta.get();
            rodadasDeBuscas(s, sucesso ? d.chaves : d.ausentes, caso.semente(),
                            !sucesso && caso.sequencial,
                            [t](int32_t m, aluno* al) { return buscaHash_EnderAberto(t, m, al); });
        })->UseManualTime();
        benchmark::RegisterBenchmark((op + "casa/" + sufixo).c_str(), [caso, sucesso](
                                                                          benchmark::State& s) {
            Dados& d = dadosDe(caso);
            Hash* t = d.casa.get();
            rodadasDeBuscas(s, sucesso ? d.emCasa : d.ausentes, caso.semente(), false,
                            [t](int32_t m, aluno* al) { return buscaHash(t, m, al); });
        })->UseManualTime();
    }
}

// Key and probe functions over random arguments: in throughput (the calls
// are independent) and in latency (each call's argument depends on the
// previous result).
constexpr std::size_t nArgumentos = 4096; // a power of two, for the index mask
constexpr int32_t slotsFuncoes = 1024;

const std::vector<int32_t>& matriculas() {
    static const std::vector<int32_t> v = [] {
        std::mt19937_64 g(sementeBase);
        std::uniform_int_distribution<int32_t> d(0, maiorMatricula - 1);
        std::vector<int32_t> r(nArgumentos);
        for (auto& x : r) {
            x = d(g);
        }
        return r;
    }();
    return v;
}

const std::vector<std::string>& nomes() {
    static const std::vector<std::string> v = [] {
        std::mt19937_64 g(sementeBase + 1);
        std::uniform_int_distribution<int> tamanho(3, 29);
        std::uniform_int_distribution<int> letra('a', 'z');
        std::vector<std::string> r(nArgumentos);
        for (auto& s : r) {
            s.resize(static_cast<std::size_t>(tamanho(g)));
            for (auto& c : s) {
                c = static_cast<char>(letra(g));
            }
        }
        return r;
    }();
    return v;
}

template <typename Funcao> void funcaoDeMatricula(const char* nome, Funcao f) {
    benchmark::RegisterBenchmark((std::string("funcao/vazao/") + nome).c_str(),
                                 [f](benchmark::State& s) {
                                     const auto& k = matriculas();
                                     std::size_t i = 0;
                                     int32_t soma = 0;
                                     for (auto _ : s) {
                                         soma += f(k[i++ & (nArgumentos - 1)]);
                                     }
                                     benchmark::DoNotOptimize(soma);
                                 });
    benchmark::RegisterBenchmark((std::string("funcao/latencia/") + nome).c_str(),
                                 [f](benchmark::State& s) {
                                     const auto& k = matriculas();
                                     std::size_t i = 0;
                                     int32_t r = 0;
                                     for (auto _ : s) {
                                         r = f(k[i++ & (nArgumentos - 1)] ^ r);
                                     }
                                     benchmark::DoNotOptimize(r);
                                 });
}

template <typename Funcao> void funcaoDeNome(const char* nome, Funcao f) {
    benchmark::RegisterBenchmark((std::string("funcao/vazao/") + nome).c_str(),
                                 [f](benchmark::State& s) {
                                     const auto& v = nomes();
                                     std::size_t i = 0;
                                     int32_t soma = 0;
                                     for (auto _ : s) {
                                         soma += f(v[i++ & (nArgumentos - 1)].c_str());
                                     }
                                     benchmark::DoNotOptimize(soma);
                                 });
    benchmark::RegisterBenchmark(
        (std::string("funcao/latencia/") + nome).c_str(), [f](benchmark::State& s) {
            const auto& v = nomes();
            std::size_t i = 0;
            int32_t r = 0;
            for (auto _ : s) {
                r = f(v[(i++ + static_cast<std::size_t>(r & 1)) & (nArgumentos - 1)].c_str());
            }
            benchmark::DoNotOptimize(r);
        });
}

// The multiplication key on keys below 2^23 against the division key in one
// benchmark: every iteration passes the 4096 arguments through each in turn,
// the order alternating, so that a burst of noise from the rest of the
// machine falls on both alike, where two benchmarks run one after the other
// may catch it on one of them. The counter razao is the median over the
// iterations of the multiplication's time over the division's.
void registraRazaoMultiplicacao() {
    constexpr int32_t m = slotsFuncoes;
    benchmark::RegisterBenchmark(
        "funcao/alternada/chaveMultiplicacao_Matricula_pequenas",
        [](benchmark::State& s) {
            using Relogio = std::chrono::steady_clock;
            const auto& k = matriculas();
            std::vector<double> razoes;
            int32_t soma = 0;
            bool divisaoAntes = true;
            for (auto _ : s) {
                double segundos[2] = {0, 0}; // division, multiplication
                for (int vez = 0; vez < 2; vez++) {
                    const bool divisao = (vez == 0) == divisaoAntes;
                    const Relogio::time_point inicio = Relogio::now();
                    if (divisao) {
                        for (const int32_t x : k) {
                            soma += chaveDivisao_Matricula(x, m);
                        }
                    } else {
                        for (const int32_t x : k) {
                            soma += chaveMultiplicacao_Matricula(x & 0x7FFFFF, m);
                        }
                    }
                    segundos[divisao ? 0 : 1] =
                        std::chrono::duration<double>(Relogio::now() - inicio).count();
                }
                razoes.push_back(segundos[1] / segundos[0]);
                s.SetIterationTime(segundos[0] + segundos[1]);
                divisaoAntes = !divisaoAntes;
            }
            benchmark::DoNotOptimize(soma);
            std::sort(razoes.begin(), razoes.end());
            s.counters["razao"] = razoes.empty() ? 0.0 : razoes[razoes.size() / 2];
        })
        ->UseManualTime();
}

void registraFuncoes() {
    constexpr int32_t m = slotsFuncoes;
    funcaoDeMatricula("chaveDivisao_Matricula",
                      [](int32_t k) { return chaveDivisao_Matricula(k, m); });
    funcaoDeMatricula("chaveDobra_Matricula", [](int32_t k) { return chaveDobra_Matricula(k, m); });
    funcaoDeMatricula("chaveMultiplicacao_Matricula",
                      [](int32_t k) { return chaveMultiplicacao_Matricula(k, m); });
    // Keys below 2^23 keep the multiplication's fraction bits, the branch
    // that rounds; the random keys above mostly take the one that does not.
    funcaoDeMatricula("chaveMultiplicacao_Matricula_pequenas",
                      [](int32_t k) { return chaveMultiplicacao_Matricula(k & 0x7FFFFF, m); });
    funcaoDeMatricula("sondagemLinear",
                      [](int32_t k) { return sondagemLinear(k & (m - 1), k, m); });
    funcaoDeMatricula("sondagemQuadratica",
                      [](int32_t k) { return sondagemQuadratica(k & (m - 1), k, m); });
    funcaoDeMatricula("duploHashing",
                      [](int32_t k) { return duploHashing(k & (m - 1), k, k & 63, m); });
    funcaoDeNome("somaString", [](const char* s) { return somaString(s); });
    funcaoDeNome("chaveDivisao_Nome", [](const char* s) { return chaveDivisao_Nome(s, m); });
    funcaoDeNome("chaveDobra_Nome", [](const char* s) { return chaveDobra_Nome(s, m); });
    funcaoDeNome("chaveMultiplicacao_Nome",
                 [](const char* s) { return chaveMultiplicacao_Nome(s, m); });

    // Creating a large table asks for zeroed memory and touches none of it.
    // Timed by hand, like the inserts, to leave the pause out.
    benchmark::RegisterBenchmark("criacao/criaHash/16777216",
                                 [](benchmark::State& s) {
                                     for (auto _ : s) {
                                         Hash* ha = nullptr;
                                         cronometra(s, [&ha] {
                                             ha = criaHash(1 << 24);
                                             benchmark::DoNotOptimize(ha);
                                         });
                                         liberaHash(ha);
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(50); // a fixed count: the release is untimed, whatever it costs
}

} // namespace

int main(int argc, char** argv) {
    bool grande = false;
    int conjuntos = 3;
    static char intercala[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> resto;
    for (int i = 0; i < argc; i++) {
        if (std::strcmp(argv[i], "--grande") == 0) {
            grande = true;
        } else if (std::strncmp(argv[i], "--conjuntos=", 12) == 0) {
            conjuntos = std::max(1, std::atoi(argv[i] + 12));
        } else if (std::strcmp(argv[i], "--intercalar") == 0) {
            guardaTodos = true;
            resto.push_back(intercala);
        } else {
            resto.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(resto.size());

    registraFuncoes();
    registraRazaoMultiplicacao();
    std::vector<int32_t> tamanhos = {1 << 10, 1 << 16, 1 << 20};
    if (grande) {
        tamanhos.push_back(1 << 22);
    }
    for (const int32_t tamanho : tamanhos) {
        for (const double carga : {0.25, 0.5, 0.75, 0.9}) {
            for (int c = 1; c <= conjuntos; c++) {
                registraTabelas({tamanho, carga, false, c});
            }
            registraTabelas({tamanho, carga, true, 1});
        }
    }

    benchmark::Initialize(&n, resto.data());
    if (benchmark::ReportUnrecognizedArguments(n, resto.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
