// SPDX-License-Identifier: MIT
// tabelahash-analise: how the library's key methods spread a set of keys over
// the slots, what each probe sequence costs as a table fills, and one insert
// or search shown step by step.
//
// Exit status: 0 on success, 2 on bad input or a failure to write the
// picture, after one line on standard error; nothing half-done is left.
#include "entrada.h"
#include "estatistica.h"
#include "figura.h"
#include "metodos.h"
#include "rastreio.h"
#include "saida.h"

#include "TabelaHash.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

namespace {

using namespace analise;

constexpr int statusErro = 2;
constexpr int64_t tamanhoPadrao = 1024;
constexpr int pontosDaCurva = 20;

struct Opcoes {
    std::string csv;
    std::string gerar;
    std::string padrao = "aleatorio";
    std::string semente = "1";
    std::string tamanho = std::to_string(tamanhoPadrao);
    std::string chave = "matricula";
    std::string metodo;
    std::string formato = "texto";
    std::string svg;
    std::string alvo;
    std::string sondagem = "linear";
    bool busca = false;
};

int64_t inteiro(const std::string& opcao, const std::string& texto, int64_t minimo,
                int64_t maximo) {
    errno = 0;
    char* fim = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fim, 10);
    if (texto.empty() || *fim != '\0' || errno != 0) {
        throw ErroEntrada(opcao + " " + texto + ": nao e um numero inteiro");
    }
    if (v < minimo) {
        throw ErroEntrada(opcao + " " + texto + ": deve ser ao menos " + std::to_string(minimo));
    }
    if (v > maximo) {
        throw ErroEntrada(opcao + " " + texto + ": grande demais, o maximo e " +
                          std::to_string(maximo));
    }
    return v;
}

// The slot count, refused when the tool's tables of that many slots would
// need more than half of this machine's memory.
int32_t leTamanho(const std::string& texto) {
    const auto m = static_cast<int32_t>(inteiro("--tamanho", texto, 1, INT32_MAX));
    constexpr double bytesPorPosicao = 32; // bucket counts of three methods, the probe table
    const double fisica =
        static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    if (fisica > 0 && m * bytesPorPosicao > fisica / 2) {
        throw ErroEntrada("--tamanho " + texto + ": uma tabela de " + texto +
                          " posicoes nao cabe na memoria desta maquina");
    }
    return m;
}

std::vector<Registro> carrega(const Opcoes& op) {
    if (!op.csv.empty() && !op.gerar.empty()) {
        throw ErroEntrada("use --csv ou --gerar, nao os dois");
    }
    if (!op.csv.empty()) {
        return leCsv(op.csv);
    }
    if (op.gerar.empty()) {
        throw ErroEntrada("indique a entrada: --csv ARQUIVO ou --gerar N");
    }
    const int64_t n = inteiro("--gerar", op.gerar, 1, 50000000);
    const auto semente = static_cast<uint64_t>(inteiro("--semente", op.semente, 0, INT64_MAX));
    return geraRegistros(n, lePadrao(op.padrao), semente);
}

Registro registroAlvo(const std::string& texto, Campo campo) {
    Registro r;
    if (campo == Campo::nome) {
        if (texto.size() > 29) {
            throw ErroEntrada("a chave \"" + texto + "\" tem mais de 29 bytes");
        }
        r.nome = texto;
        return r;
    }
    r.matricula = static_cast<int32_t>(inteiro("CHAVE", texto, INT32_MIN, INT32_MAX));
    r.nome = "(rastreada)";
    return r;
}

Metodo umMetodo(const std::string& texto) {
    const std::vector<Metodo> ms = leMetodos(texto.empty() ? "divisao" : texto);
    if (ms.size() != 1) {
        throw ErroEntrada("--metodo todos: este subcomando usa um metodo so");
    }
    return ms.front();
}

int chaves(const Opcoes& op) {
    const Formato formato = leFormato(op.formato);
    const Campo campo = leCampo(op.chave);
    const std::vector<Metodo> metodos = leMetodos(op.metodo.empty() ? "todos" : op.metodo);
    const int32_t m = leTamanho(op.tamanho);
    const std::vector<Registro> registros = carrega(op);
    std::vector<EstatisticaChaves> ests;
    ests.reserve(metodos.size());
    for (const Metodo metodo : metodos) {
        ests.push_back(estatisticaChaves(registros, metodo, campo, m));
    }
    if (!op.svg.empty()) {
        escreveArquivo(op.svg, svgChaves(ests, campo, m));
    }
    escreveChaves(std::cout, formato, ests, campo, m);
    return 0;
}

int sondagens(const Opcoes& op) {
    const Formato formato = leFormato(op.formato);
    const Campo campo = leCampo(op.chave);
    const Metodo metodo = umMetodo(op.metodo);
    const int32_t m = leTamanho(op.tamanho);
    const std::vector<Registro> registros = carrega(op);
    std::vector<EstatisticaSondagem> ests;
    for (const Sequencia s : {Sequencia::linear, Sequencia::quadratica, Sequencia::duplo}) {
        ests.push_back(estatisticaSondagem(registros, metodo, campo, s, m,
                                           op.svg.empty() ? 0 : pontosDaCurva));
    }
    const auto n = static_cast<int64_t>(registros.size());
    if (!op.svg.empty()) {
        escreveArquivo(op.svg, svgSondagens(ests, metodo, campo, m, n));
    }
    escreveSondagens(std::cout, formato, ests, metodo, campo, m, n);
    return 0;
}

int rastreio(const Opcoes& op) {
    const Formato formato = leFormato(op.formato);
    const Campo campo = leCampo(op.chave);
    const Metodo metodo = umMetodo(op.metodo);
    const Sequencia sequencia = leSequencia(op.sondagem);
    const int32_t m = leTamanho(op.tamanho);
    if (!op.svg.empty()) {
        throw ErroEntrada("--svg: o rastreio nao tem figura; use-o com chaves ou sondagens");
    }
    const Registro alvo = registroAlvo(op.alvo, campo);
    const std::vector<Registro> registros = carrega(op);
    const Colocacao tabela = coloca(registros, metodo, campo, sequencia, m);
    const Rastreio r = rastreia(registros, tabela, alvo, metodo, campo, sequencia, m, op.busca);
    escreveRastreio(std::cout, formato, r, registros, metodo, campo, sequencia, m, op.busca);
    return 0;
}

// CLI11's own messages are in English; these say the same in Portuguese.
std::string mensagemDe(const CLI::ParseError& e) {
    const std::string texto = e.what();
    const std::size_t doisPontos = texto.find(": ");
    const std::string detalhe =
        doisPontos == std::string::npos ? texto : texto.substr(doisPontos + 2);
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        return "opcao ou argumento desconhecido: " + detalhe + " (veja --help)";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        return "falta o valor de uma opcao (veja --help)";
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        if (texto.find("subcommand") != std::string::npos) {
            return "indique um subcomando: chaves, sondagens ou rastreio (veja --help)";
        }
        return "falta um argumento obrigatorio (veja --help)";
    }
    return "linha de comando invalida (veja --help)";
}

void portugues(CLI::App& app) {
    auto formatador = std::make_shared<CLI::Formatter>();
    formatador->label("Usage", "Uso");
    formatador->label("OPTIONS", "OPCOES");
    formatador->label("SUBCOMMAND", "SUBCOMANDO");
    formatador->label("SUBCOMMANDS", "SUBCOMANDOS");
    formatador->label("REQUIRED", "OBRIGATORIO");
    formatador->label("Positionals", "Argumentos");
    formatador->column_width(34);
    app.formatter(formatador);
    app.set_help_flag("-h,--help", "mostra esta ajuda e sai");
    app.option_defaults()->group("Opcoes");
}

int executa(int argc, char** argv) {
    Opcoes op;
    CLI::App app{"Mostra como os metodos de chave e as sequencias de sondagem da TabelaHash "
                 "se comportam sobre um conjunto de matriculas ou nomes.",
                 "tabelahash-analise"};
    portugues(app);
    app.set_version_flag("--version", "tabelahash-analise " TABELAHASH_VERSION_STRING,
                         "mostra a versão e sai");
    app.require_subcommand(1);
    app.fallthrough();
    app.footer("Exemplos:\n"
               "  tabelahash-analise chaves --gerar 1000 --padrao aleatorio --semente 7\n"
               "  tabelahash-analise sondagens --csv turma.csv --tamanho 2048 --svg sondagens.svg\n"
               "  tabelahash-analise rastreio 12352 --csv turma.csv --sondagem quadratica");

    const auto entrada = [&](CLI::App* a) {
        a->add_option("--csv", op.csv, "registros matricula,nome,n1,n2,n3, um por linha")
            ->type_name("ARQUIVO");
        a->add_option("--gerar", op.gerar, "gera N matriculas em vez de ler um arquivo")
            ->type_name("N");
        a->add_option("--padrao", op.padrao, "sequencial, aleatorio ou passo:S (padrao: aleatorio)")
            ->type_name("PADRAO");
        a->add_option("--semente", op.semente, "semente do gerador (padrao: 1)")->type_name("S");
        a->add_option("--tamanho", op.tamanho, "numero de posicoes M (padrao: 1024)")
            ->type_name("M");
        a->add_option("--chave", op.chave, "campo que vira chave: matricula ou nome")
            ->type_name("CAMPO");
        a->add_option("--formato", op.formato, "texto, csv ou json (padrao: texto)")
            ->type_name("FORMATO");
    };

    CLI::App* cmdChaves = app.add_subcommand(
        "chaves", "como cada metodo espalha as chaves pelas posicoes (so posicoes iniciais)");
    CLI::App* cmdSondagens = app.add_subcommand(
        "sondagens", "quanto custa cada sequencia de sondagem ao inserir as chaves em ordem");
    CLI::App* cmdRastreio =
        app.add_subcommand("rastreio", "mostra uma insercao (ou busca) passo a passo");
    for (CLI::App* c : {cmdChaves, cmdSondagens, cmdRastreio}) {
        portugues(*c);
        c->group("Subcomandos");
        entrada(c);
    }
    cmdChaves
        ->add_option("--metodo", op.metodo,
                     "divisao, dobra, multiplicacao ou todos (padrao: todos)")
        ->type_name("METODO");
    cmdChaves->add_option("--svg", op.svg, "histograma das posicoes, um por metodo")
        ->type_name("ARQUIVO");
    cmdChaves->footer("Exemplo:\n  tabelahash-analise chaves --csv turma.csv --tamanho 1024 "
                      "--metodo todos --svg chaves.svg");

    cmdSondagens
        ->add_option("--metodo", op.metodo,
                     "metodo da posicao inicial: divisao, dobra ou multiplicacao (padrao: divisao)")
        ->type_name("METODO");
    cmdSondagens
        ->add_option("--svg", op.svg, "sondagens medidas e teoricas conforme a tabela enche")
        ->type_name("ARQUIVO");
    cmdSondagens->footer("Exemplo:\n  tabelahash-analise sondagens --gerar 50000 --tamanho 65536 "
                         "--svg sondagens.svg");

    cmdRastreio->add_option("CHAVE", op.alvo, "a matricula (ou o nome, com --chave nome)")
        ->required()
        ->type_name("");
    cmdRastreio->add_flag("--busca", op.busca, "rastreia uma busca em vez de uma insercao");
    cmdRastreio
        ->add_option("--metodo", op.metodo,
                     "metodo da posicao inicial: divisao, dobra ou multiplicacao (padrao: divisao)")
        ->type_name("METODO");
    cmdRastreio
        ->add_option("--sondagem", op.sondagem, "linear, quadratica ou duplo (padrao: linear)")
        ->type_name("SEQUENCIA");
    cmdRastreio->add_option("--svg", op.svg)->group(""); // refused with a clear message
    cmdRastreio->footer("Exemplo:\n  tabelahash-analise rastreio 12352 --gerar 900 --tamanho 1024 "
                        "--sondagem duplo --busca");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        throw ErroEntrada(mensagemDe(e));
    }
    if (cmdChaves->parsed()) {
        return chaves(op);
    }
    if (cmdSondagens->parsed()) {
        return sondagens(op);
    }
    return rastreio(op);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return executa(argc, argv);
    } catch (const ErroEntrada& e) {
        std::cerr << "tabelahash-analise: erro: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "tabelahash-analise: erro: memoria insuficiente\n";
    } catch (const std::exception& e) {
        std::cerr << "tabelahash-analise: erro inesperado: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "tabelahash-analise: erro inesperado\n";
    }
    return statusErro;
}
