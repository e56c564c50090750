/* SPDX-License-Identifier: MIT */
// Where a file lies, to tell two paths to one file apart from two files
// whatever their spelling (links, "..", hard links): the tools refuse to
// write an output over a file they read.
#ifndef ANALISE_IDENTIDADE_H
#define ANALISE_IDENTIDADE_H

#include <sys/types.h>

#include <optional>
#include <string>

namespace analise {

// The device and inode of an existing file, or, for a file not made yet,
// those of the folder it goes in and its name there.
struct Identidade {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    std::string nome; // empty for an existing file

    bool operator==(const Identidade& o) const {
        return dispositivo == o.dispositivo && inode == o.inode && nome == o.nome;
    }
};

// The identity of caminho, through a final symbolic link when segueLink
// (a file read), or of the link itself (an output, never written through
// one); nothing when neither it nor its folder can be looked at.
std::optional<Identidade> identidadeDe(const std::string& caminho, bool segueLink);

// The identity of the open descriptor fd when it is a regular file (standard
// input or output redirected to one); nothing otherwise.
std::optional<Identidade> identidadeDoDescritor(int fd);

} // namespace analise

#endif
