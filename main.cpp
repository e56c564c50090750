// SPDX-License-Identifier: MIT
// Demonstration: home slots of four sample enrollment numbers, then the four
// records stored in a 1024-slot table and three of them looked up again.
//
// A normal run prints nine lines and exits 0. Any failure (which can only be
// memory running out) is reported in one line on standard error, with exit
// status 1, and no record that was not found is printed.

#include "TabelaHash.h"

#include <cinttypes>
#include <cstdio>
#include <initializer_list>

namespace {

// Reports what failed for which enrollment number and releases the table.
int falha(Hash* tabela, const char* oQueFalhou, int32_t matricula) {
    // Nothing is left to report a failure of standard error to.
    (void)std::fprintf(stderr, "erro: %s %" PRId32 "\n", oQueFalhou, matricula);
    liberaHash(tabela);
    return 1;
}

} // namespace

int main() {
    const int32_t tamanho = 1024;
    Hash* tabela = criaHash(tamanho);
    if (tabela == nullptr) {
        (void)std::fprintf(
            stderr, "erro: nao foi possivel criar a tabela de %" PRId32 " posicoes\n", tamanho);
        return 1;
    }

    // Brace initialisation zeroes the rest of every nome.
    const aluno a[4] = {
        {12352, "Pildo", 9.5F, 7.8F, 8.5F},
        {7894, "Sermavo", 7.5F, 8.7F, 6.8F},
        {3451, "Quelta", 9.7F, 6.7F, 8.4F},
        {5293, "Ezu", 5.7F, 6.1F, 7.4F},
    };

    for (const int indice : {0, 1, 3, 2}) {
        std::printf("valor = %" PRId32 "\n", chaveDivisao_Matricula(a[indice].matricula, tamanho));
    }

    for (const aluno& registro : a) {
        if (insereHash(tabela, registro) == 0) {
            return falha(tabela, "nao foi possivel inserir a matricula", registro.matricula);
        }
    }

    std::puts("------------\n");

    aluno al{};
    for (const int32_t matricula : {12352, 3451, 5293}) {
        if (buscaHash(tabela, matricula, &al) == 0) {
            return falha(tabela, "nao foi possivel encontrar a matricula", matricula);
        }
        std::printf("%s, %" PRId32 "\n", al.nome, al.matricula);
    }

    liberaHash(tabela);
    return 0;
}
