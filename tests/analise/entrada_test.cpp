// SPDX-License-Identifier: MIT
// Reading records: a well-formed CSV file with quoting, every kind of bad
// line, and generated records.
#include "entrada.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace analise {
namespace {

// A CSV file in the test's temporary directory, removed at the end.
class Arquivo {
  public:
    explicit Arquivo(const std::string& conteudo) {
        caminho_ = testing::TempDir() + "entrada_" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".csv";
        std::ofstream(caminho_, std::ios::binary) << conteudo;
    }
    ~Arquivo() { std::remove(caminho_.c_str()); }
    Arquivo(const Arquivo&) = delete;
    Arquivo& operator=(const Arquivo&) = delete;
    const std::string& caminho() const { return caminho_; }

  private:
    std::string caminho_;
};

TEST(LeCsv, ReadsQuotedFieldsAndAnOptionalHeader) {
    const Arquivo a("matricula,nome,n1,n2,n3\n"
                    "12352,Pildo,9.5,7.8,8.5\n"
                    "-1,\"Silva, Ana\",10,0,5\r\n"
                    "2147483647,\"Dito \"\"o Breve\"\"\",1e0,2,3\n");
    const auto r = leCsv(a.caminho());
    ASSERT_EQ(r.size(), 3U);
    EXPECT_EQ(r[0].matricula, 12352);
    EXPECT_EQ(r[0].nome, "Pildo");
    EXPECT_FLOAT_EQ(r[0].n2, 7.8F);
    EXPECT_EQ(r[1].matricula, -1);
    EXPECT_EQ(r[1].nome, "Silva, Ana");
    EXPECT_EQ(r[2].nome, "Dito \"o Breve\"");
    EXPECT_FLOAT_EQ(r[2].n1, 1.0F);

    const Arquivo semCabecalho("5,Ezu,5.7,6.1,7.4\n");
    EXPECT_EQ(leCsv(semCabecalho.caminho()).size(), 1U);
}

TEST(LeCsv, BadInputNamesTheFileLineAndFault) {
    struct Caso {
        const char* conteudo;
        const char* linha; // what the message must say, after the file name
        const char* falta;
    };
    const Caso casos[] = {
        {"1,a,1,2\n", ", linha 1: ", "esperados 5 campos"},
        {"matricula,nome,n1,n2,n3\n1,a,1,2,3\n2,b,1,2,3,4\n", ", linha 3: ", "encontrados 6"},
        {"12x,a,1,2,3\n", ", linha 1: ", "a matricula \"12x\" nao e um numero inteiro de 32 bits"},
        {"2147483648,a,1,2,3\n", ", linha 1: ", "nao e um numero inteiro de 32 bits"},
        {"1,a,1,2,3\n2,abcdefghijklmnopqrstuvwxyz1234,1,2,3\n",
         ", linha 2: ", "tem 30 bytes; o maximo e 29"},
        {"1,a,1,dez,3\n", ", linha 1: ", "a nota n2 \"dez\" nao e um numero"},
        {"1,a,1,2,inf\n", ", linha 1: ", "a nota n3"},
        {"1,\"a,1,2,3\n", "", "aspas"},
        {"", "", "nao tem nenhum registro"},
        {"matricula,nome,n1,n2,n3\n", "", "nao tem nenhum registro"},
    };
    for (const auto& c : casos) {
        const Arquivo a(c.conteudo);
        try {
            leCsv(a.caminho());
            ADD_FAILURE() << "accepted: " << c.conteudo;
        } catch (const ErroEntrada& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind(a.caminho(), 0), 0U) << m;
            EXPECT_NE(m.find(std::string(c.linha)), std::string::npos) << m;
            EXPECT_NE(m.find(c.falta), std::string::npos) << m;
        }
    }
    EXPECT_THROW(leCsv(testing::TempDir() + "nao-existe.csv"), ErroEntrada);
}

TEST(GeraRegistros, ReproducibleDistinctAndInRange) {
    const auto a = geraRegistros(5000, lePadrao("aleatorio"), 42);
    const auto b = geraRegistros(5000, lePadrao("aleatorio"), 42);
    const auto c = geraRegistros(5000, lePadrao("aleatorio"), 43);
    std::set<int32_t> distintas;
    bool iguais = true;
    bool diferentes = false;
    for (std::size_t i = 0; i < a.size(); i++) {
        distintas.insert(a[i].matricula);
        iguais = iguais && a[i].matricula == b[i].matricula && a[i].nome == b[i].nome;
        diferentes = diferentes || a[i].matricula != c[i].matricula;
        EXPECT_TRUE(a[i].matricula >= 0 && a[i].matricula < 100000000);
        EXPECT_LE(a[i].nome.size(), 29U);
    }
    EXPECT_TRUE(iguais);
    EXPECT_TRUE(diferentes);
    EXPECT_EQ(distintas.size(), 5000U);

    const auto s = geraRegistros(3, lePadrao("sequencial"), 1);
    EXPECT_EQ(s[2].matricula, 20260002);
    const auto p = geraRegistros(3, lePadrao("passo:-10"), 1);
    EXPECT_EQ(p[2].matricula, 20259980);
    EXPECT_THROW(geraRegistros(1000, lePadrao("passo:10000000"), 1), ErroEntrada);
    EXPECT_THROW(lePadrao("passo:0"), ErroEntrada);
    EXPECT_THROW(lePadrao("espiral"), ErroEntrada);
}

} // namespace
} // namespace analise
