// SPDX-License-Identifier: MIT
// tabelahash-confere: checks a student's own implementation of the sixteen
// functions (and of the two removals, where the student's header declares
// them) against the library, case by case, and the whole class in one table.
// It runs code someone else wrote, and the compiler that reads it, only in
// child processes, isolated (see isolamento.cpp), never in its own.
//
// Exit status: 0 when every submission matches everywhere (where the
// library mends a fault of the formulas aside), 1 when some differ, do not
// build or cannot be read, 2 when the command is wrong (a bad option, an
// output on a submission's files) or the report cannot be written, after
// one line on standard error.
#include "confere.h"

#include "arquivo.h"
#include "formatador.h"
#include "identidade.h"
#include "texto.h"

#include <CLI/CLI.hpp>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace confere;

constexpr int statusDifere = 1;
constexpr int statusErro = 2;
// --casos: the random cases of each kind; more than this would only slow a
// class's check down.
constexpr long maxCasos = 100000;
// --tempo: seconds one call may go without an answer.
constexpr double maxTempo = 600;
// --pesos: more points than this for one function is a typing mistake.
constexpr double maxPontos = 1000;
// Submissions checked at once, at most: each holds up to two users of its
// own at a time (its build's and its run's), of the 512 a checker has.
constexpr size_t maxThreads = 128;
// Folders climbed from an output towards the root before giving up: far
// deeper than any path the system allows.
constexpr int maxNiveis = 4096;

const char* const descricao =
    "Confere a implementação de um aluno das dezesseis funções da TabelaHash com a\n"
    "biblioteca, caso a caso, e a turma inteira numa tabela. As duas remoções,\n"
    "removeHash e removeHash_EnderAberto, são conferidas quando o TabelaHash.h do\n"
    "aluno as declara (sem ele, quando o fonte as define); senão, nada se diz delas.\n"
    "\n"
    "ENTREGA é uma pasta ou um único fonte .c ou .cpp. De uma pasta compila todo\n"
    "fonte .c e .cpp (cada um com $CC ou $CXX; cc e c++ sem eles) com os seus\n"
    "cabeçalhos, o TabelaHash.h do aluno (sem ele vale o da biblioteca) e\n"
    "AddressSanitizer e UndefinedBehaviorSanitizer onde o compilador os tiver;\n"
    "o main() que o aluno tiver escrito é posto de lado (o relatório diz), e os\n"
    "outros arquivos, ignorados, são nomeados. Uma ENTREGA que não pode ser lida\n"
    "é relatada como tal, e as outras são conferidas.\n"
    "\n"
    "Roda código escrito por outra pessoa, e o compilador também, só em processos\n"
    "filhos isolados: um usuário só seu quando roda como root, um filtro seccomp,\n"
    "limites de tempo, memória, processos e arquivos, e todo processo que deixarem\n"
    "encerrado; dentro do bwrap (bubblewrap), onde ele funciona, sem rede, sem\n"
    "capacidades e com o sistema só para leitura. TABELAHASH_CONFERE_BWRAP=nao\n"
    "desliga o bwrap (ou dá o caminho de outro); o relatório diz o isolamento que\n"
    "se obteve de fato.\n";

const char* const rodape =
    "Status de saída: 0 quando toda entrega confere com a biblioteca em tudo (a não\n"
    "ser onde a biblioteca corrige uma falha das fórmulas), 1 quando alguma difere,\n"
    "não compila ou não pode ser lida, 2 quando o comando está errado.\n"
    "\n"
    "Exemplos:\n"
    "  tabelahash-confere turma/*/                   a turma inteira, em texto\n"
    "  tabelahash-confere turma/*/ --formato csv --saida turma.csv\n"
    "                                                uma linha por entrega\n"
    "  tabelahash-confere ana/TabelaHash.c --casos 1000 --semente 7\n"
    "                                                mais casos, outra semente\n"
    "  tabelahash-confere turma/*/ --formato junit --saida relatorio.xml\n"
    "                                                para um sistema de CI\n"
    "  tabelahash-confere entrega/ --formato gradescope --pesos pesos.csv\n"
    "                                                para o autograder do Gradescope";

const char* const versao = "tabelahash-confere " TABELAHASH_VERSION_STRING "\n"
                           "Copyright (c) 2026 The TabelaHash developers\n"
                           "Licença MIT: <https://opensource.org/licenses/MIT>.\n"
                           "Este programa é livre: pode alterá-lo e redistribuí-lo.\n"
                           "NÃO HÁ GARANTIA, até onde a lei o permitir.";

[[noreturn]] void erro(const std::string& mensagem) {
    std::cerr << "tabelahash-confere: " << analise::sanitizaUtf8(mensagem) << "\n"
              << "Use --help para ver as opções.\n";
    std::exit(statusErro);
}

long numero(const std::string& opcao, const std::string& texto, long minimo, long maximo) {
    size_t fim = 0;
    long v = 0;
    try {
        v = std::stol(texto, &fim);
    } catch (const std::exception&) {
        fim = 0;
    }
    if (texto.empty() || fim != texto.size() || v < minimo || v > maximo) {
        erro(opcao + " " + analise::cita(texto) + ": use um número inteiro de " +
             std::to_string(minimo) + " a " + std::to_string(maximo));
    }
    return v;
}

std::string pastaTemporaria() {
    const char* tmp = std::getenv("TMPDIR");
    std::string modelo =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabelahash-confere-XXXXXX";
    if (mkdtemp(modelo.data()) == nullptr) {
        throw std::runtime_error("não foi possível criar uma pasta temporária: " +
                                 analise::descreveErro(errno));
    }
    // A child run as a user of its own (see execucao.cpp) reaches its
    // program through it, and lists nothing in it.
    (void)chmod(modelo.c_str(), S_IRWXU | S_IXGRP | S_IXOTH);
    return modelo;
}

// bwrap from PATH, or TABELAHASH_CONFERE_BWRAP: a path, or "nao" for none.
std::string achaBwrap() {
    const char* v = std::getenv("TABELAHASH_CONFERE_BWRAP");
    if (v != nullptr && std::string(v) == "nao") {
        return "";
    }
    if (v != nullptr && *v != '\0') {
        return v;
    }
    const char* path = std::getenv("PATH");
    std::string p = path != nullptr ? path : "/usr/bin:/bin";
    size_t i = 0;
    while (i <= p.size()) {
        const size_t j = std::min(p.find(':', i), p.size());
        std::string c = p.substr(i, j - i) + "/bwrap";
        if (j > i && access(c.c_str(), X_OK) == 0) {
            return c;
        }
        i = j + 1;
    }
    return "";
}

// The command as given: options as text, checked after CLI11 has read
// them, with the checker's own messages.
struct Pedido {
    Opcoes opcoes;
    Formato formato = Formato::texto;
    std::string saida;
    bool saidaDada = false;
    std::string pesos;
    std::vector<std::string> caminhos;
};

// The folders and files a submission is made of: a report written over or
// among them could replace a student's work.
struct Protegidos {
    std::vector<analise::Identidade> pastas;
    std::vector<analise::Identidade> arquivos;
    std::vector<std::string> donos; // the submission of each file
};

Protegidos protegidos(const std::vector<Entrega>& entregas) {
    Protegidos p;
    for (const Entrega& e : entregas) {
        struct stat st {};
        if (stat(e.caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            p.pastas.push_back({st.st_dev, st.st_ino, ""});
        }
        for (const std::string& arquivo : {e.caminho, e.fonte, e.cabecalho}) {
            const auto id = arquivo.empty() ? std::nullopt : analise::identidadeDe(arquivo, true);
            if (id && id->nome.empty()) {
                p.arquivos.push_back(*id);
                p.donos.push_back(e.caminho);
            }
        }
    }
    return p;
}

// Refuses (exit status 2, nothing written) an empty --saida, one that is a
// file of a submission (by identity: through links and hard links too) or
// that lies in a submission's folder, at any depth.
void confereSaida(const Pedido& pedido, const std::vector<Entrega>& entregas) {
    const std::string& saida = pedido.saida;
    if (saida.empty()) {
        erro("--saida \"\": o caminho está vazio; indique um arquivo");
    }
    const Protegidos p = protegidos(entregas);
    const auto id = analise::identidadeDe(saida, false);
    if (id && !pedido.pesos.empty() && id == analise::identidadeDe(pedido.pesos, true)) {
        erro("--saida " + analise::mostraCaminho(saida) + ": é o arquivo lido por --pesos");
    }
    for (size_t k = 0; id && k < p.arquivos.size(); k++) {
        if (*id == p.arquivos[k]) {
            erro("--saida " + analise::mostraCaminho(saida) + ": é um arquivo da entrega " +
                 analise::mostraCaminho(p.donos[k]) + ", que seria substituído");
        }
    }
    // Up from the folder it goes in, by "..", as the file system links them.
    const size_t barra = saida.find_last_of('/');
    std::string pasta =
        barra == std::string::npos ? "." : (barra == 0 ? "/" : saida.substr(0, barra));
    struct stat st {};
    for (int nivel = 0; nivel < maxNiveis && stat(pasta.c_str(), &st) == 0; nivel++) {
        const analise::Identidade aqui{st.st_dev, st.st_ino, ""};
        if (std::find(p.pastas.begin(), p.pastas.end(), aqui) != p.pastas.end()) {
            erro("--saida " + analise::mostraCaminho(saida) +
                 ": fica dentro da pasta de uma entrega; escreva o relatório fora dela");
        }
        struct stat acima {};
        pasta += "/..";
        if (stat(pasta.c_str(), &acima) != 0 ||
            (acima.st_dev == st.st_dev && acima.st_ino == st.st_ino)) {
            break; // the root
        }
    }
}

// --pesos: "funcao,pontos" a line (a first line "funcao,pontos" is a
// header), a function of the header or "demonstracao", points a number from
// 0 on.
std::map<std::string, double> lePesos(const std::string& caminho) {
    std::ifstream in(caminho);
    if (!in) {
        erro("--pesos " + analise::mostraCaminho(caminho) + ": não foi possível abrir o arquivo");
    }
    std::map<std::string, double> pesos;
    std::string linha;
    for (int n = 1; std::getline(in, linha); n++) {
        if (!linha.empty() && linha.back() == '\r') {
            linha.pop_back();
        }
        const size_t virgula = linha.find(',');
        const std::string funcao = linha.substr(0, virgula);
        const std::string pontos = virgula == std::string::npos ? "" : linha.substr(virgula + 1);
        if (linha.empty() || (n == 1 && funcao == "funcao")) {
            continue;
        }
        const std::string onde =
            "--pesos " + analise::mostraCaminho(caminho) + ", linha " + std::to_string(n) + ": ";
        bool conhecida = funcao == "demonstracao";
        for (const Funcao f : ordemDoCabecalho) {
            conhecida = conhecida || funcao == nomeDe(f);
        }
        if (!conhecida) {
            erro(onde + analise::cita(funcao) + " não é uma função da TabelaHash nem demonstracao");
        }
        char* fim = nullptr;
        const double v = std::strtod(pontos.c_str(), &fim);
        if (pontos.empty() || *fim != '\0' || !(v >= 0 && v <= maxPontos)) {
            erro(onde + analise::cita(pontos) + ": use um número de pontos de 0 a 1000");
        }
        pesos[funcao] = v;
    }
    return pesos;
}

// CLI11's errors by their type: what was wrong, in Portuguese.
std::string mensagemDe(const CLI::ParseError& e) {
    const std::string texto = e.what();
    const size_t doisPontos = texto.find(": ");
    const std::string antes = doisPontos == std::string::npos ? "" : texto.substr(0, doisPontos);
    const std::string depois =
        doisPontos == std::string::npos ? texto : texto.substr(doisPontos + 2);
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        return "opção desconhecida " + analise::cita(depois);
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        return "nenhuma ENTREGA: dê uma pasta ou um fonte por entrega";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        return antes.rfind("--", 0) == 0 ? antes + " precisa de um valor, e um só"
                                         : "uma opção precisa de um valor";
    }
    return "linha de comando inválida";
}

Formato formatoDe(const std::string& f) {
    const std::pair<const char*, Formato> formatos[] = {{"texto", Formato::texto},
                                                        {"json", Formato::json},
                                                        {"csv", Formato::csv},
                                                        {"junit", Formato::junit},
                                                        {"gradescope", Formato::gradescope}};
    for (const auto& [nome, formato] : formatos) {
        if (f == nome) {
            return formato;
        }
    }
    erro("--formato " + analise::cita(f) + ": use texto, json, csv, junit ou gradescope");
}

Pedido lePedido(int argc, char** argv) {
    CLI::App app{descricao, "tabelahash-confere"};
    analise::portugues(app);
    app.set_version_flag("--version", versao, "mostra a versão e sai");
    app.footer(rodape);
    Pedido p;
    std::string formato = "texto";
    std::string tempo = "3";
    std::string casos = "100";
    std::string semente = "1";
    app.add_option("ENTREGA", p.caminhos, "pastas ou fontes, um por entrega")
        ->required()
        ->type_name("");
    app.add_option("--formato", formato,
                   "texto, json, csv, junit (um teste por\n"
                   "função) ou gradescope (results.json) (texto)")
        ->type_name("FORMATO");
    CLI::Option* saida = app.add_option("--saida", p.saida,
                                        "escreve o relatório em ARQUIVO, nunca\n"
                                        "sobre nem dentro de uma entrega")
                             ->type_name("ARQUIVO");
    app.add_option("--pesos", p.pesos,
                   "CSV funcao,pontos: os pontos de cada\n"
                   "função no formato gradescope (1 cada)")
        ->type_name("ARQUIVO");
    app.add_option("--tempo", tempo,
                   "segundos que uma chamada pode levar sem\n"
                   "responder (3); um lote, vinte vezes isso")
        ->type_name("S");
    app.add_option("--laboratorio", p.opcoes.laboratorio,
                   "endereço da página do laboratório, em que\n"
                   "abre a tabela de uma diferença (index.html)")
        ->type_name("ENDEREÇO");
    app.add_option("--casos", casos, "casos aleatórios por função (100)")->type_name("N");
    app.add_option("--semente", semente, "semente dos casos aleatórios (1)")->type_name("S");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::exit(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        std::exit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        erro(mensagemDe(e));
    }
    p.formato = formatoDe(formato);
    p.saidaDada = saida->count() > 0;
    char* fim = nullptr;
    const double t = std::strtod(tempo.c_str(), &fim);
    if (tempo.empty() || *fim != '\0' || !(t > 0 && t <= maxTempo)) {
        erro("--tempo " + analise::cita(tempo) + ": use segundos, mais que 0 e até 600");
    }
    p.opcoes.tempo = t;
    p.opcoes.casos = static_cast<int>(numero("--casos", casos, 0, maxCasos));
    p.opcoes.semente = static_cast<uint64_t>(numero("--semente", semente, 0, LONG_MAX));
    if (!p.pesos.empty()) {
        if (p.formato != Formato::gradescope) {
            erro("--pesos vale só com --formato gradescope");
        }
        p.opcoes.pesos = lePesos(p.pesos);
    }
    return p;
}

// Checks every submission, one a thread, each with a child at a time: as
// many threads as the cores this process may run on (taskset, a
// container's share). Throws the first failure of the checker itself.
std::vector<Resultado> verificaTurma(const std::vector<Entrega>& entregas, const Casos& casos,
                                     const Ambiente& ambiente, const std::string& base,
                                     const std::string& demo) {
    std::vector<Resultado> resultados(entregas.size());
    std::atomic<size_t> proxima{0};
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int permitidos = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    const unsigned nucleos = permitidos > 0 ? static_cast<unsigned>(permitidos)
                                            : std::max(1U, std::thread::hardware_concurrency());
    const size_t nThreads = std::min<size_t>({nucleos, entregas.size(), maxThreads});
    std::vector<std::string> erros(entregas.size());
    auto trabalha = [&] {
        for (size_t k = proxima++; k < entregas.size(); k = proxima++) {
            const std::string pasta = base + "/e" + std::to_string(k);
            try {
                std::filesystem::create_directories(pasta);
                resultados[k] = verifica(entregas[k], casos, ambiente, pasta, demo);
            } catch (const std::exception& e) {
                erros[k] = e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < nThreads; t++) {
        threads.emplace_back(trabalha);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::string& e : erros) {
        if (!e.empty()) {
            throw std::runtime_error(e);
        }
    }
    return resultados;
}

// The report to standard output or to --saida, whole or not at all.
void escreveRelatorio(const Pedido& pedido, const std::string& texto) {
    if (!pedido.saidaDada) {
        std::cout << texto << std::flush;
        if (!std::cout) {
            throw std::runtime_error("não foi possível escrever na saída padrão");
        }
    } else {
        analise::escreveArquivo(pedido.saida, texto, "--saida");
    }
}

// An interrupted run removes its temporary folder in up to this many
// tries, this far apart.
constexpr int tentativasDeRemover = 50;
constexpr int esperaRemoverMs = 20;
// The checker's temporary folder, for the end of an interrupted run.
std::mutex mutexBase;
std::string baseAtual;
// Set when a signal has come: the thread that took it ends the checker, and
// no other does meanwhile (a child refused as it ends is no error).
std::atomic<bool> interrompido{false};

[[noreturn]] void esperaOFim() {
    for (;;) {
        (void)pause();
    }
}

// SIGINT, SIGTERM and SIGHUP, blocked in every thread, are taken by one
// that ends every child and what it left, removes the temporary folder
// (the students' copies) and ends the checker as the signal would have.
void esperaInterrupcao(sigset_t sinais) {
    int sinal = 0;
    if (sigwait(&sinais, &sinal) != 0) {
        return;
    }
    interrompido = true;
    encerraTodos();
    {
        const std::lock_guard<std::mutex> trava(mutexBase);
        // A thread may still be making a folder there as it gives up.
        for (int vez = 0; vez < tentativasDeRemover && !baseAtual.empty(); vez++) {
            std::error_code ec;
            std::filesystem::remove_all(baseAtual, ec);
            if (!std::filesystem::exists(baseAtual, ec)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(esperaRemoverMs));
        }
    }
    std::cerr << "tabelahash-confere: interrompido\n";
    _exit(128 + sinal);
}

int confereTurma(int argc, char** argv, const sigset_t& interrupcoes) {
    const Pedido pedido = lePedido(argc, argv);
    std::vector<Entrega> entregas;
    try {
        for (const std::string& c : pedido.caminhos) {
            entregas.push_back(leEntrega(c));
        }
        if (pedido.saidaDada) {
            // The destination is checked before the long run, not after.
            confereSaida(pedido, entregas);
            analise::ArquivoDeSaida prova(pedido.saida, "--saida");
        }
    } catch (const std::exception& e) {
        erro(e.what());
    }

    // The library's demonstration, before any other thread exists: it forks
    // and runs it in the child, where a lock another thread held at the fork
    // would never be released. The signals blocked until then wait for the
    // thread that takes them.
    const std::string demo = saidaDaDemonstracao();
    std::thread(esperaInterrupcao, interrupcoes).detach();
    std::string base;
    try {
        base = pastaTemporaria();
    } catch (const std::exception& e) {
        erro(e.what());
    }
    {
        const std::lock_guard<std::mutex> trava(mutexBase);
        baseAtual = base;
    }
    Ambiente ambiente;
    ambiente.tempo = pedido.opcoes.tempo;
    ambiente.bwrap = achaBwrap();
    preparaAmbiente(ambiente, base);
    provaVazamentos(ambiente, base);
    const Casos casos = geraCasos(pedido.opcoes.casos, pedido.opcoes.semente);
    std::vector<Resultado> resultados;
    try {
        resultados = verificaTurma(entregas, casos, ambiente, base, demo);
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
        escreveRelatorio(pedido, relatorio(resultados, pedido.formato, pedido.opcoes));
    } catch (const std::exception& e) {
        if (interrompido) {
            esperaOFim();
        }
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
        std::cerr << "tabelahash-confere: " << analise::sanitizaUtf8(e.what()) << "\n";
        return statusErro;
    }
    const bool todas = std::all_of(resultados.begin(), resultados.end(),
                                   [](const Resultado& r) { return r.confere(); });
    return todas ? 0 : statusDifere;
}

} // namespace

int main(int argc, char** argv) {
    // A child that stops reading its input must not stop the checker.
    (void)signal(SIGPIPE, SIG_IGN);
    // Whatever a child leaves behind comes back here to be ended.
    tornaReaper();
    sigset_t interrupcoes;
    (void)sigemptyset(&interrupcoes);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        (void)sigaddset(&interrupcoes, s);
    }
    (void)pthread_sigmask(SIG_BLOCK, &interrupcoes, nullptr);
    int status = statusErro;
    try {
        status = confereTurma(argc, argv, interrupcoes);
    } catch (const std::exception& e) {
        if (!interrompido) {
            std::cerr << "tabelahash-confere: " << analise::sanitizaUtf8(e.what()) << "\n";
        }
    } catch (...) {
        std::cerr << "tabelahash-confere: erro inesperado\n";
    }
    if (interrompido) {
        esperaOFim();
    }
    return status;
}
