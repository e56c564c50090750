/* SPDX-License-Identifier: MIT */
// Records for the table tests: every name byte is set, so that a copy which
// stops at the terminator, or drops a grade, shows.
#ifndef REGISTROS_H
#define REGISTROS_H

#include "TabelaHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// A record whose name is nome, followed by a terminator and filler bytes that
// depend on the key, with grades derived from the key as well.
inline aluno registro(int32_t matricula, const char* nome = "Aluno") {
    aluno al;
    std::memset(&al, 0, sizeof al);
    al.matricula = matricula;
    for (std::size_t i = 0; i < sizeof al.nome; i++) {
        al.nome[i] = static_cast<char>(0x41 + (static_cast<unsigned>(matricula) + i) % 26);
    }
    const std::size_t tam = std::strlen(nome);
    std::memcpy(al.nome, nome, tam + 1);
    al.n1 = static_cast<float>(matricula % 10) + 0.5F;
    al.n2 = 7.25F;
    al.n3 = -1.0F / 3.0F;
    return al;
}

// A record the library must never write to: every byte 0x5A.
inline aluno sentinela() {
    aluno al;
    std::memset(&al, 0x5A, sizeof al);
    return al;
}

inline bool mesmoRegistro(const aluno& a, const aluno& b) {
    return a.matricula == b.matricula && std::memcmp(a.nome, b.nome, sizeof a.nome) == 0 &&
           a.n1 == b.n1 && a.n2 == b.n2 && a.n3 == b.n3;
}

inline bool intocado(const aluno& al) {
    const aluno s = sentinela();
    return std::memcmp(&al, &s, sizeof al) == 0;
}

// A table released at the end of the scope.
struct Libera {
    void operator()(Hash* ha) const { liberaHash(ha); }
};
using Tabela = std::unique_ptr<Hash, Libera>;

inline Tabela cria(int32_t tamanho) {
    return Tabela(criaHash(tamanho));
}

// Which slots of a table of tamanho slots (the division key) hold a record:
// the home-slot insert of key s succeeds exactly when slot s is empty or a
// tombstone, so this fills the table; call it last.
inline std::vector<int32_t> ocupados(Hash* ha, int32_t tamanho) {
    std::vector<int32_t> slots;
    for (int32_t s = 0; s < tamanho; s++) {
        if (insereHash(ha, registro(s)) == 0) {
            slots.push_back(s);
        }
    }
    return slots;
}

// A table stores a key in the home slot worked out by hand, casa, which is
// not the key itself: the key is stored and found there, and the home-slot
// insert of the key casa (whose home slot is casa) is then refused.
inline void confereCasa(int32_t tamanho, int32_t chave, int32_t casa) {
    SCOPED_TRACE(testing::Message() << tamanho << " slots, key " << chave << ", home " << casa);
    Tabela ha = cria(tamanho);
    if (!ha) {
        GTEST_SKIP() << "no address space for " << tamanho << " slots here";
    }
    ASSERT_EQ(insereHash(ha.get(), registro(casa)), 1);
    aluno al = sentinela();
    EXPECT_EQ(buscaHash(ha.get(), chave, &al), 0); // slot casa holds another key
    EXPECT_EQ(insereHash(ha.get(), registro(chave)), 0);
    ASSERT_EQ(insereHash_EnderAberto(ha.get(), registro(chave, "vizinho")), 1);
    EXPECT_EQ(buscaHash(ha.get(), chave, &al), 0); // next to its home, not in it
    ASSERT_EQ(buscaHash_EnderAberto(ha.get(), chave, &al), 1);
    EXPECT_TRUE(mesmoRegistro(al, registro(chave, "vizinho")));
}

#endif
