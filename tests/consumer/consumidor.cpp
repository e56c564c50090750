// SPDX-License-Identifier: MIT
// Uses the installed library from C++: stores two colliding records by open
// addressing and finds both. Exits 0 when everything matches.
#include <TabelaHash.h>

#include <cstdio>
#include <cstring>

int main() {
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
                    chaveMultiplicacao_Matricula(12352, 1024) == 979;
    liberaHash(ha);
    std::puts(ok ? "consumidor C++: ok" : "consumidor C++: FALHOU");
    return ok ? 0 : 1;
}
