/* A student's header: its own record, no extern "C", no version macros. */
#ifndef TABELAHASH_ALUNO_H
#define TABELAHASH_ALUNO_H

#include <stdint.h>

/* Declares a fixed-size table of records keyed by matricula, with the key and probing functions
   that choose slots. A table starts at criaHash, passes through the insert, search and remove
   calls, and ends at liberaHash. */
struct aluno {
    int32_t matricula;
    char nome[30];
    float n1, n2, n3;
};

/* Left incomplete, so callers hold only a pointer and cannot depend on the slot layout. */
typedef struct hash Hash;

Hash* criaHash(int32_t tamanho);
void liberaHash(Hash* ha);
int32_t insereHash(Hash* ha, struct aluno al);
/* Returns 1 when found and 0 otherwise; al is written only when found. */
int32_t buscaHash(Hash* ha, int32_t matricula, struct aluno* al);
int32_t insereHash_EnderAberto(Hash* ha, struct aluno al);
int32_t buscaHash_EnderAberto(Hash* ha, int32_t matricula, struct aluno* al);
int32_t removeHash(Hash* ha, int32_t matricula);
int32_t removeHash_EnderAberto(Hash* ha, int32_t matricula);

int32_t somaString(const char* str);
int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE);
int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE);
int32_t chaveDobra_Matricula(int32_t matricula, int32_t TABLE_SIZE);
int32_t chaveDobra_Nome(const char* nome, int32_t TABLE_SIZE);
int32_t chaveMultiplicacao_Matricula(int32_t matricula, int32_t TABLE_SIZE);
int32_t chaveMultiplicacao_Nome(const char* nome, int32_t TABLE_SIZE);
int32_t sondagemLinear(int32_t pos, int32_t i, int32_t TABLE_SIZE);
int32_t sondagemQuadratica(int32_t pos, int32_t i, int32_t TABLE_SIZE);
int32_t duploHashing(int32_t pos, int32_t chave, int32_t i, int32_t TABLE_SIZE);

#endif
