// SPDX-License-Identifier: MIT
// Uses the installed library from C++: stores two colliding records by open
// addressing, finds the second, removes the first and still finds the
// second past it, and checks that the header's version is the
// CMake package's (VERSAO_DO_PACOTE, from find_package). Exits 0 when
// everything matches.
#include <TabelaHash.h>

#include <cstdio>
#include <cstring>

int main() {
#ifdef VERSAO_DO_PACOTE
    char versao[32];
    (void)std::snprintf(versao, sizeof versao, "%d.%d.%d", TABELAHASH_VERSION_MAJOR,
                        TABELAHASH_VERSION_MINOR, TABELAHASH_VERSION_PATCH);
    if (std::strcmp(versao, VERSAO_DO_PACOTE) != 0 ||
        std::strcmp(TABELAHASH_VERSION_STRING, VERSAO_DO_PACOTE) != 0) {
        std::printf("consumidor C++: the header says %s (%s), the CMake package %s\n", versao,
                    TABELAHASH_VERSION_STRING, VERSAO_DO_PACOTE);
        return 1;
    }
#endif
    Hash* ha = criaHash(1024);
    if (ha == nullptr) {
        return 1;
    }
    aluno a{};
    a.matricula = 12352;
    std::strcpy(a.nome, "Pildo");
    aluno b = a;
    b.matricula = 12352 + 1024;
    std::strcpy(b.nome, "Sermavo");
    aluno achado{};
    const bool ok = insereHash_EnderAberto(ha, a) == 1 && insereHash_EnderAberto(ha, b) == 1 &&
                    buscaHash_EnderAberto(ha, b.matricula, &achado) == 1 &&
                    std::strcmp(achado.nome, "Sermavo") == 0 &&
                    chaveMultiplicacao_Matricula(12352, 1024) == 979 &&
                    removeHash_EnderAberto(ha, a.matricula) == 1 &&
                    buscaHash_EnderAberto(ha, b.matricula, &achado) == 1 &&
                    buscaHash_EnderAberto(ha, a.matricula, &achado) == 0;
    liberaHash(ha);
    std::puts(ok ? "consumidor C++: ok" : "consumidor C++: FALHOU");
    return ok ? 0 : 1;
}
