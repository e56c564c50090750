/* SPDX-License-Identifier: MIT */
#include "TabelaHash.h"
#include <stdio.h>
#include <string.h>

int main(void) {
    Hash* tabela = criaHash(1024);
    if (tabela == NULL)
        return 1;

    aluno a = {0};
    a.matricula = 12352;
    strcpy(a.nome, "Pildo");
    a.n1 = 9.5f;
    a.n2 = 7.8f;
    a.n3 = 8.5f;
    if (!insereHash(tabela, a)) /* the table keeps its own copy */
        fprintf(stderr, "not stored\n");

    aluno achado;
    if (buscaHash(tabela, 12352, &achado))
        printf("%s, %d\n", achado.nome, achado.matricula);

    liberaHash(tabela); /* releases every stored record */
    return 0;
}
