// SPDX-License-Identifier: MIT
// Reading records: a well-formed CSV file with quoting, every kind of bad
// line, and generated records.
#include "entrada.h"
#include "escritaCsv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace analise {
namespace {

// A CSV file in a folder of its own (so that runs at the same time do not
// meet), removed at the end.
class Arquivo {
  public:
    // A failed mkdtemp throws here, before any object exists, so the destructor never runs on a
    // folder that was not made.
    explicit Arquivo(const std::string& conteudo) {
        // A writable string of its own, because mkdtemp replaces the six X's in place; after the
        // call it holds the real folder name.
        std::string modelo =
            (std::filesystem::temp_directory_path() / "analise_entrada_XXXXXX").string();
        if (mkdtemp(modelo.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        pasta_ = modelo;
        caminho_ = pasta_ + "/registros.csv";
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before a test opens the path. Binary mode keeps "\r\n" as written, and inserting a
        // std::string writes its full length, including NUL bytes.
        std::ofstream(caminho_, std::ios::binary) << conteudo;
    }
    ~Arquivo() { std::filesystem::remove_all(pasta_); }
    // A copy would own the same folder, and the first of the two destroyed would delete it under
    // the other.
    Arquivo(const Arquivo&) = delete;
    Arquivo& operator=(const Arquivo&) = delete;
    // The reference is good only while the Arquivo lives, as is the file it names.
    const std::string& caminho() const { return caminho_; }

  private:
    std::string pasta_;
    std::string caminho_;
};

TEST(LeCsv, ReadsQuotedFieldsAndAnOptionalHeader) {
    // The rows mix what one file may hold: both line endings, a separator inside quotes, a doubled
    // quote that stands for one, an exponent, and enrollment numbers from -1 up to 2147483647, the
    // largest int32_t.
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

    // With no header the first line is data; a size of 1 shows that it was not dropped as a
    // heading.
    const Arquivo semCabecalho("5,Ezu,5.7,6.1,7.4\n");
    EXPECT_EQ(leCsv(semCabecalho.caminho()).size(), 1U);
}

TEST(LeCsv, BadInputNamesTheFileLineAndFault) {
    struct Caso {
        std::string conteudo;
        const char* linha; // what the message must say, after the file name
        const char* falta;
    };
    // Several cases sit just past a limit: 2147483648 is one above int32_t, the long name has 26 +
    // 4 = 30 bytes, and 1e39 is above the float maximum of about 3.4e38. "7,,5" is split at commas
    // into 7 fields in all, but under ';' it stays one cell and fails as a number. Contents with
    // NULs pass an explicit length, since a plain literal would end at the first one.
    const Caso casos[] = {
        {"1,a,1,2\n", ", linha 1: ", "esperados 5 campos"},
        {"matricula,nome,n1,n2,n3\n1,a,1,2,3\n2,b,1,2,3,4\n", ", linha 3: ", "encontrados 6"},
        {"12x,a,1,2,3\n", ", linha 1: ", "a matrícula \"12x\" não é um número inteiro de 32 bits"},
        {"2147483648,a,1,2,3\n", ", linha 1: ", "não é um número inteiro de 32 bits"},
        {"1,a,1,2,3\n2,abcdefghijklmnopqrstuvwxyz1234,1,2,3\n",
         ", linha 2: ", "tem 30 bytes; o máximo é 29"},
        {"1,a,1,dez,3\n", ", linha 1: ", "a nota n2 \"dez\" não é um número"},
        // Refused by their text, so that no compiler option can let them in.
        {"1,a,1,2,inf\n", ", linha 1: ", "a nota n3 \"inf\""},
        {"1,a,nan,2,3\n", ", linha 1: ", "a nota n1 \"nan\""},
        {"1,a,1,-Infinity,3\n", ", linha 1: ", "a nota n2"},
        {"1,a,1,2,1e39\n",
         ", linha 1: ", "a nota n3 \"1e39\" passa do maior número de precisão simples"},
        {"1,a,1,2,0x1p3\n", ", linha 1: ", "a nota n3"},
        {"1,a,1,2,7,,5\n", ", linha 1: ", "encontrados 7"},
        {"1,a,1,2,3,,x\n", ", linha 1: ", "encontrados 7"},
        {"1;a;1;2;7,,5\n", ", linha 1: ", "a nota n3 \"7,,5\""},
        {"1,\"a,1,2,3\n", "", "aspas sem fechamento"},
        {"1,a\"b,1,2,3\n", ", linha 1: ", "aspas fora de lugar"},
        {"", "", "não tem nenhum registro"},
        {"matricula,nome,n1,n2,n3\n", "", "não tem nenhum registro"},
        // Neither format: the message says what was expected.
        {"id\tnome\tn1\tn2\tn3\n", ", linha 1: ", "um cabeçalho opcional matrícula,nome"},
        {"codigo;aluno;a;b;c\n", ", linha 1: ", "um cabeçalho opcional matrícula;nome"},
        // UTF-16: the byte-order mark and "ma", every byte written.
        {std::string("\xFF\xFEm\0a\0", 6), ": ", "UTF-16"},
        // Without the mark: "1,a" little-endian, "ma" big-endian.
        {std::string("1\0,\0a\0\n\0", 8), ": ", "parece estar em UTF-16"},
        {std::string("\0m\0a\0\n", 6), ": ", "parece estar em UTF-16"},
        // A NUL inside an enrollment number, as in a file or in the key the
        // page types, which it reads as a one-line CSV.
        {std::string("12\0 34,Ana,7,8,9\n", 17),
         ", linha 1: ", "a matrícula \"12\\x00 34\" contém um byte nulo"},
        {std::string("1\0"
                     "999,x,0,0,0\n",
                     14),
         ", linha 1: ", "a matrícula \"1\\x00999\" contém um byte nulo"},
    };
    for (const auto& c : casos) {
        const Arquivo a(c.conteudo);
        try {
            // Reaching the next statement means the input was accepted. ADD_FAILURE records that
            // without leaving the test, so the remaining cases still run.
            leCsv(a.caminho());
            ADD_FAILURE() << "accepted: " << c.conteudo;
        } catch (const ErroEntrada& e) {
            const std::string m = e.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path.
            EXPECT_EQ(m.rfind(a.caminho(), 0), 0U) << m;
            EXPECT_NE(m.find(std::string(c.linha)), std::string::npos) << m;
            EXPECT_NE(m.find(c.falta), std::string::npos) << m << " / " << c.falta;
        }
    }
    // Keeps a real folder in place, so that what is missing is the file itself and not the
    // directory around it.
    const Arquivo existe("");
    EXPECT_THROW(leCsv(existe.caminho() + ".falta"), ErroEntrada);
}

// A grade below the smallest float is finite: it is read as the float it
// rounds to, 0 or a subnormal (which a build with -ffast-math may flush to
// 0, and compare as 0).
TEST(LeCsv, GradesThatUnderflowAreTheFloatTheyRoundTo) {
    // The smallest float subnormal is about 1.4e-45, so 1e-50 rounds to zero while 1e-40 is still
    // representable.
    const Arquivo a("1,a,1e-50,-1e-50,1e-40\n");
    const auto r = leCsv(a.caminho());
    ASSERT_EQ(r.size(), 1U);
    EXPECT_EQ(r[0].n1, 0.0F);
    // The sign may survive as -0.0, which compares equal to 0.0F.
    EXPECT_EQ(r[0].n2, 0.0F);
    EXPECT_EQ(r[0].n3, 1e-40F);
}

// The bound on a roster: 5000000 records are read, one more is refused, with
// the bound in the message; the records come from a stream that makes them
// as they are read, so that the test holds no file of that size.
TEST(LeCsv, RefusesARosterAboveItsBound) {
    // A stream buffer that hands out the same ten-character line n times. The stream calls
    // underflow whenever the get area is used up, and also for the first read, since the
    // constructor sets no area.
    class Linhas : public std::streambuf {
      public:
        explicit Linhas(std::size_t n) : restantes_(n) {}

      protected:
        int_type underflow() override {
            // Tested before the decrement, because the counter is unsigned and would wrap at zero.
            if (restantes_ == 0) {
                return traits_type::eof();
            }
            restantes_--;
            // sizeof counts the literal's terminating NUL: 11 - 1 = 10 characters, ending with the
            // newline. Resetting the pointers is enough to replay the line, as reading does not
            // change it.
            setg(linha_, linha_, linha_ + sizeof linha_ - 1);
            // underflow returns the current character without consuming it; to_int_type keeps a
            // character value distinct from eof.
            return traits_type::to_int_type(linha_[0]);
        }

      private:
        std::size_t restantes_;
        char linha_[11] = "7,a,1,2,3\n";
    };
    constexpr std::size_t limite = 5000000;
    // The istream does not own its buffer, so the buffer is declared first and outlives it.
    Linhas cabem(limite);
    std::istream entrada(&cabem);
    EXPECT_EQ(leCsv(entrada, "turma.csv").size(), limite);
    Linhas demais(limite + 1);
    std::istream excesso(&demais);
    try {
        leCsv(excesso, "turma.csv");
        ADD_FAILURE() << "accepted";
    } catch (const ErroEntrada& e) {
        EXPECT_STREQ(e.what(), "turma.csv, linha 5000001: o arquivo passa de 5000000 registros, "
                               "o máximo que a ferramenta lê");
    }
}

TEST(LeCsv, ReadsSpreadsheetExports) {
    struct Caso {
        const char* caso;
        std::string conteudo;
        // 0 leaves the choice to leCsv; another value forces that separator.
        char separador;
        const char* nome;
    };
    // With ';' as separator a comma is the decimal mark, so 9,5 reads as 9.5. The forced ','
    // matters because that line splits into five cells either way. Literals are broken after \xCD
    // and \x81 because the following 'C' or 'c' is a hex digit and would join the escape. In the
    // last case, empty rows make no record and empty cells after the fifth are ignored.
    const Caso casos[] = {
        {"BOM, accented header, ';', decimal commas",
         "\xEF\xBB\xBFmatrícula;nome;n1;n2;n3\r\n12352;\"Silva; Ana\";9,5;7;8,25\r\n", 0,
         "Silva; Ana"},
        {"upper case, Latin-1 accent",
         "MATR\xCD"
         "CULA;NOME;N1;N2;N3\n12352;Silva, Ana;9,5;7;8,25\n",
         0, "Silva, Ana"},
        {"decomposed accent, ',' and a quoted decimal comma",
         "matri\xCC\x81"
         "cula,nome,n1,n2,n3\n12352,\"Silva, Ana\",\"9,5\",7,8.25\n",
         0, "Silva, Ana"},
        {"',' chosen where the first line looks like ';'", "12352,a;b;c;d;e,9.5,7,8.25\n", ',',
         "a;b;c;d;e"},
        {"empty rows and empty cells past the last column",
         "matrícula;nome;n1;n2;n3;;\n;;;;;;\n12352;a;9,5;7;8,25;;\n;;;;;;\n", 0, "a"},
    };
    for (const auto& c : casos) {
        const Arquivo a(c.conteudo);
        try {
            const auto r = leCsv(a.caminho(), c.separador);
            // Guards the r[0] reads below; a wrong count leaves the whole test, not just this
            // case.
            ASSERT_EQ(r.size(), 1U) << c.caso;
            EXPECT_EQ(r[0].matricula, 12352) << c.caso;
            EXPECT_EQ(r[0].nome, c.nome) << c.caso;
            // 9.5 and 8.25 are exact in binary, so plain equality is enough.
            EXPECT_EQ(r[0].n1, 9.5F) << c.caso;
            EXPECT_EQ(r[0].n3, 8.25F) << c.caso;
        } catch (const ErroEntrada& e) {
            ADD_FAILURE() << c.caso << ": " << e.what();
        }
    }
}

TEST(LeCsv, MessagesStayOneShortLine) {
    const std::string mega(1000000, 'x');
    // Each refused cell would spoil the message if quoted whole: the first name has 35 bytes and a
    // line break, the enrollment number has a break inside it, and two cells run to a million
    // bytes.
    const std::string casos[] = {
        "1,\"Ana\nda Silva, a mais longa das Anas\",1,2,3\n",
        "1,\"" + mega + "\",1,2,3\n",
        "\"1\n2\",a,1,2,3\n",
        "1,a,1,2,\"" + mega + "\n\"\n",
    };
    for (const auto& conteudo : casos) {
        const Arquivo a(conteudo);
        try {
            leCsv(a.caminho());
            ADD_FAILURE() << "accepted";
        } catch (const ErroEntrada& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
            // The allowance is counted beyond the path, whose length depends on the machine's
            // temporary folder.
            EXPECT_LT(m.size(), a.caminho().size() + 250) << m.substr(0, 300);
        }
    }
}

TEST(LeCsv, WarnsOfRepeatedNumbersAndNamesNotInUtf8) {
    const Arquivo a("matricula,nome,n1,n2,n3\n7,a,1,1,1\n8,b,1,1,1\n7,c,1,1,1\n8,d,1,1,1\n");
    std::vector<std::string> avisos;
    EXPECT_EQ(leCsv(a.caminho(), 0, &avisos).size(), 4U);
    ASSERT_EQ(avisos.size(), 1U);
    EXPECT_NE(avisos[0].find("2 registros repetem"), std::string::npos) << avisos[0];
    EXPECT_NE(avisos[0].find("7 nas linhas 2 e 4; 8 nas linhas 3 e 5"), std::string::npos)
        << avisos[0];

    const Arquivo b("7,a,1,1,1\n8,b,1,1,1\n");
    // Emptied so that the next check sees only the warnings of the next call.
    avisos.clear();
    leCsv(b.caminho(), 0, &avisos);
    EXPECT_TRUE(avisos.empty());

    // 0xE9 and 0xED start three-byte sequences in UTF-8, but a comma and an 's' follow them, so
    // both names are invalid. The middle name is valid UTF-8, which makes the count 2 and not 3.
    const Arquivo latin1("7,Jos\xE9,1,1,1\n8,Conceição,1,1,1\n9,Lu\xEDs,1,1,1\n");
    const auto r = leCsv(latin1.caminho(), 0, &avisos);
    EXPECT_EQ(r[0].nome, "Jos\xE9"); // the bytes, as the library takes them
    ASSERT_EQ(avisos.size(), 1U);
    EXPECT_NE(avisos[0].find("2 nomes não estão em UTF-8"), std::string::npos) << avisos[0];
}

TEST(CsvDe, ReadsBackAsTheSameRecords) {
    std::vector<Registro> registros(4);
    registros[0] = {12352, "Pildo", 9.5F, 0.1F, 10};
    registros[1] = {-1, "Silva, \"Ana\"", 7.3F, 0, 1e-3F};
    registros[2] = {2147483647, "duas\nlinhas", 3, 2, 1};
    registros[3] = {5, " Jos\xE9 ", 1, 2, 3};
    const std::string csv = csvDe(registros);
    // Grades come out in short decimal form, 0.1F as 0.1. Outer spaces force quotes, and the stray
    // byte 0xE9 becomes the three bytes of U+FFFD.
    EXPECT_EQ(csv, "matricula,nome,n1,n2,n3\n"
                   "12352,Pildo,9.5,0.1,10\n"
                   "-1,\"Silva, \"\"Ana\"\"\",7.3,0,0.001\n"
                   "2147483647,\"duas\nlinhas\",3,2,1\n"
                   "5,\" Jos\xEF\xBF\xBD \",1,2,3\n");
    const Arquivo a(csv);
    const auto lidos = leCsv(a.caminho());
    ASSERT_EQ(lidos.size(), registros.size());
    // The fourth record is left out: its name was changed on writing, so it cannot come back
    // equal.
    for (std::size_t i = 0; i < 3; i++) {
        EXPECT_EQ(lidos[i].matricula, registros[i].matricula);
        EXPECT_EQ(lidos[i].nome, registros[i].nome);
        // Exact equality on purpose: the short text must still carry enough digits to give back
        // the same float.
        EXPECT_EQ(lidos[i].n1, registros[i].n1);
        EXPECT_EQ(lidos[i].n2, registros[i].n2);
        EXPECT_EQ(lidos[i].n3, registros[i].n3);
    }
}

TEST(CampoCsv, QuotesWhatAReaderWouldSplitOrDrop) {
    // ';' is quoted as well as ',', since a reader may take either as the separator. A space
    // inside a field needs no quotes; one at its end does.
    const std::pair<std::string, std::string> casos[] = {
        {"Ana", "Ana"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"a\rb", "\"a\rb\""},
        {"x\"y", "\"x\"\"y\""},
        {"Ana ", "\"Ana \""},
        {"meio espaço", "meio espaço"},
    };
    for (const auto& [campo, esperado] : casos) {
        EXPECT_EQ(campoCsv(campo), esperado) << campo;
    }
    // The second argument forces quotes on fields that would otherwise go bare.
    EXPECT_EQ(campoCsv("", true), "\"\"");
    EXPECT_EQ(campoCsv("Ana", true), "\"Ana\"");
}

// Expected values from an independent implementation of splitmix64 and of
// the reduction; the first one is the generator's published first output
// for seed 0.
TEST(Gerador, SameNumbersOnEveryPlatform) {
    Gerador g(0);
    EXPECT_EQ(g.proximo(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(g.proximo(), 0x6E789E6AA1B965F4ULL);
    // A limit of 3 * 2^30 rejects a quarter of the draws: the third and
    // fourth values here come after two and one rejected draws.
    Gerador h(0);
    // The first draw's high 32 bits are 0xE220A839 = 3793791033; times 3221225472 / 2^32 = 0.75
    // that is 2845343274.75, cut to 2845343274.
    for (const uint32_t esperado :
         {2845343274U, 1390048975U, 342566671U, 560067598U, 2485325419U}) {
        EXPECT_EQ(h.abaixo(3221225472U), esperado);
    }

    const auto r = geraRegistros(3, lePadrao("aleatorio"), 1);
    const int32_t matriculas[] = {56656157, 44426470, 28550868};
    const float notas[][3] = {{7.5F, 9.8F, 4.4F}, {7.7F, 8.8F, 5.2F}, {8.0F, 4.0F, 6.1F}};
    for (std::size_t i = 0; i < 3; i++) {
        EXPECT_EQ(r[i].matricula, matriculas[i]);
        EXPECT_EQ(r[i].nome, "Aluno " + std::to_string(matriculas[i]));
        EXPECT_EQ(r[i].n1, notas[i][0]);
        EXPECT_EQ(r[i].n2, notas[i][1]);
        EXPECT_EQ(r[i].n3, notas[i][2]);
    }
}

TEST(GeraRegistros, ReproducibleDistinctAndInRange) {
    const auto a = geraRegistros(5000, lePadrao("aleatorio"), 42);
    const auto b = geraRegistros(5000, lePadrao("aleatorio"), 42);
    const auto c = geraRegistros(5000, lePadrao("aleatorio"), 43);
    // A set drops duplicates, so a final size of 5000 proves every number distinct.
    std::set<int32_t> distintas;
    bool iguais = true;
    bool diferentes = false;
    for (std::size_t i = 0; i < a.size(); i++) {
        distintas.insert(a[i].matricula);
        iguais = iguais && a[i].matricula == b[i].matricula && a[i].nome == b[i].nome;
        // One differing number is enough to show that the seed matters; equality, in contrast,
        // must hold for every record.
        diferentes = diferentes || a[i].matricula != c[i].matricula;
        EXPECT_TRUE(a[i].matricula >= 0 && a[i].matricula < 100000000);
        // 29 bytes is the longest name leCsv accepts, so generated records stay within what a file
        // could hold.
        EXPECT_LE(a[i].nome.size(), 29U);
    }
    EXPECT_TRUE(iguais);
    EXPECT_TRUE(diferentes);
    EXPECT_EQ(distintas.size(), 5000U);

    const auto s = geraRegistros(3, lePadrao("sequencial"), 1);
    // Numbering starts at 20260000, so index 2 gives 20260002 here and 20260000 - 2 * 10 =
    // 20259980 with step -10 below.
    EXPECT_EQ(s[2].matricula, 20260002);
    const auto p = geraRegistros(3, lePadrao("passo:-10"), 1);
    EXPECT_EQ(p[2].matricula, 20259980);
    // With this step, index 213 would already need 2150260000, which does not fit in int32_t.
    EXPECT_THROW(geraRegistros(1000, lePadrao("passo:10000000"), 1), ErroEntrada);
    EXPECT_THROW(lePadrao("passo:0"), ErroEntrada);
    EXPECT_THROW(lePadrao("espiral"), ErroEntrada);
}

} // namespace
} // namespace analise
