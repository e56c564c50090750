// SPDX-License-Identifier: MIT
// Two or more builds of the library side by side in one process, for a
// change whose effect is smaller than the noise between two runs of the
// benchmark program: each build is a shared library loaded with dlopen, every
// build gets the same table (same keys, same insertion order), and their
// passes of lookups alternate, in an order that rotates from round to round,
// beside std::unordered_map and, when compiled in, absl::flat_hash_map. A
// burst of noise from the rest of the machine then falls on every build
// alike, and the ratio of two builds within a round is what is kept.
//
//     tabelahash-lado-a-lado [-rROUNDS] [-tBITS]... [-cLOAD]... [-f | -i | -p | -a] A.so B.so ...
//
// Sizes 2^10, 2^16 and 2^20 and loads 0.5 and 0.9 by default; -f times the
// multiplication key on keys below 2^23 instead, as a ratio to the division
// key of the first build, and -i the open-addressing insert, each build
// filling a fresh table each round; -p times the hits alone and -a the
// misses alone, so that a build that answers only one kind right (a bound
// on what any walk could cost) can stand beside the others. For each case
// it prints the median over the rounds of each build's time a lookup, of
// its ratio to the peers and of its ratio to the first build.
//
// A round takes every key once, untimed, so that the structure is in the
// caches as a benchmark that runs it alone would find it, then three timed
// sequences of 2^14 lookups, each made of fresh (partial) shuffles of the
// keys so that the branch predictor learns no order.
#include "TabelaHash.h"
#include "registro.h"

#ifdef TABELAHASH_BENCH_ABSL
#include <absl/container/flat_hash_map.h>
#endif

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct Biblioteca {
    std::string nome;
    Hash* (*cria)(int32_t);
    void (*libera)(Hash*);
    int32_t (*insere)(Hash*, aluno);
    int32_t (*busca)(Hash*, int32_t, aluno*);
    int32_t (*multiplicacao)(int32_t, int32_t);
    int32_t (*divisao)(int32_t, int32_t);
};

template <typename F> F simbolo(void* lib, const char* nome) {
    void* s = dlsym(lib, nome);
    if (s == nullptr) {
        std::fprintf(stderr, "%s: %s\n", nome, dlerror());
        std::exit(1);
    }
    F f = nullptr;
    static_assert(sizeof f == sizeof s, "a function pointer the size of an object pointer");
    std::memcpy(&f, &s, sizeof f);
    return f;
}

// Keeps the compiler from dropping a value it would otherwise find unused.
template <typename T> void naoDescarta(const T& v) {
    asm volatile("" : : "m"(v) : "memory");
}

using Relogio = std::chrono::steady_clock;
constexpr std::size_t porSequencia = std::size_t{1} << 14;
constexpr int sequencias = 3;

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double razaoMediana(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size(); i++) {
        r.push_back(a[i] / b[i]);
    }
    return mediana(r);
}

// The nanoseconds a lookup of one pass of busca over ordem; exits if a
// lookup's result is not the expected one.
template <typename Busca>
double passo(const std::vector<int32_t>& ordem, bool sucesso, Busca busca) {
    int64_t achados = 0;
    const Relogio::time_point inicio = Relogio::now();
    for (const int32_t m : ordem) {
        aluno al;
        achados += busca(m, &al);
        naoDescarta(al);
    }
    const double ns = std::chrono::duration<double, std::nano>(Relogio::now() - inicio).count();
    if (achados != (sucesso ? static_cast<int64_t>(ordem.size()) : 0)) {
        std::fprintf(stderr, "a lookup gave a wrong result\n");
        std::exit(1);
    }
    return ns / static_cast<double>(ordem.size());
}

void funcoes(const std::vector<Biblioteca>& libs, int rodadas) {
    std::mt19937_64 gerador(1);
    std::vector<int32_t> chaves(4096);
    for (int32_t& k : chaves) {
        k = static_cast<int32_t>(gerador() & 0x7FFFFF); // below 2^23: every key is rounded
    }
    constexpr int voltas = 64;
    constexpr int32_t slots = 1024;
    std::vector<std::vector<double>> t(libs.size() + 1);
    for (int r = 0; r < rodadas; r++) {
        for (std::size_t j = 0; j <= libs.size(); j++) {
            const auto f = j < libs.size() ? libs[j].multiplicacao : libs[0].divisao;
            const Relogio::time_point inicio = Relogio::now();
            int32_t soma = 0;
            for (int v = 0; v < voltas; v++) {
                for (const int32_t k : chaves) {
                    soma += f(k, slots);
                }
            }
            naoDescarta(soma);
            t[j].push_back(
                std::chrono::duration<double, std::nano>(Relogio::now() - inicio).count() /
                (voltas * static_cast<double>(chaves.size())));
        }
    }
    for (std::size_t j = 0; j <= libs.size(); j++) {
        std::printf("%-40s %.2f ns  / division %.3f\n",
                    j < libs.size() ? libs[j].nome.c_str() : "chaveDivisao_Matricula",
                    mediana(t[j]), razaoMediana(t[j], t[libs.size()]));
    }
}

void buscas(const std::vector<Biblioteca>& libs, int rodadas, int32_t tamanho, double carga,
            bool soPresentes, bool soAusentes) {
    const auto n = static_cast<int32_t>(carga * tamanho);
    std::mt19937_64 gerador(20261222 + static_cast<uint64_t>(tamanho) +
                            static_cast<uint64_t>(carga * 100));
    std::uniform_int_distribution<int32_t> sorteio(0, 99999999);
    std::unordered_set<int32_t> usadas;
    std::vector<int32_t> chaves;
    std::vector<int32_t> ausentes;
    while (static_cast<int32_t>(chaves.size()) < n) {
        const int32_t m = sorteio(gerador);
        if (usadas.insert(m).second) {
            chaves.push_back(m);
        }
    }
    while (static_cast<int32_t>(ausentes.size()) < n) {
        const int32_t m = sorteio(gerador);
        if (usadas.insert(m).second) {
            ausentes.push_back(m);
        }
    }
    std::vector<Hash*> tabelas;
    for (const Biblioteca& l : libs) {
        Hash* ha = l.cria(tamanho);
        for (const int32_t m : chaves) {
            l.insere(ha, registroDe(m));
        }
        tabelas.push_back(ha);
    }
    std::unordered_map<int32_t, aluno> mapa;
    mapa.reserve(static_cast<std::size_t>(n));
    for (const int32_t m : chaves) {
        mapa.try_emplace(m, registroDe(m));
    }
#ifdef TABELAHASH_BENCH_ABSL
    absl::flat_hash_map<int32_t, aluno> plano;
    plano.reserve(static_cast<std::size_t>(n));
    for (const int32_t m : chaves) {
        plano.try_emplace(m, registroDe(m));
    }
    const std::size_t pares = 2;
#else
    const std::size_t pares = 1;
#endif
    for (const bool sucesso : {true, false}) {
        if (sucesso ? soAusentes : soPresentes) {
            continue;
        }
        std::vector<int32_t> todas = sucesso ? chaves : ausentes;
        const std::size_t m = std::min(todas.size(), porSequencia);
        const std::size_t k = libs.size() + pares;
        std::vector<std::vector<double>> t(k);
        std::vector<std::vector<int32_t>> ordens(sequencias);
        for (int r = 0; r < rodadas; r++) {
            for (std::vector<int32_t>& o : ordens) {
                o.clear();
                while (o.size() < porSequencia) {
                    for (std::size_t i = 0; i < m; i++) {
                        std::uniform_int_distribution<std::size_t> d(i, todas.size() - 1);
                        std::swap(todas[i], todas[d(gerador)]);
                    }
                    o.insert(o.end(), todas.begin(),
                             todas.begin() + static_cast<std::ptrdiff_t>(m));
                }
            }
            for (std::size_t jj = 0; jj < k; jj++) {
                const std::size_t j = (jj + static_cast<std::size_t>(r)) % k;
                const auto mede = [&](const std::vector<int32_t>& ordem) {
                    if (j < libs.size()) {
                        const auto busca = libs[j].busca;
                        Hash* ha = tabelas[j];
                        return passo(ordem, sucesso, [busca, ha](int32_t c, aluno* al) {
                            return busca(ha, c, al);
                        });
                    }
                    const auto busca = [&](const auto& estrutura, int32_t c, aluno* al) {
                        const auto it = estrutura.find(c);
                        if (it == estrutura.end()) {
                            return 0;
                        }
                        *al = it->second;
                        return 1;
                    };
#ifdef TABELAHASH_BENCH_ABSL
                    if (j == libs.size() + 1) {
                        return passo(ordem, sucesso,
                                     [&](int32_t c, aluno* al) { return busca(plano, c, al); });
                    }
#endif
                    return passo(ordem, sucesso,
                                 [&](int32_t c, aluno* al) { return busca(mapa, c, al); });
                };
                mede(todas); // every key once, untimed: the caches as a run of its own finds them
                double soma = 0;
                for (const std::vector<int32_t>& o : ordens) {
                    soma += mede(o);
                }
                t[j].push_back(soma / sequencias);
            }
        }
        std::printf("%s 2^%d %.2f: unordered_map %.1f ns", sucesso ? "hit " : "miss",
                    __builtin_ctz(static_cast<unsigned>(tamanho)), carga, mediana(t[libs.size()]));
        if (pares == 2) {
            std::printf(", flat_hash_map %.1f ns", mediana(t[libs.size() + 1]));
        }
        std::printf("\n");
        for (std::size_t j = 0; j < libs.size(); j++) {
            std::printf("    [%zu] %6.1f ns  / unordered_map %.2f", j, mediana(t[j]),
                        razaoMediana(t[j], t[libs.size()]));
            if (pares == 2) {
                std::printf("  / flat_hash_map %.2f", razaoMediana(t[j], t[libs.size() + 1]));
            }
            std::printf("  / [0] %.3f\n", razaoMediana(t[j], t[0]));
        }
        std::fflush(stdout);
    }
    for (std::size_t j = 0; j < libs.size(); j++) {
        libs[j].libera(tabelas[j]);
    }
}

// Inserts: each round, each build in turn fills a fresh table with the
// keys in an order drawn for the round; creating and releasing the table
// are not timed.
void insercoes(const std::vector<Biblioteca>& libs, int rodadas, int32_t tamanho, double carga) {
    const auto n = static_cast<int32_t>(carga * tamanho);
    std::mt19937_64 gerador(20270102 + static_cast<uint64_t>(tamanho));
    std::uniform_int_distribution<int32_t> sorteio(0, 99999999);
    std::unordered_set<int32_t> usadas;
    std::vector<aluno> registros;
    while (static_cast<int32_t>(registros.size()) < n) {
        const int32_t m = sorteio(gerador);
        if (usadas.insert(m).second) {
            registros.push_back(registroDe(m));
        }
    }
    std::vector<std::vector<double>> t(libs.size());
    for (int r = 0; r < rodadas; r++) {
        std::shuffle(registros.begin(), registros.end(), gerador);
        for (std::size_t jj = 0; jj < libs.size(); jj++) {
            const std::size_t j = (jj + static_cast<std::size_t>(r)) % libs.size();
            Hash* ha = libs[j].cria(tamanho);
            int64_t guardados = 0;
            const Relogio::time_point inicio = Relogio::now();
            for (const aluno& al : registros) {
                guardados += libs[j].insere(ha, al);
            }
            const double ns =
                std::chrono::duration<double, std::nano>(Relogio::now() - inicio).count();
            libs[j].libera(ha);
            if (guardados != n) {
                std::fprintf(stderr, "an insert was refused\n");
                std::exit(1);
            }
            t[j].push_back(ns / n);
        }
    }
    std::printf("insert 2^%d %.2f:\n", __builtin_ctz(static_cast<unsigned>(tamanho)), carga);
    for (std::size_t j = 0; j < libs.size(); j++) {
        std::printf("    [%zu] %6.1f ns  / [0] %.3f\n", j, mediana(t[j]), razaoMediana(t[j], t[0]));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Biblioteca> libs;
    int rodadas = 60;
    std::vector<int32_t> tamanhos;
    std::vector<double> cargas;
    bool soFuncoes = false;
    bool soInsercoes = false;
    bool soPresentes = false;
    bool soAusentes = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (std::strncmp(a, "-r", 2) == 0) {
            rodadas = std::max(1, std::atoi(a + 2));
        } else if (std::strncmp(a, "-t", 2) == 0) {
            tamanhos.push_back(int32_t{1} << std::atoi(a + 2));
        } else if (std::strncmp(a, "-c", 2) == 0) {
            cargas.push_back(std::atof(a + 2));
        } else if (std::strcmp(a, "-f") == 0) {
            soFuncoes = true;
        } else if (std::strcmp(a, "-i") == 0) {
            soInsercoes = true;
        } else if (std::strcmp(a, "-p") == 0) {
            soPresentes = true;
        } else if (std::strcmp(a, "-a") == 0) {
            soAusentes = true;
        } else {
            // RTLD_LOCAL keeps each build's symbols to itself.
            void* lib = dlopen(a, RTLD_NOW | RTLD_LOCAL);
            if (lib == nullptr) {
                std::fprintf(stderr, "%s\n", dlerror());
                return 1;
            }
            libs.push_back(
                {a, simbolo<Hash* (*)(int32_t)>(lib, "criaHash"),
                 simbolo<void (*)(Hash*)>(lib, "liberaHash"),
                 simbolo<int32_t (*)(Hash*, aluno)>(lib, "insereHash_EnderAberto"),
                 simbolo<int32_t (*)(Hash*, int32_t, aluno*)>(lib, "buscaHash_EnderAberto"),
                 simbolo<int32_t (*)(int32_t, int32_t)>(lib, "chaveMultiplicacao_Matricula"),
                 simbolo<int32_t (*)(int32_t, int32_t)>(lib, "chaveDivisao_Matricula")});
        }
    }
    if (libs.empty()) {
        std::fprintf(
            stderr,
            "usage: %s [-rROUNDS] [-tBITS]... [-cLOAD]... [-f | -i | -p | -a] A.so B.so ...\n",
            argv[0]);
        return 2;
    }
    if (soFuncoes) {
        funcoes(libs, rodadas);
        return 0;
    }
    if (tamanhos.empty()) {
        tamanhos = {int32_t{1} << 10, int32_t{1} << 16, int32_t{1} << 20};
    }
    if (cargas.empty()) {
        cargas = {0.5, 0.9};
    }
    for (const int32_t tamanho : tamanhos) {
        for (const double carga : cargas) {
            if (soInsercoes) {
                insercoes(libs, rodadas, tamanho, carga);
            } else {
                buscas(libs, rodadas, tamanho, carga, soPresentes, soAusentes);
            }
        }
    }
    return 0;
}
