// SPDX-License-Identifier: MIT
// Starting and ending the processes that run a student's code, the
// compiler's included. Every child:
//   - gets a session of its own, the limits it is given, and no descriptor
//     but its standard three (and bwrap's filter);
//   - run by root, takes a user of its own (no account has it), so that it
//     owns nothing outside its folder and can signal nobody else;
//   - runs under a seccomp filter that refuses what would change the
//     system's view or reach other processes (mounts, namespaces, ptrace
//     beyond what LeakSanitizer needs, keys, bpf, modules, kexec...);
//   - inside bwrap where it works: in new user, PID, network, IPC and UTS
//     namespaces, with no capability, unable to make further user
//     namespaces, the system read-only and its own /proc, /dev and /tmp.
// The checker is the reaper of every process its children leave behind:
// after each run, whatever is left of that run's user is killed, every
// orphan is killed and reaped, and the files that user left in the
// system's shared temporary folders are removed.
#include "confere.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace confere {

namespace fs = std::filesystem;

namespace {

// Run by root, each child gets a user and group of its own: no account has
// them. Each checker takes a block of its own, by its process id (below
// 2^22 on Linux), so that two checkers at once never share one; within it,
// a number is taken by one child or build at a time.
constexpr uint32_t primeiroUsuario = 1000000000;
constexpr uint32_t usuariosPorBloco = 512;
constexpr uint32_t maxPid = uint32_t{1} << 22U;
std::mutex mutexUsuarios;
std::set<uint32_t> usuariosEmUso;
uint32_t proximoUsuario = 0;

// Where the system does not say how many descriptors a process may have,
// the child closes those below this bound.
constexpr int maxDescritoresFechados = 65536;
// The descriptor bwrap reads its seccomp filter from.
constexpr int descritorDoFiltro = 3;
// A sweep for orphans ends when one finds none, or after this many: each
// kills what it found, so a second finds at most what those had started.
constexpr int maxVarreduras = 50;
// How long the end of a run waits for its user's last processes to go: a
// killed process is gone within milliseconds unless the machine is stalled.
constexpr int esperaMaxMs = 5000;

// The children this process started and waits for itself; any other
// child is an orphan it inherited as their reaper. Held across fork, so
// that no sweep takes a child for an orphan before it is listed.
std::mutex mutexFilhos;
std::set<pid_t> filhos;
// Set once the checker is ending: no child is started after it.
bool encerrando = false;

// The seccomp filter as a classic BPF program, built once.
std::once_flag filtroFeito;
std::vector<sock_filter> programaFiltro;
std::string erroFiltro;

// The system calls refused (with EPERM): those that change what the
// process sees of the system (mounts, namespaces, the root), reach into
// other processes or the kernel (ptrace, process_vm_writev, bpf, modules,
// kexec, keys, perf), or that only an administrator needs.
constexpr const char* recusadas[] = {
    "mount",
    "umount",
    "umount2",
    "pivot_root",
    "chroot",
    "unshare",
    "setns",
    "open_tree",
    "move_mount",
    "fsopen",
    "fsconfig",
    "fsmount",
    "fspick",
    "mount_setattr",
    "kexec_load",
    "kexec_file_load",
    "bpf",
    "keyctl",
    "add_key",
    "request_key",
    "init_module",
    "finit_module",
    "delete_module",
    "reboot",
    "swapon",
    "swapoff",
    "syslog",
    "acct",
    "perf_event_open",
    "userfaultfd",
    "process_vm_writev",
    "open_by_handle_at",
    "name_to_handle_at",
    "quotactl",
    "lookup_dcookie",
    "iopl",
    "ioperm",
    "settimeofday",
    "clock_settime",
    "adjtimex",
    "clock_adjtime",
    "vhangup",
    "nfsservctl",
    "uselib",
    "fanotify_init",
    "process_madvise",
    "pidfd_getfd",
    "io_uring_setup",
};
// The clone flags that make namespaces.
constexpr uint64_t flagsDeNamespace = CLONE_NEWNS | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET |
                                      CLONE_NEWIPC | CLONE_NEWUTS | CLONE_NEWCGROUP;
// LeakSanitizer stops the threads it scans from a thread of its own: it
// attaches to them, reads their registers and lets them go. Those ptrace
// requests, and the others that only read, are allowed; every request that
// resumes, writes or traces from the start is refused, so that a process
// may at most stop and read its own threads and children, all it may reach.
constexpr long ptracePermitidos[] = {PTRACE_PEEKTEXT,    PTRACE_PEEKDATA,   PTRACE_PEEKUSER,
                                     PTRACE_GETREGS,     PTRACE_GETFPREGS,  PTRACE_ATTACH,
                                     PTRACE_DETACH,      PTRACE_GETFPXREGS, PTRACE_GET_THREAD_AREA,
                                     PTRACE_GETEVENTMSG, PTRACE_GETSIGINFO, PTRACE_GETREGSET};
// Requests are refused one by one below this number, where they are dense
// (the kernel knows none between it and 0x4200), and by range above the
// last allowed one: a filter compares an argument once per rule.
constexpr long ptraceDensos = 64;
constexpr long ptraceAltos[] = {PTRACE_SETOPTIONS, PTRACE_SETSIGINFO};

// One comparison of a rule: libseccomp's SCMP_A macros make compound
// literals, which C++ does not have.
scmp_arg_cmp compara(unsigned argumento, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0) {
    scmp_arg_cmp c{};
    c.arg = argumento;
    c.op = op;
    c.datum_a = a;
    c.datum_b = b;
    return c;
}

void constroiFiltro() {
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (ctx == nullptr) {
        erroFiltro = "seccomp_init falhou";
        return;
    }
    int r = 0;
    auto recusa = [&](int chamada, unsigned n, const scmp_arg_cmp* cmp) {
        if (chamada != __NR_SCMP_ERROR && r == 0) {
            r = seccomp_rule_add_array(ctx, SCMP_ACT_ERRNO(EPERM), chamada, n, cmp);
        }
    };
    for (const char* nome : recusadas) {
        recusa(seccomp_syscall_resolve_name(nome), 0, nullptr);
    }
    // clone with a namespace flag: flags & mask != 0, written as the
    // complement of flags & mask == 0 for each flag.
    for (uint64_t bit = 1; bit != 0; bit <<= 1U) {
        if ((flagsDeNamespace & bit) != 0) {
            const scmp_arg_cmp c = compara(0, SCMP_CMP_MASKED_EQ, bit, bit);
            recusa(SCMP_SYS(clone), 1, &c);
        }
    }
    // clone3 passes its flags in memory, out of a filter's reach: refused
    // as unknown, so that the C library falls back on clone.
    if (r == 0) {
        r = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    }
    // Writing into a terminal's input.
    const scmp_arg_cmp tiocsti = compara(1, SCMP_CMP_EQ, TIOCSTI);
    recusa(SCMP_SYS(ioctl), 1, &tiocsti);
    // ptrace: every request but the allowed ones.
    auto recusaPtrace = [&](long v) {
        if (std::find(std::begin(ptracePermitidos), std::end(ptracePermitidos), v) ==
            std::end(ptracePermitidos)) {
            const scmp_arg_cmp c = compara(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(v));
            recusa(SCMP_SYS(ptrace), 1, &c);
        }
    };
    for (long v = 0; v < ptraceDensos; v++) {
        recusaPtrace(v);
    }
    for (const long v : ptraceAltos) {
        recusaPtrace(v);
    }
    const scmp_arg_cmp alto = compara(0, SCMP_CMP_GT, static_cast<scmp_datum_t>(PTRACE_GETREGSET));
    recusa(SCMP_SYS(ptrace), 1, &alto);
    if (r != 0) {
        erroFiltro = std::string("regra do filtro seccomp recusada: ") + std::strerror(-r);
        seccomp_release(ctx);
        return;
    }
    // The filter leaves libseccomp as bytes written to a file descriptor.
    const int fd = static_cast<int>(syscall(SYS_memfd_create, "filtro", 0U));
    if (fd < 0 || seccomp_export_bpf(ctx, fd) != 0) {
        erroFiltro = "não foi possível exportar o filtro seccomp";
    } else {
        const off_t tamanho = lseek(fd, 0, SEEK_END);
        std::vector<sock_filter> p(static_cast<size_t>(tamanho) / sizeof(sock_filter));
        if (pread(fd, p.data(), p.size() * sizeof(sock_filter), 0) ==
            static_cast<ssize_t>(p.size() * sizeof(sock_filter))) {
            programaFiltro = std::move(p);
        } else {
            erroFiltro = "não foi possível ler o filtro seccomp";
        }
    }
    if (fd >= 0) {
        (void)close(fd);
    }
    seccomp_release(ctx);
}

void limita(int recurso, rlim_t valor) {
    struct rlimit r {};
    r.rlim_cur = valor;
    r.rlim_max = valor;
    (void)setrlimit(recurso, &r); // in the child; a limit it cannot lower stays as it was
}

// In the child, between fork and execve: closes every descriptor from
// primeiro on, with one system call where the kernel has it (Linux 5.9),
// else one by one below ultimo. Only async-signal-safe calls.
void fechaHerdados(int primeiro, int ultimo) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(primeiro), ~0U, 0U) == 0) {
        return;
    }
#endif
    for (int fd = primeiro; fd < ultimo; fd++) {
        (void)close(fd);
    }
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

// Every process, its parent and its real user, from /proc.
struct Processo {
    pid_t pai = 0;
    uid_t usuario = 0;
};
std::map<pid_t, Processo> processos() {
    std::map<pid_t, Processo> todos;
    DIR* d = opendir("/proc");
    if (d == nullptr) {
        return todos;
    }
    while (const dirent* e = readdir(d)) {
        char* fim = nullptr;
        const long pid = std::strtol(e->d_name, &fim, 10);
        if (fim == e->d_name || *fim != '\0') {
            continue;
        }
        std::ifstream in(std::string("/proc/") + e->d_name + "/status");
        std::string linha;
        Processo p;
        int achados = 0;
        while (achados < 2 && std::getline(in, linha)) {
            if (linha.rfind("PPid:", 0) == 0) {
                p.pai = static_cast<pid_t>(std::strtol(linha.c_str() + 5, nullptr, 10));
                achados++;
            } else if (linha.rfind("Uid:", 0) == 0) {
                p.usuario = static_cast<uid_t>(std::strtoul(linha.c_str() + 4, nullptr, 10));
                achados++;
            }
        }
        if (achados == 2) {
            todos[static_cast<pid_t>(pid)] = p;
        }
    }
    closedir(d);
    return todos;
}

// Kills and reaps the children of this process it did not start itself
// (orphans of its children's descendants), with everything below them.
void recolheOrfaos() {
    const pid_t eu = getpid();
    for (int vez = 0; vez < maxVarreduras; vez++) {
        const std::map<pid_t, Processo> todos = processos();
        std::vector<pid_t> orfaos;
        {
            const std::lock_guard<std::mutex> trava(mutexFilhos);
            for (const auto& [pid, p] : todos) {
                if (p.pai == eu && filhos.count(pid) == 0) {
                    orfaos.push_back(pid);
                }
            }
        }
        if (orfaos.empty()) {
            return;
        }
        for (const auto& [pid, processo] : todos) {
            // Below an orphan: any process whose chain of parents meets one.
            pid_t p = processo.pai;
            for (size_t passos = 0; p > 1 && passos < todos.size(); passos++) {
                if (std::find(orfaos.begin(), orfaos.end(), p) != orfaos.end()) {
                    (void)kill(pid, SIGKILL);
                    break;
                }
                const auto it = todos.find(p);
                p = it == todos.end() ? 0 : it->second.pai;
            }
        }
        for (const pid_t pid : orfaos) {
            (void)kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

// Starts a listed child that runs f (async-signal-safe only) and exits.
template <class F> pid_t forkListado(F f) {
    const std::lock_guard<std::mutex> trava(mutexFilhos);
    if (encerrando) {
        errno = ECANCELED;
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        f();
        _exit(127);
    }
    if (pid > 0) {
        filhos.insert(pid);
    }
    return pid;
}

void esperaListado(pid_t pid, int& status) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::lock_guard<std::mutex> trava(mutexFilhos);
    filhos.erase(pid);
}

// Every process of usuario killed, by a child that takes that user: kill
// with -1 reaches all of them and no other. A process forking meanwhile
// dies before its child is made.
void mataUsuario(uid_t usuario) {
    const pid_t pid = forkListado([usuario] {
        if (setgroups(0, nullptr) != 0 || setgid(usuario) != 0 || setuid(usuario) != 0) {
            _exit(1);
        }
        (void)kill(-1, SIGKILL);
        (void)kill(-1, SIGKILL);
        _exit(0);
    });
    if (pid > 0) {
        int status = 0;
        esperaListado(pid, status);
    }
    // A signal is sent at once but taken when the process next runs, and a
    // child of bwrap's namespace is reaped by the kernel once all of it is
    // down: the run is over when no process of that user is left.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMaxMs);
    while (std::chrono::steady_clock::now() < limite) {
        recolheOrfaos(); // those that came here: their zombies are this user's too
        bool algum = false;
        for (const auto& [p, processo] : processos()) {
            if (processo.usuario == usuario) {
                algum = true;
                (void)kill(p, SIGKILL);
            }
        }
        if (!algum) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What a user of a child left in the folders every user may write to.
void apagaArquivosDe(uid_t usuario) {
    for (const char* pasta : {"/tmp", "/var/tmp", "/dev/shm", "/dev/mqueue"}) {
        std::error_code erro;
        for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
            struct stat st {};
            if (lstat(it->path().c_str(), &st) == 0 && st.st_uid == usuario) {
                std::error_code e;
                fs::remove_all(it->path(), e);
            }
        }
    }
}

} // namespace

void tornaReaper() {
    (void)prctl(PR_SET_CHILD_SUBREAPER, 1L, 0L, 0L, 0L);
}

uint32_t novoUsuario() {
    const uint32_t bloco =
        primeiroUsuario + (static_cast<uint32_t>(getpid()) % maxPid) * usuariosPorBloco;
    const std::lock_guard<std::mutex> trava(mutexUsuarios);
    for (uint32_t k = 0; k < usuariosPorBloco; k++) {
        const uint32_t u = bloco + proximoUsuario++ % usuariosPorBloco;
        if (usuariosEmUso.insert(u).second) {
            return u;
        }
    }
    throw std::runtime_error("usuários próprios esgotados: processos filhos demais ao mesmo tempo");
}

void liberaUsuario(uint32_t usuario) {
    const std::lock_guard<std::mutex> trava(mutexUsuarios);
    usuariosEmUso.erase(usuario);
}

const std::string& falhaDoFiltro() {
    std::call_once(filtroFeito, constroiFiltro);
    return erroFiltro;
}

int lanca(Lancamento& l) {
    std::call_once(filtroFeito, constroiFiltro);
    const bool filtro = l.seccomp && !programaFiltro.empty();
    // bwrap reads the filter from a pipe of this run's own: a file shared
    // by concurrent runs would share its offset too.
    int filtroFd[2] = {-1, -1};
    if (filtro && l.bwrap) {
        if (pipe2(filtroFd, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
        const size_t bytes = programaFiltro.size() * sizeof(sock_filter);
        if (write(filtroFd[1], programaFiltro.data(), bytes) != static_cast<ssize_t>(bytes)) {
            (void)close(filtroFd[0]);
            (void)close(filtroFd[1]);
            throw std::runtime_error("não foi possível passar o filtro seccomp ao bwrap");
        }
        (void)close(filtroFd[1]);
    }
    sock_fprog prog{};
    prog.len = static_cast<unsigned short>(programaFiltro.size());
    prog.filter = programaFiltro.data();
    std::vector<char*> argv = ponteiros(l.argv);
    std::vector<char*> envp = ponteiros(l.env);
    const long abertosDoPai = sysconf(_SC_OPEN_MAX);
    const int ultimo = abertosDoPai > 0 && abertosDoPai < INT_MAX ? static_cast<int>(abertosDoPai)
                                                                  : maxDescritoresFechados;
    const pid_t pai = getpid();
    const Lancamento& c = l;
    const pid_t pid = forkListado([&] {
        // Only async-signal-safe calls from here to execve. What it makes is
        // its own: another submission's child, another user, reads none of it.
        (void)setsid();
        (void)umask(S_IRWXG | S_IRWXO);
        // The checker's own signal mask and ignored SIGPIPE are not the child's.
        sigset_t nenhum;
        (void)sigemptyset(&nenhum);
        (void)sigprocmask(SIG_SETMASK, &nenhum, nullptr);
        (void)signal(SIGPIPE, SIG_DFL);
        (void)dup2(c.entrada, 0);
        (void)dup2(c.saida, 1);
        (void)dup2(c.erro, 2);
        int primeiroFechado = 3;
        if (filtroFd[0] >= 0) {
            if (filtroFd[0] == descritorDoFiltro) {
                (void)fcntl(descritorDoFiltro, F_SETFD, 0);
            } else if (dup2(filtroFd[0], descritorDoFiltro) < 0) {
                _exit(127);
            }
            primeiroFechado = descritorDoFiltro + 1;
        }
        fechaHerdados(primeiroFechado, ultimo);
        if (!c.pasta.empty() && chdir(c.pasta.c_str()) != 0) {
            _exit(127);
        }
        for (const auto& [recurso, valor] : c.limites) {
            limita(recurso, valor);
        }
        if (c.trocaUsuario &&
            (setgroups(0, nullptr) != 0 || setgid(c.usuario) != 0 || setuid(c.usuario) != 0)) {
            _exit(127);
        }
        // After the change of user, which clears it.
        (void)prctl(PR_SET_PDEATHSIG, SIGKILL, 0L, 0L, 0L);
        if (getppid() != pai) {
            _exit(127);
        }
        if (filtro && !c.bwrap) {
            if (prctl(PR_SET_NO_NEW_PRIVS, 1L, 0L, 0L, 0L) != 0 ||
                prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
                _exit(127);
            }
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    });
    if (filtroFd[0] >= 0) {
        (void)close(filtroFd[0]);
    }
    if (pid < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    return pid;
}

bool terminou(int pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

void encerraTodos() {
    std::vector<uint32_t> emUso;
    {
        const std::lock_guard<std::mutex> trava(mutexUsuarios);
        emUso.assign(usuariosEmUso.begin(), usuariosEmUso.end());
    }
    std::vector<pid_t> diretos;
    {
        const std::lock_guard<std::mutex> trava(mutexFilhos);
        encerrando = true;
        diretos.assign(filhos.begin(), filhos.end());
    }
    for (const pid_t pid : diretos) {
        (void)kill(-pid, SIGKILL);
        (void)kill(pid, SIGKILL);
    }
    for (const uint32_t u : emUso) {
        mataUsuario(u);
        apagaArquivosDe(u);
    }
    recolheOrfaos();
}

int encerra(int pid, const Lancamento& l) {
    (void)kill(-pid, SIGKILL); // its session, the compiler's passes or the driver
    (void)kill(pid, SIGKILL);
    int status = 0;
    esperaListado(pid, status);
    if (l.trocaUsuario) {
        mataUsuario(l.usuario);
    }
    recolheOrfaos();
    if (l.trocaUsuario) {
        apagaArquivosDe(l.usuario);
    }
    return status;
}

} // namespace confere
