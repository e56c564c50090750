// SPDX-License-Identifier: MIT
#include "identidade.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace analise {

// An existing file is known by device and inode, so different spellings of its path give the same
// result. One still to be created is known by its folder's pair plus its own name.
std::optional<Identidade> identidadeDe(const std::string& caminho, bool segueLink) {
    struct stat st {};
    if ((segueLink ? stat(caminho.c_str(), &st) : lstat(caminho.c_str(), &st)) == 0) {
        return Identidade{st.st_dev, st.st_ino, ""};
    }
    if (errno != ENOENT) {
        return std::nullopt; // the output's own checks say what is wrong
    }
    // "a" gives folder ".", "/a" gives "/", and "x/y/a" gives "x/y".
    const std::size_t barra = caminho.find_last_of('/');
    const std::string pasta = barra == std::string::npos ? "."
                              : barra == 0               ? "/"
                                                         : caminho.substr(0, barra);
    const std::string nome = barra == std::string::npos ? caminho : caminho.substr(barra + 1);
    // This stat follows links and refills st, so the pair returned below is the folder's.
    if (nome.empty() || nome == "." || nome == ".." || stat(pasta.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return Identidade{st.st_dev, st.st_ino, nome};
}

std::optional<Identidade> identidadeDoDescritor(int fd) {
    struct stat st {};
    // Pipes and terminals yield nullopt.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        return Identidade{st.st_dev, st.st_ino, ""};
    }
    return std::nullopt;
}

} // namespace analise
