/* SPDX-License-Identifier: MIT */
/* Uses the installed library from C, built with the flags that pkg-config
 * gives: cc consumidor.c $(pkg-config --cflags --libs tabelahash). */
#include <TabelaHash.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    Hash* ha = criaHash(8);
    aluno a;
    aluno achado;
    int ok;
    if (ha == NULL) {
        return 1;
    }
    memset(&a, 0, sizeof a);
    a.matricula = -1;
    strcpy(a.nome, "Ezu");
    ok = insereHash(ha, a) == 1 && buscaHash(ha, -1, &achado) == 1 &&
         strcmp(achado.nome, "Ezu") == 0 && chaveDivisao_Nome("abc", 1000) == 891;
    liberaHash(ha);
    puts(ok ? "consumidor C: ok" : "consumidor C: FALHOU");
    return ok ? 0 : 1;
}
