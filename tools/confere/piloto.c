/* SPDX-License-Identifier: MIT */
/*
 * The driver of tabelahash-confere: compiled with a student's TabelaHash.c
 * or TabelaHash.cpp, as C or as C++ (this file is written in the subset the
 * two languages share), against the student's own TabelaHash.h.
 *
 * It reads cases on standard input and answers on standard output, one line
 * a call, each answer beginning with the nonce of the first input line and
 * the case's id, and flushed at once, so that the checker knows which call
 * was running when the process stopped. The student's code never writes to
 * that channel: standard output is moved to standard error before any of it
 * runs.
 *
 * Input, tokens separated by blanks (names as hexadecimal bytes, "-" for an
 * empty one; grades as the hexadecimal bit patterns of floats):
 *   NONCE VAZAMENTOS                 first line; VAZAMENTOS 1 asks for a
 *                                    leak check after each liberaHash
 *   k ID F A B C D                   key or probe function F (0 to 9)
 *   p ID J c H T                     call J of table case ID: H = criaHash(T)
 *   p ID J i D H M NOME N1 N2 N3     insert (D h or e), H t0 to t2: one of
 *                                    the case's tables, 0: a null handle
 *   p ID J b D H M                   search
 *   p ID J r D H M                   removal, sent only when the checker
 *                                    built the driver with PILOTO_REMOVE_CASA
 *                                    (removeHash) or PILOTO_REMOVE_ABERTO
 *                                    (removeHash_EnderAberto): defined
 *                                    after a trial build found the header
 *                                    declares that function
 *   p ID J l H                       liberaHash
 */
#define _POSIX_C_SOURCE 200809L

#include "TabelaHash.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PILOTO_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PILOTO_LSAN 1
#endif
#ifdef PILOTO_LSAN
#include <sanitizer/lsan_interface.h>
#endif

/* A token: the longest name a case passes is 200 bytes, 400 hex digits. */
#define PILOTO_TOKEN 1024
/* The tables a case may have alive at once. */
#define PILOTO_TABELAS 3
/* The name bytes a record carries. */
#define PILOTO_NOME 30
/* What a search leaves in the record it receives before the call: a found
 * record overwrites it, and a failed search must leave it so. */
#define PILOTO_SENTINELA 0xA5

static FILE* resposta;
static char nonce[PILOTO_TOKEN];
static int verificaVazamento;

static int leToken(char* t) {
    return scanf("%1023s", t) == 1;
}

static long long leInteiro(void) {
    char t[PILOTO_TOKEN];
    if (!leToken(t)) {
        fflush(resposta);
        _Exit(0);
    }
    return strtoll(t, NULL, 0);
}

static int valorHex(int c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

/* Decodes the hexadecimal bytes of t into buf (at most max) and ends them
 * with a NUL; returns how many. */
static size_t deHex(const char* t, char* buf, size_t max) {
    size_t n = 0;
    if (strcmp(t, "-") != 0) {
        while (t[2 * n] != '\0' && t[2 * n + 1] != '\0' && n < max) {
            buf[n] = (char)(valorHex(t[2 * n]) * 16 + valorHex(t[2 * n + 1]));
            n++;
        }
    }
    buf[n] = '\0';
    return n;
}

static void escreveHex(const void* p, size_t n) {
    const unsigned char* b = (const unsigned char*)p;
    size_t i;
    for (i = 0; i < n; i++) {
        fprintf(resposta, "%02x", b[i]);
    }
}

static float floatDe(long long bits) {
    unsigned int u = (unsigned int)bits;
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

static void responde(const char* id, const char* resto) {
    fprintf(resposta, "%s %s %s\n", nonce, id, resto);
    fflush(resposta);
}

static void casoChave(const char* id) {
    char t[PILOTO_TOKEN];
    char nome[PILOTO_TOKEN];
    long long f = leInteiro();
    long long a;
    long long b = 0;
    long long c;
    long long d;
    long v = 0;
    char linha[64];
    if (!leToken(t)) {
        _Exit(0);
    }
    deHex(t, nome, sizeof nome - 1);
    a = strtoll(t, NULL, 0);
    b = leInteiro();
    c = leInteiro();
    d = leInteiro();
    switch (f) {
    case 0:
        v = (long)somaString(nome);
        break;
    case 1:
        v = (long)chaveDivisao_Matricula((int32_t)a, (int32_t)b);
        break;
    case 2:
        v = (long)chaveDivisao_Nome(nome, (int32_t)b);
        break;
    case 3:
        v = (long)chaveDobra_Matricula((int32_t)a, (int32_t)b);
        break;
    case 4:
        v = (long)chaveDobra_Nome(nome, (int32_t)b);
        break;
    case 5:
        v = (long)chaveMultiplicacao_Matricula((int32_t)a, (int32_t)b);
        break;
    case 6:
        v = (long)chaveMultiplicacao_Nome(nome, (int32_t)b);
        break;
    case 7:
        v = (long)sondagemLinear((int32_t)a, (int32_t)b, (int32_t)c);
        break;
    case 8:
        v = (long)sondagemQuadratica((int32_t)a, (int32_t)b, (int32_t)c);
        break;
    default:
        v = (long)duploHashing((int32_t)a, (int32_t)b, (int32_t)c, (int32_t)d);
        break;
    }
    sprintf(linha, "%ld", v);
    responde(id, linha);
}

static void respondeRegistro(const char* id, const char* j, long v, const struct aluno* r) {
    unsigned int bits;
    fprintf(resposta, "%s %s %s b %ld %ld ", nonce, id, j, v, (long)r->matricula);
    escreveHex(r->nome, sizeof r->nome < PILOTO_NOME ? sizeof r->nome : PILOTO_NOME);
    memcpy(&bits, &r->n1, sizeof bits);
    fprintf(resposta, " %x", bits);
    memcpy(&bits, &r->n2, sizeof bits);
    fprintf(resposta, " %x", bits);
    memcpy(&bits, &r->n3, sizeof bits);
    fprintf(resposta, " %x\n", bits);
    fflush(resposta);
}

/* The table a token names (t0 to t2), or NULL for any other. */
static Hash** tabelaDe(const char* alvo, Hash** tabelas) {
    if (alvo[0] == 't' && alvo[1] >= '0' && alvo[1] < '0' + PILOTO_TABELAS && alvo[2] == '\0') {
        return &tabelas[alvo[1] - '0'];
    }
    return NULL;
}

static void casoTabela(const char* id, Hash** tabelas) {
    Hash** tabela;
    char j[PILOTO_TOKEN];
    char op[PILOTO_TOKEN];
    char disc[PILOTO_TOKEN];
    char alvo[PILOTO_TOKEN];
    char t[PILOTO_TOKEN];
    char linha[PILOTO_TOKEN];
    char nome[PILOTO_TOKEN];
    Hash* ha;
    if (!leToken(j) || !leToken(op)) {
        _Exit(0);
    }
    if (op[0] == 'c') {
        if (!leToken(alvo) || (tabela = tabelaDe(alvo, tabelas)) == NULL) {
            _Exit(0);
        }
        *tabela = criaHash((int32_t)leInteiro());
        sprintf(linha, "%s c %d", j, *tabela != NULL);
        responde(id, linha);
        return;
    }
    if (op[0] == 'l') {
        if (!leToken(alvo)) {
            _Exit(0);
        }
        tabela = tabelaDe(alvo, tabelas);
        if (tabela != NULL) {
            liberaHash(*tabela);
            *tabela = NULL;
        } else {
            liberaHash(NULL);
        }
#ifdef PILOTO_LSAN
        /* Once the case's last table is freed: blocks of a table still in
         * use are reachable, and the case must run to its end. */
        if (verificaVazamento && tabelas[0] == NULL && tabelas[1] == NULL && tabelas[2] == NULL &&
            __lsan_do_recoverable_leak_check() != 0) {
            sprintf(linha, "%s l vazou", j);
            responde(id, linha);
            _Exit(0); /* a fresh process for the next case: no leak counted twice */
        }
#endif
        sprintf(linha, "%s l ok", j);
        responde(id, linha);
        return;
    }
    if (!leToken(disc) || !leToken(alvo)) {
        _Exit(0);
    }
    tabela = tabelaDe(alvo, tabelas);
    ha = tabela != NULL ? *tabela : NULL;
    if (op[0] == 'i') {
        struct aluno r;
        int32_t v;
        memset(&r, 0, sizeof r);
        r.matricula = (int32_t)leInteiro();
        if (!leToken(t)) {
            _Exit(0);
        }
        memset(nome, 0, sizeof nome);
        deHex(t, nome, PILOTO_NOME);
        memcpy(r.nome, nome, sizeof r.nome < PILOTO_NOME ? sizeof r.nome : PILOTO_NOME);
        r.n1 = floatDe(leInteiro());
        r.n2 = floatDe(leInteiro());
        r.n3 = floatDe(leInteiro());
        v = disc[0] == 'h' ? insereHash(ha, r) : insereHash_EnderAberto(ha, r);
        /* The caller's record changes once the call is over: a table that
         * kept it instead of a copy shows it. */
        memset(&r, 0x5A, sizeof r);
        sprintf(linha, "%s i %ld", j, (long)v);
        responde(id, linha);
    } else if (op[0] == 'r') {
        int32_t m = (int32_t)leInteiro();
        int32_t v = 0;
        (void)m; /* unused when the header declares neither removal */
#ifdef PILOTO_REMOVE_CASA
        if (disc[0] == 'h') {
            v = removeHash(ha, m);
        }
#endif
#ifdef PILOTO_REMOVE_ABERTO
        if (disc[0] == 'e') {
            v = removeHash_EnderAberto(ha, m);
        }
#endif
        sprintf(linha, "%s r %ld", j, (long)v);
        responde(id, linha);
    } else {
        struct aluno r;
        int32_t m = (int32_t)leInteiro();
        int32_t v;
        memset(&r, PILOTO_SENTINELA, sizeof r);
        v = disc[0] == 'h' ? buscaHash(ha, m, &r) : buscaHash_EnderAberto(ha, m, &r);
        respondeRegistro(id, j, (long)v, &r);
    }
}

int main(void) {
    char t[PILOTO_TOKEN];
    char id[PILOTO_TOKEN];
    Hash* tabelas[PILOTO_TABELAS] = {NULL, NULL, NULL};
    /* Answers go to the standard output the process was given; the
     * student's code, which may print, gets standard error as its own. */
    int canal = dup(1);
    if (canal < 0 || dup2(2, 1) < 0) {
        return 1;
    }
    resposta = fdopen(canal, "w");
    if (resposta == NULL || !leToken(nonce)) {
        return 1;
    }
    verificaVazamento = (int)leInteiro();
    while (leToken(t)) {
        if (!leToken(id)) {
            break;
        }
        if (t[0] == 'k') {
            casoChave(id);
        } else if (t[0] == 'p') {
            casoTabela(id, tabelas);
        }
    }
    fflush(resposta);
    _Exit(0);
}
