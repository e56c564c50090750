// SPDX-License-Identifier: MIT
// Finding a submission's files and building them with the driver and with
// the project's demonstration, by the system's C or C++ compiler.
#include "confere.h"

#include "texto.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace confere {

namespace fs = std::filesystem;

namespace {

// The compiler's lines shown for a submission that does not build.
constexpr size_t linhasDeErro = 6;
// Seconds a compiler may take on one file; a student's file takes one or two.
constexpr int tempoCompilacao = 120;
// The address space and the file size a compiler may use: a student's file
// needs a small part of either.
constexpr rlim_t memoriaCompilacao = rlim_t{4} << 30U;
constexpr rlim_t arquivoCompilacao = rlim_t{256} << 20U;
// How often a running compiler is looked at.
constexpr int esperaCompilacaoMs = 10;

std::string compiladorDe(Linguagem l) {
    const char* v = std::getenv(l == Linguagem::c ? "CC" : "CXX");
    if (v != nullptr && *v != '\0') {
        return v;
    }
    return l == Linguagem::c ? "cc" : "c++";
}

// Splits a CC or CXX value into words ("ccache gcc" is two).
std::vector<std::string> palavras(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> v;
    std::string w;
    while (in >> w) {
        v.push_back(w);
    }
    return v;
}

struct Saida {
    int status = -1;
    std::string texto;
};

// Runs a compiler command with the user's own environment (a compiler is
// trusted), its standard output and error together in a file.
Saida roda(const std::vector<std::string>& args, const std::string& log) {
    Saida s;
    // Everything the child needs is made before fork: a thread of the
    // checker may hold a lock that the child would wait for.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        s.texto = "error: " + log + ": " + analise::descreveErro(errno);
        return s;
    }
    const rlimit memoria{memoriaCompilacao, memoriaCompilacao};
    const rlimit arquivo{arquivoCompilacao, arquivoCompilacao};
    const pid_t pid = fork();
    if (pid < 0) {
        (void)close(fd);
        return s;
    }
    if (pid == 0) {
        (void)setpgid(0, 0); // the compiler and what it starts, killed together
        // Memory and output too: a file can make a compiler take all of both.
        (void)setrlimit(RLIMIT_AS, &memoria);
        (void)setrlimit(RLIMIT_FSIZE, &arquivo);
        (void)dup2(fd, 1);
        (void)dup2(fd, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    (void)close(fd);
    // A source can make a compiler run for ever (an include of /dev/zero, a
    // template that never ends): it has a time limit too.
    int status = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(tempoCompilacao);
    pid_t fim = 0;
    while ((fim = waitpid(pid, &status, WNOHANG)) == 0 || (fim < 0 && errno == EINTR)) {
        if (std::chrono::steady_clock::now() >= limite) {
            (void)kill(-pid, SIGKILL);
            (void)kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            s.texto = "error: a compilação passou de " + std::to_string(tempoCompilacao) +
                      " s e foi interrompida";
            return s;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(esperaCompilacaoMs));
    }
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    s.texto = o.str();
    return s;
}

void escreve(const std::string& caminho, const std::string& conteudo) {
    std::ofstream out(caminho, std::ios::binary);
    out << conteudo;
    if (!out) {
        throw std::runtime_error("não foi possível escrever " + caminho);
    }
}

// The sanitizer flags a compiler takes, found once by a trial build.
struct Sanitizadores {
    std::vector<std::string> flags;
    bool asan = false;
};
std::mutex mutexSanitizadores;
std::map<std::string, Sanitizadores> sanitizadores;

Sanitizadores sanitizadoresDe(const std::string& compilador, Linguagem l,
                              const std::string& pasta) {
    const std::lock_guard<std::mutex> trava(mutexSanitizadores);
    const auto it = sanitizadores.find(compilador);
    if (it != sanitizadores.end()) {
        return it->second;
    }
    const std::string fonte = pasta + (l == Linguagem::c ? "/prova.c" : "/prova.cpp");
    escreve(fonte, "int main(void) { return 0; }\n");
    Sanitizadores s;
    const std::vector<std::vector<std::string>> tentativas = {
        {"-fsanitize=address,undefined", "-fno-sanitize-recover=all"},
        {"-fsanitize=address"},
        {"-fsanitize=undefined", "-fno-sanitize-recover=all"},
        {}};
    for (const auto& flags : tentativas) {
        std::vector<std::string> args = palavras(compilador);
        args.insert(args.end(), flags.begin(), flags.end());
        args.insert(args.end(), {fonte, "-o", pasta + "/prova"});
        if (roda(args, pasta + "/prova.log").status == 0) {
            s.flags = flags;
            s.asan = !flags.empty() && flags[0].find("address") != std::string::npos;
            break;
        }
    }
    sanitizadores[compilador] = s;
    return s;
}

// The compiler's first error lines: from the first that says "error" on,
// with the build folder's path taken out of them.
std::vector<std::string> primeirosErros(const std::string& texto, const std::string& pasta) {
    std::vector<std::string> linhas;
    std::istringstream in(texto);
    std::string linha;
    bool achou = false;
    while (std::getline(in, linha) && linhas.size() < linhasDeErro) {
        achou = achou || linha.find("error") != std::string::npos ||
                linha.find("erro") != std::string::npos;
        if (!achou) {
            continue;
        }
        for (size_t p = linha.find(pasta + "/"); p != std::string::npos;
             p = linha.find(pasta + "/")) {
            linha.erase(p, pasta.size() + 1);
        }
        linhas.push_back(analise::sanitizaUtf8(linha));
    }
    if (linhas.empty()) {
        // No line says "error": the first lines that say anything.
        std::istringstream resto(texto);
        while (std::getline(resto, linha) && linhas.size() < linhasDeErro) {
            if (linha.find_first_not_of(" \t\r") != std::string::npos) {
                linhas.push_back(analise::sanitizaUtf8(linha));
            }
        }
    }
    return linhas;
}

// A file that builds only where the header declares the function with the
// library's signature: its address taken as the library's type (an error
// where nothing declares the name; in C++ where no overload has that type),
// then in C a declaration after the header's, which a conflicting one makes
// an error. With PROVA_LIGA it is a program, linked with the submission's
// code: it links only where that code defines the function.
std::string provaDeclaracao(const char* funcao) {
    const std::string f = funcao;
    return "#include \"TabelaHash.h\"\nint32_t (*const prova)(Hash*, int32_t) = " + f +
           ";\n#ifndef __cplusplus\nint32_t " + f +
           "(Hash* ha, int32_t matricula);\n#endif\n"
           "int32_t (*provaDe(void))(Hash*, int32_t) { return prova; }\n"
           "#ifdef PROVA_LIGA\nint main(void) { return provaDe() == 0; }\n#endif\n";
}

} // namespace

Entrega leEntrega(const std::string& caminho) {
    Entrega e;
    e.caminho = caminho;
    std::error_code erro;
    const fs::path p = fs::absolute(caminho, erro);
    const fs::file_status st = fs::status(p, erro);
    if (erro || !fs::exists(st)) {
        throw std::runtime_error(analise::mostraCaminho(caminho) + ": não existe");
    }
    if (access(p.c_str(), R_OK) != 0) {
        throw std::runtime_error(analise::mostraCaminho(caminho) + ": sem permissão de leitura");
    }
    fs::path pasta = p;
    if (fs::is_directory(st)) {
        const bool c = fs::is_regular_file(p / "TabelaHash.c", erro);
        const bool cpp = fs::is_regular_file(p / "TabelaHash.cpp", erro);
        if (c && cpp) {
            e.recusa = "tem dois fontes, TabelaHash.c e TabelaHash.cpp: deixe um só";
            return e;
        }
        if (!c && !cpp) {
            e.recusa = "não tem TabelaHash.c nem TabelaHash.cpp";
            return e;
        }
        e.fonte = (p / (c ? "TabelaHash.c" : "TabelaHash.cpp")).string();
        e.linguagem = c ? Linguagem::c : Linguagem::cpp;
    } else if (fs::is_regular_file(st)) {
        const std::string ext = p.extension().string();
        if (ext != ".c" && ext != ".cpp") {
            e.recusa = "não é um fonte .c ou .cpp nem uma pasta";
            return e;
        }
        e.fonte = p.string();
        e.linguagem = ext == ".c" ? Linguagem::c : Linguagem::cpp;
        pasta = p.parent_path();
    } else {
        e.recusa = "não é um arquivo nem uma pasta";
        return e;
    }
    if (fs::is_regular_file(pasta / "TabelaHash.h", erro)) {
        e.cabecalho = (pasta / "TabelaHash.h").string();
    }
    return e;
}

Compilado compila(const Entrega& e, const std::string& pasta) {
    Compilado r;
    const std::string compilador = compiladorDe(e.linguagem);
    const Sanitizadores san = sanitizadoresDe(compilador, e.linguagem, pasta);
    r.asan = san.asan;
    const bool c = e.linguagem == Linguagem::c;
    const std::string ext = c ? ".c" : ".cpp";

    // The header the code was written against: the student's, or the
    // project's in a folder of its own.
    std::string inclui;
    if (!e.cabecalho.empty()) {
        inclui = fs::path(e.cabecalho).parent_path().string();
    } else {
        inclui = pasta + "/cabecalho";
        fs::create_directories(inclui);
        escreve(inclui + "/TabelaHash.h", textoCabecalho);
    }
    escreve(pasta + "/piloto" + ext, textoPiloto);

    std::vector<std::string> base = palavras(compilador);
    base.insert(base.end(), {"-g", "-O1", "-fno-omit-frame-pointer"});
    base.insert(base.end(), san.flags.begin(), san.flags.end());
    r.compilador = compilador;
    for (const std::string& f : san.flags) {
        r.compilador += " " + f;
    }

    auto passo = [&](std::vector<std::string> extra, const std::string& log) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const Saida s = roda(args, pasta + "/" + log);
        if (s.status != 0) {
            r.erros = primeirosErros(s.texto, pasta);
            if (r.erros.empty()) {
                r.erros.push_back("o compilador terminou com status " + std::to_string(s.status) +
                                  " sem mensagem (" + log + ")");
            }
            return false;
        }
        return true;
    };
    if (!passo({"-I", inclui, "-c", e.fonte, "-o", pasta + "/aluno.o"}, "aluno.log")) {
        return r;
    }
    // The removals: each checked when the student's header declares it, the
    // driver built to call it. A submission without a header of its own
    // gets the library's, which declares both: there a removal is checked
    // when the code defines it, so that one written before the removals
    // existed still builds.
    std::vector<std::string> piloto = {"-I", inclui};
    const char* const remocoes[] = {"removeHash", "removeHash_EnderAberto"};
    const char* const macros[] = {"-DPILOTO_REMOVE_CASA", "-DPILOTO_REMOVE_ABERTO"};
    for (size_t k = 0; k < 2; k++) {
        std::string prova = pasta + "/prova-";
        prova.append(remocoes[k]).append(ext);
        escreve(prova, provaDeclaracao(remocoes[k]));
        std::vector<std::string> args = palavras(compilador);
        if (e.cabecalho.empty()) {
            args = base;
            args.insert(args.end(), {"-DPROVA_LIGA", "-I", inclui, prova, pasta + "/aluno.o", "-o",
                                     prova + ".bin", "-lm"});
        } else {
            args.insert(args.end(), {"-I", inclui, "-c", prova, "-o", prova + ".o"});
        }
        r.remocoes[k] = roda(args, prova + ".log").status == 0;
        if (r.remocoes[k]) {
            piloto.emplace_back(macros[k]);
        }
    }
    piloto.insert(piloto.end(), {"-c", pasta + "/piloto" + ext, "-o", pasta + "/piloto.o"});
    if (!passo(piloto, "piloto.log") ||
        !passo({pasta + "/piloto.o", pasta + "/aluno.o", "-o", pasta + "/piloto", "-lm"},
               "ligacao.log")) {
        return r;
    }
    r.compila = true;
    r.piloto = pasta + "/piloto";

    // The demonstration: the project's main.cpp, C++, on the student's
    // functions. A C header without extern "C" is wrapped in one.
    const std::string demo = pasta + "/demo";
    fs::create_directories(demo);
    escreve(demo + "/main.cpp", textoDemo);
    const std::string cabecalho = inclui + "/TabelaHash.h";
    if (c) {
        escreve(demo + "/TabelaHash.h", "extern \"C\" {\n#include \"" + cabecalho + "\"\n}\n");
    } else {
        escreve(demo + "/TabelaHash.h", "#include \"" + cabecalho + "\"\n");
    }
    base = palavras(compiladorDe(Linguagem::cpp));
    base.insert(base.end(), {"-g", "-O1", "-fno-omit-frame-pointer"});
    const Sanitizadores sanCpp =
        sanitizadoresDe(compiladorDe(Linguagem::cpp), Linguagem::cpp, pasta);
    base.insert(base.end(), sanCpp.flags.begin(), sanCpp.flags.end());
    const std::vector<std::string> errosDoAluno = r.erros;
    if (passo({"-I", demo, "-I", inclui, "-c", demo + "/main.cpp", "-o", demo + "/main.o"},
              "demo.log") &&
        passo({demo + "/main.o", pasta + "/aluno.o", "-o", demo + "/demo", "-lm"},
              "demo-ligacao.log")) {
        r.demo = demo + "/demo";
    } else {
        r.erroDemo = r.erros.empty() ? "não foi possível construir" : r.erros.front();
        r.erros = errosDoAluno;
    }
    return r;
}

void provaVazamentos(Ambiente& ambiente, const std::string& base) {
    ambiente.vazamentos = false;
    const std::string pasta = base + "/prova-vazamento";
    fs::create_directories(pasta);
    const std::string fonte = pasta + "/vaza.c";
    // Exit status 3 when the leak is seen, 4 when it is not.
    // The pointers to the lost blocks live only in an array that is freed,
    // as a leaking liberaHash leaves them.
    escreve(fonte, "#include <stdlib.h>\n#include <sanitizer/lsan_interface.h>\n"
                   "static void **lista;\n"
                   "static void guarda(int i) { lista[i] = malloc(48); }\n"
                   "int main(void) {\n  int i;\n  lista = (void **)malloc(8 * sizeof *lista);\n"
                   "  for (i = 0; i < 8; i++) guarda(i);\n  free(lista);\n"
                   "  return __lsan_do_recoverable_leak_check() ? 3 : 4;\n}\n");
    std::vector<std::string> args = palavras(compiladorDe(Linguagem::c));
    args.insert(args.end(), {"-fsanitize=address", fonte, "-o", pasta + "/vaza"});
    if (roda(args, pasta + "/vaza.log").status == 0) {
        Ambiente prova = ambiente;
        prova.vazamentos = true;
        const Execucao e = executa(pasta + "/vaza", "", prova, true, base);
        ambiente.vazamentos = e.status == 3;
    }
    if (!ambiente.vazamentos) {
        ambiente.descricao += "; vazamentos não verificados (LeakSanitizer não funciona aqui)";
    }
}

} // namespace confere
