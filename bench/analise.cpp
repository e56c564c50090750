// SPDX-License-Identifier: MIT
// How long the analysis takes on a large CSV file, beside the time it takes
// just to read the file: tabelahash-bench-analise ARQUIVO.csv M
#include "entrada.h"
#include "estatistica.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <typename F> double segundos(F f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s ARQUIVO.csv M\n", argv[0]);
        return 2;
    }
    using namespace analise;
    const auto m = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    std::vector<Registro> registros;
    const double leitura = segundos([&] { registros = leCsv(argv[1]); });
    const double chaves = segundos([&] {
        for (const Metodo metodo : {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao}) {
            estatisticaChaves(registros, metodo, Campo::matricula, m);
        }
    });
    const double sondagens = segundos([&] {
        for (const Sequencia s : {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
            estatisticaSondagem(registros, Metodo::divisao, Campo::matricula, s, m, 0);
        }
    });
    std::printf("%zu records, M = %d\n", registros.size(), m);
    std::printf("reading the CSV file:    %.3f s\n", leitura);
    std::printf("chaves, three methods:   %.3f s (%.2fx the reading; with it, %.2fx)\n", chaves,
                chaves / leitura, (leitura + chaves) / leitura);
    std::printf("sondagens, three:        %.3f s (%.2fx the reading; with it, %.2fx)\n", sondagens,
                sondagens / leitura, (leitura + sondagens) / leitura);
    return 0;
}
