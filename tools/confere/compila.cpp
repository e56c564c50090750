// SPDX-License-Identifier: MIT
// Finding a submission's files and building them with the driver and with
// the project's demonstration, by the system's C or C++ compiler.
#include "confere.h"

#include "texto.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace confere {

namespace fs = std::filesystem;

namespace {

// The compiler's lines shown for a submission that does not build, and the
// characters shown of each (a binary file makes lines of any length).
constexpr size_t linhasDeErro = 6;
constexpr size_t maxLinhaCitada = 300;
// Seconds of CPU and of wall-clock time a compiler may take on one file,
// and the address space, file size and open files it may use: a student's
// file takes a second or two, some tens of MiB, a few files.
constexpr int tempoCompilacao = 30;
constexpr uint64_t memoriaCompilacao = uint64_t{2} << 30U;
constexpr uint64_t arquivoCompilacao = uint64_t{64} << 20U;
constexpr uint64_t abertosCompilacao = 256;
// The name a student's own main() takes, so that the driver's is the
// program's.
constexpr const char* mainDoAluno = "tabelahash_main_do_aluno";
// How often a running compiler is looked at.
constexpr int esperaCompilacaoMs = 10;
// What is copied of a submission's folder: its sources and headers, of at
// most this size each, this many in all.
constexpr uintmax_t maxTamanhoCopiado = uintmax_t{1} << 20U;
constexpr size_t maxArquivosCopiados = 64;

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

// A command's absolute path, found in PATH as a shell would; empty if none.
std::string noPath(const std::string& comando) {
    if (comando.find('/') != std::string::npos) {
        return fs::absolute(comando).string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream in(path != nullptr ? path : "/usr/bin:/bin");
    std::string pasta;
    while (std::getline(in, pasta, ':')) {
        const std::string c = (pasta.empty() ? "." : pasta) + "/" + comando;
        if (access(c.c_str(), X_OK) == 0) {
            return fs::absolute(c).string();
        }
    }
    return "";
}

struct Saida {
    int status = -1;
    std::string texto;
};

// One build: every step runs as the same user (where root gives it one), so
// that each writes where the last did, and sees only the build folder.
struct Construcao {
    const Ambiente& ambiente;
    std::string pasta;
    uint32_t usuario = 0;
    Construcao(const Ambiente& a, std::string p) : ambiente(a), pasta(std::move(p)) {
        if (ambiente.usuarioProprio) {
            usuario = novoUsuario();
        }
    }
    ~Construcao() {
        if (ambiente.usuarioProprio) {
            liberaUsuario(usuario);
        }
    }
    Construcao(const Construcao&) = delete;
    Construcao& operator=(const Construcao&) = delete;
    // The folders of the build, the user's to write in.
    void entrega(const std::string& subpasta) const {
        if (ambiente.usuarioProprio) {
            (void)chown(subpasta.c_str(), usuario, usuario);
        }
    }
};

// Runs a compiler command isolated as a student's program is (its user, the
// seccomp filter, bwrap where it works), bounded in time and memory, with
// the build folder as the only one it may write and, inside bwrap, the only
// one it sees beside the system's; its output and errors together in log.
Saida roda(const Construcao& k, std::vector<std::string> args, const std::string& log) {
    Saida s;
    const std::string programa = noPath(args[0]);
    if (programa.empty()) {
        s.texto = "error: " + args[0] + ": compilador não encontrado";
        return s;
    }
    args[0] = programa;
    const Ambiente& a = k.ambiente;
    const std::string pastaDoCompilador = fs::path(programa).parent_path().string();
    Lancamento l;
    l.trocaUsuario = a.usuarioProprio;
    l.usuario = k.usuario;
    l.seccomp = a.seccomp;
    l.bwrap = !a.bwrap.empty();
    if (l.bwrap) {
        l.argv = bwrapDoSistema(a);
        // A compiler installed outside the system's folders: its prefix too.
        const fs::path prefixo = fs::path(programa).parent_path().parent_path();
        if (programa.rfind("/usr/", 0) != 0 && programa.rfind("/bin/", 0) != 0) {
            l.argv.insert(l.argv.end(), {"--ro-bind", prefixo.string(), prefixo.string()});
        }
        l.argv.insert(l.argv.end(),
                      {"--bind", k.pasta, k.pasta, "--remount-ro", "/", "--chdir", k.pasta});
    } else {
        l.pasta = k.pasta;
    }
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    l.env = {"PATH=" + pastaDoCompilador + ":/usr/bin:/bin", "LC_ALL=C", "HOME=" + k.pasta,
             "TMPDIR=" + k.pasta};
    l.limites =
        limitesDe(a, tempoCompilacao, memoriaCompilacao, arquivoCompilacao, abertosCompilacao);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nada = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || nada < 0) {
        s.texto = "error: " + log + ": " + analise::descreveErro(errno);
        if (fd >= 0) {
            (void)close(fd);
        }
        if (nada >= 0) {
            (void)close(nada);
        }
        return s;
    }
    l.entrada = nada;
    l.saida = fd;
    l.erro = fd;
    int pid = -1;
    try {
        pid = lanca(l);
    } catch (const std::exception& e) {
        (void)close(fd);
        (void)close(nada);
        s.texto = std::string("error: ") + e.what();
        return s;
    }
    (void)close(fd);
    (void)close(nada);
    // A source can make a compiler run for ever (an include of /dev/zero, a
    // template that never ends): it has a time limit too.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(tempoCompilacao);
    bool esgotado = false;
    while (!terminou(pid)) {
        if (std::chrono::steady_clock::now() >= limite) {
            esgotado = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(esperaCompilacaoMs));
    }
    const int status = encerra(pid, l);
    if (esgotado || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
        s.texto = "error: a compilação passou de " + std::to_string(tempoCompilacao) +
                  " s e foi interrompida";
        return s;
    }
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    s.texto = o.str();
    if (WIFSIGNALED(status) && s.texto.empty()) {
        s.texto = "error: o compilador parou com o sinal " + std::to_string(WTERMSIG(status)) +
                  " (limite de memória de " + std::to_string(memoriaCompilacao >> 30U) + " GiB?)";
    }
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

Sanitizadores sanitizadoresDe(const Construcao& k, const std::string& compilador, Linguagem l) {
    const std::string& pasta = k.pasta;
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
        if (roda(k, args, pasta + "/prova.log").status == 0) {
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
        // The linker's lines that say why come before its "error".
        achou = achou || linha.find("error") != std::string::npos ||
                linha.find("erro") != std::string::npos ||
                linha.find("undefined reference") != std::string::npos ||
                linha.find("multiple definition") != std::string::npos;
        if (!achou) {
            continue;
        }
        for (const std::string& prefixo : {pasta + "/entrega/", pasta + "/"}) {
            for (size_t p = linha.find(prefixo); p != std::string::npos; p = linha.find(prefixo)) {
                linha.erase(p, prefixo.size());
            }
        }
        linhas.push_back(linhaLimpa(linha, maxLinhaCitada));
    }
    if (linhas.empty()) {
        // No line says "error": the first lines that say anything.
        std::istringstream resto(texto);
        while (std::getline(resto, linha) && linhas.size() < linhasDeErro) {
            if (linha.find_first_not_of(" \t\r") != std::string::npos) {
                linhas.push_back(linhaLimpa(linha, maxLinhaCitada));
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

// Whether a source defines a main() of its own: a definition at the start
// of a line, as people write one.
bool temMain(const std::string& texto) {
    static const std::regex definicao(R"((^|\n)\s*(int|void)?\s*main\s*\([^;]*\)\s*(\{|\n|$))");
    return std::regex_search(texto, definicao);
}

// The submission's sources and headers, copied into the build folder (the
// compiler sees only that): regular files, never through a link, so that a
// link to a file the checker may read shows nothing of it. Returns the
// copies of the sources, the main one first; none, with r.erros saying
// why, when one is not text.
std::vector<std::string> copiaEntrega(const Entrega& e, const std::string& destino, Compilado& r) {
    std::vector<fs::path> arquivos = {e.fonte};
    for (const std::string& f : e.outros) {
        arquivos.emplace_back(f);
    }
    const size_t nFontes = arquivos.size();
    if (!e.cabecalho.empty()) {
        arquivos.emplace_back(e.cabecalho);
    }
    std::error_code erro;
    const fs::path pasta = fs::path(e.fonte).parent_path();
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        const std::string ext = it->path().extension().string();
        if ((ext == ".h" || ext == ".hpp") && arquivos.size() < maxArquivosCopiados &&
            std::find(arquivos.begin(), arquivos.end(), it->path()) == arquivos.end()) {
            arquivos.push_back(it->path());
        }
    }
    std::vector<std::string> fontes;
    for (size_t n = 0; n < arquivos.size(); n++) {
        const fs::path& p = arquivos[n];
        // The file named on the command line is the teacher's choice and
        // may be a link; the others may not.
        const bool dado = p == fs::path(e.fonte) && fs::path(e.caminho) == p;
        const int fd =
            ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (dado ? 0 : O_NOFOLLOW));
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        std::string conteudo;
        bool lido = false;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uintmax_t>(st.st_size) <= maxTamanhoCopiado) {
            conteudo.assign(static_cast<size_t>(st.st_size), '\0');
            const ssize_t lidos = read(fd, conteudo.data(), conteudo.size());
            lido = lidos >= 0;
            conteudo.resize(lido ? static_cast<size_t>(lidos) : 0);
        }
        (void)close(fd);
        const std::string nome = p.filename().string();
        if (!lido) {
            continue;
        }
        if (conteudo.find('\0') != std::string::npos) {
            r.erros = {analise::mostraCaminho(nome) +
                       " não é um arquivo de texto (tem bytes nulos): não é um fonte"};
            return {};
        }
        const std::string copia = (fs::path(destino) / nome).string();
        escreve(copia, conteudo);
        if (n < nFontes) {
            fontes.push_back(copia);
            if (temMain(conteudo)) {
                r.avisos.push_back("main() de " + analise::mostraCaminho(nome) +
                                   " posta de lado: o piloto chama as funções uma a uma");
            }
        }
    }
    return fontes;
}

// Where the driver does not build against the student's header, whether
// its struct aluno has the library's layout; if not, that is the reason,
// said before the compiler's lines (which point into the driver, a file
// the student has not got).
void explicaRegistro(Compilado& r, const Construcao& k, const std::vector<std::string>& cmd,
                     const std::string& inclui, const std::string& ext) {
    std::ostringstream prova;
    prova << "#include \"TabelaHash.h\"\n#include <stddef.h>\n"
          << "typedef char prova_tamanho[sizeof(struct aluno) == " << sizeof(aluno)
          << " ? 1 : -1];\n"
          << "typedef char prova_nome[sizeof(((struct aluno*)0)->nome) == " << sizeof(aluno::nome)
          << " ? 1 : -1];\n";
    for (const auto& [campo, deslocamento] :
         {std::pair<const char*, size_t>{"matricula", offsetof(aluno, matricula)},
          {"nome", offsetof(aluno, nome)},
          {"n1", offsetof(aluno, n1)},
          {"n2", offsetof(aluno, n2)},
          {"n3", offsetof(aluno, n3)}}) {
        prova << "typedef char prova_" << campo << "[offsetof(struct aluno, " << campo
              << ") == " << deslocamento << " ? 1 : -1];\n";
    }
    const std::string arquivo = k.pasta + "/prova-registro" + ext;
    escreve(arquivo, prova.str());
    std::vector<std::string> args = cmd;
    args.insert(args.end(), {"-I", inclui, "-c", arquivo, "-o", arquivo + ".o"});
    if (roda(k, args, arquivo + ".log").status != 0) {
        r.erros.insert(r.erros.begin(),
                       "o struct aluno do TabelaHash.h da entrega não tem a forma do da "
                       "biblioteca (int32_t matricula; char nome[30]; float n1, n2, n3;, nesta "
                       "ordem): o piloto não consegue preencher nem ler um registro");
    }
}

} // namespace

Entrega leEntrega(const std::string& caminho) {
    Entrega e;
    e.caminho = caminho;
    std::error_code erro;
    const fs::path p = fs::absolute(caminho, erro);
    const fs::file_status st = fs::status(p, erro);
    // One path that cannot be read is one submission the report names, not
    // the end of the class's check.
    if (erro || !fs::exists(st)) {
        e.recusa = "não pôde ser lida: não existe";
        return e;
    }
    if (access(p.c_str(), R_OK) != 0 || (fs::is_directory(st) && access(p.c_str(), X_OK) != 0)) {
        e.recusa = "não pôde ser lida: sem permissão de leitura";
        return e;
    }
    fs::path pasta = p;
    if (fs::is_directory(st)) {
        // Sources, headers and anything else, by name: what is built, what
        // goes with it and what the report says was left out.
        std::vector<std::string> fontes;
        for (fs::directory_iterator it(p, erro), fim; !erro && it != fim; it.increment(erro)) {
            const std::string nome = it->path().filename().string();
            const std::string ext = it->path().extension().string();
            if (nome.empty() || nome[0] == '.') {
                continue;
            }
            if (!it->is_regular_file(erro)) {
                e.ignorados.push_back(nome + "/");
            } else if (ext == ".c" || ext == ".cpp") {
                fontes.push_back(nome);
            } else if (ext != ".h" && ext != ".hpp") {
                e.ignorados.push_back(nome);
            }
        }
        std::sort(fontes.begin(), fontes.end());
        std::sort(e.ignorados.begin(), e.ignorados.end());
        const bool c = std::count(fontes.begin(), fontes.end(), "TabelaHash.c") > 0;
        const bool cpp = std::count(fontes.begin(), fontes.end(), "TabelaHash.cpp") > 0;
        if (c && cpp) {
            e.recusa = "tem dois fontes, TabelaHash.c e TabelaHash.cpp: deixe um só";
            return e;
        }
        std::string principal = c ? "TabelaHash.c" : (cpp ? "TabelaHash.cpp" : "");
        if (principal.empty() && fontes.size() == 1) {
            principal = fontes[0]; // a one-file submission, whatever its name
        }
        if (principal.empty()) {
            e.recusa = fontes.empty()
                           ? "não tem TabelaHash.c nem TabelaHash.cpp nem outro fonte"
                           : "não tem TabelaHash.c nem TabelaHash.cpp, e tem " +
                                 std::to_string(fontes.size()) + " fontes: qual é o da tabela?";
            return e;
        }
        e.fonte = (p / principal).string();
        e.linguagem = fs::path(principal).extension() == ".c" ? Linguagem::c : Linguagem::cpp;
        for (const std::string& f : fontes) {
            if (f != principal && e.outros.size() + 1 < maxArquivosCopiados) {
                e.outros.push_back((p / f).string());
            }
        }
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

namespace {

// The steps of one submission's build: its commands by language, its
// objects, and the compiler's lines of the step that failed.
struct Passos {
    const Construcao& k;
    Compilado& r;
    std::string inclui; // the folder of the header the code was written against
    std::vector<std::string> objetos;
    bool algumCpp = false; // some part is C++: the C++ compiler links

    // A compiler command for one language: its sanitizers and debug flags.
    std::vector<std::string> comando(Linguagem l) const {
        const std::string cc = compiladorDe(l);
        const Sanitizadores sl = sanitizadoresDe(k, cc, l);
        std::vector<std::string> v = palavras(cc);
        v.insert(v.end(), {"-g", "-O1", "-fno-omit-frame-pointer"});
        v.insert(v.end(), sl.flags.begin(), sl.flags.end());
        return v;
    }
    std::vector<std::string> ligador() const {
        return comando(algumCpp ? Linguagem::cpp : Linguagem::c);
    }
    // cmd with extra; on failure r.erros holds the compiler's first lines.
    bool passo(const std::vector<std::string>& cmd, const std::vector<std::string>& extra,
               const std::string& log) {
        std::vector<std::string> args = cmd;
        args.insert(args.end(), extra.begin(), extra.end());
        const Saida s = roda(k, args, k.pasta + "/" + log);
        if (s.status == 0) {
            return true;
        }
        r.erros = primeirosErros(s.texto, k.pasta);
        if (r.erros.empty()) {
            r.erros.push_back("o compilador terminou com status " + std::to_string(s.status) +
                              " sem mensagem (" + log + ")");
        }
        return false;
    }
    // A link command: the objects before its last two words ("-o" and the
    // program), the math library after.
    std::vector<std::string> comObjetos(std::vector<std::string> args) const {
        args.insert(args.end() - 2, objetos.begin(), objetos.end());
        args.emplace_back("-lm");
        return args;
    }
};

// Every source of the submission, each by its language's compiler; a
// main() of the student's own is renamed, so that the driver's is the
// program's.
bool compilaFontes(Passos& p, const std::vector<std::string>& fontes) {
    for (const std::string& f : fontes) {
        const Linguagem l = fs::path(f).extension() == ".c" ? Linguagem::c : Linguagem::cpp;
        p.algumCpp = p.algumCpp || l == Linguagem::cpp;
        const std::string nome = fs::path(f).filename().string();
        // Named after its source, as the linker's lines name it.
        const std::string objeto = (fs::path(p.k.pasta) / (nome + ".o")).string();
        if (!p.passo(p.comando(l),
                     {"-Dmain=" + std::string(mainDoAluno), "-I", p.inclui, "-c", f, "-o", objeto},
                     nome + ".log")) {
            return false;
        }
        p.objetos.push_back(objeto);
    }
    return true;
}

// The removals: each checked when the student's header declares it, the
// driver built to call it (the flags returned). A submission without a
// header of its own gets the library's, which declares both: there a
// removal is checked when the code defines it, so that one written before
// the removals existed still builds.
std::vector<std::string> provaRemocoes(Passos& p, const Entrega& e, const std::string& ext) {
    std::vector<std::string> flags;
    const char* const remocoes[] = {"removeHash", "removeHash_EnderAberto"};
    const char* const macros[] = {"-DPILOTO_REMOVE_CASA", "-DPILOTO_REMOVE_ABERTO"};
    for (size_t n = 0; n < 2; n++) {
        std::string prova = p.k.pasta + "/prova-";
        prova.append(remocoes[n]).append(ext);
        escreve(prova, provaDeclaracao(remocoes[n]));
        std::vector<std::string> args = palavras(compiladorDe(e.linguagem));
        if (e.cabecalho.empty()) {
            args = p.ligador();
            const std::vector<std::string> resto =
                p.comObjetos({"-DPROVA_LIGA", "-I", p.inclui, prova, "-o", prova + ".bin"});
            args.insert(args.end(), resto.begin(), resto.end());
        } else {
            args.insert(args.end(), {"-I", p.inclui, "-c", prova, "-o", prova + ".o"});
        }
        p.r.remocoes[n] = roda(p.k, args, prova + ".log").status == 0;
        if (p.r.remocoes[n]) {
            flags.emplace_back(macros[n]);
        }
    }
    return flags;
}

// The demonstration: the project's main.cpp, C++, on the student's
// functions. A C header without extern "C" is wrapped in one. Its failure
// is the demonstration's, not the build's.
void constroiDemo(Passos& p, bool c) {
    const std::string demo = p.k.pasta + "/demo";
    fs::create_directories(demo);
    p.k.entrega(demo);
    escreve(demo + "/main.cpp", textoDemo);
    const std::string cabecalho = p.inclui + "/TabelaHash.h";
    if (c) {
        escreve(demo + "/TabelaHash.h", "extern \"C\" {\n#include \"" + cabecalho + "\"\n}\n");
    } else {
        escreve(demo + "/TabelaHash.h", "#include \"" + cabecalho + "\"\n");
    }
    const std::vector<std::string> cpp = p.comando(Linguagem::cpp);
    const std::vector<std::string> errosDoAluno = p.r.erros;
    if (p.passo(cpp, {"-I", demo, "-I", p.inclui, "-c", demo + "/main.cpp", "-o", demo + "/main.o"},
                "demo.log") &&
        p.passo(cpp, p.comObjetos({demo + "/main.o", "-o", demo + "/demo"}), "demo-ligacao.log")) {
        p.r.demo = demo + "/demo";
    } else {
        p.r.erroDemo = p.r.erros.empty() ? "não foi possível construir" : p.r.erros.front();
        p.r.erros = errosDoAluno;
    }
}

} // namespace

Compilado compila(const Entrega& e, const Ambiente& ambiente, const std::string& pasta) {
    Compilado r;
    const Construcao k(ambiente, pasta);
    // The copy of the student's files, readable by this build's user only.
    const std::string copia = pasta + "/entrega";
    fs::create_directories(copia);
    k.entrega(copia);
    fs::permissions(copia, fs::perms::owner_all, fs::perm_options::replace);
    const std::vector<std::string> fontes = copiaEntrega(e, copia, r);
    if (fontes.empty()) {
        if (r.erros.empty()) {
            r.erros.push_back("não foi possível ler " + analise::mostraCaminho(e.fonte));
        }
        return r;
    }
    const std::string compilador = compiladorDe(e.linguagem);
    k.entrega(pasta);
    const Sanitizadores san = sanitizadoresDe(k, compilador, e.linguagem);
    r.asan = san.asan;
    r.compilador = compilador;
    for (const std::string& f : san.flags) {
        r.compilador += " " + f;
    }
    const bool c = e.linguagem == Linguagem::c;
    const std::string ext = c ? ".c" : ".cpp";

    // The header the code was written against: the student's, or the
    // project's in a folder of its own.
    Passos p{k, r, copia, {}, !c};
    if (e.cabecalho.empty()) {
        p.inclui = pasta + "/cabecalho";
        fs::create_directories(p.inclui);
        escreve(p.inclui + "/TabelaHash.h", textoCabecalho);
    }
    escreve(pasta + "/piloto" + ext, textoPiloto);
    if (!compilaFontes(p, fontes)) {
        return r;
    }
    std::vector<std::string> piloto = {"-I", p.inclui};
    const std::vector<std::string> remocoes = provaRemocoes(p, e, ext);
    piloto.insert(piloto.end(), remocoes.begin(), remocoes.end());
    piloto.insert(piloto.end(), {"-c", pasta + "/piloto" + ext, "-o", pasta + "/piloto.o"});
    const std::vector<std::string> base = p.comando(e.linguagem);
    if (!p.passo(base, piloto, "piloto.log")) {
        explicaRegistro(r, k, base, p.inclui, ext);
        return r;
    }
    if (!p.passo(p.ligador(), p.comObjetos({pasta + "/piloto.o", "-o", pasta + "/piloto"}),
                 "ligacao.log")) {
        return r;
    }
    r.compila = true;
    r.piloto = pasta + "/piloto";
    constroiDemo(p, c);
    return r;
}

void provaVazamentos(Ambiente& ambiente, const std::string& base) {
    ambiente.vazamentos = false;
    const std::string pasta = base + "/prova-vazamento";
    fs::create_directories(pasta);
    const Construcao k(ambiente, pasta);
    k.entrega(pasta);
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
    if (roda(k, args, pasta + "/vaza.log").status == 0) {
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
