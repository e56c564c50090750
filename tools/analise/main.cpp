// SPDX-License-Identifier: MIT
// tabelahash-analise: how the library's key methods spread a set of keys over
// the slots, what each probe sequence costs as a table fills, and one insert
// or search shown step by step.
//
// Exit status: 0 on success, 2 on bad input or a failure to write the
// output or a file, after one line on standard error; nothing half-done is
// left: the files asked for (--svg, --exportar) are written only once the
// output has reached standard output whole.
#include "arquivo.h"
#include "entrada.h"
#include "estatistica.h"
#include "exercicios.h"
#include "figura.h"
#include "formatador.h"
#include "identidade.h"
#include "ladoALado.h"
#include "metodos.h"
#include "rastreio.h"
#include "saida.h"
#include "texto.h"

#include "TabelaHash.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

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
    std::string curva;
    std::string alvo;
    std::string sondagem = "linear";
    std::string separador = "auto";
    std::string exportar;
    std::string remocoes;
    std::vector<std::string> remover; // rastreio: keys removed, in order, before the trace
    bool busca = false;
};

// The files a run writes besides standard output, prepared (their paths
// checked) before the work and put in place after it.
struct Arquivos {
    std::optional<ArquivoDeSaida> svg;
    std::optional<ArquivoDeSaida> exportacao;
    std::optional<ArquivoDeSaida> curva;

    explicit Arquivos(const Opcoes& op) {
        if (!op.svg.empty()) {
            svg.emplace(op.svg, "--svg");
        }
        if (!op.exportar.empty()) {
            exportacao.emplace(op.exportar, "--exportar");
        }
        if (!op.curva.empty()) {
            curva.emplace(op.curva, "--curva");
        }
    }

    // Writes standard output's text, checks that it got there, then puts
    // the files in place; a failure on the way leaves none of them.
    void conclui(const std::string& saida) {
        std::cout << saida;
        confirmaSaidaPadrao();
        for (std::optional<ArquivoDeSaida>* a : {&svg, &exportacao, &curva}) {
            if (a->has_value()) {
                (*a)->confirma();
            }
        }
    }

    static void confirmaSaidaPadrao() {
        errno = 0;
        std::cout.flush();
        if (!std::cout) {
            const int erro = errno;
            throw ErroEntrada("não foi possível escrever na saída padrão" +
                              (erro != 0 ? " (" + descreveErro(erro) + ")" : std::string()));
        }
    }
};

// A value in a message: a number as it is, anything else quoted.
std::string valor(const std::string& texto) {
    const bool numero = !texto.empty() && texto.size() <= 20 &&
                        texto.find_first_not_of("+-0123456789") == std::string::npos;
    return numero ? texto : cita(texto);
}

int64_t inteiro(const std::string& opcao, const std::string& texto, int64_t minimo,
                int64_t maximo) {
    errno = 0;
    char* fim = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fim, 10);
    if (texto.empty() || fim != texto.c_str() + texto.size() || errno != 0) {
        throw ErroEntrada(opcao + " " + valor(texto) + ": não é um número inteiro");
    }
    if (v < minimo) {
        throw ErroEntrada(opcao + " " + valor(texto) + ": deve ser ao menos " +
                          std::to_string(minimo));
    }
    if (v > maximo) {
        throw ErroEntrada(opcao + " " + valor(texto) + ": grande demais, o máximo é " +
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
                          " posições não cabe na memória desta máquina");
    }
    return m;
}

// One slot count or several, separated by commas ("1021,1024"), each
// checked as leTamanho does; a slot count given twice counts once. An
// empty one in a list is named with the whole list.
std::vector<int32_t> leTamanhos(const std::string& texto) {
    std::vector<int32_t> ms;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t virgula = texto.find(',', inicio);
        const std::string um = texto.substr(inicio, virgula - inicio);
        if (um.empty() && texto.find(',') != std::string::npos) {
            throw ErroEntrada("--tamanho " + cita(texto) +
                              ": um dos tamanhos está vazio (separe-os com uma vírgula só)");
        }
        const int32_t m = leTamanho(um);
        if (std::find(ms.begin(), ms.end(), m) == ms.end()) {
            ms.push_back(m);
        }
        if (virgula == std::string::npos) {
            return ms;
        }
        inicio = virgula + 1;
    }
}

// The format of the curve file, from its name: .json or .csv.
Formato formatoDaCurva(const std::string& caminho) {
    const auto termina = [&](const std::string& fim) {
        return caminho.size() >= fim.size() &&
               caminho.compare(caminho.size() - fim.size(), fim.size(), fim) == 0;
    };
    if (termina(".json")) {
        return Formato::json;
    }
    if (termina(".csv")) {
        return Formato::csv;
    }
    throw ErroEntrada("--curva " + cita(caminho) + ": o nome deve terminar em .csv ou .json");
}

char leSeparador(const std::string& texto) {
    if (texto == "auto") {
        return 0;
    }
    if (texto == "," || texto == ";") {
        return texto[0];
    }
    throw ErroEntrada("--separador " + cita(texto) + ": use auto, \",\" ou \";\"");
}

// The name that --csv takes for standard input, as the shell's tools do.
constexpr const char* entradaPadrao = "-";

// The records, read or generated; the file's warnings go to standard error,
// and the records to the export file when one was asked for.
std::vector<Registro> carrega(const Opcoes& op, Arquivos& arquivos) {
    if (!op.csv.empty() && !op.gerar.empty()) {
        throw ErroEntrada("use --csv ou --gerar, não os dois");
    }
    std::vector<Registro> registros;
    if (!op.csv.empty()) {
        std::vector<std::string> avisos;
        const char separador = leSeparador(op.separador);
        registros = op.csv == entradaPadrao ? leCsv(std::cin, "entrada padrão", separador, &avisos)
                                            : leCsv(op.csv, separador, &avisos);
        for (const std::string& a : avisos) {
            std::cerr << "tabelahash-analise: aviso: " << a << "\n";
        }
    } else if (op.gerar.empty()) {
        throw ErroEntrada("indique a entrada: --csv ARQUIVO ou --gerar N");
    } else {
        const int64_t n = inteiro("--gerar", op.gerar, 1, 50000000);
        const auto semente = static_cast<uint64_t>(inteiro("--semente", op.semente, 0, INT64_MAX));
        registros = geraRegistros(n, lePadrao(op.padrao), semente);
    }
    if (arquivos.exportacao) {
        arquivos.exportacao->escreve(csvDe(registros));
    }
    return registros;
}

Registro registroAlvo(const std::string& texto, Campo campo, const char* rotulo = "CHAVE") {
    Registro r;
    if (campo == Campo::nome) {
        if (texto.size() > 29) {
            throw ErroEntrada("a chave " + cita(texto) + " tem " + std::to_string(texto.size()) +
                              " bytes; o máximo é 29");
        }
        if (texto.find('\0') != std::string::npos) {
            throw ErroEntrada("a chave " + cita(texto) + " contém um byte nulo");
        }
        r.nome = texto;
        return r;
    }
    r.matricula = static_cast<int32_t>(inteiro(rotulo, texto, INT32_MIN, INT32_MAX));
    r.nome = "(rastreada)";
    return r;
}

Metodo umMetodo(const std::string& texto) {
    if (texto == "todos") {
        throw ErroEntrada("--metodo todos: este subcomando usa um método só");
    }
    return leMetodo(texto.empty() ? "divisao" : texto);
}

[[noreturn]] void recusa(const std::string& opcao, const std::string& caminho,
                         const std::string& motivo) {
    throw ErroEntrada(opcao + " " + mostraCaminho(caminho) + ": " + motivo);
}

// The outputs asked for must be files of their own: an empty path, two
// outputs on one file, an output on the roster being read or on the file
// that standard output goes to would lose one of them, and are refused
// before anything is written.
void confereCaminhos(const Opcoes& op,
                     const std::vector<std::pair<CLI::Option*, const std::string*>>& saidas) {
    std::vector<std::pair<std::string, std::string>> dadas; // option, path
    for (const auto& [opcao, caminho] : saidas) {
        if (opcao->count() == 0) {
            continue;
        }
        if (caminho->empty()) {
            throw ErroEntrada(opcao->get_name() +
                              " \"\": o caminho está vazio; indique um arquivo");
        }
        dadas.emplace_back(opcao->get_name(), *caminho);
    }
    const std::optional<Identidade> lido = op.csv.empty() ? std::nullopt
                                           : op.csv == entradaPadrao
                                               ? identidadeDoDescritor(STDIN_FILENO)
                                               : identidadeDe(op.csv, true);
    const std::optional<Identidade> padrao = identidadeDoDescritor(STDOUT_FILENO);
    std::vector<std::optional<Identidade>> vistas;
    for (const auto& dada : dadas) {
        const std::string& opcao = dada.first;
        const std::string& caminho = dada.second;
        const std::optional<Identidade> id = identidadeDe(caminho, false);
        if (id && id == lido) {
            recusa(opcao, caminho, "é o arquivo lido por --csv, que seria substituído");
        }
        if (id && id == padrao) {
            recusa(opcao, caminho, "é o arquivo para onde vai a saída padrão");
        }
        for (std::size_t k = 0; k < vistas.size(); k++) {
            if (id && id == vistas[k]) {
                recusa(opcao, caminho, "é o mesmo arquivo que " + dadas[k].first);
            }
        }
        vistas.push_back(id);
    }
}

int chaves(const Opcoes& op) {
    const Formato formato = leFormato(op.formato);
    const Campo campo = leCampo(op.chave);
    const std::vector<Metodo> metodos = leMetodos(op.metodo.empty() ? "todos" : op.metodo);
    const std::vector<int32_t> ms = leTamanhos(op.tamanho);
    Arquivos arquivos(op);
    const std::vector<Registro> registros = carrega(op, arquivos);
    std::vector<EstatisticaChaves> ests;
    for (const int32_t m : ms) {
        for (const Metodo metodo : metodos) {
            ests.push_back(estatisticaChaves(registros, metodo, campo, m));
        }
    }
    if (arquivos.svg) {
        arquivos.svg->escreve(svgChaves(ests, campo));
    }
    std::ostringstream saida;
    escreveChaves(saida, formato, ests, campo);
    arquivos.conclui(saida.str());
    return 0;
}

// The most turns of --remocoes: each makes a new record, and 10^7 of them
// take about the memory of the records --gerar may make.
constexpr int64_t maxRemocoes = 10000000;

// sondagens --remocoes: the steady state of removals and inserts in turn.
int remocoes(const Opcoes& op, Formato formato, Campo campo, Metodo metodo,
             const std::vector<int32_t>& ms, Formato formatoCurva) {
    const int64_t trocas = inteiro("--remocoes", op.remocoes, 1, maxRemocoes);
    Arquivos arquivos(op);
    const std::vector<Registro> registros = carrega(op, arquivos);
    const std::vector<EstatisticaRemocoes> ests =
        remocoesLadoALado(registros, metodo, campo, ms, trocas, pontosDaCurva);
    if (arquivos.svg) {
        arquivos.svg->escreve(svgRemocoes(ests, metodo, campo));
    }
    if (arquivos.curva) {
        std::ostringstream curva;
        escreveRemocoes(curva, formatoCurva, ests, metodo, campo);
        arquivos.curva->escreve(curva.str());
    }
    std::ostringstream saida;
    escreveRemocoes(saida, formato, ests, metodo, campo);
    arquivos.conclui(saida.str());
    return 0;
}

int sondagens(const Opcoes& op) {
    const Formato formato = leFormato(op.formato);
    const Campo campo = leCampo(op.chave);
    const Metodo metodo = umMetodo(op.metodo);
    const std::vector<int32_t> ms = leTamanhos(op.tamanho);
    const Formato formatoCurva = op.curva.empty() ? Formato::csv : formatoDaCurva(op.curva);
    if (!op.remocoes.empty()) {
        return remocoes(op, formato, campo, metodo, ms, formatoCurva);
    }
    Arquivos arquivos(op);
    const std::vector<Registro> registros = carrega(op, arquivos);
    const bool comCurva = !op.svg.empty() || !op.curva.empty();
    const std::vector<EstatisticaSondagem> ests =
        sondagensLadoALado(registros, metodo, campo, ms, comCurva ? pontosDaCurva : 0);
    if (arquivos.svg) {
        arquivos.svg->escreve(svgSondagens(ests, metodo, campo));
    }
    if (arquivos.curva) {
        std::ostringstream curva;
        escreveCurva(curva, formatoCurva, ests);
        arquivos.curva->escreve(curva.str());
    }
    std::ostringstream saida;
    escreveSondagens(saida, formato, ests, metodo, campo);
    arquivos.conclui(saida.str());
    return 0;
}

int rastreio(const Opcoes& op) {
    const Formato formato = leFormato(op.formato);
    const Campo campo = leCampo(op.chave);
    const Metodo metodo = umMetodo(op.metodo);
    const Sequencia sequencia = leSequencia(op.sondagem);
    const std::vector<int32_t> ms = leTamanhos(op.tamanho);
    if (ms.size() != 1) {
        throw ErroEntrada("--tamanho " + cita(op.tamanho) + ": o rastreio usa um tamanho só");
    }
    const int32_t m = ms.front();
    if (!op.svg.empty()) {
        throw ErroEntrada("--svg: o rastreio não tem figura; use-o com chaves ou sondagens");
    }
    const Registro alvo = registroAlvo(op.alvo, campo);
    std::vector<Registro> removidas;
    for (const std::string& k : op.remover) {
        removidas.push_back(registroAlvo(k, campo, "--remover"));
    }
    Arquivos arquivos(op);
    const std::vector<Registro> registros = carrega(op, arquivos);
    Colocacao tabela = coloca(registros, metodo, campo, sequencia, m);
    // Each removal walks as a search does, passing the tombstones of those
    // before it, and leaves a tombstone where it finds the key; with
    // chaining it takes the record out of its list.
    const bool encadeamento = sequencia == Sequencia::encadeamento;
    Lapides lapides;
    for (std::size_t k = 0; k < removidas.size(); k++) {
        const Rastreio remocao =
            rastreia(registros, tabela, removidas[k], metodo, campo, sequencia, m, true, &lapides);
        if (!remocao.sucesso) {
            throw ErroEntrada("--remover " + cita(op.remover[k]) +
                              ": a chave não está na tabela (" + remocao.desfecho + ")");
        }
        if (encadeamento) {
            tiraDaLista(tabela, remocao.passos.back().ocupante);
        } else {
            marcaLapide(registros, tabela, lapides, remocao.posicaoFinal);
        }
    }
    const Lapides* comLapides = removidas.empty() || encadeamento ? nullptr : &lapides;
    const Rastreio r =
        rastreia(registros, tabela, alvo, metodo, campo, sequencia, m, op.busca, comLapides);
    std::ostringstream saida;
    escreveRastreio(saida, formato, r, registros, metodo, campo, sequencia, m, op.busca, comLapides,
                    removidas.size());
    arquivos.conclui(saida.str());
    return 0;
}

// A practice exercise, the same questions the page asks for the same seed
// and choices; with respostas, its answer key.
int exercicios(const Opcoes& op, const std::string& tamanho, const std::string& quantos,
               bool respostas, bool lapides) {
    const Formato formato = leFormato(op.formato);
    if (formato == Formato::csv) {
        throw ErroEntrada("--formato csv: o exercício sai em texto ou json");
    }
    const auto semente = static_cast<uint64_t>(inteiro("--semente", op.semente, 0, INT64_MAX));
    const auto m = static_cast<int32_t>(inteiro("--tamanho", tamanho, 1, maiorTabelaExercicio));
    const auto n = static_cast<int32_t>(inteiro("--quantos", quantos, 1, maisPerguntas));
    const Exercicio e =
        geraExercicio(semente, m, umMetodo(op.metodo), leSequencia(op.sondagem), n, lapides);
    std::ostringstream saida;
    escreveExercicio(saida, formato, e, respostas);
    Arquivos(op).conclui(saida.str());
    return 0;
}

// The subcommands as a list in words: "chaves, sondagens, rastreio ou
// exercicios".
std::string listaDeSubcomandos(const CLI::App& app) {
    const std::vector<const CLI::App*> subs = app.get_subcommands({});
    std::string lista;
    for (std::size_t k = 0; k < subs.size(); k++) {
        lista += (k == 0 ? "" : k + 1 == subs.size() ? " ou " : ", ") + subs[k]->get_name();
    }
    return lista;
}

bool pareceOpcao(const std::string& arg) {
    char* fim = nullptr;
    (void)std::strtod(arg.c_str(), &fim); // a negative number is a value
    return arg.size() > 1 && arg[0] == '-' && *fim != '\0';
}

// The option of the command line that lacks its value: one of the
// subcommand's options that take a value, last on the line or followed by
// another option (which CLI11 may take as its value). Empty when none is.
std::string semValor(const CLI::App& sub, const std::vector<std::string>& args) {
    for (std::size_t k = 0; k < args.size(); k++) {
        const CLI::Option* o = sub.get_option_no_throw(args[k]);
        if (o != nullptr && o->get_expected_min() > 0 && !o->get_positional() &&
            (k + 1 == args.size() || pareceOpcao(args[k + 1]))) {
            return args[k];
        }
    }
    return "";
}

// CLI11's own messages are in English: each kind of its errors is said
// here in Portuguese, from the error's type and the parser's state, never
// from its text.
std::string mensagemDe(const CLI::ParseError& e, const CLI::App& app,
                       const std::vector<std::string>& args) {
    const std::string ajuda = " (veja --help)";
    const std::vector<std::string> sobras = app.remaining(true);
    const std::vector<CLI::App*> usados = app.get_subcommands();
    if (usados.empty()) {
        if (!sobras.empty() && pareceOpcao(sobras.front())) {
            return "opção desconhecida: " + cita(sobras.front()) + "; antes das opções, indique " +
                   "um subcomando: " + listaDeSubcomandos(app) + ajuda;
        }
        return (sobras.empty() ? std::string("indique um subcomando: ")
                               : "subcomando desconhecido: " + cita(sobras.front()) + "; use ") +
               listaDeSubcomandos(app) + ajuda;
    }
    const CLI::App& sub = *usados.front();
    const std::string opcao = semValor(sub, args);
    if (!opcao.empty()) {
        return opcao + ": falta o valor" + ajuda;
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && !sobras.empty()) {
        std::string lista;
        for (const std::string& a : sobras) {
            lista += (lista.empty() ? "" : " ") + a;
        }
        return (pareceOpcao(sobras.front()) ? "opção ou argumento desconhecido: "
                                            : "argumento a mais: ") +
               cita(lista) + ajuda;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        return "falta o valor de uma opção" + ajuda;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        for (const CLI::Option* o : sub.get_options()) {
            if (o->get_required() && o->count() == 0 && o->get_name() == "CHAVE") {
                return "indique a CHAVE a rastrear: uma matrícula, ou um nome com --chave nome";
            }
        }
        return "falta um argumento obrigatório" + ajuda;
    }
    return "linha de comando inválida" + ajuda;
}

// After a parse: an option that takes one value given more than once, and
// any option given an empty value or another option as its value, are
// refused; CLI11 would keep the last, an empty value would pass for no
// option at all, and "--tamanho --svg x" would take "--svg" for the size.
void confereValores(const CLI::App& app, const std::vector<std::string>& args) {
    std::vector<const CLI::App*> comandos = {&app};
    for (const CLI::App* c : app.get_subcommands()) {
        comandos.push_back(c);
    }
    for (const CLI::App* c : comandos) {
        const std::string opcao = semValor(*c, args);
        if (!opcao.empty()) {
            throw ErroEntrada(opcao + ": falta o valor (veja --help)");
        }
        for (const CLI::Option* o : c->get_options()) {
            if (o->get_expected_min() == 0 || o->get_positional()) {
                continue;
            }
            if (o->get_multi_option_policy() != CLI::MultiOptionPolicy::TakeAll && o->count() > 1) {
                throw ErroEntrada(o->get_name() +
                                  ": dada mais de uma vez; dê-a uma vez só (veja --help)");
            }
            for (const std::string& v : o->results()) {
                if (v.empty()) {
                    throw ErroEntrada(o->get_name() + " \"\": o valor está vazio (veja --help)");
                }
            }
        }
    }
}

// The help and messages in Portuguese (formatador.h); and an option given
// twice is refused after the parse (confereValores), by its count, rather
// than by CLI11's English message.
void emPortugues(CLI::App& app) {
    portugues(app);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// What the command line holds once parsed: the options' values, and which
// subcommand was asked for.
struct LinhaDeComando {
    Opcoes op;
    // The exercise: a small table of its own (11 slots, a prime, unless
    // told), five questions unless told.
    std::string tamanhoExercicio = "11";
    std::string quantos = "5";
    bool respostas = false;
    bool lapides = false;
    // The options that name a file to write, and their values, for
    // confereCaminhos.
    std::vector<std::pair<CLI::Option*, const std::string*>> saidas;
    CLI::App* chaves = nullptr;
    CLI::App* sondagens = nullptr;
    CLI::App* rastreio = nullptr;
    CLI::App* exercicios = nullptr;
};

// The input and the options every subcommand that reads records takes;
// rastreio takes one slot count, the others a list.
void declaraEntrada(CLI::App* a, LinhaDeComando& l, bool variosTamanhos) {
    Opcoes& op = l.op;
    a->add_option("--csv", op.csv,
                  "registros matrícula,nome,n1,n2,n3, um por linha (ou separados por ;), do "
                  "arquivo ou, com -, da entrada padrão; até " +
                      std::to_string(maiorTurma) + " registros de até " +
                      std::to_string(maiorRegistro >> 20U) + " MiB cada")
        ->type_name("ARQUIVO");
    a->add_option("--separador", op.separador,
                  "separador do CSV: auto, \",\" ou \";\" (padrão: auto, pela primeira linha)")
        ->type_name("SEP");
    a->add_option("--gerar", op.gerar, "gera N matrículas em vez de ler um arquivo")
        ->type_name("N");
    a->add_option("--padrao", op.padrao, "sequencial, aleatório ou passo:S (padrão: aleatório)")
        ->type_name("PADRÃO");
    a->add_option("--semente", op.semente, "semente do gerador (padrão: 1)")->type_name("S");
    l.saidas.emplace_back(a->add_option("--exportar", op.exportar,
                                        "grava os registros usados, lidos ou gerados, como CSV")
                              ->type_name("ARQUIVO"),
                          &op.exportar);
    if (variosTamanhos) {
        a->add_option("--tamanho", op.tamanho,
                      "número de posições M (padrão: 1024); vários, separados por vírgulas, "
                      "para compará-los lado a lado")
            ->type_name("M[,M...]");
    } else {
        a->add_option("--tamanho", op.tamanho, "número de posições M (padrão: 1024)")
            ->type_name("M");
    }
    a->add_option("--chave", op.chave, "campo que vira chave: matrícula ou nome")
        ->type_name("CAMPO");
    a->add_option("--formato", op.formato, "texto, csv ou json (padrão: texto)")
        ->type_name("FORMATO");
}

void declaraChaves(CLI::App* c, LinhaDeComando& l) {
    c->add_option("--metodo", l.op.metodo, "divisão, dobra, multiplicação ou todos (padrão: todos)")
        ->type_name("MÉTODO");
    l.saidas.emplace_back(c->add_option("--svg", l.op.svg, "histograma das posições, um por método")
                              ->type_name("ARQUIVO"),
                          &l.op.svg);
    c->footer("Exemplo:\n  tabelahash-analise chaves --csv turma.csv --tamanho 1024 "
              "--metodo todos --svg chaves.svg");
}

void declaraSondagens(CLI::App* c, LinhaDeComando& l) {
    c->add_option("--metodo", l.op.metodo,
                  "método da posição inicial: divisão, dobra ou multiplicação (padrão: divisão)")
        ->type_name("MÉTODO");
    l.saidas.emplace_back(
        c->add_option("--svg", l.op.svg, "sondagens medidas e teóricas conforme a tabela enche")
            ->type_name("ARQUIVO"),
        &l.op.svg);
    l.saidas.emplace_back(c->add_option("--curva", l.op.curva,
                                        "os pontos da figura (carga, medido e teoria por "
                                        "sequência), em CSV ou JSON conforme o nome termine em "
                                        ".csv ou .json")
                              ->type_name("ARQUIVO"),
                          &l.op.curva);
    c->add_option("--remocoes", l.op.remocoes,
                  "depois de inserir os registros, N trocas: remove o mais antigo e insere "
                  "um novo; a saída, --svg e --curva dão então as sondagens médias conforme "
                  "as trocas, com as lápides e numa tabela reconstruída")
        ->type_name("N");
    c->footer("Exemplos:\n  tabelahash-analise sondagens --gerar 50000 --tamanho 65536 "
              "--svg sondagens.svg\n  tabelahash-analise sondagens --gerar 900 "
              "--tamanho 1024 --remocoes 5000 --svg remocoes.svg");
}

void declaraRastreio(CLI::App* c, LinhaDeComando& l) {
    Opcoes& op = l.op;
    c->add_option("CHAVE", op.alvo, "a matrícula (ou o nome, com --chave nome)")
        ->required()
        ->type_name("");
    c->add_flag("--busca", op.busca, "rastreia uma busca em vez de uma inserção");
    c->add_option("--remover", op.remover,
                  "antes do rastreio, remove a chave (a primeira que a busca acha), deixando "
                  "uma lápide (no encadeamento, tirando-a da lista); pode vir mais de uma vez, "
                  "e as remoções seguem a ordem dada")
        ->type_name("CHAVE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    c->add_option("--metodo", op.metodo,
                  "método da posição inicial: divisão, dobra ou multiplicação (padrão: divisão)")
        ->type_name("MÉTODO");
    c->add_option("--sondagem", op.sondagem,
                  "linear, quadrática, duplo ou encadeamento (padrão: linear)")
        ->type_name("SEQUÊNCIA");
    // Refused with a clear message.
    l.saidas.emplace_back(c->add_option("--svg", op.svg)->group(""), &op.svg);
    c->footer("Exemplos:\n  tabelahash-analise rastreio 12352 --gerar 900 --tamanho 1024 "
              "--sondagem duplo --busca\n  tabelahash-analise rastreio 23 --csv turma.csv "
              "--tamanho 10 --remover 13 --busca");
}

void declaraExercicios(CLI::App* c, LinhaDeComando& l) {
    c->add_option("--semente", l.op.semente, "semente do exercício (padrão: 1)")->type_name("S");
    c->add_option("--tamanho", l.tamanhoExercicio, "posições M, de 1 a 64 (padrão: 11)")
        ->type_name("M");
    c->add_option("--metodo", l.op.metodo, "divisão, dobra ou multiplicação (padrão: divisão)")
        ->type_name("MÉTODO");
    c->add_option("--sondagem", l.op.sondagem,
                  "linear, quadrática, duplo ou encadeamento (padrão: linear)")
        ->type_name("SEQUÊNCIA");
    c->add_option("--quantos", l.quantos, "número de perguntas, de 1 a 30 (padrão: 5)")
        ->type_name("N");
    c->add_flag("--respostas", l.respostas, "inclui as respostas e as contas que as dão");
    c->add_flag("--lapides", l.lapides,
                "remove um terço dos registros antes das perguntas, deixando lápides "
                "pelo caminho das inserções e das buscas");
    c->add_option("--formato", l.op.formato, "texto ou json (padrão: texto)")->type_name("FORMATO");
    c->footer("Exemplo:\n  tabelahash-analise exercicios --semente 42 --tamanho 13 "
              "--sondagem quadratica --respostas");
}

// The version, and the licence as GNU tools state it.
constexpr const char* versao = "tabelahash-analise " TABELAHASH_VERSION_STRING "\n"
                               "Copyright (C) 2026 The TabelaHash developers\n"
                               "Licença MIT: <https://opensource.org/licenses/MIT>.\n"
                               "Este programa é software livre: você pode alterá-lo e "
                               "redistribuí-lo.\n"
                               "NÃO HÁ GARANTIA, na extensão máxima permitida em lei.";

void declara(CLI::App& app, LinhaDeComando& l) {
    emPortugues(app);
    app.set_version_flag("--version", versao, "mostra a versão e a licença e sai");
    app.require_subcommand(1);
    app.fallthrough();
    app.footer("Exemplos:\n"
               "  tabelahash-analise chaves --gerar 1000 --padrao aleatorio --semente 7\n"
               "  tabelahash-analise sondagens --csv turma.csv --tamanho 2048 --svg sondagens.svg\n"
               "  tabelahash-analise rastreio 12352 --csv turma.csv --sondagem quadratica");
    l.chaves = app.add_subcommand(
        "chaves", "como cada método espalha as chaves pelas posições (só posições iniciais)");
    l.sondagens = app.add_subcommand("sondagens",
                                     "quanto custa cada sequência de sondagem, e o encadeamento, "
                                     "ao inserir as chaves em ordem");
    l.rastreio = app.add_subcommand("rastreio", "mostra uma inserção (ou busca) passo a passo");
    l.exercicios = app.add_subcommand(
        "exercicios", "perguntas para praticar sobre uma tabela pequena, e as respostas");
    for (CLI::App* c : {l.chaves, l.sondagens, l.rastreio, l.exercicios}) {
        emPortugues(*c);
        c->group("Subcomandos");
        if (c != l.exercicios) {
            declaraEntrada(c, l, c != l.rastreio);
        }
    }
    declaraChaves(l.chaves, l);
    declaraSondagens(l.sondagens, l);
    declaraRastreio(l.rastreio, l);
    declaraExercicios(l.exercicios, l);
}

int executa(int argc, char** argv) {
    CLI::App app{"Mostra como os métodos de chave e as sequências de sondagem da TabelaHash "
                 "se comportam sobre um conjunto de matrículas ou nomes.",
                 "tabelahash-analise"};
    LinhaDeComando l;
    declara(app, l);
    // With nothing to do, the program says what it can do: the help, as for
    // --help, and status 0, since nothing was asked that failed.
    if (argc <= 1) {
        std::cout << app.help();
        return 0;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        throw ErroEntrada(mensagemDe(e, app, args));
    }
    confereCaminhos(l.op, l.saidas);
    confereValores(app, args);
    if (l.chaves->parsed()) {
        return chaves(l.op);
    }
    if (l.sondagens->parsed()) {
        return sondagens(l.op);
    }
    if (l.exercicios->parsed()) {
        return exercicios(l.op, l.tamanhoExercicio, l.quantos, l.respostas, l.lapides);
    }
    return rastreio(l.op);
}

} // namespace

int main(int argc, char** argv) {
    // A closed standard output (">&-") would be taken by the first file the
    // program opens, the temporary file of an output among them, and the
    // text would go into that file: refused before anything is opened. A
    // closed standard input or error is given /dev/null instead, so that no
    // file takes its place either (open gives the lowest free descriptor,
    // and the lower ones are open by then).
    const auto fechado = [](int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; };
    const bool semSaida = fechado(STDOUT_FILENO);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fechado(fd)) {
            (void)open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
    if (semSaida) {
        std::cerr << "tabelahash-analise: erro: a saída padrão está fechada; redirecione-a para "
                     "um arquivo ou para /dev/null\n";
        return statusErro;
    }
    try {
        const int status = executa(argc, argv);
        // The help, too, must have reached standard output.
        Arquivos::confirmaSaidaPadrao();
        return status;
    } catch (const ErroEntrada& e) {
        std::cerr << "tabelahash-analise: erro: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "tabelahash-analise: erro: memória insuficiente\n";
    } catch (const std::exception& e) {
        std::cerr << "tabelahash-analise: erro inesperado: " << mostraCaminho(e.what()) << "\n";
    } catch (...) {
        std::cerr << "tabelahash-analise: erro inesperado\n";
    }
    return statusErro;
}
