// SPDX-License-Identifier: MIT
// The program as a user runs it: bad input gives one line on standard error,
// status 2 and no picture; help shows an example; pictures are well-formed
// XML and the same for the same seed; whatever the names, the output is
// valid UTF-8.
#include "TabelaHash.h"

#include <expat.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Execucao {
    int status = -1;
    std::string saida;
    std::string erro;
};

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

class Programa : public testing::Test {
  protected:
    // A folder of its own for each test of each run, so that two runs at
    // once do not meet.
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "analise_cli_XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta_ = modelo;
    }
    void TearDown() override { fs::remove_all(pasta_); }

    // Runs the program with the arguments (already quoted for the shell),
    // standard output to out (a file in the folder when empty, closed when
    // semSaida).
    Execucao executa(const std::string& argumentos, fs::path out = {}) const {
        const bool proprio = out.empty();
        if (proprio) {
            out = pasta_ / "stdout.txt";
        }
        const fs::path err = pasta_ / "stderr.txt";
        const std::string redirecao = out == semSaida ? ">&-" : ">'" + out.string() + "'";
        const std::string comando = std::string("'") + TABELAHASH_ANALISE + "' " + argumentos +
                                    " " + redirecao + " 2>'" + err.string() + "'";
        const int bruto = std::system(comando.c_str());
        Execucao e;
        e.status = WIFEXITED(bruto) ? WEXITSTATUS(bruto) : -1;
        e.saida = proprio ? le(out) : "";
        e.erro = le(err);
        if (proprio) {
            fs::remove(out);
        }
        fs::remove(err);
        return e;
    }

    fs::path arquivo(const std::string& nome, const std::string& conteudo) const {
        const fs::path p = pasta_ / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p;
    }

    fs::path pasta_;
    // For executa: standard output closed (">&-").
    inline static const fs::path semSaida = "&-";
};

bool xmlBemFormado(const std::string& texto, std::string& erro) {
    XML_Parser p = XML_ParserCreate("UTF-8");
    const bool ok = XML_Parse(p, texto.data(), static_cast<int>(texto.size()), 1) == XML_STATUS_OK;
    if (!ok) {
        erro = std::string(XML_ErrorString(XML_GetErrorCode(p))) + " at line " +
               std::to_string(XML_GetCurrentLineNumber(p));
    }
    XML_ParserFree(p);
    return ok;
}

TEST_F(Programa, BadInputGivesOneLineStatusTwoAndNoPicture) {
    const std::string bom = arquivo("bom.csv", "1,a,1,2,3\n").string();
    // 64 MiB of NUL bytes and no line break, as from /dev/zero, in a sparse
    // file: refused once a record passes the bound, not read whole.
    const fs::path zeros = arquivo("zeros.csv", "");
    fs::resize_file(zeros, std::uintmax_t{64} << 20U);
    struct Caso {
        std::string argumentos;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"chaves --csv '" + (pasta_ / "falta.csv").string() + "'",
         "falta.csv: não foi possível abrir"},
        {"chaves --csv '" + arquivo("campos.csv", "1,a,1,2,3\n2,b\n").string() + "'",
         "campos.csv, linha 2: esperados 5 campos"},
        {"sondagens --csv '" + arquivo("mat.csv", "x1,a,1,2,3\n").string() + "'",
         "mat.csv, linha 1: a matrícula \"x1\""},
        {"chaves --csv '" + arquivo("grande.csv", "99999999999,a,1,2,3\n").string() + "'",
         "grande.csv, linha 1: a matrícula"},
        {"chaves --csv '" +
             arquivo("nome.csv", "1,123456789012345678901234567890,1,2,3\n").string() + "'",
         "nome.csv, linha 1: o nome"},
        {"chaves --csv '" + arquivo("nota.csv", "1,a,1,2,x\n").string() + "'",
         "nota.csv, linha 1: a nota n3"},
        {"chaves --csv '" + arquivo("vazio.csv", "").string() + "'",
         "vazio.csv: o arquivo não tem nenhum registro"},
        {"chaves --csv '" +
             arquivo("quebra.csv", "1,\"Ana\nMaria da Silva Souza Santos\",1,2,3\n").string() + "'",
         "o nome \"Ana\\nMaria da Silva Souza Santos\" tem 31 bytes"},
        {"chaves --csv '" +
             arquivo("mega.csv", "1,\"" + std::string(1000000, 'x') + "\",1,2,3\n").string() + "'",
         "tem 1000000 bytes; o máximo é 29"},
        {"chaves --csv '" + bom + "' --separador tab", "--separador \"tab\": use auto"},
        {"chaves --csv '" + bom + "' --exportar /dev/null",
         "--exportar /dev/null: é um dispositivo"},
        {"chaves --csv '" + bom + "' --tamanho 0", "--tamanho 0: deve ser ao menos 1"},
        {"chaves --csv '" + bom + "' --tamanho -5", "--tamanho -5: deve ser ao menos 1"},
        {"chaves --csv '" + bom + "' --tamanho 3000000000", "--tamanho 3000000000: grande demais"},
        {"chaves --csv '" + bom + "' --tamanho 2000000000", "não cabe na memória"},
        {"chaves --csv '" + bom + "' --tamanho mil", "--tamanho \"mil\": não é um número inteiro"},
        {"chaves --csv '" + bom + "' --opcao-que-nao-existe", "opção ou argumento desconhecido"},
        {"chaves --csv '" + bom + "' --metodo raiz", "--metodo \"raiz\": use divisão"},
        {"sondagens --csv '" + bom + "' --metodo todos", "um método só"},
        {"chaves", "indique a entrada"},
        {"--gerar 10",
         "opção desconhecida: \"--gerar\"; antes das opções, indique um subcomando: chaves, "
         "sondagens, rastreio ou exercicios"},
        {"chave --gerar 10",
         "subcomando desconhecido: \"chave\"; use chaves, sondagens, rastreio ou exercicios"},
        {"chaves --gerar 10 --gerar 5", "--gerar: dada mais de uma vez"},
        {"chaves --gerar 10 --tamanho", "--tamanho: falta o valor"},
        // The words in the order given.
        {"sondagens --gerar 10 --sondagem encadeamento",
         "opção ou argumento desconhecido: \"--sondagem encadeamento\""},
        {"chaves --gerar 10 um dois", "argumento a mais: \"um dois\""},
        // An empty value is no value, not the option left out.
        {"sondagens --gerar 10 --remocoes ''", "--remocoes \"\": o valor está vazio"},
        {"sondagens --gerar 10 --metodo ''", "--metodo \"\": o valor está vazio"},
        {"rastreio 1 --gerar 10 --remover 1 --remover ''", "--remover \"\": o valor está vazio"},
        {"chaves --gerar 10 --padrao passo:0", "o passo deve ser um inteiro diferente de 0"},
        {"chaves --csv '" + bom + "' --tamanho 1021,0", "--tamanho 0: deve ser ao menos 1"},
        {"chaves --csv '" + bom + "' --tamanho 1021,",
         "--tamanho \"1021,\": um dos tamanhos está vazio"},
        {"chaves --csv '" + bom + "' --tamanho ,16",
         "--tamanho \",16\": um dos tamanhos está vazio"},
        {"chaves --csv '" + arquivo("nul.csv", std::string("12\0 34,Ana,7,8,9\n", 17)).string() +
             "'",
         "nul.csv, linha 1: a matrícula \"12\\x00 34\" contém um byte nulo"},
        {"chaves --csv '" + zeros.string() + "'", "zeros.csv, linha 1: o registro passa de"},
        {"sondagens --csv '" + bom + "' --metodo raiz",
         "--metodo \"raiz\": use divisão, dobra ou multiplicação"},
        {"rastreio 1 --csv '" + bom + "' --metodo raiz",
         "--metodo \"raiz\": use divisão, dobra ou multiplicação"},
        {"rastreio 1 --csv '" + bom + "' --tamanho 1021,1024", "o rastreio usa um tamanho só"},
        {"sondagens --csv '" + bom + "' --curva '" + (pasta_ / "curva.txt").string() + "'",
         "deve terminar em .csv ou .json"},
        {"sondagens --csv '" + bom + "' --remocoes 0", "--remocoes 0: deve ser ao menos 1"},
        {"sondagens --csv '" + bom + "' --remocoes 10000001",
         "--remocoes 10000001: grande demais, o máximo é 10000000"},
        {"sondagens --csv '" + bom + "' --remocoes muitas",
         "--remocoes \"muitas\": não é um número inteiro"},
    };
    for (const auto& c : casos) {
        const fs::path svg = pasta_ / "figura.svg";
        const Execucao e = executa(c.argumentos + " --svg '" + svg.string() + "'");
        EXPECT_EQ(e.status, 2) << c.argumentos;
        EXPECT_EQ(e.saida, "") << c.argumentos;
        EXPECT_EQ(e.erro.rfind("tabelahash-analise: erro: ", 0), 0U) << e.erro;
        EXPECT_NE(e.erro.find(c.mensagem), std::string::npos) << e.erro;
        EXPECT_EQ(std::count(e.erro.begin(), e.erro.end(), '\n'), 1) << e.erro;
        EXPECT_LT(e.erro.size(), 400U) << c.argumentos.substr(0, 200);
        EXPECT_FALSE(fs::exists(svg)) << c.argumentos;
        for (const auto& entrada : fs::directory_iterator(pasta_)) {
            EXPECT_EQ(entrada.path().extension(), ".csv") << "left behind: " << entrada.path();
        }
    }
}

// What a folder holds, files with their contents, to see that a refused
// run wrote and changed nothing.
std::map<std::string, std::string> conteudoDe(const fs::path& pasta) {
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
        r[e.path().string()] = e.is_symlink()        ? "-> " + fs::read_symlink(e.path()).string()
                               : e.is_regular_file() ? le(e.path())
                                                     : "pasta";
    }
    return r;
}

// Outputs that would be lost, or would destroy the roster being read: an
// empty path, two outputs on one file however spelled, an output on the
// input, a closed standard output (whose descriptor a file would take).
// Each is refused before any file is written or changed.
TEST_F(Programa, OutputsThatWouldBeLostAreRefused) {
    const std::string turma = arquivo("turma.csv", "1,a,1,2,3\n2,b,1,2,3\n").string();
    fs::create_directory(pasta_ / "sub");
    fs::create_symlink("turma.csv", pasta_ / "ligacao.csv");
    fs::create_directory_symlink("sub", pasta_ / "atalho");
    const std::string p = pasta_.string();
    const std::string gerar = "--gerar 100 --semente 3 --tamanho 16 ";
    struct Caso {
        std::string argumentos;
        std::string mensagem;
        bool semSaidaPadrao;
    };
    const Caso casos[] = {
        {"chaves " + gerar + "--svg ''", "--svg \"\": o caminho está vazio", false},
        {"chaves " + gerar + "--exportar ''", "--exportar \"\": o caminho está vazio", false},
        {"sondagens " + gerar + "--curva ''", "--curva \"\": o caminho está vazio", false},
        {"rastreio 1 " + gerar + "--exportar ''", "--exportar \"\": o caminho está vazio", false},
        // Two outputs on one file that does not exist yet.
        {"chaves " + gerar + "--svg '" + p + "/x.out' --exportar '" + p + "/x.out'",
         "--svg " + p + "/x.out: é o mesmo arquivo que --exportar", false},
        {"chaves " + gerar + "--svg '" + p + "/sub/../x.out' --exportar '" + p + "/./x.out'",
         "é o mesmo arquivo que --exportar", false},
        {"sondagens " + gerar + "--svg '" + p + "/atalho/s.csv' --curva '" + p + "/sub/s.csv'",
         "--curva " + p + "/sub/s.csv: é o mesmo arquivo que --svg", false},
        // An output on the roster being read, by its name or through a link.
        {"chaves --csv '" + turma + "' --svg '" + turma + "'",
         "--svg " + turma + ": é o arquivo lido por --csv", false},
        {"rastreio 1 --csv '" + p + "/ligacao.csv' --exportar '" + turma + "'",
         "--exportar " + turma + ": é o arquivo lido por --csv", false},
        // Standard output closed: no file may take its place.
        {"chaves " + gerar + "--svg '" + p + "/r.svg'", "a saída padrão está fechada", true},
        {"chaves " + gerar + "--exportar '" + turma + "'", "a saída padrão está fechada", true},
        {"sondagens " + gerar + "--curva '" + p + "/c.csv'", "a saída padrão está fechada", true},
    };
    for (const auto& c : casos) {
        const auto antes = conteudoDe(pasta_);
        const Execucao e = executa(c.argumentos, c.semSaidaPadrao ? semSaida : fs::path());
        EXPECT_EQ(e.status, 2) << c.argumentos;
        EXPECT_EQ(e.saida, "") << c.argumentos;
        EXPECT_EQ(e.erro.rfind("tabelahash-analise: erro: ", 0), 0U) << e.erro;
        EXPECT_NE(e.erro.find(c.mensagem), std::string::npos) << e.erro;
        EXPECT_EQ(std::count(e.erro.begin(), e.erro.end(), '\n'), 1) << e.erro;
        EXPECT_EQ(conteudoDe(pasta_), antes) << c.argumentos;
    }
    // Nor on the file standard output goes to (made by the shell).
    const fs::path saida = pasta_ / "saida.txt";
    const Execucao mesma = executa("chaves " + gerar + "--svg '" + saida.string() + "'", saida);
    EXPECT_EQ(mesma.status, 2);
    EXPECT_NE(mesma.erro.find(": é o arquivo para onde vai a saída padrão"), std::string::npos)
        << mesma.erro;
    EXPECT_EQ(le(saida), "");
    // Files of one name in two folders are two files.
    const Execucao dois =
        executa("chaves " + gerar + "--svg '" + p + "/sub/r.out' --exportar '" + p + "/r.out'");
    EXPECT_EQ(dois.status, 0) << dois.erro;
    EXPECT_EQ(le(pasta_ / "r.out").rfind("matricula,nome,", 0), 0U);
    EXPECT_NE(le(pasta_ / "sub" / "r.out").find("<svg"), std::string::npos);
}

TEST_F(Programa, VersionIsTheProjectsOwn) {
    const Execucao e = executa("--version");
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.saida.substr(0, e.saida.find('\n') + 1),
              std::string("tabelahash-analise ") + TABELAHASH_VERSION_STRING + "\n");
    EXPECT_NE(e.saida.find("\nLicença MIT: <https://opensource.org/licenses/MIT>.\n"),
              std::string::npos)
        << e.saida;
}

// "-" reads the roster from standard input, in every subcommand that reads
// one; an output on the file standard input comes from is refused.
TEST_F(Programa, CsvDashReadsStandardInput) {
    const fs::path turma = arquivo("turma.csv", "3,a,1,1,1\n11,b,1,1,1\n");
    const std::string entrada = " --csv - --tamanho 8 < '" + turma.string() + "'";
    for (const char* comando : {"chaves", "sondagens", "rastreio 11 --busca"}) {
        const Execucao e = executa(std::string(comando) + entrada);
        EXPECT_EQ(e.status, 0) << comando << ": " << e.erro;
    }
    EXPECT_NE(executa("rastreio 11 --busca" + entrada).saida.find("encontrada na posição 4"),
              std::string::npos);
    const Execucao mal =
        executa("chaves --csv - < '" + arquivo("mal.csv", "x,a,1,1,1\n").string() + "'");
    EXPECT_NE(mal.erro.find("entrada padrão, linha 1: a matrícula \"x\""), std::string::npos)
        << mal.erro;
    const Execucao sobre =
        executa("chaves --csv - --exportar '" + turma.string() + "' < '" + turma.string() + "'");
    EXPECT_EQ(sobre.status, 2);
    EXPECT_NE(sobre.erro.find("é o arquivo lido por --csv"), std::string::npos) << sobre.erro;
    EXPECT_EQ(le(turma), "3,a,1,1,1\n11,b,1,1,1\n");
}

TEST_F(Programa, HelpInPortugueseWithAnExampleEverywhere) {
    for (const std::string sub : {"", "chaves ", "sondagens ", "rastreio "}) {
        const Execucao e = executa(sub + "--help");
        EXPECT_EQ(e.status, 0) << sub;
        EXPECT_NE(e.saida.find("Exemplo"), std::string::npos) << sub;
        EXPECT_NE(e.saida.find("tabelahash-analise " + sub), std::string::npos) << sub;
        EXPECT_NE(e.saida.find("Opções:"), std::string::npos) << e.saida;
        EXPECT_EQ(e.saida.find("\n\n\n"), std::string::npos) << "two blank lines in\n" << e.saida;
        // Descriptions start in one column, counted in characters: an
        // option whose value name has an accent ("MÉTODO") lines up too.
        std::istringstream linhas(e.saida);
        for (std::string l; std::getline(linhas, l);) {
            const std::size_t fimNome = l.find("  ", 2);
            if (l.rfind("  -", 0) != 0 || fimNome == std::string::npos) {
                continue;
            }
            const std::size_t descricao = l.find_first_not_of(' ', fimNome);
            const auto colunas = std::count_if(l.begin(), l.begin() + static_cast<long>(descricao),
                                               [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_EQ(colunas, 34) << l;
        }
        for (const char* ingles : {"Usage", "OPTIONS", "Options", "REQUIRED", "Positionals",
                                   "SUBCOMMAND", "Subcommands", "TEXT"}) {
            EXPECT_EQ(e.saida.find(ingles), std::string::npos) << ingles << " in\n" << e.saida;
        }
    }
    // A subcommand's help offers only what it takes: rastreio and sondagens
    // use one method, rastreio one slot count.
    for (const std::string sub : {"rastreio", "sondagens"}) {
        const std::string ajuda = executa(sub + " --help").saida;
        EXPECT_EQ(ajuda.find("todos"), std::string::npos) << ajuda;
    }
    const std::string rastreio = executa("rastreio --help").saida;
    EXPECT_EQ(rastreio.find("M[,M...]"), std::string::npos) << rastreio;
    EXPECT_EQ(rastreio.find("vários"), std::string::npos) << rastreio;
    // With no arguments at all, the same help as --help.
    const Execucao nada = executa("");
    EXPECT_EQ(nada.status, 0);
    EXPECT_EQ(nada.saida, executa("--help").saida);
    EXPECT_EQ(nada.erro, "");
}

TEST_F(Programa, AFullStandardOutputIsAnErrorAndLeavesNoFile) {
    const fs::path svg = pasta_ / "figura.svg";
    const fs::path csv = pasta_ / "usados.csv";
    for (const std::string& args :
         {"chaves --gerar 2000 --svg '" + svg.string() + "' --exportar '" + csv.string() + "'",
          std::string("--help")}) {
        const Execucao e = executa(args, "/dev/full");
        EXPECT_EQ(e.status, 2) << args;
        EXPECT_EQ(e.erro, "tabelahash-analise: erro: não foi possível escrever na saída padrão "
                          "(não há espaço no dispositivo)\n");
        EXPECT_FALSE(fs::exists(svg));
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 0);
    }
}

TEST_F(Programa, ExportsTheRecordsUsed) {
    const fs::path a = pasta_ / "a.csv";
    const fs::path b = pasta_ / "b.csv";
    ASSERT_EQ(executa("chaves --gerar 3 --semente 1 --exportar '" + a.string() + "'").status, 0);
    // The three records that seed 1 gives (worked out apart from the tool).
    EXPECT_EQ(le(a), "matricula,nome,n1,n2,n3\n"
                     "56656157,Aluno 56656157,7.5,9.8,4.4\n"
                     "44426470,Aluno 44426470,7.7,8.8,5.2\n"
                     "28550868,Aluno 28550868,8,4,6.1\n");
    const Execucao e =
        executa("rastreio 5 --csv '" + a.string() + "' --exportar '" + b.string() + "'");
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_EQ(le(b), le(a));
}

TEST_F(Programa, WarnsOfRepeatedEnrollmentNumbers) {
    const std::string csv = arquivo("rep.csv", "7,a,1,1,1\n8,b,1,1,1\n7,c,1,1,1\n").string();
    const Execucao e = executa("chaves --csv '" + csv + "' --tamanho 8");
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(e.saida, "");
    EXPECT_EQ(e.erro, "tabelahash-analise: aviso: " + csv +
                          ": 1 registro repete uma matrícula já lida (7 nas linhas 1 e 3); cada "
                          "um conta como mais uma chave\n");
}

// Names are bytes: one in Latin-1, one cut inside a character. Whatever the
// format, what the program writes must be valid UTF-8; nlohmann's JSON,
// strict by default, refuses a string that is not.
TEST_F(Programa, OutputIsValidUtf8WhateverTheNames) {
    const std::string csv =
        arquivo("latin1.csv", "1,Jos\xE9,1,1,1\n2,Concei\xC3,1,1,1\n3,\xFF\xFE,1,1,1\n").string();
    const auto valido = [](const std::string& texto) {
        try {
            (void)nlohmann::json(texto).dump();
            return true;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    };
    ASSERT_FALSE(valido("Jos\xE9")); // the check itself tells
    for (const std::string formato : {"texto", "csv", "json"}) {
        const Execucao e = executa("rastreio 'Jos\xE9' --chave nome --tamanho 4 --csv '" + csv +
                                   "' --formato " + formato);
        ASSERT_EQ(e.status, 0) << e.erro;
        EXPECT_TRUE(valido(e.saida)) << formato << ": " << e.saida;
        EXPECT_NE(e.saida.find("Jos\xEF\xBF\xBD"), std::string::npos) << formato << ": " << e.saida;
        if (formato == "json") {
            EXPECT_NO_THROW({ const auto j = nlohmann::json::parse(e.saida); });
        }
    }
    const fs::path svg = pasta_ / "nomes.svg";
    const fs::path exportado = pasta_ / "nomes.csv";
    const Execucao e = executa("chaves --chave nome --tamanho 4 --csv '" + csv + "' --svg '" +
                               svg.string() + "' --exportar '" + exportado.string() + "'");
    ASSERT_EQ(e.status, 0) << e.erro;
    std::string erro;
    EXPECT_TRUE(xmlBemFormado(le(svg), erro)) << erro;
    EXPECT_TRUE(valido(le(exportado))) << le(exportado);
    EXPECT_TRUE(valido(e.saida));

    // A message that quotes such a name is valid UTF-8 too.
    const Execucao m =
        executa("rastreio '" + std::string(40, '\xE9') + "' --chave nome --csv '" + csv + "'");
    EXPECT_EQ(m.status, 2);
    EXPECT_TRUE(valido(m.erro)) << m.erro;
}

TEST_F(Programa, PicturesAreWellFormedAndReproducible) {
    for (const std::string cmd : {"chaves", "sondagens"}) {
        const fs::path a = pasta_ / (cmd + "-a.svg");
        const fs::path b = pasta_ / (cmd + "-b.svg");
        const std::string args = cmd + " --gerar 3000 --semente 9 --tamanho 4096 --svg ";
        ASSERT_EQ(executa(args + "'" + a.string() + "'").status, 0) << cmd;
        ASSERT_EQ(executa(args + "'" + b.string() + "'").status, 0) << cmd;
        const std::string svg = le(a);
        std::string erro;
        EXPECT_TRUE(xmlBemFormado(svg, erro)) << cmd << ": " << erro;
        EXPECT_NE(svg.find("<svg"), std::string::npos);
        EXPECT_EQ(svg, le(b)) << cmd;
    }
}

TEST_F(Programa, SeveralSlotCountsAndTheCurveData) {
    const std::string base = "sondagens --gerar 300 --semente 3 --tamanho 1021,1024 ";
    const fs::path json = pasta_ / "curva.json";
    const fs::path csv = pasta_ / "curva.csv";
    const fs::path figura = pasta_ / "s.svg";
    const Execucao j = executa(base + "--formato json --curva '" + json.string() + "' --svg '" +
                               figura.string() + "'");
    ASSERT_EQ(j.status, 0) << j.erro;
    for (const char* painel : {"Busca com sucesso, M = 1021", "Busca sem sucesso, M = 1024"}) {
        EXPECT_NE(le(figura).find(painel), std::string::npos) << painel;
    }
    const auto saida = nlohmann::json::parse(j.saida);
    EXPECT_EQ(saida["m"], nlohmann::json::array({1021, 1024}));
    const auto curva = nlohmann::json::parse(le(json));
    // Three sequences and chaining at each slot count.
    ASSERT_EQ(saida["sondagens"].size(), 8U);
    ASSERT_EQ(curva["curvas"].size(), 8U);
    for (std::size_t k = 0; k < 8; k++) {
        // The curve's last point is the table with every key: the figures.
        const auto& e = saida["sondagens"][k];
        const auto& c = curva["curvas"][k];
        EXPECT_EQ(c["sondagem"], e["sondagem"]);
        EXPECT_EQ(c["m"], e["m"]);
        ASSERT_FALSE(c["pontos"].empty());
        EXPECT_EQ(c["pontos"].back()["inseridas"], 300);
        EXPECT_DOUBLE_EQ(c["pontos"].back()["carga"].get<double>(), e["carga"].get<double>());
        EXPECT_DOUBLE_EQ(c["pontos"].back()["fracasso_medido"].get<double>(),
                         e["fracasso"]["media"].get<double>());
    }
    ASSERT_EQ(executa(base + "--curva '" + csv.string() + "'").status, 0);
    const std::string linhas = le(csv);
    EXPECT_EQ(linhas.rfind("sondagem,m,inseridas,carga,", 0), 0U) << linhas;
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), '\n'),
              1 + 8 * static_cast<long>(curva["curvas"][0]["pontos"].size()));

    // In text the slot counts stand side by side; the picture has a panel each.
    const Execucao t = executa("chaves --gerar 300 --tamanho 1021,1024 --metodo divisao --svg '" +
                               (pasta_ / "c.svg").string() + "'");
    ASSERT_EQ(t.status, 0) << t.erro;
    const std::string cabecalho = t.saida.substr(t.saida.find('\n') + 1);
    const std::string colunas = cabecalho.substr(0, cabecalho.find('\n'));
    EXPECT_LT(colunas.find("M = 1021"), colunas.find("M = 1024")) << t.saida;
    EXPECT_NE(colunas.find("M = 1024"), std::string::npos) << t.saida;
    const std::string svg = le(pasta_ / "c.svg");
    std::string erro;
    EXPECT_TRUE(xmlBemFormado(svg, erro)) << erro;
    EXPECT_NE(svg.find("Método divisão, M = 1021"), std::string::npos);
    EXPECT_NE(svg.find("Método divisão, M = 1024"), std::string::npos);
}

TEST_F(Programa, PictureStatesTheExpectedCountOnceRounded) {
    struct Caso {
        std::string argumentos, rotulo;
    };
    const Caso casos[] = {
        // 2000 keys, groups of 8 of the 1024 slots: 2000 * 8 / 1024 exactly.
        {"--gerar 2000 --tamanho 1024", "15.625 chaves por grupo de 8 posições"},
        {"--gerar 2000 --tamanho 1000", "16 chaves por grupo de 8 posições"},
        // 1000 / 3 = 333.333..., rounded once to three decimals.
        {"--gerar 1000 --tamanho 3", "≈ 333.333 chaves por posição"},
    };
    for (const auto& c : casos) {
        const fs::path svg = pasta_ / "c.svg";
        ASSERT_EQ(
            executa("chaves --metodo divisao " + c.argumentos + " --svg '" + svg.string() + "'")
                .status,
            0);
        EXPECT_NE(le(svg).find("o esperado de uma função aleatória, " + c.rotulo),
                  std::string::npos)
            << c.argumentos;
    }
}

TEST_F(Programa, TraceEndsWithTheOutcome) {
    const std::string csv = arquivo("t.csv", "3,a,1,1,1\n11,b,1,1,1\n19,c,1,1,1\n").string();
    const Execucao e = executa("rastreio 27 --csv '" + csv + "' --tamanho 8");
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_NE(e.saida.find("chaveDivisao_Matricula(27, 8) = (27 AND 0x7FFFFFFF) mod 8 = 3"),
              std::string::npos)
        << e.saida;
    EXPECT_NE(e.saida.find("posição 5 ocupada por 19 (c)"), std::string::npos) << e.saida;
    EXPECT_NE(e.saida.find("inserida na posição 6 após 4 sondagens"), std::string::npos) << e.saida;

    // A record without a name is named by its matrícula alone, occupant
    // and tombstone alike.
    const std::string semNome = arquivo("sem.csv", "3,,1,1,1\n11,,1,1,1\n").string();
    const Execucao s = executa("rastreio 19 --csv '" + semNome + "' --tamanho 8 --remover 11");
    ASSERT_EQ(s.status, 0) << s.erro;
    EXPECT_NE(s.saida.find("posição 3 ocupada por 3\n"), std::string::npos) << s.saida;
    EXPECT_EQ(s.saida.find("ocupada por 3 ("), std::string::npos) << s.saida;
    EXPECT_NE(s.saida.find("posição 4 lápide de 11\n"), std::string::npos) << s.saida;

    const Execucao b =
        executa("rastreio 19 --busca --csv '" + csv + "' --tamanho 8 --formato json");
    ASSERT_EQ(b.status, 0) << b.erro;
    EXPECT_NE(b.saida.find("\"desfecho\": \"encontrada na posição 5 após 3 sondagens\""),
              std::string::npos)
        << b.saida;
}

// Removals before a trace, worked out by hand: in 8 slots by division, 3,
// 11 and 19 share home slot 3 and lie in slots 3, 4 and 5 by linear probing;
// by the quadratic sequence (3, 2, 3, 6, ...) 11 lies in slot 2 and 19 in 6.
TEST_F(Programa, TraceAfterRemovalsPassesAndReusesTombstones) {
    const std::string csv = arquivo("t.csv", "3,a,1,1,1\n11,b,1,1,1\n19,c,1,1,1\n").string();
    const std::string dupla = arquivo("d.csv", "3,a,1,1,1\n3,z,1,1,1\n").string();
    struct Caso {
        std::string argumentos;
        std::vector<std::string> linhas; // in the text, in this order
    } casos[] = {
        {"rastreio 19 --busca --remover 11",
         {"1 deles removido (lápide)", "posição 3 ocupada por 3 (a)", "posição 4 lápide de 11 (b)",
          "posição 5 ocupada por 19 (c), a mesma chave",
          "encontrada na posição 5 após 3 sondagens"}},
        // The removed key itself: past its own tombstone to the empty slot.
        {"rastreio 11 --busca --remover 11",
         {"posição 4 lápide de 11 (b)", "ausente: a posição 6 está livre, após 4 sondagens"}},
        // An insert takes the first tombstone on its way.
        {"rastreio 27 --remover 11",
         {"posição 3 ocupada por 3 (a)", "inserida na posição 4 após 2 sondagens, a lápide de 11"}},
        {"rastreio 27 --remover 11 --remover 3",
         {"2 deles removidos (lápides)", "inserida na posição 3 após 1 sondagem, a lápide de 3"}},
        {"rastreio 19 --busca --remover 3 --remover 11",
         {"posição 3 lápide de 3 (a)", "posição 4 lápide de 11 (b)",
          "encontrada na posição 5 após 3 sondagens"}},
        {"rastreio 19 --busca --remover 11 --sondagem quadratica",
         {"posição 2 lápide de 11 (b)", "encontrada na posição 6 após 4 sondagens"}},
    };
    for (const Caso& c : casos) {
        const Execucao e = executa(c.argumentos + " --csv '" + csv + "' --tamanho 8");
        ASSERT_EQ(e.status, 0) << c.argumentos << ": " << e.erro;
        std::size_t desde = 0;
        for (const std::string& l : c.linhas) {
            const std::size_t achada = e.saida.find(l, desde);
            ASSERT_NE(achada, std::string::npos) << c.argumentos << ": " << l << "\n" << e.saida;
            desde = achada + l.size();
        }
    }
    // Two records of key 3: a removal takes the first the search finds, and
    // the next removal the second.
    const Execucao um = executa("rastreio 3 --busca --remover 3 --csv '" + dupla + "' --tamanho 8");
    EXPECT_NE(um.saida.find("encontrada na posição 4 após 2 sondagens"), std::string::npos)
        << um.saida;
    const Execucao dois =
        executa("rastreio 3 --busca --remover 3 --remover 3 --csv '" + dupla + "' --tamanho 8");
    EXPECT_NE(dois.saida.find("ausente: a posição 5 está livre, após 3 sondagens"),
              std::string::npos)
        << dois.saida;
    // A key the table does not hold cannot be removed.
    const Execucao ausente = executa("rastreio 3 --remover 99 --csv '" + csv + "' --tamanho 8");
    EXPECT_EQ(ausente.status, 2);
    EXPECT_NE(ausente.erro.find("--remover \"99\": a chave não está na tabela"), std::string::npos)
        << ausente.erro;

    // CSV: two more columns only with removals; JSON lists the tombstones.
    const Execucao semCsv =
        executa("rastreio 19 --busca --csv '" + csv + "' --tamanho 8 --formato csv");
    EXPECT_EQ(semCsv.saida.substr(0, semCsv.saida.find('\n')),
              "sondagem,tentativa,posicao,ocupante_matricula,ocupante_nome,conta");
    const Execucao comCsv =
        executa("rastreio 19 --busca --remover 11 --csv '" + csv + "' --tamanho 8 --formato csv");
    EXPECT_NE(comCsv.saida.find("ocupante_nome,conta,lapide_matricula,lapide_nome\n"),
              std::string::npos)
        << comCsv.saida;
    EXPECT_NE(
        comCsv.saida.find("\n2,1,4,,\"\",\"sondagemLinear(3, 1, 8) = ((3 + 1) AND 0x7FFFFFFF) "
                          "mod 8 = 4\",11,\"b\"\n"),
        std::string::npos)
        << comCsv.saida;
    const Execucao json =
        executa("rastreio 19 --busca --remover 11 --csv '" + csv + "' --tamanho 8 --formato json");
    EXPECT_NE(json.saida.find("\"lapide\": {\n        \"matricula\": 11,"), std::string::npos)
        << json.saida;
    EXPECT_NE(json.saida.find("\"lapides\": [\n    {\n      \"matricula\": 11,\n      \"nome\": "
                              "\"b\",\n      \"posicao\": 4"),
              std::string::npos)
        << json.saida;
}

// Chaining, by hand: in 8 slots by division 3, 11 and 19 make the list of
// slot 3 in that order; a removal unlinks 11.
TEST_F(Programa, ChainingTracesTheListAndListsItsFigures) {
    const std::string csv = arquivo("t.csv", "3,a,1,1,1\n11,b,1,1,1\n19,c,1,1,1\n").string();
    const std::string base = " --csv '" + csv + "' --tamanho 8 --sondagem encadeamento";
    const Execucao texto = executa("rastreio 19 --busca --remover 11" + base);
    ASSERT_EQ(texto.status, 0) << texto.erro;
    for (const char* l :
         {"com encadeamento", "1 deles removido da lista", "a lista da posição 3 tem 2 registros",
          "registro 1 da lista: 3 (a): 19 ≠ 3\n", "registro 2 da lista: 19 (c): 19 = 19\n",
          "encontrada na posição 3, o registro 2 da lista, após 2 comparações"}) {
        EXPECT_NE(texto.saida.find(l), std::string::npos) << l << "\n" << texto.saida;
    }
    const Execucao json = executa("rastreio 27" + base + " --formato json");
    ASSERT_EQ(json.status, 0) << json.erro;
    const auto j = nlohmann::json::parse(json.saida);
    EXPECT_EQ(j["sondagem"], "encadeamento");
    EXPECT_EQ(j["sondagens"], 3);
    EXPECT_EQ(j["lugar_na_lista"], 4);
    EXPECT_EQ(j["sucesso"], true);
    EXPECT_EQ(j["passos"][2]["ocupante"]["matricula"], 19);
    const Execucao linhas = executa("rastreio 11 --busca" + base + " --formato csv");
    EXPECT_NE(linhas.saida.find("\n2,1,3,11,\"b\",\"11 = 11\"\n"), std::string::npos)
        << linhas.saida;

    const Execucao s = executa("sondagens --csv '" + csv + "' --tamanho 8 --formato json");
    ASSERT_EQ(s.status, 0) << s.erro;
    const auto lista = nlohmann::json::parse(s.saida)["sondagens"].back();
    EXPECT_EQ(lista["sondagem"], "encadeamento");
    EXPECT_EQ(lista["colocadas"], 3);
    EXPECT_DOUBLE_EQ(lista["sucesso"]["media"].get<double>(), 2); // (1 + 2 + 3) / 3
    EXPECT_DOUBLE_EQ(lista["sucesso"]["teoria"].get<double>(), 1 + 2.0 / 16);
    EXPECT_EQ(lista["maior_lista"]["tamanho"], 3);
    EXPECT_EQ(lista["maior_lista"]["posicao"], 3);

    const Execucao lapides = executa("exercicios --sondagem encadeamento --lapides");
    EXPECT_EQ(lapides.status, 2);
    EXPECT_NE(lapides.erro.find("o encadeamento não deixa lápides"), std::string::npos)
        << lapides.erro;
}

// Names are shown in the text as the library holds them, but a control
// character in one (an escape sequence, a line break) is shown escaped, as
// in messages, and never reaches the terminal.
TEST_F(Programa, TextShowsControlCharactersInNamesEscaped) {
    const std::string csv = arquivo("ctl.csv", "3,\"a\x1B[31mb\",1,1,1\n4,\"duas\nlinhas\",1,1,1\n"
                                               "5,\"c\\d\xC2\x9B\",1,1,1\n")
                                .string();
    struct Caso {
        std::string argumentos;
        std::string esperado;
    };
    const Caso casos[] = {
        {"rastreio 11", "posição 3 ocupada por 3 (a\\x1B[31mb)"},
        {"rastreio 12", "posição 4 ocupada por 4 (duas\\nlinhas)"},
        {"rastreio 13", "posição 5 ocupada por 5 (c\\\\d\\xC2\\x9B)"},
        {"rastreio 'x\x1By' --chave nome", "somaString(\"x\\x1By\")"},
    };
    for (const auto& c : casos) {
        const Execucao e = executa(c.argumentos + " --tamanho 8 --csv '" + csv + "'");
        ASSERT_EQ(e.status, 0) << e.erro;
        EXPECT_NE(e.saida.find(c.esperado), std::string::npos) << c.argumentos << "\n" << e.saida;
        EXPECT_EQ(e.saida.find('\x1B'), std::string::npos) << c.argumentos;
        EXPECT_EQ(e.saida.find("\xC2\x9B"), std::string::npos) << c.argumentos;
        EXPECT_EQ(e.saida.find("duas\nlinhas"), std::string::npos) << c.argumentos;
    }
}

// The text lists bucket sizes that some slot has or that a random function
// gives to at least 0.05 slots. Five keys over 1024 slots: a random function
// gives 1024 * C(5, 2) / 1024^2 * (1023/1024)^3 = 0.0097 slots two keys, so
// that row is left out, while the five keys that multiplication puts in
// slot 0 are listed.
TEST_F(Programa, TextLeavesOutSizesARandomFunctionHardlyGives) {
    const Execucao e = executa("chaves --gerar 5 --metodo multiplicacao");
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_NE(e.saida.find("    1 chave:                    0         4.98\n    …\n"
                           "    5 chaves:                   1         0.00\n"),
              std::string::npos)
        << e.saida;
    EXPECT_EQ(e.saida.find("2 chaves:"), std::string::npos) << e.saida;
}

} // namespace
