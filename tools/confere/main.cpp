// SPDX-License-Identifier: MIT
// tabelahash-confere: checks a student's own implementation of the sixteen
// functions (and of the two removals, where the student's header declares
// them) against the library, case by case, and the whole class in one table.
// It runs code someone else wrote: only in child processes, isolated (see
// execucao.cpp), never in its own.
//
// Exit status: 0 when every submission matches everywhere (where the
// library mends a fault of the formulas aside), 1 when some differ or do not
// build, 2 when the command is wrong (bad option, unreadable path) or the
// report cannot be written, after one line on standard error.
#include "confere.h"

#include "arquivo.h"
#include "identidade.h"
#include "texto.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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
// Submissions checked at once, at most: each holds up to two users of its
// own at a time (its build's and its run's), of the 512 a checker has.
constexpr size_t maxThreads = 128;
// Folders climbed from an output towards the root before giving up: far
// deeper than any path the system allows.
constexpr int maxNiveis = 4096;

const char* const ajuda =
    "Uso: tabelahash-confere ENTREGA... [OPÇÕES]\n"
    "\n"
    "Confere a implementação de um aluno das dezesseis funções da TabelaHash com a\n"
    "biblioteca, caso a caso, e a turma inteira numa tabela. As duas remoções,\n"
    "removeHash e removeHash_EnderAberto, são conferidas quando o TabelaHash.h do\n"
    "aluno as declara (sem ele, quando o fonte as define); senão, nada se diz delas.\n"
    "\n"
    "Roda código escrito por outra pessoa: só em processos filhos, com limites de\n"
    "tempo de CPU, memória e tamanho de arquivo, numa pasta vazia e com ambiente\n"
    "limpo; dentro do bwrap (bubblewrap), sem rede e com o sistema só para\n"
    "leitura, quando ele funciona nesta máquina. O relatório diz qual isolamento\n"
    "foi usado.\n"
    "\n"
    "ENTREGA é uma pasta com TabelaHash.c ou TabelaHash.cpp (e em geral o\n"
    "TabelaHash.h do aluno; sem ele vale o da biblioteca) ou um único fonte .c ou\n"
    ".cpp. Compila com $CC ou $CXX (cc e c++ sem eles), com AddressSanitizer e\n"
    "UndefinedBehaviorSanitizer onde o compilador os tiver.\n"
    "\n"
    "Opções:\n"
    "  --formato texto|json|csv  formato do relatório (texto)\n"
    "  --saida ARQUIVO           escreve o relatório em ARQUIVO, não na saída padrão\n"
    "  --tempo S                 segundos que uma chamada pode levar sem responder\n"
    "                            (3); um lote de casos, vinte vezes isso\n"
    "  --casos N                 casos aleatórios por função (100)\n"
    "  --semente S               semente dos casos aleatórios (1)\n"
    "  -h, --help                mostra esta ajuda e sai\n"
    "  --version                 mostra a versão e sai\n"
    "\n"
    "Status de saída: 0 quando toda entrega confere com a biblioteca em tudo (a não\n"
    "ser onde a biblioteca corrige uma falha das fórmulas), 1 quando alguma difere\n"
    "ou não compila, 2 quando o comando está errado.\n"
    "\n"
    "Exemplos:\n"
    "  tabelahash-confere turma/*/\n"
    "  tabelahash-confere turma/*/ --formato csv --saida turma.csv\n"
    "  tabelahash-confere ana/TabelaHash.c --casos 1000 --semente 7\n";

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
void confereSaida(const std::string& saida, const std::vector<Entrega>& entregas) {
    if (saida.empty()) {
        erro("--saida \"\": o caminho está vazio; indique um arquivo");
    }
    const Protegidos p = protegidos(entregas);
    const auto id = analise::identidadeDe(saida, false);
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

} // namespace

int main(int argc, char** argv) {
    // A child that stops reading its input must not stop the checker.
    (void)signal(SIGPIPE, SIG_IGN);
    // Whatever a child leaves behind comes back here to be ended.
    tornaReaper();
    Opcoes opcoes;
    Formato formato = Formato::texto;
    std::string saida;
    bool saidaDada = false;
    std::vector<std::string> caminhos;
    for (int k = 1; k < argc; k++) {
        const std::string a = argv[k];
        auto valor = [&]() -> std::string {
            if (k + 1 >= argc) {
                erro(a + " precisa de um valor");
            }
            return argv[++k];
        };
        if (a == "-h" || a == "--help") {
            std::cout << ajuda;
            return 0;
        }
        if (a == "--version") {
            std::cout << "tabelahash-confere " TABELAHASH_VERSION_STRING "\n";
            return 0;
        }
        if (a == "--formato") {
            const std::string f = valor();
            if (f == "texto") {
                formato = Formato::texto;
            } else if (f == "json") {
                formato = Formato::json;
            } else if (f == "csv") {
                formato = Formato::csv;
            } else {
                erro("--formato " + analise::cita(f) + ": use texto, json ou csv");
            }
        } else if (a == "--saida") {
            saida = valor();
            saidaDada = true;
        } else if (a == "--tempo") {
            const std::string t = valor();
            char* fim = nullptr;
            const double v = std::strtod(t.c_str(), &fim);
            if (t.empty() || *fim != '\0' || !(v > 0 && v <= maxTempo)) {
                erro("--tempo " + analise::cita(t) + ": use segundos, mais que 0 e até 600");
            }
            opcoes.tempo = v;
        } else if (a == "--casos") {
            opcoes.casos = static_cast<int>(numero(a, valor(), 0, maxCasos));
        } else if (a == "--semente") {
            opcoes.semente = static_cast<uint64_t>(numero(a, valor(), 0, LONG_MAX));
        } else if (a.size() > 1 && a[0] == '-') {
            erro("opção desconhecida " + analise::cita(a));
        } else {
            caminhos.push_back(a);
        }
    }
    if (caminhos.empty()) {
        erro("nenhuma ENTREGA: dê uma pasta ou um fonte por entrega");
    }
    std::vector<Entrega> entregas;
    try {
        for (const std::string& c : caminhos) {
            entregas.push_back(leEntrega(c));
        }
        if (saidaDada) {
            // The destination is checked before the long run, not after.
            confereSaida(saida, entregas);
            analise::ArquivoDeSaida prova(saida, "--saida");
        }
    } catch (const std::exception& e) {
        erro(e.what());
    }

    // The library's demonstration, before any thread exists (it forks).
    const std::string demo = saidaDaDemonstracao();
    std::string base;
    try {
        base = pastaTemporaria();
    } catch (const std::exception& e) {
        erro(e.what());
    }
    Ambiente ambiente;
    ambiente.tempo = opcoes.tempo;
    ambiente.bwrap = achaBwrap();
    preparaAmbiente(ambiente, base);
    provaVazamentos(ambiente, base);
    const Casos casos = geraCasos(opcoes.casos, opcoes.semente);

    // One submission a thread, each with a child at a time: at most the
    // number of cores.
    std::vector<Resultado> resultados(entregas.size());
    std::atomic<size_t> proxima{0};
    // The cores this process may run on (taskset, a container's share).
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
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    for (const std::string& e : erros) {
        if (!e.empty()) {
            std::cerr << "tabelahash-confere: " << analise::sanitizaUtf8(e) << "\n";
            return statusErro;
        }
    }

    const std::string texto = relatorio(resultados, formato, opcoes);
    try {
        if (!saidaDada) {
            std::cout << texto << std::flush;
            if (!std::cout) {
                throw std::runtime_error("não foi possível escrever na saída padrão");
            }
        } else {
            analise::escreveArquivo(saida, texto, "--saida");
        }
    } catch (const std::exception& e) {
        std::cerr << "tabelahash-confere: " << analise::sanitizaUtf8(e.what()) << "\n";
        return statusErro;
    }
    const bool todas = std::all_of(resultados.begin(), resultados.end(),
                                   [](const Resultado& r) { return r.confere(); });
    return todas ? 0 : statusDifere;
}
