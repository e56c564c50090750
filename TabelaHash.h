/*
 * TabelaHash: a fixed-size hash table of student records, with the key
 * functions that turn an enrollment number or a name into a slot position.
 *
 * Every insert and search returns 1 on success and 0 on failure; criaHash
 * returns a null handle when it fails. The library prints nothing and keeps
 * no global state. Records cross the interface by value: an insert copies the
 * caller's record into the table, a search copies a stored record out.
 *
 * Integer arithmetic in the key functions is 32-bit two's complement with
 * wrap-around, the same on every platform and for every argument value.
 *
 * Usable from C99 and C++17.
 */
#ifndef TABELAHASH_H
#define TABELAHASH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A student record. nome holds a NUL-terminated string of at most 29 bytes;
 * the table operations copy all 30 bytes and all grades without reading them. */
typedef struct aluno {
    int32_t matricula; /* enrollment number: the key of every table operation */
    char nome[30];
    float n1;
    float n2;
    float n3;
} aluno;

/* A table: an opaque handle, owned by the caller from criaHash to liberaHash. */
typedef struct hash Hash;

/* Creates an empty table of tamanho slots; the number of slots never changes.
 * Returns null when tamanho is below 1 or memory runs out; nothing stays
 * allocated then. */
Hash* criaHash(int32_t tamanho);

/* Releases the table and every record stored in it. Null is allowed and does
 * nothing. The handle is dead afterwards. */
void liberaHash(Hash* ha);

/* Stores a copy of al in its home slot, chaveDivisao_Matricula(al.matricula,
 * slot count). Returns 0 and changes nothing when ha is null, the table is
 * full, the home slot already holds a record (whatever its key), or memory
 * runs out. No collision handling: each key has exactly one candidate slot. */
int32_t insereHash(Hash* ha, aluno al);

/* Looks matricula up in its home slot only. Returns 1 and copies the stored
 * record into *al when that slot holds a record with this matricula; returns 0
 * and leaves *al untouched otherwise, or when ha is null. */
int32_t buscaHash(Hash* ha, int32_t matricula, aluno* al);

/* Reduces a NUL-terminated string to an integer: 7, then 31 times the value
 * plus each byte read as a signed 8-bit value, wrapping around in 32 bits.
 * The result may be negative: "" gives 7, "abc" 304891. */
int32_t somaString(const char* str);

/* Division method: matricula with its sign bit cleared (a mask, not an
 * absolute value: -1 becomes 2147483647), modulo TABLE_SIZE. Returns a slot in
 * [0, |TABLE_SIZE|), and -1, a position no table has, when TABLE_SIZE is 0. */
int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE);

/* Division method on a name: chaveDivisao_Matricula(somaString(nome),
 * TABLE_SIZE), with the same range and the same -1 for a TABLE_SIZE of 0. */
int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE);

#ifdef __cplusplus
}
#endif

#endif /* TABELAHASH_H */
