/* SPDX-License-Identifier: MIT */
/* The public header from a C99 program: it compiles as C, links against the
 * library, and a table round-trips a record, then removes it. Exits 0 when
 * all checks pass. */
#include "TabelaHash.h"

#include <stdio.h>
#include <string.h>

static int falhas = 0;

static void confere(int ok, const char* oQue) {
    if (!ok) {
        fprintf(stderr, "failed: %s\n", oQue);
        falhas++;
    }
}

int main(void) {
    Hash* ha = criaHash(1024);
    aluno al;
    aluno achado;
    memset(&al, 0, sizeof al);
    al.matricula = 12352;
    strcpy(al.nome, "Pildo");
    al.n1 = 9.5f;
    al.n2 = 7.8f;
    al.n3 = 8.5f;

    confere(ha != NULL, "criaHash(1024)");
    confere(insereHash(ha, al) == 1, "insereHash");
    confere(buscaHash(ha, 12352, &achado) == 1, "buscaHash finds the record");
    /* The grades are compared as stored bytes: with x87 arithmetic (32-bit
     * x86) a strict C99 compiler may hold a constant such as 7.8f in extended
     * precision, where it differs from the float the record holds. */
    confere(achado.matricula == 12352 && strcmp(achado.nome, "Pildo") == 0 &&
                memcmp(&achado.n1, &al.n1, sizeof al.n1) == 0 &&
                memcmp(&achado.n2, &al.n2, sizeof al.n2) == 0 &&
                memcmp(&achado.n3, &al.n3, sizeof al.n3) == 0,
            "the copy equals the record");
    confere(buscaHash(ha, 7894, &achado) == 0, "buscaHash of an absent key");
    confere(somaString("abc") == 304891, "somaString");
    confere(chaveDivisao_Matricula(-1, 1024) == 1023, "chaveDivisao_Matricula");
    confere(chaveDivisao_Nome("abc", 1000) == 891, "chaveDivisao_Nome");
    confere(chaveDobra_Matricula(-1, 1024) == -1024, "chaveDobra_Matricula");
    confere(chaveMultiplicacao_Nome("a", 1024) == 64, "chaveMultiplicacao_Nome");
    confere(duploHashing(0, 5, 3, 8) == 2, "duploHashing");
    al.matricula = 12352 + 1024; /* same home slot: open addressing takes 65 */
    confere(insereHash_EnderAberto(ha, al) == 1, "insereHash_EnderAberto");
    confere(buscaHash_EnderAberto(ha, 12352 + 1024, &achado) == 1 && achado.matricula == 13376,
            "buscaHash_EnderAberto");
    /* Removing 12352 leaves its slot marked: 13376, one slot on, is still
     * found, and 12352 no longer. */
    confere(removeHash(ha, 12352) == 1, "removeHash");
    confere(buscaHash(ha, 12352, &achado) == 0, "buscaHash of a removed key");
    confere(buscaHash_EnderAberto(ha, 13376, &achado) == 1 && achado.matricula == 13376,
            "buscaHash_EnderAberto past a removed record");
    confere(removeHash_EnderAberto(ha, 13376) == 1, "removeHash_EnderAberto");
    confere(removeHash_EnderAberto(ha, 13376) == 0, "removeHash_EnderAberto of a removed key");
    liberaHash(ha);
    return falhas == 0 ? 0 : 1;
}
