/* A correct submission in C with the two removals, written from the
 * documented behaviour: a removed record's slot points to a tombstone, which
 * searches pass and inserts reuse. The tests derive each typical mistake of
 * removal from it by replacing one marked line. */
#include "TabelaHash.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Keeps records in an array whose slots have three states: NULL for never used, the address of
   lapide for removed, or a malloc'd record that the table owns. Inserts take either of the first
   two states through livre, while open-addressing searches and removals stop only at NULL and step
   over lapide. qtd counts live records, not tombstones, so it tells when no slot can be taken. The
   key and probing functions at the end hold no state and do their wrapping sums in unsigned
   arithmetic. */
struct hash {
    int32_t qtd;
    int32_t TABLE_SIZE;
    struct aluno** itens;
};

/* What a removed record's slot points to: never freed, never a match. */
static struct aluno lapide;

/* A slot an insert may take: empty or a tombstone. */
static int livre(const Hash* ha, int32_t pos) {
    return ha->itens[pos] == NULL || ha->itens[pos] == &lapide;
}

/* Two's complement wrap-around without signed overflow. */
static int32_t comSinal(uint32_t u) {
    /* The upper half is shifted down before the cast so that each step fits in int32_t: 0xFFFFFFFF
       becomes 2147483647, then 0, then -1. */
    return u <= 0x7FFFFFFFu ? (int32_t)u : (int32_t)(u - 0x80000000u) - 0x7FFFFFFF - 1;
}

static int32_t resto(uint32_t valor, int32_t TABLE_SIZE) {
    if (TABLE_SIZE == 0) {
        return -1;
    }
    /* With the top bit cleared the value fits int32_t, so the cast is exact and the remainder is
       not negative. */
    return (int32_t)(valor & 0x7FFFFFFFu) % TABLE_SIZE;
}

Hash* criaHash(int32_t tamanho) {
    Hash* ha;
    int32_t i;
    if (tamanho < 1) { /* poucas posicoes */
        return NULL;
    }
    ha = (Hash*)malloc(sizeof(Hash));
    if (ha == NULL) {
        return NULL;
    }
    ha->TABLE_SIZE = tamanho;
    ha->itens = (struct aluno**)malloc(sizeof(struct aluno*) * (size_t)tamanho);
    if (ha->itens == NULL) {
        free(ha);
        return NULL;
    }
    ha->qtd = 0;
    /* malloc leaves the array indeterminate, and livre and the searches need NULL in unused slots. */
    for (i = 0; i < tamanho; i++) {
        ha->itens[i] = NULL;
    }
    return ha;
}

void liberaHash(Hash* ha) {
    int32_t i;
    if (ha == NULL) {
        return;
    }
    for (i = 0; i < ha->TABLE_SIZE; i++) {
        /* lapide has static storage, so passing it to free would be undefined; free accepts the
           NULL slots. */
        if (ha->itens[i] != &lapide) {
            free(ha->itens[i]);
        }
    }
    free(ha->itens);
    free(ha);
}

int32_t insereHash(Hash* ha, struct aluno al) {
    int32_t pos;
    struct aluno* novo;
    if (ha == NULL || ha->qtd == ha->TABLE_SIZE) {
        return 0;
    }
    pos = chaveDivisao_Matricula(al.matricula, ha->TABLE_SIZE);
    if (!livre(ha, pos)) {
        return 0;
    }
    /* Allocated before the slot is touched, so on failure a tombstone or NULL stays as it was. */
    novo = (struct aluno*)malloc(sizeof(struct aluno));
    if (novo == NULL) {
        return 0;
    }
    *novo = al;
    ha->itens[pos] = novo; /* casa */
    ha->qtd++;
    return 1;
}

int32_t buscaHash(Hash* ha, int32_t matricula, struct aluno* al) {
    int32_t pos;
    if (ha == NULL) {
        return 0;
    }
    pos = chaveDivisao_Matricula(matricula, ha->TABLE_SIZE);
    /* lapide is zero-initialised, so without this test a search for matricula 0 would match a
       tombstone in slot 0. */
    if (ha->itens[pos] == NULL || ha->itens[pos] == &lapide) {
        return 0;
    }
    if (ha->itens[pos]->matricula != matricula) {
        return 0;
    }
    *al = *ha->itens[pos];
    return 1;
}

int32_t insereHash_EnderAberto(Hash* ha, struct aluno al) {
    int32_t pos, i;
    if (ha == NULL || ha->qtd == ha->TABLE_SIZE) { /* cheia */
        return 0;
    }
    pos = chaveDivisao_Matricula(al.matricula, ha->TABLE_SIZE);
    for (i = 0; i < ha->TABLE_SIZE; i++) {                        /* tentativas da insercao */
        int32_t novaPos = sondagemLinear(pos, i, ha->TABLE_SIZE); /* posicao da insercao */
        /* Takes the first free slot without looking further for the same key. With 8 slots and
           keys 3 and 11 in slots 3 and 4, removing 3 and inserting 11 again puts a second 11 in
           slot 3, which searches then find first. */
        if (livre(ha, novaPos)) {
            struct aluno* novo = (struct aluno*)malloc(sizeof(struct aluno));
            if (novo == NULL) {
                return 0;
            }
            *novo = al;
            ha->itens[novaPos] = novo;
            ha->qtd++;
            return 1;
        }
    }
    return 0;
}

int32_t buscaHash_EnderAberto(Hash* ha, int32_t matricula, struct aluno* al) {
    int32_t pos, i;
    if (ha == NULL || ha->qtd == 0) {
        return 0;
    }
    pos = chaveDivisao_Matricula(matricula, ha->TABLE_SIZE);
    /* The bound ends the walk when records and tombstones have left no NULL slot. */
    for (i = 0; i < ha->TABLE_SIZE; i++) {
        int32_t novaPos = sondagemLinear(pos, i, ha->TABLE_SIZE);
        if (ha->itens[novaPos] == NULL) {
            return 0;
        }
        if (ha->itens[novaPos] != &lapide && ha->itens[novaPos]->matricula == matricula) {
            *al = *ha->itens[novaPos];
            return 1;
        }
    }
    return 0;
}

/* Frees the record of slot pos; the caller marks the slot. */
static void retira(Hash* ha, int32_t pos) {
    /* The slot must hold a real record, not lapide, and keeps a dangling pointer until the caller
       overwrites it. */
    free(ha->itens[pos]); /* registro removido */

    /* Without this, a table that was once full would go on refusing inserts after a removal. */
    ha->qtd--; /* conta os registros */
}

int32_t removeHash(Hash* ha, int32_t matricula) {
    int32_t pos;
    if (ha == NULL) {
        return 0;
    }
    pos = chaveDivisao_Matricula(matricula, ha->TABLE_SIZE);
    /* livre comes first so that NULL is not dereferenced and the zeroed key of lapide is not
       compared. */
    if (livre(ha, pos) || ha->itens[pos]->matricula != matricula) {
        return 0;
    }
    /* Must precede the marking, because retira reads the record's pointer from the slot. */
    retira(ha, pos);
    ha->itens[pos] = &lapide; /* lapide da casa */
    return 1;
}

int32_t removeHash_EnderAberto(Hash* ha, int32_t matricula) {
    int32_t pos, i;
    if (ha == NULL) {
        return 0;
    }
    pos = chaveDivisao_Matricula(matricula, ha->TABLE_SIZE);
    for (i = 0; i < ha->TABLE_SIZE; i++) {
        int32_t novaPos = sondagemLinear(pos, i, ha->TABLE_SIZE);
        if (ha->itens[novaPos] == NULL) {
            return 0;
        }
        if (ha->itens[novaPos] != &lapide && ha->itens[novaPos]->matricula == matricula) {
            retira(ha, novaPos);
            /* NULL here would cut the walk short: with 8 slots, 3 and 11 share home slot 3, so
               after removing 3 a search for 11 would stop before slot 4. */
            ha->itens[novaPos] = &lapide; /* lapide do enderecamento aberto */
            return 1;
        }
    }
    return 0;
}

int32_t somaString(const char* str) {
    uint32_t valor = 7; /* inicio */
    size_t i, tam = strlen(str);
    for (i = 0; i < tam; i++) {
        /* The signed char cast makes byte 0xE9 count as -23 whether plain char is signed or not;
           the unsigned sum wraps modulo 2^32. */
        valor = 31u * valor + (uint32_t)(int32_t)(signed char)str[i];
    }
    return comSinal(valor);
}

int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    if (TABLE_SIZE == 0) { /* zero posicoes */
        return -1;
    }
    return (matricula & 0x7FFFFFFF) % TABLE_SIZE; /* divisao */
}

int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveDivisao_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t chaveDobra_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    /* Divides by 1024 rounding down without shifting a negative value, whose result C leaves to
       the implementation: -1025 becomes 1024, then 1, then -2. */
    int32_t parte1 = matricula < 0 ? ~(~matricula >> 10) : matricula >> 10;
    /* Keeps the low bits when the size is a power of two: 12352 with 1024 slots gives 12 ^ 64 =
       76. */
    int32_t parte2 = comSinal((uint32_t)matricula & ((uint32_t)TABLE_SIZE - 1u));
    return parte1 ^ parte2; /* dobra */
}

int32_t chaveDobra_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveDobra_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t chaveMultiplicacao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    const float A = 0.6180339887f;
    float val = (float)matricula * A; /* produto */
    /* truncf rounds toward zero, so a negative key leaves a negative fraction and a result of zero
       or below. */
    val = val - truncf(val);
    return (int32_t)((long double)TABLE_SIZE * (long double)val);
}

int32_t chaveMultiplicacao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveMultiplicacao_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t sondagemLinear(int32_t pos, int32_t i, int32_t TABLE_SIZE) {
    return resto((uint32_t)pos + (uint32_t)i, TABLE_SIZE);
}

int32_t sondagemQuadratica(int32_t pos, int32_t i, int32_t TABLE_SIZE) {
    uint32_t u = (uint32_t)i;
    /* For pos 3, i 3 and 8 slots the sum is 3 + 6 + 45 = 54, giving slot 6. */
    return resto((uint32_t)pos + 2u * u + 5u * u * u, TABLE_SIZE); /* quadratica */
}

int32_t duploHashing(int32_t pos, int32_t chave, int32_t i, int32_t TABLE_SIZE) {
    /* With one slot the divisor is 0 and chaveDivisao_Matricula returns -1 without dividing, so
       this may run before the size check. */
    int32_t pos2 = chaveDivisao_Matricula(chave, comSinal((uint32_t)TABLE_SIZE - 1u)) + 1;
    if (TABLE_SIZE == 1) { /* uma posicao */
        return 0;
    }
    return resto((uint32_t)pos + (uint32_t)i * (uint32_t)pos2, TABLE_SIZE);
}
