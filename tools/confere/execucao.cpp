// SPDX-License-Identifier: MIT
// Running a student's program: a child process (see isolamento.cpp) in an
// empty folder, with a clean environment and limits on CPU time, memory,
// processes, file size and open files, ended with every process it left
// when its wall-clock time is up; inside bubblewrap where it works, with
// the system read-only, its folder, /tmp and /dev/shm small tmpfs of its
// own and nothing else of the machine in sight.
#include "confere.h"

#include "texto.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace confere {

namespace fs = std::filesystem;

namespace {

// What the child may write: its answers (a few hundred bytes a case, a few
// thousand cases) and its standard error, of which a sanitizer report is the
// longest useful part; what goes beyond is read and dropped.
constexpr size_t maxSaida = size_t{16} << 20U;
constexpr size_t maxErro = size_t{256} << 10U;
// A file the child writes in its folder may reach 1 MiB.
constexpr uint64_t maxArquivo = uint64_t{1} << 20U;
// Open files: the three standard ones, the driver's answer channel and what
// the sanitizers open; a program needs no more.
constexpr uint64_t maxAbertos = 64;
// Inside bwrap, the child's folder, /tmp and /dev/shm are tmpfs of this
// size each: memory, so bounded, and far more than a run writes.
constexpr uint64_t tamanhoTmpfs = uint64_t{16} << 20U;
// Processes and threads a child may have beyond those its user already has:
// the sanitizers' and a few more, not a fork bomb.
constexpr uint64_t maxProcessos = 64;

// A batch may run this many times the time a call may go without an
// answer, and as much CPU time.
constexpr int vezesPorLote = 20;
// How long a read waits before the deadline is looked at again.
constexpr int esperaMs = 50;
// How long a child whose output has ended may take to exit on its own
// before it is killed: a program may close its output before it exits (cat
// closes its standard output and error in its exit handlers), and its
// status must be its own, not the kill's, on a machine however busy.
constexpr int esperaFimMs = 2000;

// The child's environment: nothing of the user's. LeakSanitizer is asked by
// the driver itself after liberaHash, never at exit; a failed allocation
// returns null as C says; a function that keeps a pointer to its own
// parameter is caught when the pointer is used; memory is bounded by
// resident size, since AddressSanitizer reserves terabytes of address space.
std::vector<std::string> ambienteDoFilho(const Ambiente& a, bool asan, const std::string& casa) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C", "HOME=" + casa,
                                    "TMPDIR=" + casa};
    if (asan) {
        env.push_back("ASAN_OPTIONS=detect_leaks=" + std::string(a.vazamentos ? "1" : "0") +
                      ":leak_check_at_exit=0:allocator_may_return_null=1"
                      ":detect_stack_use_after_return=1:hard_rss_limit_mb=" +
                      std::to_string(a.memoriaMb) +
                      ":max_allocation_size_mb=" + std::to_string(a.memoriaMb) +
                      ":abort_on_error=0:disable_coredump=1:symbolize=1");
        env.emplace_back("UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1");
        env.emplace_back("LSAN_OPTIONS=max_leaks=5");
    }
    return env;
}

void fecha(int& fd) {
    if (fd >= 0) {
        (void)close(fd);
        fd = -1;
    }
}

// The pipes of one run, closed however it ends.
struct Canais {
    int entrada[2] = {-1, -1};
    int saida[2] = {-1, -1};
    int erro[2] = {-1, -1};
    Canais() {
        if (pipe2(entrada, O_CLOEXEC) != 0 || pipe2(saida, O_CLOEXEC) != 0 ||
            pipe2(erro, O_CLOEXEC) != 0) {
            fechaTodos();
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
    }
    ~Canais() { fechaTodos(); }
    Canais(const Canais&) = delete;
    Canais& operator=(const Canais&) = delete;
    void fechaTodos() {
        for (int* par : {entrada, saida, erro}) {
            fecha(par[0]);
            fecha(par[1]);
        }
    }
};

// The child's run folder, given to its user and removed with it.
struct PastaDeTrabalho {
    std::string caminho;
    explicit PastaDeTrabalho(const std::string& base) {
        std::string modelo = base + "/trabalho-XXXXXX";
        if (mkdtemp(modelo.data()) == nullptr) {
            throw std::runtime_error("não foi possível criar uma pasta temporária em " + base);
        }
        caminho = modelo;
    }
    ~PastaDeTrabalho() {
        std::error_code erro;
        fs::remove_all(caminho, erro);
    }
    PastaDeTrabalho(const PastaDeTrabalho&) = delete;
    PastaDeTrabalho& operator=(const PastaDeTrabalho&) = delete;
};

// Lets the child's user run programa, and read it (the sanitizers read
// their program's debugging information), through the folders above it,
// up to base: the program's group becomes that user's own, and the folders
// only let others through. No other child, of this submission or another,
// may read it.
void abrePara(const std::string& programa, const std::string& base, uint32_t usuario) {
    if (programa.rfind(base + "/", 0) != 0) {
        return;
    }
    (void)chown(programa.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(usuario));
    (void)chmod(programa.c_str(), S_IRWXU | S_IRGRP | S_IXGRP);
    for (fs::path p = fs::path(programa).parent_path(); p.string().size() > base.size();
         p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) == 0) {
            (void)chmod(p.c_str(), (st.st_mode & 07777U) | S_IXGRP | S_IXOTH);
        }
    }
}

// Feeds the child its input and reads its answers until it closes them or
// a call goes unanswered for ambiente.tempo (a batch, vezesPorLote times
// that): the clock starts again with every answer, so that a long batch on
// a busy machine is not taken for a hang.
void conversa(Canais& c, const std::string& entrada, double segundos, Execucao& r) {
    fecha(c.entrada[0]);
    fecha(c.saida[1]);
    fecha(c.erro[1]);
    (void)fcntl(c.entrada[1], F_SETFL, O_NONBLOCK);
    using Relogio = std::chrono::steady_clock;
    const auto tempo =
        std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(segundos));
    const auto fimDoLote = Relogio::now() + tempo * vezesPorLote;
    auto limite = Relogio::now() + tempo;
    size_t escrito = 0;
    if (entrada.empty()) {
        fecha(c.entrada[1]);
    }
    char buf[65536];
    while (c.saida[0] >= 0 || c.erro[0] >= 0) {
        const auto agora = Relogio::now();
        if (agora >= limite || agora >= fimDoLote) {
            r.tempoEsgotado = true;
            return;
        }
        pollfd fds[3] = {
            {c.saida[0], POLLIN, 0}, {c.erro[0], POLLIN, 0}, {c.entrada[1], POLLOUT, 0}};
        if (poll(fds, 3, esperaMs) < 0 && errno != EINTR) {
            return;
        }
        if (c.entrada[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n =
                write(c.entrada[1], entrada.data() + escrito, entrada.size() - escrito);
            if (n > 0) {
                escrito += static_cast<size_t>(n);
            }
            if ((n < 0 && errno != EAGAIN) || escrito == entrada.size()) {
                fecha(c.entrada[1]); // all written, or the child takes no more
            }
        }
        for (int k = 0; k < 2; k++) {
            int& fd = k == 0 ? c.saida[0] : c.erro[0];
            if (fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                fecha(fd);
                continue;
            }
            if (k == 0) {
                limite = Relogio::now() + tempo;
            }
            std::string& destino = k == 0 ? r.saida : r.erro;
            const size_t maximo = k == 0 ? maxSaida : maxErro;
            const size_t cabe = maximo - destino.size();
            destino.append(buf, static_cast<size_t>(n) < cabe ? static_cast<size_t>(n) : cabe);
            if (k == 0 && static_cast<size_t>(n) > cabe) {
                r.saidaDemais = true;
                return;
            }
        }
    }
}

} // namespace

std::vector<std::string> bwrapDoSistema(const Ambiente& a) {
    std::vector<std::string> args = {
        a.bwrap, "--unshare-all", "--unshare-user",    "--disable-userns", "--cap-drop",
        "ALL",   "--new-session", "--die-with-parent", "--ro-bind",        "/usr",
        "/usr"};
    // The system's own folders, as links into /usr where it has merged them.
    for (const char* pasta : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        struct stat s {};
        if (lstat(pasta, &s) != 0) {
            continue;
        }
        if (S_ISLNK(s.st_mode)) {
            char destino[PATH_MAX] = {};
            const ssize_t n = readlink(pasta, destino, sizeof destino - 1);
            if (n > 0) {
                args.insert(args.end(),
                            {"--symlink", std::string(destino, static_cast<size_t>(n)), pasta});
            }
        } else {
            args.insert(args.end(), {"--ro-bind", pasta, pasta});
        }
    }
    const std::string tamanho = std::to_string(tamanhoTmpfs);
    args.insert(args.end(),
                {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache", "--ro-bind-try",
                 "/etc/alternatives", "/etc/alternatives", "--proc", "/proc", "--dev", "/dev",
                 "--size", tamanho, "--tmpfs", "/dev/shm", "--size", tamanho, "--tmpfs", "/tmp"});
    if (a.seccomp) {
        args.insert(args.end(), {"--seccomp", "3"});
    }
    return args;
}

std::vector<std::pair<int, uint64_t>> limitesDe(const Ambiente& a, uint64_t cpu, uint64_t memoria,
                                                uint64_t arquivo, uint64_t abertos) {
    std::vector<std::pair<int, uint64_t>> l = {
        {RLIMIT_CPU, cpu}, {RLIMIT_FSIZE, arquivo}, {RLIMIT_CORE, 0}, {RLIMIT_NOFILE, abertos}};
    if (a.maxProcessos > 0) {
        l.emplace_back(RLIMIT_NPROC, a.maxProcessos);
    }
    if (memoria > 0) {
        l.emplace_back(RLIMIT_AS, memoria);
    }
    return l;
}

Execucao executa(const std::string& programa, const std::vector<std::string>& argumentos,
                 const std::string& entrada, const Ambiente& ambiente, bool asan,
                 const std::string& base) {
    const PastaDeTrabalho pasta(base);
    const bool bwrap = !ambiente.bwrap.empty();
    Lancamento l;
    l.trocaUsuario = ambiente.usuarioProprio;
    l.bwrap = bwrap;
    l.seccomp = ambiente.seccomp;
    if (l.trocaUsuario) {
        l.usuario = novoUsuario();
        if (chown(pasta.caminho.c_str(), l.usuario, l.usuario) != 0) {
            liberaUsuario(l.usuario);
            throw std::runtime_error("não foi possível dar a pasta " + pasta.caminho +
                                     " ao usuário do processo filho");
        }
        abrePara(programa, base, l.usuario);
    }
    const fs::path p(programa);
    if (bwrap) {
        l.argv = bwrapDoSistema(ambiente);
        const std::string tamanho = std::to_string(tamanhoTmpfs);
        l.argv.insert(l.argv.end(), {"--size", tamanho, "--tmpfs", "/trabalho", "--ro-bind",
                                     p.parent_path().string(), "/entrega", "--remount-ro", "/",
                                     "--chdir", "/trabalho", "/entrega/" + p.filename().string()});
    } else {
        l.argv = {programa};
        l.pasta = pasta.caminho;
    }
    l.argv.insert(l.argv.end(), argumentos.begin(), argumentos.end());
    l.env = ambienteDoFilho(ambiente, asan, bwrap ? "/trabalho" : pasta.caminho);
    const auto segundos = static_cast<uint64_t>(std::ceil(ambiente.tempo * vezesPorLote)) + 1;
    const uint64_t memoria = asan ? 0 : uint64_t{static_cast<unsigned>(ambiente.memoriaMb)} << 20U;
    l.limites = limitesDe(ambiente, segundos, memoria, maxArquivo, maxAbertos);

    Canais c;
    l.entrada = c.entrada[0];
    l.saida = c.saida[1];
    l.erro = c.erro[1];
    const int pid = lanca(l);
    Execucao r;
    conversa(c, entrada, ambiente.tempo, r);
    c.fechaTodos();
    if (!r.tempoEsgotado && !r.saidaDemais) {
        const auto limite =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaFimMs);
        while (!terminou(pid) && std::chrono::steady_clock::now() < limite) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const int status = encerra(pid, l);
    if (l.trocaUsuario) {
        liberaUsuario(l.usuario);
    }
    if (WIFSIGNALED(status)) {
        r.sinal = WTERMSIG(status);
        if (r.sinal == SIGXCPU) {
            r.tempoEsgotado = true;
        }
    } else if (WIFEXITED(status)) {
        r.status = WEXITSTATUS(status);
    }
    if (r.tempoEsgotado || r.saidaDemais) {
        r.sinal = 0;
    }
    return r;
}

Execucao executa(const std::string& programa, const std::string& entrada, const Ambiente& ambiente,
                 bool asan, const std::string& base) {
    return executa(programa, {}, entrada, ambiente, asan, base);
}

namespace {

// What /proc/self/status says of a process started as the students' code
// is: its user, capabilities, no-new-privileges and seccomp mode.
struct Estado {
    bool lido = false;
    std::string usuario;
    bool semCapacidades = false;
    bool seccomp = false;
};

// Calls f(nome, valor) for each line of a /proc/PID/status text, with the
// line's name ("Uid:") and the first word of its value (the real id).
template <typename F> void porCampoDeStatus(std::istream& in, F&& f) {
    std::string linha;
    while (std::getline(in, linha)) {
        std::istringstream campos(linha);
        std::string nome;
        std::string valor;
        campos >> nome >> valor;
        f(nome, valor);
    }
}

Estado estadoDe(const Execucao& e) {
    Estado s;
    std::istringstream in(e.saida);
    porCampoDeStatus(in, [&s](const std::string& nome, const std::string& valor) {
        if (nome == "Uid:") {
            s.usuario = valor;
            s.lido = true;
        } else if (nome == "CapEff:") {
            s.semCapacidades = valor.find_first_not_of('0') == std::string::npos;
        } else if (nome == "Seccomp:") {
            s.seccomp = valor == "2";
        }
    });
    return s;
}

// Tasks (processes and threads) of this process's user now: RLIMIT_NPROC
// counts them all, the user's shell and editor too.
uint64_t tarefasDoUsuario() {
    uint64_t n = 0;
    DIR* d = opendir("/proc");
    if (d == nullptr) {
        return n;
    }
    const std::string eu = std::to_string(getuid());
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') {
            continue;
        }
        std::ifstream in(std::string("/proc/") + e->d_name + "/status");
        bool meu = false;
        porCampoDeStatus(in, [&](const std::string& nome, const std::string& valor) {
            if (nome == "Uid:") {
                meu = valor == eu;
            } else if (nome == "Threads:" && meu) {
                n += std::strtoull(valor.c_str(), nullptr, 10);
            }
        });
    }
    closedir(d);
    return n;
}

} // namespace

void preparaAmbiente(Ambiente& ambiente, const std::string& base) {
    std::string descricao;
    ambiente.seccomp = falhaDoFiltro().empty();
    if (!ambiente.seccomp) {
        descricao = "sem filtro seccomp (" + falhaDoFiltro() + "); ";
    }
    // Root gives each child a user of its own; a rootless container may not
    // let it change to numbers it has not mapped: used only if a program
    // run so from under base works. Anyone else bounds the child's tasks
    // above those it has already.
    const std::string status = "/proc/self/status";
    ambiente.maxProcessos = maxProcessos;
    if (geteuid() == 0) {
        ambiente.usuarioProprio = true;
        const std::string pasta = base + "/prova-usuario";
        std::error_code erro;
        fs::create_directories(pasta, erro);
        fs::copy_file("/usr/bin/cat", pasta + "/cat", erro);
        Ambiente prova = ambiente;
        prova.bwrap.clear();
        try {
            const Execucao e = executa(pasta + "/cat", {status}, "", prova, false, base);
            ambiente.usuarioProprio = !e.tempoEsgotado && e.sinal == 0 && e.status == 0;
        } catch (const std::exception&) {
            ambiente.usuarioProprio = false; // the folder could not be given to that user
        }
    }
    if (!ambiente.usuarioProprio) {
        ambiente.maxProcessos = tarefasDoUsuario() + maxProcessos;
    }
    // bwrap needs user namespaces, which a container may withhold: it is
    // used only if it runs a program here; what that program reads of
    // itself is what the report says.
    Estado visto;
    if (!ambiente.bwrap.empty()) {
        Ambiente prova = ambiente;
        prova.tempo = 10; // a slow machine's first start of bwrap
        const Execucao e = executa("/usr/bin/cat", {status}, "", prova, false, base);
        visto = estadoDe(e);
        if (e.tempoEsgotado || e.sinal != 0 || e.status != 0 || !visto.lido) {
            std::string motivo = analise::sanitizaUtf8(e.erro.substr(0, e.erro.find('\n')));
            descricao += "bwrap não funciona aqui (" + (motivo.empty() ? "falhou" : motivo) + "); ";
            ambiente.bwrap.clear();
        }
    }
    if (ambiente.bwrap.empty()) {
        const Execucao e = executa("/usr/bin/cat", {status}, "", ambiente, false, base);
        visto = estadoDe(e);
    }
    const std::string usuario = ambiente.usuarioProprio ? "um usuário só seu, sem privilégios"
                                                        : "o usuário de quem confere";
    std::string d;
    if (!ambiente.bwrap.empty()) {
        d = "bwrap: " + usuario + ", num espaço de usuários próprio (uid " + visto.usuario +
            " dentro)";
        d += visto.semCapacidades ? ", nenhuma capacidade" : ", COM capacidades";
        d += "; sem rede, sem ver outros processos, sessão própria; sistema só para leitura "
             "(/usr e bibliotecas); pasta de trabalho, /tmp e /dev/shm vazios em tmpfs de 16 MiB";
    } else {
        d = "processo filho sem bwrap, com " + usuario +
            ": pasta de trabalho vazia, ambiente "
            "limpo, sessão própria; rede acessível";
        d += ambiente.usuarioProprio ? ", e os arquivos legíveis por todos"
                                     : ", e os arquivos do usuário";
    }
    d += visto.seccomp ? "; filtro seccomp (sem mount, unshare, setns, ptrace, bpf, keyctl e afins)"
                       : "; sem filtro seccomp";
    d += "; todo processo que deixar é encerrado ao fim de cada execução";
    ambiente.descricao = descricao + d;
    std::ostringstream t;
    t << ambiente.tempo << " s sem resposta numa chamada, " << ambiente.tempo * vezesPorLote
      << " s por lote";
    ambiente.descricao += "; limites: " + t.str() + ", memória " +
                          std::to_string(ambiente.memoriaMb) + " MiB, " +
                          std::to_string(maxProcessos) +
                          " processos, arquivos de 1 MiB, 64 arquivos abertos; o compilador no "
                          "mesmo isolamento";
}

} // namespace confere
