// SPDX-License-Identifier: MIT
// Text that leaves the tool (UTF-8 checks, values quoted in messages) and
// the files it writes (only where a regular file may be, whole or not at
// all).
#include "arquivo.h"
#include "entrada.h"
#include "texto.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace analise {
namespace {

namespace fs = std::filesystem;

TEST(Utf8, ValidSequencesAndTheirLookalikes) {
    struct Caso {
        std::string bytes;
        bool valido;
        std::string sanitizado; // "" when the same as bytes
    };
    const std::string ffd = "\xEF\xBF\xBD";
    const Caso casos[] = {
        {"Conceição", true, ""},
        {"\xF0\x9F\x98\x80", true, ""},                     // U+1F600, four bytes
        {"Jos\xE9", false, "Jos" + ffd},                    // Latin-1 é
        {"\xC0\xAF", false, ffd + ffd},                     // overlong '/'
        {"\xED\xA0\x80", false, ffd + ffd + ffd},           // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false, ffd + ffd + ffd + ffd}, // above U+10FFFF
        {"a\xC3", false, "a" + ffd},                        // cut short
        {"\xE2\x82"
         "a",
         false, ffd + ffd + "a"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(utf8Valido(c.bytes), c.valido) << c.bytes;
        EXPECT_EQ(sanitizaUtf8(c.bytes), c.sanitizado.empty() ? c.bytes : c.sanitizado) << c.bytes;
    }
    // Characters of valid text, counted by hand: "ç" and "ã" are two bytes
    // each, the emoji four.
    EXPECT_EQ(caracteres(""), 0U);
    EXPECT_EQ(caracteres("Conceição"), 9U);
    EXPECT_EQ(caracteres("\xF0\x9F\x98\x80!"), 2U);
}

TEST(Cita, OneShortLineWhateverTheValue) {
    const std::pair<std::string, std::string> casos[] = {
        {"Ana", "\"Ana\""},
        {"linha 1\nlinha 2\r", "\"linha 1\\nlinha 2\\r\""},
        {std::string("a\0b\x1b[31m", 8), "\"a\\x00b\\x1B[31m\""},
        {"diz \"oi\" \\", "\"diz \\\"oi\\\" \\\\\""},
        {"Jos\xE9", "\"Jos\\xE9\""},
        {std::string(45, 'x'), "\"" + std::string(40, 'x') + "…\""},
        {std::string(39, 'x') + "ção", "\"" + std::string(39, 'x') + "ç…\""},
    };
    for (const auto& [valor, esperado] : casos) {
        EXPECT_EQ(cita(valor), esperado);
    }
    EXPECT_LT(cita(std::string(1000000, '\n')).size(), 100U);
}

// A folder of its own for each run, removed at the end.
class Pasta : public testing::Test {
  protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "analise_texto_XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta_ = modelo;
    }
    void TearDown() override { fs::remove_all(pasta_); }
    fs::path pasta_;
};

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

TEST_F(Pasta, WritesOnlyWhereARegularFileMayBe) {
    const fs::path link = pasta_ / "link.svg";
    const fs::path alvo = pasta_ / "alvo.txt";
    std::ofstream(alvo) << "intocado";
    fs::create_symlink(alvo, link);
    const fs::path fifo = pasta_ / "fifo.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path leitura = pasta_ / "somente-leitura.svg";
    std::ofstream(leitura) << "intocado";
    fs::permissions(leitura, fs::perms::owner_read | fs::perms::group_read);
    const fs::path pasta = pasta_ / "pasta.svg";
    fs::create_directory(pasta);

    const std::pair<fs::path, const char*> recusados[] = {
        {link, "link simbólico"},
        {fifo, "FIFO"},
        {"/dev/null", "dispositivo"},
        {leitura, "somente leitura"},
        {pasta, "pasta"},
        {pasta_ / "falta" / "x.svg", "não foi possível criar"},
    };
    for (const auto& [caminho, motivo] : recusados) {
        try {
            escreveArquivo(caminho.string(), "<svg/>");
            ADD_FAILURE() << "accepted " << caminho;
        } catch (const ErroEntrada& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("--svg " + caminho.string() + ": ", 0), 0U) << m;
            EXPECT_NE(m.find(motivo), std::string::npos) << m;
        }
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(le(alvo), "intocado");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(le(leitura), "intocado");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Nothing but what was made above: no temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 5);
}

TEST_F(Pasta, ReplacesARegularFileWholeKeepingItsMode) {
    const fs::path novo = pasta_ / "novo.svg";
    escreveArquivo(novo.string(), "um");
    EXPECT_EQ(le(novo), "um");

    const fs::path velho = pasta_ / "velho.svg";
    std::ofstream(velho) << "conteúdo antigo, mais longo";
    ASSERT_EQ(chmod(velho.c_str(), 0640), 0);
    escreveArquivo(velho.string(), "dois");
    EXPECT_EQ(le(velho), "dois");
    struct stat s {};
    ASSERT_EQ(stat(velho.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0640U);

    // Abandoned before confirma: the old content stays, nothing is added.
    {
        ArquivoDeSaida a(velho.string(), "--svg");
        a.escreve("três");
    }
    EXPECT_EQ(le(velho), "dois");
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 2);
}

} // namespace
} // namespace analise
