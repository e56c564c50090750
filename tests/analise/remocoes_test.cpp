// SPDX-License-Identifier: MIT
// The tool's table with tombstones: walks worked out by hand for linear and
// quadratic probing, the library's own removal checked against it along
// linear probing, and the steady state of removals and inserts.
#include "estatistica.h"

#include "TabelaHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace analise {
namespace {

std::vector<Registro> comMatriculas(std::initializer_list<int32_t> ms) {
    std::vector<Registro> rs;
    for (const int32_t m : ms) {
        Registro r;
        r.matricula = m;
        r.nome = "r" + std::to_string(m);
        rs.push_back(r);
    }
    return rs;
}

constexpr int32_t V = TabelaComLapides::vazio;
constexpr int32_t L = TabelaComLapides::lapide;

// Keys 3, 11, 19 and 27 share home slot 3 of 8 (division method). Linear
// probing visits 3, 4, 5, 6, ...; quadratic probing, 3 + 2i + 5i^2 mod 8,
// visits 3, 2, 3, 6 and then the same four again, and never the others.
TEST(TabelaComLapides, WalksWorkedOutByHand) {
    const std::vector<Registro> rs = comMatriculas({3, 11, 19, 27});
    struct Caso {
        Sequencia sequencia;
        std::vector<int32_t> depoisDaRemocao;  // slots after 3, 11, 19 and removing 11
        int32_t buscaDe19;                     // probes, past the tombstone
        int32_t buscaDe11;                     // probes of the removed key, not found
        std::vector<int32_t> depoisDaInsercao; // after inserting 27
        int32_t buscaDe11Depois;               // probes, not found
        bool esgotou;                          // with all m probes, meeting no empty slot
    };
    const Caso casos[] = {
        // 3, 4, 5; 11's slot 4 a tombstone; 19: 3, 4, 5; 11: 3, 4, 5, empty 6;
        // 27 into the tombstone 4; 11 then: 3, 4, 5, 6.
        {Sequencia::linear, {V, V, V, 0, L, 2, V, V}, 3, 4, {V, V, V, 0, 3, 2, V, V}, 4, false},
        // 3, then 2, then 3, 3 again and 6; 11's slot 2 a tombstone; 19: 3, 2,
        // 3, 6; 11: the four, again and again, 8 probes; 27 into the
        // tombstone 2; 11 then: 8 probes.
        {Sequencia::quadratica, {V, V, L, 0, V, V, 2, V}, 4, 8, {V, V, 3, 0, V, V, 2, V}, 8, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(nomeDe(c.sequencia));
        TabelaComLapides t(rs, Metodo::divisao, Campo::matricula, c.sequencia, 8);
        for (std::size_t k = 0; k < 3; k++) {
            ASSERT_TRUE(t.insere(k));
        }
        EXPECT_EQ(t.remove(rs[1]), 1);
        EXPECT_EQ(t.remove(rs[1]), -1);
        EXPECT_EQ(t.ocupante(), c.depoisDaRemocao);
        EXPECT_EQ(t.registros(), 2);
        EXPECT_EQ(t.lapides(), 1);
        ResultadoBusca b = t.busca(rs[2]);
        EXPECT_TRUE(b.encontrado);
        EXPECT_EQ(b.sondagens, c.buscaDe19);
        b = t.busca(rs[1]);
        EXPECT_FALSE(b.encontrado);
        EXPECT_EQ(b.sondagens, c.buscaDe11);
        ASSERT_TRUE(t.insere(3));
        EXPECT_EQ(t.ocupante(), c.depoisDaInsercao);
        EXPECT_EQ(t.lapides(), 0);
        b = t.busca(rs[1]);
        EXPECT_FALSE(b.encontrado);
        EXPECT_EQ(b.sondagens, c.buscaDe11Depois);
        EXPECT_EQ(b.esgotou, c.esgotou);
    }
}

struct Libera {
    void operator()(Hash* ha) const { liberaHash(ha); }
};

aluno alunoDe(const Registro& r) {
    aluno al{};
    al.matricula = r.matricula;
    std::strncpy(al.nome, r.nome.c_str(), sizeof al.nome - 1);
    return al;
}

// The library, given the same records and the same turns (the oldest
// removed, a new one inserted) by insereHash_EnderAberto and
// removeHash_EnderAberto, leaves the records in the slots the tool's table
// with the library's rules gives along linear probing: every slot that
// holds a record in one holds one in the other, each present key is found,
// each removed one is not; and the table rebuilt along the way.
TEST(TabelaComLapides, AgreesWithTheLibraryAlongLinearProbing) {
    for (const int32_t m : {64, 1000}) {
        SCOPED_TRACE(testing::Message() << m << " slots");
        std::vector<Registro> todos;
        const int32_t n = m * 7 / 8;
        for (int32_t k = 0; k < n; k++) {
            Registro r;
            r.matricula = k * 37 % (3 * m); // collisions: three keys a home slot
            todos.push_back(r);
        }
        const std::vector<Registro> originais = todos;
        const std::vector<Registro> novos =
            registrosNovos(originais, Campo::matricula, static_cast<std::size_t>(5 * m));
        todos.insert(todos.end(), novos.begin(), novos.end());

        TabelaComLapides t(todos, Metodo::divisao, Campo::matricula, Sequencia::linear, m, true);
        std::unique_ptr<Hash, Libera> ha(criaHash(m));
        std::deque<std::size_t> presentes;
        for (std::size_t k = 0; k < originais.size(); k++) {
            ASSERT_TRUE(t.insere(k));
            ASSERT_EQ(insereHash_EnderAberto(ha.get(), alunoDe(todos[k])), 1);
            presentes.push_back(k);
        }
        for (std::size_t k = originais.size(); k < todos.size(); k++) {
            const Registro& velho = todos[presentes.front()];
            ASSERT_EQ(t.remove(velho), static_cast<int32_t>(presentes.front()));
            ASSERT_EQ(removeHash_EnderAberto(ha.get(), velho.matricula), 1);
            presentes.pop_front();
            ASSERT_TRUE(t.insere(k));
            ASSERT_EQ(insereHash_EnderAberto(ha.get(), alunoDe(todos[k])), 1);
            presentes.push_back(k);
        }
        EXPECT_GT(t.reconstrucoes(), 0);
        for (std::size_t k = 0; k < todos.size(); k++) {
            aluno al{};
            const bool presente =
                std::find(presentes.begin(), presentes.end(), k) != presentes.end();
            EXPECT_EQ(buscaHash_EnderAberto(ha.get(), todos[k].matricula, &al),
                      t.busca(todos[k]).encontrado ? 1 : 0)
                << todos[k].matricula;
            EXPECT_EQ(t.busca(todos[k]).encontrado, presente) << todos[k].matricula;
        }
        // The home-slot insert of key s succeeds exactly when slot s holds
        // no record (empty or a tombstone).
        for (int32_t s = 0; s < m; s++) {
            aluno al{};
            al.matricula = s;
            EXPECT_EQ(insereHash(ha.get(), al) == 0, t.ocupante()[static_cast<std::size_t>(s)] >= 0)
                << "slot " << s;
        }
    }
}

// The steady state: the first point is the table as inserted, the same
// with or without a rebuild; later ones make tombstones, which with the
// records never exceed the slots, and which the rebuilt table does not have,
// so that its unsuccessful searches are no longer; nor are the library's,
// given along linear probing only. Linear probing reaches
// every slot, so with fewer records than slots every insert finds one and
// the count of records stays; the other two may find none.
TEST(EstatisticaRemocoes, TombstonesBuildUpAgainstTheRebuiltTable) {
    std::vector<Registro> rs;
    for (int32_t k = 0; k < 200; k++) {
        Registro r;
        r.matricula = k * 7919 % 100000;
        rs.push_back(r);
    }
    for (const Sequencia s : {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
        SCOPED_TRACE(nomeDe(s));
        const EstatisticaRemocoes e =
            estatisticaRemocoes(rs, Metodo::divisao, Campo::matricula, s, 256, 1000, 4);
        ASSERT_EQ(e.curva.size(), 5U);
        const PontoRemocoes& p0 = e.curva.front();
        EXPECT_EQ(p0.trocas, 0);
        EXPECT_EQ(p0.lapides, 0);
        EXPECT_EQ(p0.sucesso, p0.sucessoReconstruida);
        EXPECT_EQ(p0.fracasso, p0.fracassoReconstruida);
        for (std::size_t k = 1; k < e.curva.size(); k++) {
            const PontoRemocoes& p = e.curva[k];
            EXPECT_EQ(p.trocas, static_cast<int64_t>(250 * k));
            EXPECT_LE(p.presentes, 200);
            if (s == Sequencia::linear) {
                EXPECT_EQ(p.presentes, 200);
            }
            EXPECT_GT(p.lapides, 0);
            EXPECT_LE(p.presentes + p.lapides, 256);
            EXPECT_GE(p.fracasso, p.fracassoReconstruida);
            // The library's table keeps its tombstones within half its
            // free slots, rebuilding as often as that takes.
            EXPECT_LE(2 * p.lapidesBiblioteca, 256 - p.presentes);
            EXPECT_GE(p.fracasso, p.fracassoBiblioteca);
        }
        EXPECT_EQ(e.comBiblioteca, s == Sequencia::linear);
        EXPECT_EQ(e.curva.back().reconstrucoesBiblioteca > 0, s == Sequencia::linear);
    }
}

} // namespace
} // namespace analise
