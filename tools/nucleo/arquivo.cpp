// SPDX-License-Identifier: MIT
// Why a temporary file and a rename: the destination then holds either the
// old content or the whole new one, never a half-written file, whatever
// fails in between (a full disk, a signal). rename() replaces the directory
// entry and never writes through what was there: if the path is swapped for
// a symbolic link or a device between the checks and the rename, that entry
// is replaced, and nothing it pointed to is opened or written. The checks
// themselves never follow a link (lstat, O_NOFOLLOW), open nothing that is
// not a regular file, and compare the opened file with the one examined.
// The temporary file is made by mkstemp, which creates it anew (O_EXCL), so
// it cannot be a file planted in advance.
#include "arquivo.h"

#include "entrada.h"
#include "texto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace analise {

namespace {

// What lies at a path that is not a regular file, in a message.
const char* tipoDe(mode_t modo) {
    if (S_ISLNK(modo)) {
        return "é um link simbólico";
    }
    if (S_ISDIR(modo)) {
        return "é uma pasta";
    }
    if (S_ISFIFO(modo)) {
        return "é um FIFO";
    }
    if (S_ISCHR(modo) || S_ISBLK(modo)) {
        return "é um dispositivo";
    }
    if (S_ISSOCK(modo)) {
        return "é um socket";
    }
    return "não é um arquivo comum";
}

std::string erroDoSistema(int erro) {
    return "(" + descreveErro(erro) + ")";
}

} // namespace

ArquivoDeSaida::ArquivoDeSaida(std::string caminho, std::string opcao)
    : caminho_(std::move(caminho)), opcao_(std::move(opcao)) {
    if (caminho_.empty()) {
        falha("o caminho está vazio");
    }
    const mode_t mascara = umask(0);
    umask(mascara);
    modo_ = 0666U & ~static_cast<unsigned>(mascara);

    struct stat antes {};
    if (lstat(caminho_.c_str(), &antes) == 0) {
        if (!S_ISREG(antes.st_mode)) {
            falha(std::string(tipoDe(antes.st_mode)) + "; escrevo só num arquivo comum");
        }
        if ((antes.st_mode & 0222) == 0) {
            falha("o arquivo é somente leitura");
        }
        // Opening for writing, without truncating, asks the system whether
        // this user may write it; the opened file must be the one examined.
        const int fd =
            open(caminho_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            falha("não foi possível abrir para escrita " + erroDoSistema(errno));
        }
        struct stat aberto {};
        const bool mesmo = fstat(fd, &aberto) == 0 && S_ISREG(aberto.st_mode) &&
                           aberto.st_dev == antes.st_dev && aberto.st_ino == antes.st_ino;
        close(fd);
        if (!mesmo) {
            falha("o arquivo mudou durante a verificação");
        }
        modo_ = static_cast<unsigned>(antes.st_mode) & 07777U;
    } else if (errno != ENOENT) {
        falha(erroDoSistema(errno));
    } else if (caminho_.back() == '/') {
        falha("é uma pasta");
    }

    // Whether a file can be made in the folder is known only by making one:
    // this one is removed at once, so that a run interrupted during the
    // work leaves nothing; escreve() makes the one that is kept.
    criaTemporario();
    close(fd_);
    fd_ = -1;
    unlink(temporario_.c_str());
    temporario_.clear();
}

void ArquivoDeSaida::criaTemporario() {
    const std::size_t barra = caminho_.find_last_of('/');
    const std::string pasta = barra == std::string::npos ? "./" : caminho_.substr(0, barra + 1);
    temporario_ = pasta + ".tabelahash-analise-XXXXXX";
    fd_ = mkstemp(temporario_.data());
    if (fd_ < 0) {
        const int erro = errno;
        temporario_.clear();
        falha("não foi possível criar um arquivo na pasta " + erroDoSistema(erro));
    }
}

ArquivoDeSaida::~ArquivoDeSaida() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporario_.empty()) {
        unlink(temporario_.c_str());
    }
}

void ArquivoDeSaida::falha(const std::string& motivo) const {
    throw ErroEntrada(opcao_ + " " + mostraCaminho(caminho_) + ": " + motivo);
}

void ArquivoDeSaida::escreve(const std::string& conteudo) {
    criaTemporario();
    std::size_t escrito = 0;
    while (escrito < conteudo.size()) {
        const ssize_t k = write(fd_, conteudo.data() + escrito, conteudo.size() - escrito);
        if (k < 0 && errno == EINTR) {
            continue;
        }
        if (k <= 0) {
            falha("não foi possível escrever " + erroDoSistema(k < 0 ? errno : EIO));
        }
        escrito += static_cast<std::size_t>(k);
    }
}

void ArquivoDeSaida::confirma() {
    if (temporario_.empty()) {
        criaTemporario(); // nothing was written: the file is made empty
    }
    // The same rule once more, just before the rename, so that a path that
    // became a link or a device meanwhile is refused rather than replaced.
    struct stat agora {};
    if (lstat(caminho_.c_str(), &agora) == 0 && !S_ISREG(agora.st_mode)) {
        falha(std::string(tipoDe(agora.st_mode)) + "; escrevo só num arquivo comum");
    }
    if (fchmod(fd_, static_cast<mode_t>(modo_)) != 0) {
        falha("não foi possível escrever " + erroDoSistema(errno));
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        falha("não foi possível escrever " + erroDoSistema(errno));
    }
    if (std::rename(temporario_.c_str(), caminho_.c_str()) != 0) {
        falha("não foi possível escrever " + erroDoSistema(errno));
    }
    temporario_.clear();
}

void escreveArquivo(const std::string& caminho, const std::string& conteudo,
                    const std::string& opcao) {
    ArquivoDeSaida arquivo(caminho, opcao);
    arquivo.escreve(conteudo);
    arquivo.confirma();
}

} // namespace analise
