/* SPDX-License-Identifier: MIT */
/*
 * TabelaHash: a fixed-size hash table of student records, with the key
 * functions that turn an enrollment number or a name into a slot position.
 *
 * Every insert, search and removal returns 1 on success and 0 on failure;
 * criaHash returns a null handle when it fails. The library prints nothing
 * and keeps no global state. Records cross the interface by value: an insert
 * copies the caller's record into the table, a search copies a stored record
 * out.
 *
 * Integer arithmetic in the key functions is 32-bit two's complement with
 * wrap-around, the same on every platform and for every argument value.
 *
 * The header is usable from C99 and from C++; the source needs C++14. The
 * two files build on their own, with nothing generated: c++ main.cpp
 * TabelaHash.cpp.
 */
#ifndef TABELAHASH_H
#define TABELAHASH_H

#include <stdint.h>

/* The version: the only place it is written (the build reads it from here).
 * TABELAHASH_VERSION packs it into one integer, MAJOR * 10000 + MINOR * 100 +
 * PATCH (10100 for 1.1.0), to compare with #if; minor and patch stay below
 * 100 so that the packed number orders versions correctly. */
#define TABELAHASH_VERSION_MAJOR 1
#define TABELAHASH_VERSION_MINOR 1
#define TABELAHASH_VERSION_PATCH 0
#define TABELAHASH_VERSION_STRING "1.1.0"
#define TABELAHASH_VERSION                                                                         \
    (TABELAHASH_VERSION_MAJOR * 10000 + TABELAHASH_VERSION_MINOR * 100 + TABELAHASH_VERSION_PATCH)

/* Marks the library's functions, the only symbols a shared build exports. */
#ifndef TABELAHASH_API
#if defined(_WIN32) && defined(TABELAHASH_SHARED)
#ifdef TABELAHASH_BUILDING
#define TABELAHASH_API __declspec(dllexport)
#else
#define TABELAHASH_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define TABELAHASH_API __attribute__((visibility("default")))
#else
#define TABELAHASH_API
#endif
#endif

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
TABELAHASH_API Hash* criaHash(int32_t tamanho);

/* Releases the table and every record stored in it. Null is allowed and does
 * nothing. The handle is dead afterwards. */
TABELAHASH_API void liberaHash(Hash* ha);

/* Stores a copy of al in its home slot, chaveDivisao_Matricula(al.matricula,
 * slot count), when it is empty or a removed record's. Returns 0 and changes
 * nothing when ha is null, the table is full, the home slot already holds a
 * record (whatever its key), or memory runs out. No collision handling: each
 * key has exactly one candidate slot. */
TABELAHASH_API int32_t insereHash(Hash* ha, aluno al);

/* Looks matricula up in its home slot only. Returns 1 and copies the stored
 * record into *al when that slot holds a record with this matricula; returns 0
 * and leaves *al untouched otherwise, or when ha is null. */
TABELAHASH_API int32_t buscaHash(Hash* ha, int32_t matricula, aluno* al);

/* Open addressing: stores a copy of al in the first slot along the linear
 * probe sequence of its home slot that is empty or a removed record's. A key
 * already present is stored again, in another slot. Returns 0 and changes
 * nothing when ha is null, the table is full, or memory runs out. */
TABELAHASH_API int32_t insereHash_EnderAberto(Hash* ha, aluno al);

/* Open addressing: follows the linear probe sequence of matricula's home slot,
 * past removed records' slots, until a record with this matricula (if several,
 * the first along the sequence: with no removal, the first inserted) or an
 * empty slot. Returns 1 and copies the record into *al when found; returns 0
 * and leaves *al untouched otherwise, or when ha is null or empty. */
TABELAHASH_API int32_t buscaHash_EnderAberto(Hash* ha, int32_t matricula, aluno* al);

/* Removes the record in matricula's home slot when it has this matricula, and
 * returns 1; returns 0 and changes nothing otherwise, or when ha is null.
 * Open-addressing searches still find every record stored past that slot.
 * Allocates nothing and cannot fail for lack of memory.
 *
 * Either removal may rebuild the table, when removed slots have piled up: a
 * record stored by open addressing may then move to an earlier slot of its
 * own linear sequence, so home-slot operations see the new placement. Every
 * search finds what it found before, and a record in its home slot stays. */
TABELAHASH_API int32_t removeHash(Hash* ha, int32_t matricula);

/* Open addressing: removes the record that buscaHash_EnderAberto would find
 * for matricula, and returns 1; returns 0 and changes nothing when that search
 * would fail. Every other record is still found, as after removeHash. */
TABELAHASH_API int32_t removeHash_EnderAberto(Hash* ha, int32_t matricula);

/* Reduces a NUL-terminated string to an integer: 7, then 31 times the value
 * plus each byte read as a signed 8-bit value, wrapping around in 32 bits.
 * The result may be negative: "" gives 7, "abc" 304891. */
TABELAHASH_API int32_t somaString(const char* str);

/* Division method: matricula with its sign bit cleared (a mask, not an
 * absolute value: -1 becomes 2147483647), modulo TABLE_SIZE. Returns a slot in
 * [0, |TABLE_SIZE|), and -1, a position no table has, when TABLE_SIZE is 0. */
TABELAHASH_API int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE);

/* Division method on a name: chaveDivisao_Matricula(somaString(nome),
 * TABLE_SIZE), with the same range and the same -1 for a TABLE_SIZE of 0. */
TABELAHASH_API int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE);

/* Folding method: (matricula shifted right by 10 bits, copying the sign bit)
 * XOR (matricula AND (TABLE_SIZE - 1)). The result is not reduced: it may be
 * negative or far beyond the slot count (-1 gives -1024, 2147483647 gives
 * 2096128 with 1024 slots). Defined for every TABLE_SIZE. */
TABELAHASH_API int32_t chaveDobra_Matricula(int32_t matricula, int32_t TABLE_SIZE);

/* Folding method on a name: chaveDobra_Matricula(somaString(nome),
 * TABLE_SIZE), unreduced in the same way. */
TABELAHASH_API int32_t chaveDobra_Nome(const char* nome, int32_t TABLE_SIZE);

/* Multiplication method: trunc(TABLE_SIZE * frac(matricula * A)), where A is
 * 0.61803400516510009765625, the float nearest (sqrt(5) - 1) / 2, and the
 * product matricula * A is rounded once to single precision; the result is
 * the same on every platform and compiler. It lies in (-|TABLE_SIZE|,
 * |TABLE_SIZE|), has the sign of matricula * TABLE_SIZE, and is 0 for a
 * TABLE_SIZE of 0. Single precision leaves large products few fraction bits:
 * every key of magnitude 13573053 or more gives 0, and keys of magnitude
 * 6786527 to 13573052 give only 0 or TABLE_SIZE / 2 (negated for negative
 * keys). */
TABELAHASH_API int32_t chaveMultiplicacao_Matricula(int32_t matricula, int32_t TABLE_SIZE);

/* Multiplication method on a name: chaveMultiplicacao_Matricula(
 * somaString(nome), TABLE_SIZE), with the same range. */
TABELAHASH_API int32_t chaveMultiplicacao_Nome(const char* nome, int32_t TABLE_SIZE);

/* Linear probing: attempt i from the home slot pos is (pos + i) with the sign
 * bit cleared, modulo TABLE_SIZE, wrapping in 32 bits. Over attempts 0 to
 * TABLE_SIZE - 1 it visits every slot once (for up to 2^30 slots). Returns -1
 * when TABLE_SIZE is 0. */
TABELAHASH_API int32_t sondagemLinear(int32_t pos, int32_t i, int32_t TABLE_SIZE);

/* Quadratic probing: (pos + 2i + 5i^2) with the sign bit cleared, modulo
 * TABLE_SIZE, wrapping in 32 bits. The sequence need not reach every slot
 * (from slot 64 of 1024 it reaches 172). Returns -1 when TABLE_SIZE is 0. */
TABELAHASH_API int32_t sondagemQuadratica(int32_t pos, int32_t i, int32_t TABLE_SIZE);

/* Double hashing: (pos + i * step) with the sign bit cleared, modulo
 * TABLE_SIZE, wrapping in 32 bits, where step = chaveDivisao_Matricula(chave,
 * TABLE_SIZE - 1) + 1, in [1, TABLE_SIZE - 1]. It reaches every slot only
 * when step and TABLE_SIZE share no factor. With one slot the step is 0 and
 * the result 0; with a TABLE_SIZE of 0 it returns -1. */
TABELAHASH_API int32_t duploHashing(int32_t pos, int32_t chave, int32_t i, int32_t TABLE_SIZE);

#ifdef __cplusplus
}
#endif

#endif /* TABELAHASH_H */
