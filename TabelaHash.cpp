// SPDX-License-Identifier: MIT
// The table's rules.
//
// - A table is a header, an array of TABLE_SIZE slots of 8 bytes, and the
//   records in blocks that the table owns. A slot holds a record's key in its
//   low 32 bits and 2^16 + the record's index in its high 32 bits; 0 marks
//   an empty slot. So a walk compares keys in the slots themselves and reads
//   a record only once it has found it. A removed record's slot becomes a
//   tombstone: its key stays in the low half and its high half is 1, below
//   any record's reference and not 0. A slot is free for an insert when it
//   is empty or a tombstone, which is when its top 16 bits are 0.
// - Records are numbered in the order they are stored, 0 to qtd - 1. Block 0
//   holds the first 2^16 of them, and each block after it twice as many as
//   the one before, so the blocks never move: the record of index i lies in
//   block b when 2^16 + i has 17 + b bits. The last block is cut to the
//   records the slot count leaves room for, so a table of up to 2^16 slots
//   keeps every record in block 0. Block b is allocated by the insert that
//   stores its first record.
// - qtd counts the records, not the tombstones, so qtd == TABLE_SIZE means
//   that no slot is free, and qtd is the index of the next record. A removal
//   keeps the indices 0 to qtd - 1 in use: the last record moves into the
//   storage of the one removed, and the slot that refers to it follows. So a
//   removal allocates nothing and cannot fail, and a later insert reuses the
//   storage. It frees a block only once the records have fallen a whole
//   block below it (block b + 2 when the next record goes to block b): the
//   storage follows the records present, within one spare block, and a table
//   that removes and inserts in turn at a block's edge does not allocate and
//   free it each time.
// - The home slot of a record is chaveDivisao_Matricula(matricula,
//   TABLE_SIZE), which lies in [0, TABLE_SIZE) for every table (at least one
//   slot is enforced by criaHash).
// - A record of either discipline lies on the linear sequence of its home
//   slot, the home-slot ones at its start, and no slot from its home slot up
//   to its own is empty. So an open-addressing search may stop at the first
//   empty slot on its probe sequence: the record sought, had it been
//   inserted, would have been placed there or earlier. A search passes over
//   tombstones; an open-addressing insert stores into the first free slot
//   (empty or tombstone) along its sequence, and the home-slot insert into a
//   home slot that is free. Both disciplines remove alike, as both may share
//   one table.
// - A removal leaves a tombstone, unless the next slot along the linear
//   sequence is empty: then no record lies beyond it on any walk that
//   reaches it, and the slot becomes empty, with every tombstone right
//   before it, for the same reason.
// - lapides is at least the count of tombstones: a removal that leaves one
//   adds one, but an insert that stores into one leaves it as it was, so
//   that a program that never removes pays nothing for it. When it passes
//   half the free slots (limiteLapides), the tombstones are counted, and
//   lapides becomes their count; if they are more than 3/8 of the free
//   slots (limiteReconstrucao), the removal that made the last one rebuilds
//   the slot array in place: every tombstone becomes empty and a record may
//   move to an earlier slot of its own sequence, the first one the sweep
//   leaves free, so that records of one key keep their order along it and a
//   record in its home slot stays there. Nothing is allocated.
// - Tables of more than 2^30 slots keep every tombstone: their linear
//   sequences are not one cycle of the slots (below), so a slot's next one
//   depends on the walk.
// - A walk along the probe sequence makes at most TABLE_SIZE probes. The
//   linear sequence visits every slot once in that many (up to 2^30 slots),
//   so a walk that finds no empty slot has seen the whole table, tombstones
//   and all.
//
// All 32-bit arithmetic that may overflow is done in uint32_t, where it wraps
// by definition, and converted back by comSinal(); signed overflow never
// happens.
//
// On x86-64 the walk tests four slots at a time with SSE2, and a search
// eight at a time; elsewhere, or when TABELAHASH_PORTATIL is defined, plain
// C++ does the same tests four at a time and gives the same results.

#include "TabelaHash.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// The tests' build of this file (TABELAHASH_CONTAGEM, tests/CMakeLists.txt)
// counts the slots that the open-addressing walk tests, so that a test can
// bound how far a walk reads: a walk that passes the slot that should end it
// still finds the right result, only later. Every other build compiles the
// count to nothing.
#ifdef TABELAHASH_CONTAGEM
#include "contagem.h"
uint64_t contagem::slotsLidos = 0;
#define TABELAHASH_CONTA_SLOTS(n) (contagem::slotsLidos += (n))
#else
#define TABELAHASH_CONTA_SLOTS(n) static_cast<void>(0)
#endif

// The page's build of this file (TABELAHASH_OBSERVACAO, web/CMakeLists.txt)
// tells an observer what a removal did to the slots beyond the removed
// one: each tombstone it emptied, each record a rebuild moved, and the end
// of a rebuild. Every other build compiles these to nothing.
#ifdef TABELAHASH_OBSERVACAO
#include "observacao.h"
#define TABELAHASH_OBSERVA_ESVAZIA(s) observacao::esvaziou(s)
#define TABELAHASH_OBSERVA_MOVE(de, para) observacao::moveu(de, para)
#define TABELAHASH_OBSERVA_RECONSTROI() observacao::reconstruiu()
#else
#define TABELAHASH_OBSERVA_ESVAZIA(s) static_cast<void>(0)
#define TABELAHASH_OBSERVA_MOVE(de, para) static_cast<void>(0)
#define TABELAHASH_OBSERVA_RECONSTROI() static_cast<void>(0)
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(TABELAHASH_PORTATIL)
#define TABELAHASH_SSE2 1
#include <emmintrin.h>
#endif

// A function compiled apart from its callers, never inlined: for the rare
// paths of a hot function, whose registers it would otherwise have to save.
// With GCC and Clang it starts on a 64-byte boundary, so that the loops of a
// long walk (buscaAdiante) sit where they sat whatever code comes before
// them: measured side by side, adding the removal's rebuild, far from the
// search, made misses at 2^10 slots and load 0.9 take 1.15 to 1.18 times
// as long until this, and 0.98 with it (the build before: 1.00 to 1.01).
// TABELAHASH_RARO(c) tells the compiler that c is almost always false, so
// that it lays the other path out in line.
#if defined(__GNUC__) || defined(__clang__)
#define TABELAHASH_A_PARTE __attribute__((noinline, aligned(64)))
#define TABELAHASH_RARO(c) __builtin_expect(static_cast<long>(c), 0)
#elif defined(_MSC_VER)
#define TABELAHASH_A_PARTE __declspec(noinline)
#define TABELAHASH_RARO(c) (c)
#else
#define TABELAHASH_A_PARTE
#define TABELAHASH_RARO(c) (c)
#endif

namespace {
// The records of block 0: 2^16 of them fill 3 MiB. A table of that many
// slots or fewer finds a record with no look-up of its block, and a larger
// one needs 16 blocks at most: with records numbered up to INT32_MAX - 1,
// 2^16 + i has at most 32 bits.
constexpr int bitsPrimeiro = 16;
constexpr uint32_t primeiroBloco = uint32_t{1} << bitsPrimeiro;
constexpr int maxBlocos = 32 - bitsPrimeiro;
} // namespace

struct hash {
    int32_t qtd;
    int32_t TABLE_SIZE;
    uint64_t* itens;             // the slots: key | (2^16 + record index) << 32, or 0
    uint64_t inverso;            // ceil(2^64 / TABLE_SIZE), for the home slot's remainder
    int32_t ultimaCasa8;         // TABLE_SIZE - 8: the last home slot with eight slots from it
    aluno* blocos[maxBlocos];    // block b holds 2^(16 + b) records, the last one cut
    uintptr_t origem[maxBlocos]; // blocos[b] less 2^(16 + b) records, once allocated
    int32_t lapides;             // at least the tombstones among the slots (limpaLapide)
};

namespace {

// Clears the sign bit, so that a remainder of the result is never negative.
constexpr int32_t semSinal = 0x7FFFFFFF;

// The start and the multiplier of the name reduction. 31 is odd, so
// multiplying by it modulo 2^32 loses no bits, and it shifts each earlier byte
// by almost five bits. The start adds 7 * 31^n to a string of n bytes, so the
// length enters the value: from 0, the bytes 0x01 0x01 (31 + 1) would give the
// same value as the single byte 0x20.
constexpr int32_t inicioString = 7;
constexpr int32_t multiplicadorString = 31;

// Wrap-around arithmetic: the operands' bit patterns are added or multiplied
// in uint32_t, where overflow is defined, and the pattern is read back as
// two's complement without relying on the implementation-defined conversion
// of an out-of-range unsigned value.
constexpr int32_t comSinal(uint32_t bits) {
    return bits <= static_cast<uint32_t>(INT32_MAX)
               ? static_cast<int32_t>(bits)
               : static_cast<int32_t>(bits - 0x80000000U) + INT32_MIN;
}
constexpr int32_t soma32(int32_t a, int32_t b) {
    return comSinal(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t produto32(int32_t a, int32_t b) {
    return comSinal(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// 31^2, 31^3 and 31^4, for the name reduction's steps of four bytes.
constexpr int32_t multiplicador2 = produto32(multiplicadorString, multiplicadorString);
constexpr int32_t multiplicador3 = produto32(multiplicador2, multiplicadorString);
constexpr int32_t multiplicador4 = produto32(multiplicador3, multiplicadorString);

// The remainder of the masked value: in [0, |TABLE_SIZE|), or -1 when
// TABLE_SIZE is 0. The masked value is never INT32_MIN, so even a divisor
// of -1 cannot overflow.
constexpr int32_t restoMascarado(int32_t valor, int32_t TABLE_SIZE) {
    return TABLE_SIZE == 0 ? -1 : (valor & semSinal) % TABLE_SIZE;
}

// Folding splits a key at bit 10: the part above is the index of a block of
// 1024, the part below is what the slot-count mask keeps.
constexpr int bitsDobra = 10;

// A = 5184445 / 2^23 = 0.61803400516510009765625, the float nearest
// (sqrt(5) - 1) / 2: with that ratio the fractions of k * A for consecutive
// keys k fall evenly apart. The product of a key and A is kept as an integer
// numerator over 2^23, exactly, in 64 bits: |key| * 5184445 < 2^31 * 2^23.
constexpr uint64_t numeradorA = 5184445;
constexpr int bitsFracao = 23;
constexpr uint64_t mascaraFracao = (uint64_t{1} << bitsFracao) - 1;
// The significand of a float: 24 bits, the leading one included.
constexpr int bitsFloat = 24;

// The fixed coefficients of quadratic probing, pos + c1 * i + c2 * i^2: the
// offsets grow by 7, 17, 27, ... so colliding keys leave their home slot's
// neighbourhood quickly. They promise no coverage: modulo a power of two the
// offsets take few values (172 slots of 1024), unlike the textbook choice of
// c1 = c2 = 1/2, which this integer formula cannot express.
constexpr int32_t coefLinear = 2;
constexpr int32_t coefQuadratico = 5;

// A byte of a string as a signed 8-bit value: 0x80 to 0xFF are -128 to -1.
// Flipping the top bit and taking it away again extends the sign with no
// branch: 0xE9 becomes 0x69 - 0x80 = -23, 0x41 becomes 0xC1 - 0x80 = 0x41.
constexpr int32_t byteComSinal(char c) {
    const int32_t b = static_cast<unsigned char>(c);
    return (b ^ 0x80) - 0x80;
}

// Arithmetic right shift, written so that it is defined for negative values
// in every C++ dialect: ~valor is non-negative when valor is negative.
constexpr int32_t deslocaComSinal(int32_t valor, int bits) {
    return valor < 0 ? ~(~valor >> bits) : valor >> bits;
}

constexpr int32_t dobra(int32_t chave, int32_t TABLE_SIZE) {
    return deslocaComSinal(chave, bitsDobra) ^ (chave & soma32(TABLE_SIZE, -1));
}

// The bit lengths of 0 to 2047: two or three look-ups give the length of any
// number below 2^32, with a branch each on the size of the number.
struct Comprimentos {
    uint8_t bits[2048];
    constexpr Comprimentos() : bits{} {
        for (int i = 1; i < 2048; i++) {
            bits[i] = static_cast<uint8_t>(bits[i / 2] + 1);
        }
    }
    constexpr int de(uint32_t v) const {
        if (v >= (uint32_t{1} << 22)) {
            return 22 + bits[v >> 22];
        }
        return v >= 2048 ? 11 + bits[v >> 11] : bits[v];
    }
};
constexpr Comprimentos comprimentos{};

// The position of the highest set bit of v >= 1: 0 for 1, 31 for 2^31 or
// more, by the look-ups above. An insert uses it: its index grows by one
// from insert to insert, so the look-ups' branches are predicted, and
// measured, a bit-scan in their place made inserts at 2^20 slots 6 to 30%
// slower.
inline int bitMaisAltoPorTabela(uint32_t v) {
    return comprimentos.de(v) - 1;
}

// The same for a search, whose index is any stored record's, so that the
// look-ups' branches go either way: GCC and Clang count the leading zeros in
// one instruction (bsr on x86-64), a dependency of one step between a slot
// and its record's block; elsewhere, and in the portable build, the look-ups.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(TABELAHASH_PORTATIL)
inline int bitMaisAlto(uint32_t v) {
    return __builtin_clz(v) ^ 31; // 31 - clz, as one bit-scan
}
#else
inline int bitMaisAlto(uint32_t v) {
    return bitMaisAltoPorTabela(v);
}
#endif

// The fraction bits of v / 2^23 once v (below 2^55) is rounded to the
// nearest value with at most 24 significant bits, ties to even: the rounding
// of a float, done on bit patterns so that neither excess precision,
// fast-math settings nor the floating-point rounding mode can change it.
//
// v is converted to a double, which is exact below 2^53 (a double keeps 53
// bits) and so the same in every rounding mode. The pattern's significand is
// then rounded from 52 stored bits to a float's 23: half a unit of the last
// kept bit less one, plus the kept part's lowest bit, so that a tie rounds up
// only to an even value; a carry out of the significand raises the exponent,
// which is the rounding up to the next power of two. The rounded value is a
// whole number below 2^55 and converts back exactly. No arithmetic is done in
// floating point, so fast-math has nothing to reorder or approximate.
//
// From v = 2^46 on, a float keeps no bit below 2^23 (its 24 bits reach down
// to 2^23 at least), so the fraction is 0. That is every key of magnitude
// 13573053 or more, and it stays 0 from 2^53 on, where the conversion itself
// may round, in whatever direction the mode says: the value stays 2^46 or
// more, which is all that decides it. No branch singles these keys out.
constexpr int bitsDouble = 52;                         // a double's stored significand bits
constexpr int cortados = bitsDouble - (bitsFloat - 1); // the stored bits a float drops
constexpr uint64_t metade = (uint64_t{1} << (cortados - 1)) - 1; // half a unit less one
constexpr uint64_t mascaraCortados = (uint64_t{1} << cortados) - 1;
inline uint64_t fracaoComoFloat(uint64_t v) {
    const auto exato = static_cast<double>(static_cast<int64_t>(v));
    uint64_t bits = 0;
    std::memcpy(&bits, &exato, sizeof bits);
    bits = (bits + metade + ((bits >> cortados) & 1U)) & ~mascaraCortados;
    double arredondado = 0;
    std::memcpy(&arredondado, &bits, sizeof bits);
    return static_cast<uint64_t>(static_cast<int64_t>(arredondado)) & mascaraFracao;
}

// The multiplication key of a key and a slot count taken as magnitudes:
// key * A, exactly, as a numerator over 2^23 (below 2^31 * 2^23); the
// fraction of it that a float keeps; that fraction times the slot count,
// also exact in 64 bits; and the shift, which truncates the quotient, below
// the slot count.
inline uint32_t multiplicacaoSemSinal(uint32_t chave, uint32_t slots) {
    const uint64_t fracao = fracaoComoFloat(uint64_t{chave} * numeradorA);
    return static_cast<uint32_t>((uint64_t{slots} * fracao) >> bitsFracao);
}

// |v| for every int32_t, 2^31 included.
constexpr uint32_t magnitude(int32_t v) {
    return v < 0 ? 0U - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

int32_t multiplicacao(int32_t chave, int32_t TABLE_SIZE) {
    // Enrollment numbers and slot counts are not negative: that case needs
    // nothing more, and its one branch spares the others the sign work.
    if ((chave | TABLE_SIZE) >= 0) {
        return static_cast<int32_t>(
            multiplicacaoSemSinal(static_cast<uint32_t>(chave), static_cast<uint32_t>(TABLE_SIZE)));
    }
    // Rounding to nearest is symmetric and so is truncation, so the
    // magnitudes give the magnitude of the result, and the sign of key *
    // TABLE_SIZE is put back. It is below 2^31, so it fits either way.
    const auto q =
        static_cast<int32_t>(multiplicacaoSemSinal(magnitude(chave), magnitude(TABLE_SIZE)));
    return (chave < 0) != (TABLE_SIZE < 0) ? -q : q;
}

// The halves of a slot: the key in the low 32 bits, and in the high 32 the
// record's reference, 2^16 + its index. An occupied slot's high half is at
// least 2^16, so only an empty slot is 0, whatever its key. A tombstone's
// high half is 1: not 0, so that a walk that stops at an empty slot passes
// it, and below 2^16, so that its top 16 bits are 0 like an empty slot's
// and an insert may store into either with one test.
constexpr int bitsChave = 32;
constexpr uint32_t referenciaLapide = 1;
// The top 16 bits of a slot, 0 exactly when it is free for an insert: the
// high 16 bits of a reference, which are at least 1 since 2^16 + i >= 2^16.
constexpr int bitsAbaixoDoTopo = 48;
constexpr bool livre(uint64_t slot) {
    return slot >> bitsAbaixoDoTopo == 0;
}
constexpr uint32_t referenciaDe(int32_t indice) {
    return static_cast<uint32_t>(indice) + primeiroBloco;
}
constexpr uint64_t slotDe(int32_t matricula, int32_t indice) {
    return static_cast<uint64_t>(referenciaDe(indice)) << bitsChave |
           static_cast<uint32_t>(matricula);
}
constexpr uint32_t chaveDoSlot(uint64_t slot) {
    return static_cast<uint32_t>(slot);
}
constexpr uint32_t referenciaDoSlot(uint64_t slot) {
    return static_cast<uint32_t>(slot >> bitsChave);
}
constexpr bool ocupado(uint64_t slot) {
    return !livre(slot); // a reference of at least 2^16 has a non-zero top 16 bits
}
constexpr uint64_t lapideDe(uint64_t slot) {
    return static_cast<uint64_t>(referenciaLapide) << bitsChave | chaveDoSlot(slot);
}
static_assert(livre(0) && livre(lapideDe(slotDe(-1, 0))) && !livre(slotDe(0, 0)) &&
                  !livre(slotDe(0, INT32_MAX - 1)),
              "");
static_assert(!ocupado(0) && !ocupado(lapideDe(slotDe(-1, 5))) && ocupado(slotDe(0, 0)), "");

// The record of reference r = 2^16 + i, whose highest bit is bit h, lies in
// block h - 16 at offset r - 2^h: r with bit h cleared. The position of that
// bit comes from bitMaisAlto or bitMaisAltoPorTabela.
struct Lugar {
    int bloco;
    uint32_t desvio;
};
template <int (*Bit)(uint32_t)> inline Lugar lugarDe(uint32_t referencia) {
    const int h = Bit(referencia);
    return {h - bitsPrimeiro, referencia ^ (uint32_t{1} << h)};
}

// A search's record: at origem[h - 16] + r * 48 for the reference r of the
// slot, whose highest bit is bit h. The block's origin is its address less
// the 2^h records that r counts beyond its offset, so that no step clears
// bit h or looks up the block by h - 16: side by side, hits took 0.91 to
// 1.01 of the time they took with blocos[h - 16][r ^ 2^h], 0.92 to 0.98
// beyond 2^16 slots at load 0.5 (BENCHMARKS.md).
// The origin lies outside the block, so it is kept as an integer, whose
// arithmetic wraps by definition, and only the record's own address becomes
// a pointer again. A table of up to 2^16 slots has one block, whose origin
// needs no bit-scan: the branch goes the same way for every search of a
// table.
inline const aluno& registroEm(uintptr_t endereco) {
    return *reinterpret_cast<const aluno*>(endereco); // NOLINT(performance-no-int-to-ptr)
}
inline const aluno& registroDe(const Hash* ha, uint64_t slot) {
    const uint32_t referencia = referenciaDoSlot(slot);
    const uintptr_t bytes = uintptr_t{referencia} * sizeof(aluno);
    if (ha->TABLE_SIZE <= static_cast<int32_t>(primeiroBloco)) {
        return registroEm(ha->origem[0] + bytes);
    }
    const size_t h = static_cast<uint32_t>(bitMaisAlto(referencia));
    return registroEm(ha->origem[h - bitsPrimeiro] + bytes);
}

// The storage of the record of reference r, for a removal to move a record.
inline aluno& registroNo(Hash* ha, uint32_t referencia) {
    const Lugar l = lugarDe<bitMaisAltoPorTabela>(referencia);
    return ha->blocos[l.bloco][l.desvio];
}

// Allocates block b: 2^(16 + b) records, or as many as the slot count leaves
// room for. Returns 0, with the table unchanged, when memory runs out. It
// runs once a block, out of line: written in the insert itself, the
// origin's store made inserts into tables of 2^16 slots take 1.10 to 1.19
// times as long, side by side, through the code the compiler then chose for
// the common path.
TABELAHASH_A_PARTE int32_t abreBloco(Hash* ha, int b) {
    const int64_t tamanhoBloco = int64_t{primeiroBloco} << b;
    const int64_t cabem = ha->TABLE_SIZE - (tamanhoBloco - primeiroBloco);
    const int64_t n = cabem < tamanhoBloco ? cabem : tamanhoBloco;
    auto* bloco = static_cast<aluno*>(std::malloc(static_cast<size_t>(n) * sizeof(aluno)));
    if (bloco == nullptr) {
        return 0;
    }
    ha->blocos[b] = bloco;
    ha->origem[b] =
        reinterpret_cast<uintptr_t>(bloco) - static_cast<uintptr_t>(tamanhoBloco) * sizeof(aluno);
    return 1;
}

// Makes slot pos hold a copy of al as record number qtd. The insert that
// stores a block's first record allocates the block, unless a removal has
// left it allocated. Returns 0, with the table unchanged, when memory runs
// out.
int32_t guarda(Hash* ha, int32_t pos, const aluno& al) {
    const int32_t indice = ha->qtd;
    const Lugar l = lugarDe<bitMaisAltoPorTabela>(referenciaDe(indice));
    if (l.desvio == 0 && ha->blocos[l.bloco] == nullptr && abreBloco(ha, l.bloco) == 0) {
        return 0;
    }
    ha->blocos[l.bloco][l.desvio] = al;
    ha->itens[pos] = slotDe(al.matricula, indice);
    ha->qtd++;
    return 1;
}

// The home slot of a key in the table: chaveDivisao_Matricula(matricula,
// TABLE_SIZE) without a division. For a, d below 2^32 and M = ceil(2^64 / d),
// a mod d is the high 64 bits of ((M * a) mod 2^64) * d, exactly, for every
// a and d (the direct computation of the remainder); the masked key is below
// 2^31 and the slot count at most 2^31 - 1.
constexpr uint64_t inversoDe(int32_t tamanho) {
    return UINT64_MAX / static_cast<uint32_t>(tamanho) + 1; // wraps to 0 for 1: a mod 1 = 0
}
inline int32_t casaDe(const Hash* ha, int32_t matricula) {
    const uint64_t fracao = ha->inverso * static_cast<uint32_t>(matricula & semSinal);
    const auto d = static_cast<uint32_t>(ha->TABLE_SIZE);
#if defined(__SIZEOF_INT128__) && !defined(TABELAHASH_PORTATIL)
    __extension__ typedef unsigned __int128 u128; // one 64 x 64 -> 128-bit multiply
    return static_cast<int32_t>((static_cast<u128>(fracao) * d) >> 64U);
#else
    // The high 64 bits of fracao * d in halves: (hi * d + (lo * d >> 32)) >>
    // 32; hi * d is at most (2^32 - 1)^2, so the sum stays below 2^64.
    const uint64_t alto = (fracao >> 32U) * d;
    const uint64_t baixo = ((fracao & 0xFFFFFFFFU) * d) >> 32U;
    return static_cast<int32_t>((alto + baixo) >> 32U);
#endif
}

// The linear probe sequence as runs of consecutive slots. Attempt i of a walk
// from home slot pos is sondagemLinear(pos, i, TABLE_SIZE) = u % TABLE_SIZE
// with u = (pos + i) mod 2^31, the sign bit cleared. Over the TABLE_SIZE
// attempts, u runs from pos up to pos + TABLE_SIZE - 1 < 2 * TABLE_SIZE,
// dropping by 2^31 once it passes 2^31 - 1. So the slots are
//   1. pos up to TABLE_SIZE - 1 (u below TABLE_SIZE);
//   2. 0 up to the smaller of pos and 2^31 - TABLE_SIZE, exclusive (u from
//      TABLE_SIZE up to 2^31 - 1, less TABLE_SIZE);
//   3. 0 up to pos + TABLE_SIZE - 2^31, exclusive (u past the sign bit);
// the third run is empty, and the second is 0 to pos, unless the table has
// more than 2^30 slots. Scanning runs leaves no wrap-around arithmetic in
// the probe loops.
constexpr int64_t volta = int64_t{1} << 31; // where u drops back to 0

struct Corridas {
    int32_t fimSegunda;  // the second run is [0, fimSegunda)
    int32_t fimTerceira; // the third run is [0, fimTerceira)
};

constexpr Corridas corridasDe(int32_t pos, int32_t TABLE_SIZE) {
    const int64_t segunda = volta - TABLE_SIZE < pos ? volta - TABLE_SIZE : pos;
    const int64_t terceira = int64_t{pos} + TABLE_SIZE - volta;
    return {static_cast<int32_t>(segunda), static_cast<int32_t>(terceira > 0 ? terceira : 0)};
}

// The largest table shows all three runs: from slot 2^31 - 2, attempt 0
// probes that slot, attempt 1 slot 0 (the second run), attempt 2 slot 0
// again as u passes the sign bit (the third run), and the last attempt
// slot 2^31 - 4, the third run's last.
static_assert(corridasDe(INT32_MAX - 1, INT32_MAX).fimSegunda == 1, "");
static_assert(corridasDe(INT32_MAX - 1, INT32_MAX).fimTerceira == INT32_MAX - 2, "");
static_assert(restoMascarado(soma32(INT32_MAX - 1, 1), INT32_MAX) == 0, "");
static_assert(restoMascarado(soma32(INT32_MAX - 1, 2), INT32_MAX) == 0, "");
static_assert(restoMascarado(soma32(INT32_MAX - 1, INT32_MAX - 1), INT32_MAX) == INT32_MAX - 3, "");
static_assert(corridasDe(5, 8).fimSegunda == 5 && corridasDe(5, 8).fimTerceira == 0, "");

#ifdef TABELAHASH_SSE2
// Four slots in two SSE2 registers, compared as 32-bit lanes against
// (matricula, 0) pairs: lane 2k says slot k holds the key, lane 2k + 1 that
// its high half is 0, which only an empty slot's is. The two comparisons are
// packed into one register of 16-bit lanes, in slot order, whose byte mask
// has four bits a slot: two for the key, then two for the empty high half.
// One pack and one mask cost two instructions fewer than a mask of each
// comparison joined by a shift and an or.
inline __m128i compara4(const uint64_t* s, __m128i alvo) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2));
    // A comparison gives 0 or -1 a lane, which the signed saturation keeps.
    return _mm_packs_epi32(_mm_cmpeq_epi32(a, alvo), _mm_cmpeq_epi32(b, alvo));
}
inline unsigned mascara4(const uint64_t* s, __m128i alvo) {
    TABELAHASH_CONTA_SLOTS(4);
    return static_cast<unsigned>(_mm_movemask_epi8(compara4(s, alvo)));
}
// Four slots compared as 16-bit lanes against 0, packed as above into four
// bits a slot: a slot's top 16-bit lane and the one below it make one 32-bit
// lane, which the signed saturation turns negative exactly when the top lane
// compared equal. So the highest of the slot's four bits, the sign of its
// upper 16-bit result, says that the slot is free (empty or a tombstone).
inline unsigned mascaraLivres4(const uint64_t* s) {
    TABELAHASH_CONTA_SLOTS(4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi32(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero))));
}
// The free-slot bits of such a mask.
constexpr unsigned bitsLivres = 0x8888;
// The slot of the lowest set bit of such a mask, or -1 for none.
inline int slotDaMascara(unsigned m) {
    return m != 0 ? __builtin_ctz(m) / 4 : -1;
}

// Eight slots the same way, the comparisons of each four packed once more
// into 8-bit lanes: two bits a slot, the key's, then the empty high half's.
// A search tests eight slots a step from its home slot on: one mask and one
// branch then decide on eight slots of a long run of occupied ones.
inline unsigned mascara8(const uint64_t* s, __m128i alvo) {
    TABELAHASH_CONTA_SLOTS(8);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(compara4(s, alvo), compara4(s + 4, alvo))));
}
// The slot of the lowest set bit of such a mask, which is not 0; unsigned,
// so that indexing by it needs no sign extension.
inline unsigned primeiroDaMascara8(unsigned m) {
    return static_cast<unsigned>(__builtin_ctz(m)) / 2;
}
// The same, or -1 for the mask 0.
inline int slotDaMascara8(unsigned m) {
    return m != 0 ? static_cast<int>(primeiroDaMascara8(m)) : -1;
}
// The eight slots from s compared against matricula.
inline unsigned mascaraDaChave8(const uint64_t* s, int32_t matricula) {
    return mascara8(s, _mm_set_epi32(0, matricula, 0, matricula));
}
#else
// The lowest set bit of a 4-bit mask (0 for the unused mask 0).
constexpr int8_t menorBit[16] = {0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0};
// The slot of the lowest set bit of a mask with one bit a slot, or -1.
inline int slotDaMascara(unsigned m) {
    return m != 0 ? menorBit[m] : -1;
}
#endif

// The first free slot (empty or a tombstone) of the four from s, or -1.
// Four slots are tested together and one branch decides on all of them: at
// high load a walk crosses several occupied slots, and one branch a slot
// would mispredict more often on its way to the free one.
inline int grupoLivre(const uint64_t* s) {
#ifdef TABELAHASH_SSE2
    return slotDaMascara(mascaraLivres4(s) & bitsLivres);
#else
    TABELAHASH_CONTA_SLOTS(4);
    return slotDaMascara(
        static_cast<unsigned>(livre(s[0])) | static_cast<unsigned>(livre(s[1])) << 1U |
        static_cast<unsigned>(livre(s[2])) << 2U | static_cast<unsigned>(livre(s[3])) << 3U);
#endif
}

// The first of the four slots from s that is empty or holds matricula, or
// -1. An empty slot ends the walk as well, so an empty slot whose low half
// happens to equal the key needs no separate test; a tombstone of the key
// also stops here, and the caller walks on past it.
inline int grupoVazioOu(const uint64_t* s, int32_t matricula) {
#ifdef TABELAHASH_SSE2
    return slotDaMascara(mascara4(s, _mm_set_epi32(0, matricula, 0, matricula)));
#else
    TABELAHASH_CONTA_SLOTS(4);
    const auto chave = static_cast<uint32_t>(matricula);
    const auto termina = [chave](uint64_t x) {
        return static_cast<unsigned>(x == 0 || chaveDoSlot(x) == chave);
    };
    return slotDaMascara(termina(s[0]) | termina(s[1]) << 1U | termina(s[2]) << 2U |
                         termina(s[3]) << 3U);
#endif
}

// The first free slot of [a, b), or -1: by groups of four, then one by one.
inline int32_t primeiroLivre(const uint64_t* itens, int32_t a, int32_t b) {
    for (; b - a >= 4; a += 4) {
        const int k = grupoLivre(itens + a);
        if (k >= 0) {
            return a + k;
        }
    }
    for (; a < b; a++) {
        TABELAHASH_CONTA_SLOTS(1);
        if (livre(itens[a])) {
            return a;
        }
    }
    return -1;
}

// The first slot of [a, b) that is empty or holds matricula, or -1: by
// groups of eight where SSE2 tests them, then of four, then one by one.
inline int32_t primeiroVazioOu(const uint64_t* itens, int32_t a, int32_t b, int32_t matricula) {
#ifdef TABELAHASH_SSE2
    const __m128i alvo = _mm_set_epi32(0, matricula, 0, matricula);
    for (; b - a >= 8; a += 8) {
        const int k = slotDaMascara8(mascara8(itens + a, alvo));
        if (k >= 0) {
            return a + k;
        }
    }
#endif
    for (; b - a >= 4; a += 4) {
        const int k = grupoVazioOu(itens + a, matricula);
        if (k >= 0) {
            return a + k;
        }
    }
    const auto chave = static_cast<uint32_t>(matricula);
    for (; a < b; a++) {
        TABELAHASH_CONTA_SLOTS(1);
        if (itens[a] == 0 || chaveDoSlot(itens[a]) == chave) {
            return a;
        }
    }
    return -1;
}

// The first slot of [a, b) that is empty or holds a record of matricula, or
// -1: primeiroVazioOu, walking on past each tombstone of the key.
inline int32_t primeiroVazioOuVivo(const uint64_t* itens, int32_t a, int32_t b, int32_t matricula) {
    for (;;) {
        const int32_t s = primeiroVazioOu(itens, a, b, matricula);
        if (s < 0 || itens[s] == 0 || ocupado(itens[s])) {
            return s;
        }
        a = s + 1;
    }
}

// The first slot of [a, b) that holds exactly the value slot, or -1.
inline int32_t primeiroIgual(const uint64_t* itens, int32_t a, int32_t b, uint64_t slot) {
    for (; a < b; a++) {
        if (itens[a] == slot) {
            return a;
        }
    }
    return -1;
}

// The one walk along the linear probe sequence of home slot pos, shared by
// the open-addressing insert and search so that they visit the same slots in
// the same order, from slot a of its first run on (a = pos for the whole
// walk): the rest of the first run, then the second and third.
// procura(itens, a, b) returns the first slot of [a, b) that ends the walk,
// or -1 to go on. Returns -1 after all TABLE_SIZE probes.
template <typename Procura>
int32_t percorre(const Hash* ha, int32_t pos, int32_t a, Procura procura) {
    const int32_t tamanho = ha->TABLE_SIZE;
    const uint64_t* const itens = ha->itens;
    int32_t slot = procura(itens, a, tamanho);
    if (slot >= 0) {
        return slot;
    }
    const Corridas c = corridasDe(pos, tamanho);
    slot = procura(itens, 0, c.fimSegunda);
    if (slot >= 0 || c.fimTerceira == 0) {
        return slot;
    }
    return procura(itens, 0, c.fimTerceira);
}

// The slot of the record that an open-addressing search of matricula finds
// from slot a of the first run of home slot casa's walk on, or -1 when it
// finds none: the walk ends at an empty slot, or after every slot.
int32_t achaVivo(const Hash* ha, int32_t casa, int32_t a, int32_t matricula) {
    const int32_t pos =
        percorre(ha, casa, a, [matricula](const uint64_t* itens, int32_t x, int32_t y) {
            return primeiroVazioOuVivo(itens, x, y, matricula);
        });
    return pos < 0 || ha->itens[pos] == 0 ? -1 : pos;
}

// A search that met a tombstone of its key, rare: the walk again from the
// home slot, passing such tombstones, kept apart so that the walks without
// one stay as they were.
TABELAHASH_A_PARTE int32_t buscaPassandoLapides(const Hash* ha, int32_t casa, int32_t matricula,
                                                aluno* al) {
    const int32_t pos = achaVivo(ha, casa, casa, matricula);
    if (pos < 0) {
        return 0;
    }
    *al = registroDe(ha, ha->itens[pos]);
    return 1;
}

// Copies out the record of the slot that ended a search's walk: 1 if it
// holds one, 0 if it is empty; at a tombstone of the key the walk is made
// again past it. A hit takes one branch here, not taken, as before
// tombstones: the slot's top 16 bits, which a shift tests at once. A miss
// takes that branch, as before, and one more, not taken, laid out in line
// because tombstones are rare (TABELAHASH_RARO). Measured side by side with
// the build before tombstones (60 rounds, that build twice as a control):
// misses at load 0.5 took 1.00, 1.01 and 1.05 of its time at 2^10, 2^16
// and 2^20 slots (the control 1.00), where the same test taken as the
// out-of-line path took 1.08, 1.08 and 1.03. Telling the empty slot first,
// from the slot or from the mask's bit, made hits 5 to 12% slower instead.
inline int32_t copiaDoSlot(const Hash* ha, int32_t casa, uint64_t slot, int32_t matricula,
                           aluno* al) {
    if (!ocupado(slot)) {
        if (TABELAHASH_RARO(slot != 0)) {
            return buscaPassandoLapides(ha, casa, matricula, al);
        }
        return 0;
    }
    *al = registroDe(ha, slot);
    return 1;
}

// The search's walk past its first group, kept out of buscaHash_EnderAberto
// so that the common case there needs no saved registers and reaches this
// by a jump.
TABELAHASH_A_PARTE int32_t buscaAdiante(const Hash* ha, int32_t casa, int32_t a, int32_t matricula,
                                        aluno* al) {
    const int32_t pos =
        percorre(ha, casa, a, [matricula](const uint64_t* itens, int32_t x, int32_t y) {
            return primeiroVazioOu(itens, x, y, matricula);
        });
    return pos < 0 ? 0 : copiaDoSlot(ha, casa, ha->itens[pos], matricula, al);
}

// The search from a first group of four slots, then the rest of the walk:
// in the portable build every search; with SSE2 those whose home slot lies
// within eight slots of the array's end, out of line (buscaPertoDoFim).
inline int32_t buscaPorQuatro(const Hash* ha, int32_t casa, int32_t matricula, aluno* al) {
    if (ha->TABLE_SIZE - casa >= 4) {
        const int k = grupoVazioOu(ha->itens + casa, matricula);
        if (k >= 0) {
            return copiaDoSlot(ha, casa, ha->itens[casa + k], matricula, al);
        }
        return buscaAdiante(ha, casa, casa + 4, matricula, al);
    }
    return buscaAdiante(ha, casa, casa, matricula, al);
}
#ifdef TABELAHASH_SSE2
TABELAHASH_A_PARTE int32_t buscaPertoDoFim(const Hash* ha, int32_t casa, int32_t matricula,
                                           aluno* al) {
    return buscaPorQuatro(ha, casa, matricula, al);
}
#endif

// The largest table whose linear sequences are all one cycle of the slots,
// in slot order: from any home slot, slot s is followed by s + 1, and the
// last slot by slot 0. Only these clear and rebuild their tombstones.
constexpr int32_t maiorCiclo = int32_t{1} << 30;

// The tombstones are counted when lapides passes this fraction of the free
// slots, 1 / limiteLapides, so at least half the free slots are always
// empty; the table is rebuilt when they pass limiteReconstrucao of them.
// Each removal adds one to lapides at most, and after a count or a rebuild
// it is at most 3/8 of the free slots, so a count or a rebuild, each of
// which reads every slot once, follows at least free / 8 removals since
// the one before: O(TABLE_SIZE / free) a removal, amortised, less than a
// miss costs at that load. A rebuild whenever the count passed the limit
// would count on every removal of a table whose inserts fill as many
// tombstones as its removals make. Measured with tabelahash-rotatividade
// (40 cycles of removing half the records and inserting as many,
// BENCHMARKS.md) with a rebuild as soon as the tombstones passed a quarter,
// a half and three quarters of the free slots: a cycle at load 0.9 cost
// 1.96 to 3.06, 1.54 to 1.73 and 1.39 to 1.40 times flat_hash_map's, and
// misses at load 0.5 took 1.18 to 1.46, 1.29 to 1.57 and 1.41 to 2.34
// times a fresh table's; a rebuild past a quarter at the count made twice
// the rebuilds of one past a half.
constexpr int64_t limiteLapides = 2;
// The rebuild's fraction of the free slots, 3/8, as {numerator,
// denominator}.
constexpr int64_t limiteReconstrucao[2] = {3, 8};

constexpr bool ehLapide(uint64_t slot) {
    return slot != 0 && livre(slot);
}
inline int32_t seguinte(int32_t s, int32_t tamanho) {
    return s + 1 == tamanho ? 0 : s + 1;
}
inline int32_t anterior(int32_t s, int32_t tamanho) {
    return s == 0 ? tamanho - 1 : s - 1;
}
// How many steps of the cycle lead from slot a to slot b.
inline int32_t passos(int32_t a, int32_t b, int32_t tamanho) {
    return b >= a ? b - a : b + tamanho - a;
}
inline int32_t casaDoSlot(const Hash* ha, uint64_t slot) {
    return casaDe(ha, comSinal(chaveDoSlot(slot)));
}

// Empties the tombstone t of a table that has no empty slot, and returns the
// slot that ends empty: going round the cycle from the hole, each record
// whose stretch from its home slot covers the hole moves back into it,
// leaving the hole where it was, until a whole round from the hole meets no
// such record. A stretch that wraps round covers slots ahead of the walk as
// well as behind it, so one round is not enough; each move shortens a
// record's stretch, so the rounds end. A record moves only over the hole,
// so it stays behind the earlier records of its key.
int32_t esvaziaSemVazio(Hash* ha, int32_t t) {
    const int32_t tamanho = ha->TABLE_SIZE;
    uint64_t* const itens = ha->itens;
    int32_t buraco = t;
    for (int32_t k = seguinte(t, tamanho); k != buraco; k = seguinte(k, tamanho)) {
        if (ocupado(itens[k]) &&
            passos(casaDoSlot(ha, itens[k]), k, tamanho) >= passos(buraco, k, tamanho)) {
            TABELAHASH_OBSERVA_MOVE(k, buraco);
            itens[buraco] = itens[k];
            buraco = k;
        }
    }
    itens[buraco] = 0;
    return buraco;
}

// The first empty slot, or -1.
int32_t primeiroVazio(const Hash* ha) {
    for (int32_t s = 0; s < ha->TABLE_SIZE; s++) {
        if (ha->itens[s] == 0) {
            return s;
        }
    }
    return -1;
}

// The tombstones among the slots, read one after the other.
int32_t contaLapides(const Hash* ha) {
    int32_t n = 0;
    for (int32_t s = 0; s < ha->TABLE_SIZE; s++) {
        n += static_cast<int32_t>(ehLapide(ha->itens[s]));
    }
    return n;
}

// The first tombstone, for a table that has one.
int32_t primeiraLapide(const Hash* ha) {
    int32_t s = 0;
    while (!ehLapide(ha->itens[s])) {
        s++;
    }
    return s;
}

// Rebuilds the slot array in place, in one sweep of the cycle from the slot
// after an empty one (made first if there is none), so that no stretch of
// non-empty slots is cut by the sweep's start. Each slot is handled as a
// fresh insert in sweep order would handle it: a tombstone becomes empty,
// and a record moves to the first slot from its home slot that the sweep
// has left empty, or stays. Positions are counted from the sweep's start
// (d), so that "earlier" needs no wrap-around. Within a stretch, the slots
// the sweep has passed are either filled or holes, up to fim, past which
// they are all empty; menorBuraco is the lowest hole (-1 for none), and
// [cheioDe, cheioAte] a span known to be filled, so that records of one
// home slot do not each walk over the ones placed before them.
void reconstroi(Hash* ha) {
    const int32_t tamanho = ha->TABLE_SIZE;
    uint64_t* const itens = ha->itens;
    int32_t vazio = primeiroVazio(ha);
    if (vazio < 0) {
        vazio = esvaziaSemVazio(ha, primeiraLapide(ha));
    }
    const int32_t inicio = seguinte(vazio, tamanho);
    // inicio + d < 2 * TABLE_SIZE <= 2^31: no overflow.
    const auto slotEm = [inicio, tamanho](int32_t d) {
        const int32_t s = inicio + d;
        return s >= tamanho ? s - tamanho : s;
    };
    int32_t fim = 0;
    int32_t menorBuraco = -1;
    int32_t cheioDe = 0;
    int32_t cheioAte = -1;
    for (int32_t d = 0; d < tamanho - 1; d++) {
        const int32_t s = slotEm(d);
        const uint64_t slot = itens[s];
        if (slot == 0) { // a stretch ends: nothing after it looks back
            fim = d + 1;
            menorBuraco = -1;
            cheioAte = -1;
            continue;
        }
        if (!ocupado(slot)) {
            itens[s] = 0;
            continue;
        }
        if (fim == d && menorBuraco < 0) { // no free slot behind it: it stays
            fim = d + 1;
            continue;
        }
        const int32_t casa = passos(inicio, casaDoSlot(ha, slot), tamanho);
        int32_t alvo = 0;
        if (casa >= fim) { // its home slot, leaving holes before it
            alvo = casa;
            if (casa > fim && menorBuraco < 0) {
                menorBuraco = fim;
            }
            fim = casa + 1;
        } else if (menorBuraco < 0) {
            alvo = fim++;
        } else if (casa <= menorBuraco) {
            alvo = menorBuraco;
            do {
                menorBuraco++;
            } while (menorBuraco < fim && itens[slotEm(menorBuraco)] != 0);
            if (menorBuraco == fim) {
                menorBuraco = -1;
            }
        } else {
            int32_t x = casa;
            bool juntou = false;
            for (;; x++) {
                if (x >= cheioDe && x <= cheioAte) {
                    x = cheioAte + 1;
                    juntou = true;
                }
                if (x == fim || itens[slotEm(x)] == 0) {
                    break;
                }
            }
            alvo = x;
            if (alvo == fim) {
                fim++;
            }
            cheioDe = juntou && cheioDe < casa ? cheioDe : casa;
            cheioAte = alvo;
        }
        if (alvo != d) {
            TABELAHASH_OBSERVA_MOVE(s, slotEm(alvo));
            itens[slotEm(alvo)] = slot;
            itens[s] = 0;
        }
    }
    ha->lapides = 0;
    TABELAHASH_OBSERVA_RECONSTROI();
}

// The slot pos has just become a tombstone: it is emptied, with the
// tombstones right before it, when the next slot is empty; and the table is
// rebuilt when its tombstones pass the limit.
void limpaLapide(Hash* ha, int32_t pos) {
    const int32_t tamanho = ha->TABLE_SIZE;
    uint64_t* const itens = ha->itens;
    if (tamanho > maiorCiclo) {
        ha->lapides++;
        return;
    }
    if (itens[seguinte(pos, tamanho)] == 0) {
        for (int32_t s = pos; ehLapide(itens[s]); s = anterior(s, tamanho)) {
            TABELAHASH_OBSERVA_ESVAZIA(s);
            itens[s] = 0;
            ha->lapides -= static_cast<int32_t>(s != pos);
        }
        return;
    }
    ha->lapides++;
    const int64_t livres = int64_t{tamanho} - ha->qtd;
    if (limiteLapides * ha->lapides > livres) {
        ha->lapides = contaLapides(ha);
        if (limiteReconstrucao[1] * int64_t{ha->lapides} > limiteReconstrucao[0] * livres) {
            reconstroi(ha);
        }
    }
}

// Makes the record of slot pos a tombstone, then clears it or rebuilds
// (limpaLapide). The last record, if it is another, moves into its storage,
// and the slot that refers to it, found along its linear sequence, takes the
// freed index. Blocks emptied a whole block below the next record are freed.
// Allocates nothing.
void apaga(Hash* ha, int32_t pos) {
    const uint64_t slot = ha->itens[pos];
    ha->itens[pos] = lapideDe(slot);
    const int32_t ultimo = ha->qtd - 1;
    const uint32_t referencia = referenciaDoSlot(slot);
    if (referencia != referenciaDe(ultimo)) {
        aluno& destino = registroNo(ha, referencia);
        destino = registroNo(ha, referenciaDe(ultimo));
        const uint64_t doUltimo = slotDe(destino.matricula, ultimo);
        const int32_t casa = casaDe(ha, destino.matricula);
        const int32_t q =
            percorre(ha, casa, casa, [doUltimo](const uint64_t* itens, int32_t x, int32_t y) {
                return primeiroIgual(itens, x, y, doUltimo);
            });
        ha->itens[q] = slotDe(destino.matricula, static_cast<int32_t>(referencia - primeiroBloco));
    }
    ha->qtd = ultimo;
    const int sobra = lugarDe<bitMaisAltoPorTabela>(referenciaDe(ultimo)).bloco + 2;
    if (sobra < maxBlocos) {
        std::free(ha->blocos[sobra]);
        ha->blocos[sobra] = nullptr;
    }
    limpaLapide(ha, pos);
}

} // namespace

Hash* criaHash(int32_t tamanho) {
    if (tamanho < 1) {
        return nullptr;
    }
    auto* ha = static_cast<Hash*>(std::malloc(sizeof(Hash)));
    if (ha == nullptr) {
        return nullptr;
    }
    // calloc leaves the zeroing to the system, whose fresh pages are already
    // zero, so a large table costs nothing until its slots are used.
    ha->itens = static_cast<uint64_t*>(std::calloc(static_cast<size_t>(tamanho), sizeof(uint64_t)));
    if (ha->itens == nullptr) {
        std::free(ha);
        return nullptr;
    }
    ha->qtd = 0;
    ha->TABLE_SIZE = tamanho;
    ha->lapides = 0;
    ha->inverso = inversoDe(tamanho);
    ha->ultimaCasa8 = tamanho - 8;
    for (int b = 0; b < maxBlocos; b++) {
        ha->blocos[b] = nullptr;
        ha->origem[b] = 0;
    }
    return ha;
}

void liberaHash(Hash* ha) {
    if (ha == nullptr) {
        return;
    }
    for (aluno* bloco : ha->blocos) {
        std::free(bloco);
    }
    std::free(ha->itens);
    std::free(ha);
}

int32_t insereHash(Hash* ha, aluno al) {
    if (ha == nullptr || ha->qtd == ha->TABLE_SIZE) {
        return 0;
    }
    const int32_t pos = casaDe(ha, al.matricula);
    if (ocupado(ha->itens[pos])) {
        return 0;
    }
    return guarda(ha, pos, al);
}

int32_t buscaHash(Hash* ha, int32_t matricula, aluno* al) {
    if (ha == nullptr) {
        return 0;
    }
    const uint64_t slot = ha->itens[casaDe(ha, matricula)];
    if (!ocupado(slot) || chaveDoSlot(slot) != static_cast<uint32_t>(matricula)) {
        return 0;
    }
    *al = registroDe(ha, slot);
    return 1;
}

int32_t insereHash_EnderAberto(Hash* ha, aluno al) {
    if (ha == nullptr || ha->qtd == ha->TABLE_SIZE) {
        return 0;
    }
    // The whole walk in groups of four from the home slot: measured, the
    // search's first group written out (below) made inserts slower.
    const int32_t casa = casaDe(ha, al.matricula);
    const int32_t pos = percorre(ha, casa, casa, primeiroLivre);
    return pos < 0 ? 0 : guarda(ha, pos, al);
}

int32_t buscaHash_EnderAberto(Hash* ha, int32_t matricula, aluno* al) {
    // An empty table needs no test of its own: its first group holds an
    // empty slot. Beyond the caches a search's time follows the instructions
    // it runs, which bound how many searches the processor overlaps, so the
    // common path below runs as few as it can (BENCHMARKS.md).
    if (ha == nullptr) {
        return 0;
    }
    const int32_t casa = casaDe(ha, matricula);
#ifdef TABELAHASH_SSE2
    // The group of eight from the home slot first, which ends nearly every
    // walk below high load, so that its one branch is well predicted, where
    // a test of the home slot alone would go either way (a quarter of the
    // hits at load 0.5 lie beyond the home slot, and nearly half at 0.9:
    // measured, testing the home slot first made hits 15% slower in a table
    // of 2^10 slots at load 0.9). Side by side, misses at load 0.5 took 0.65
    // to 0.96 of the time they took with a first group of four, in three
    // runs, and hits no more. The rest of the walk is a jump.
    if (TABELAHASH_RARO(casa > ha->ultimaCasa8)) {
        return buscaPertoDoFim(ha, casa, matricula, al);
    }
    const uint64_t* const grupo = ha->itens + static_cast<uint32_t>(casa);
    const unsigned m = mascaraDaChave8(grupo, matricula);
    if (m != 0) {
        return copiaDoSlot(ha, casa, grupo[primeiroDaMascara8(m)], matricula, al);
    }
    return buscaAdiante(ha, casa, casa + 8, matricula, al);
#else
    return buscaPorQuatro(ha, casa, matricula, al);
#endif
}

int32_t removeHash(Hash* ha, int32_t matricula) {
    if (ha == nullptr) {
        return 0;
    }
    const int32_t pos = casaDe(ha, matricula);
    const uint64_t slot = ha->itens[pos];
    if (!ocupado(slot) || chaveDoSlot(slot) != static_cast<uint32_t>(matricula)) {
        return 0;
    }
    apaga(ha, pos);
    return 1;
}

int32_t removeHash_EnderAberto(Hash* ha, int32_t matricula) {
    if (ha == nullptr || ha->qtd == 0) {
        return 0;
    }
    const int32_t casa = casaDe(ha, matricula);
    const int32_t pos = achaVivo(ha, casa, casa, matricula);
    if (pos < 0) {
        return 0;
    }
    apaga(ha, pos);
    return 1;
}

int32_t somaString(const char* str) {
    int32_t valor = inicioString;
    const size_t tam = std::strlen(str);
    size_t i = 0;
    // Four bytes at a time: four steps of valor * 31 + byte are, modulo 2^32,
    // valor * 31^4 + (b0 * 31^3 + b1 * 31^2 + b2 * 31 + b3). The bytes' part
    // does not depend on valor, so one multiplication instead of four lies on
    // the chain from one step to the next.
    for (; tam - i >= 4; i += 4) {
        const int32_t bytes =
            soma32(soma32(produto32(byteComSinal(str[i]), multiplicador3),
                          produto32(byteComSinal(str[i + 1]), multiplicador2)),
                   soma32(produto32(byteComSinal(str[i + 2]), multiplicadorString),
                          byteComSinal(str[i + 3])));
        valor = soma32(produto32(multiplicador4, valor), bytes);
    }
    for (; i < tam; i++) {
        valor = soma32(produto32(multiplicadorString, valor), byteComSinal(str[i]));
    }
    return valor;
}

int32_t chaveDivisao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    return restoMascarado(matricula, TABLE_SIZE);
}

int32_t chaveDivisao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return chaveDivisao_Matricula(somaString(nome), TABLE_SIZE);
}

int32_t chaveDobra_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    return dobra(matricula, TABLE_SIZE);
}

int32_t chaveDobra_Nome(const char* nome, int32_t TABLE_SIZE) {
    return dobra(somaString(nome), TABLE_SIZE);
}

int32_t chaveMultiplicacao_Matricula(int32_t matricula, int32_t TABLE_SIZE) {
    return multiplicacao(matricula, TABLE_SIZE);
}

int32_t chaveMultiplicacao_Nome(const char* nome, int32_t TABLE_SIZE) {
    return multiplicacao(somaString(nome), TABLE_SIZE);
}

int32_t sondagemLinear(int32_t pos, int32_t i, int32_t TABLE_SIZE) {
    return restoMascarado(soma32(pos, i), TABLE_SIZE);
}

int32_t sondagemQuadratica(int32_t pos, int32_t i, int32_t TABLE_SIZE) {
    const int32_t deslocamento =
        soma32(produto32(coefLinear, i), produto32(produto32(coefQuadratico, i), i));
    return restoMascarado(soma32(pos, deslocamento), TABLE_SIZE);
}

int32_t duploHashing(int32_t pos, int32_t chave, int32_t i, int32_t TABLE_SIZE) {
    // With one slot the inner division key gets a slot count of 0 and
    // returns -1, so the step is 0 and every attempt lands in slot 0; with 0
    // slots the final remainder gives -1.
    const int32_t passo = soma32(chaveDivisao_Matricula(chave, soma32(TABLE_SIZE, -1)), 1);
    return restoMascarado(soma32(pos, produto32(i, passo)), TABLE_SIZE);
}
