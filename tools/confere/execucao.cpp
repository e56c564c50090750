// SPDX-License-Identifier: MIT
// Running a student's program: a child process in an empty folder, with a
// clean environment and limits on CPU time, memory, file size and open
// files, killed with its whole process group when its wall-clock time is
// up; inside bubblewrap, where it works, with no network, no other
// processes in sight, a read-only view of the system's programs and
// libraries only, and a tmpfs as its folder.
#include "confere.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace confere {

namespace {

// What the child may write: its answers (a few hundred bytes a case, a few
// thousand cases) and its standard error, of which a sanitizer report is the
// longest useful part; what goes beyond is read and dropped.
constexpr size_t maxSaida = size_t{16} << 20U;
constexpr size_t maxErro = size_t{256} << 10U;
// A file the child writes in its folder may reach 1 MiB.
constexpr rlim_t maxArquivo = rlim_t{1} << 20U;
// Open files: the three standard ones, the driver's answer channel and what
// the sanitizers open; a program needs no more.
constexpr rlim_t maxAbertos = 64;
// Where the system does not say how many descriptors a process may have,
// the child closes those below this bound.
constexpr int maxDescritoresFechados = 65536;

// In the child, between fork and execve: closes every descriptor above the
// standard three, with one system call where the kernel has it (Linux 5.9),
// else one by one below ate. Only async-signal-safe calls.
void fechaHerdados(int ate) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0) {
        return;
    }
#endif
    for (int fd = 3; fd < ate; fd++) {
        (void)close(fd);
    }
}

// A batch may run this many times the time a call may go without an
// answer, and as much CPU time.
constexpr int vezesPorLote = 20;
// How long a read waits before the deadline is looked at again.
constexpr int esperaMs = 50;
// Run by root without bwrap, each child gets a user and group of its own,
// numbered from here: no account has them, so the child owns no file but its
// folder and can signal no process but its own, neither the checker nor
// another submission's child. The numbers are reused after a million runs,
// long after the child they went to has gone.
constexpr uid_t primeiroUsuario = 1000000000;
constexpr uint32_t usuarios = 1000000;
std::atomic<uint32_t> proximoUsuario{0};
// Processes and threads that child's user may have: the sanitizers' and a
// few more, not a fork bomb.
constexpr rlim_t maxProcessos = 64;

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

std::vector<std::string> argumentosBwrap(const Ambiente& a, const std::string& programa) {
    std::vector<std::string> args = {a.bwrap,     "--unshare-all", "--die-with-parent",
                                     "--ro-bind", "/usr",          "/usr"};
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
    const std::filesystem::path p(programa);
    args.insert(args.end(),
                {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache", "--proc", "/proc",
                 "--dev", "/dev", "--tmpfs", "/trabalho", "--ro-bind", p.parent_path().string(),
                 "/entrega", "--chdir", "/trabalho", "/entrega/" + p.filename().string()});
    return args;
}

std::vector<char*> ponteiros(std::vector<std::string>& v) {
    std::vector<char*> p;
    p.reserve(v.size() + 1);
    for (std::string& s : v) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

void limita(int recurso, rlim_t valor) {
    struct rlimit r {};
    r.rlim_cur = valor;
    r.rlim_max = valor;
    (void)setrlimit(recurso, &r); // in the child; a limit it cannot lower stays as it was
}

void fecha(int& fd) {
    if (fd >= 0) {
        (void)close(fd);
        fd = -1;
    }
}

} // namespace

Execucao executa(const std::string& programa, const std::string& entrada, const Ambiente& ambiente,
                 bool asan, const std::string& base) {
    std::string modelo = base + "/trabalho-XXXXXX";
    if (mkdtemp(modelo.data()) == nullptr) {
        throw std::runtime_error("não foi possível criar uma pasta temporária em " + base);
    }
    const std::string pasta = modelo;
    const bool bwrap = !ambiente.bwrap.empty();
    // Run as root without bwrap (a container), the child takes a user of
    // its own, so that it can neither signal the checker nor another child,
    // nor read what only root may.
    const bool proprio = !bwrap && ambiente.usuarioProprio;
    const uid_t usuario = primeiroUsuario + proximoUsuario++ % usuarios;
    if (proprio) {
        if (chown(pasta.c_str(), usuario, usuario) != 0) {
            throw std::runtime_error("não foi possível dar a pasta " + pasta +
                                     " ao usuário do processo filho");
        }
        // The program and the folders above it, up to base, must let that
        // user through, whatever the umask made of them.
        if (programa.rfind(base + "/", 0) == 0) {
            (void)chmod(programa.c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
            for (std::filesystem::path p = std::filesystem::path(programa).parent_path();
                 p.string().size() > base.size(); p = p.parent_path()) {
                (void)chmod(p.c_str(), S_IRWXU | S_IXGRP | S_IXOTH);
            }
        }
    }
    std::vector<std::string> args =
        bwrap ? argumentosBwrap(ambiente, programa) : std::vector<std::string>{programa};
    std::vector<std::string> env = ambienteDoFilho(ambiente, asan, bwrap ? "/trabalho" : pasta);
    std::vector<char*> argv = ponteiros(args);
    std::vector<char*> envp = ponteiros(env);

    int entradaFd[2] = {-1, -1};
    int saidaFd[2] = {-1, -1};
    int erroFd[2] = {-1, -1};
    if (pipe2(entradaFd, O_CLOEXEC) != 0 || pipe2(saidaFd, O_CLOEXEC) != 0 ||
        pipe2(erroFd, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const auto segundos = static_cast<rlim_t>(std::ceil(ambiente.tempo * vezesPorLote)) + 1;
    const rlim_t memoria = rlim_t{static_cast<unsigned>(ambiente.memoriaMb)} << 20U;
    // Descriptors above 2 that the child must not inherit: files another of
    // the checker's threads has open at the fork (std::ifstream opens them
    // without close-on-exec) would otherwise reach the student's code.
    const long abertosDoPai = sysconf(_SC_OPEN_MAX);
    const int ateDescritor = abertosDoPai > 0 && abertosDoPai < INT_MAX
                                 ? static_cast<int>(abertosDoPai)
                                 : maxDescritoresFechados;
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to execve.
        (void)setpgid(0, 0);
        (void)dup2(entradaFd[0], 0);
        (void)dup2(saidaFd[1], 1);
        (void)dup2(erroFd[1], 2);
        fechaHerdados(ateDescritor);
        if (!bwrap && chdir(pasta.c_str()) != 0) {
            _exit(127);
        }
        if (proprio) {
            limita(RLIMIT_NPROC, maxProcessos);
            if (setgroups(0, nullptr) != 0 || setgid(usuario) != 0 || setuid(usuario) != 0) {
                _exit(127);
            }
        }
        limita(RLIMIT_CPU, segundos);
        limita(RLIMIT_FSIZE, maxArquivo);
        limita(RLIMIT_CORE, 0);
        limita(RLIMIT_NOFILE, maxAbertos);
        if (!asan) {
            limita(RLIMIT_AS, memoria);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    fecha(entradaFd[0]);
    fecha(saidaFd[1]);
    fecha(erroFd[1]);
    (void)fcntl(entradaFd[1], F_SETFL, O_NONBLOCK);

    Execucao r;
    // A hang is a call that does not answer in ambiente.tempo: the clock
    // starts again with every answer, so that a long batch on a busy
    // machine is not taken for one; a whole batch has a limit as well.
    using Relogio = std::chrono::steady_clock;
    const auto tempo = std::chrono::duration_cast<Relogio::duration>(
        std::chrono::duration<double>(ambiente.tempo));
    const auto fimDoLote = Relogio::now() + tempo * vezesPorLote;
    auto limite = Relogio::now() + tempo;
    size_t escrito = 0;
    if (entrada.empty()) {
        fecha(entradaFd[1]);
    }
    char buf[65536];
    while (saidaFd[0] >= 0 || erroFd[0] >= 0) {
        const auto agora = Relogio::now();
        if (agora >= limite || agora >= fimDoLote) {
            r.tempoEsgotado = true;
            break;
        }
        pollfd fds[3] = {
            {saidaFd[0], POLLIN, 0}, {erroFd[0], POLLIN, 0}, {entradaFd[1], POLLOUT, 0}};
        if (poll(fds, 3, esperaMs) < 0 && errno != EINTR) {
            break;
        }
        if (entradaFd[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n =
                write(entradaFd[1], entrada.data() + escrito, entrada.size() - escrito);
            if (n > 0) {
                escrito += static_cast<size_t>(n);
            }
            if (n < 0 && errno != EAGAIN) {
                fecha(entradaFd[1]); // the child closed its input: it takes no more
            }
            if (escrito == entrada.size()) {
                fecha(entradaFd[1]);
            }
        }
        for (int k = 0; k < 2; k++) {
            int& fd = k == 0 ? saidaFd[0] : erroFd[0];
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
            }
        }
        if (r.saidaDemais) {
            break;
        }
    }
    fecha(entradaFd[1]);
    fecha(saidaFd[0]);
    fecha(erroFd[0]);
    (void)kill(-pid, SIGKILL); // whatever is left of its process group
    (void)kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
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
    std::error_code erro;
    std::filesystem::remove_all(pasta, erro);
    return r;
}

void preparaAmbiente(Ambiente& ambiente, const std::string& base) {
    std::string descricao;
    if (!ambiente.bwrap.empty()) {
        // bwrap needs user namespaces or privileges, which a container may
        // withhold: it is used only if it runs a program here.
        const std::string programa = "/usr/bin/true";
        Ambiente prova = ambiente;
        prova.tempo = 10; // a slow machine's first start of bwrap
        const Execucao e = executa(programa, "", prova, false, base);
        if (e.tempoEsgotado || e.sinal != 0 || e.status != 0) {
            std::string motivo = e.erro.substr(0, e.erro.find('\n'));
            descricao = "bwrap não funciona aqui (" + (motivo.empty() ? "falhou" : motivo) + "); ";
            ambiente.bwrap.clear();
        }
    }
    if (ambiente.bwrap.empty() && geteuid() == 0) {
        // A user of its own needs the right to change users, which a
        // rootless container may not give for numbers it has not mapped:
        // used only if a program run so from under base works.
        ambiente.usuarioProprio = true;
        const std::string pasta = base + "/prova-usuario";
        std::error_code erro;
        std::filesystem::create_directories(pasta, erro);
        std::filesystem::copy_file("/usr/bin/true", pasta + "/true", erro);
        bool funciona = false;
        try {
            const Execucao e = executa(pasta + "/true", "", ambiente, false, base);
            funciona = !e.tempoEsgotado && e.sinal == 0 && e.status == 0;
        } catch (const std::exception&) {
            funciona = false; // the folder could not be given to that user
        }
        ambiente.usuarioProprio = funciona;
    }
    if (!ambiente.bwrap.empty()) {
        ambiente.descricao = "bwrap: sem rede, sem ver outros processos, sistema só para leitura "
                             "(/usr e bibliotecas), pasta de trabalho vazia em tmpfs";
    } else {
        ambiente.descricao =
            descricao + (ambiente.usuarioProprio
                             ? "processo filho sem bwrap, com um usuário só seu: pasta de "
                               "trabalho vazia, ambiente limpo; rede e arquivos legíveis por "
                               "todos acessíveis"
                             : "processo filho sem bwrap: pasta de trabalho vazia, ambiente "
                               "limpo; rede e arquivos do usuário acessíveis");
    }
    std::ostringstream t;
    t << ambiente.tempo << " s sem resposta numa chamada, " << ambiente.tempo * vezesPorLote
      << " s por lote";
    ambiente.descricao += "; limites: " + t.str() + ", memória " +
                          std::to_string(ambiente.memoriaMb) +
                          " MiB, arquivos de 1 MiB, 64 arquivos abertos";
}

} // namespace confere
