/* SPDX-License-Identifier: MIT */
/* Uses the installed library from C, built with the flags that pkg-config
 * gives: cc consumidor.c $(pkg-config --cflags --libs tabelahash); with
 * -DVERSAO_DO_PACOTE="\"$(pkg-config --modversion tabelahash)\"" it also
 * checks that the header's version is the pkg-config file's. */
#include <TabelaHash.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    Hash* ha;
    aluno a;
    aluno achado;
    int ok;
#ifdef VERSAO_DO_PACOTE
    char versao[32];
    (void)snprintf(versao, sizeof versao, "%d.%d.%d", TABELAHASH_VERSION_MAJOR,
                   TABELAHASH_VERSION_MINOR, TABELAHASH_VERSION_PATCH);
    if (strcmp(versao, VERSAO_DO_PACOTE) != 0 ||
        strcmp(TABELAHASH_VERSION_STRING, VERSAO_DO_PACOTE) != 0) {
        printf("consumidor C: the header says %s (%s), the pkg-config file %s\n", versao,
               TABELAHASH_VERSION_STRING, VERSAO_DO_PACOTE);
        return 1;
    }
#endif
    ha = criaHash(8);
    if (ha == NULL) {
        return 1;
    }
    memset(&a, 0, sizeof a);
    a.matricula = -1;
    strcpy(a.nome, "Ezu");
    ok = insereHash(ha, a) == 1 && buscaHash(ha, -1, &achado) == 1 &&
         strcmp(achado.nome, "Ezu") == 0 && chaveDivisao_Nome("abc", 1000) == 891 &&
         removeHash(ha, -1) == 1 && buscaHash(ha, -1, &achado) == 0;
    liberaHash(ha);
    puts(ok ? "consumidor C: ok" : "consumidor C: FALHOU");
    return ok ? 0 : 1;
}
