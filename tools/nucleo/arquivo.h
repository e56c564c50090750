/* SPDX-License-Identifier: MIT */
// Files the program writes (pictures, exported records): whole or not at
// all, and only where a regular file may be.
#ifndef ANALISE_ARQUIVO_H
#define ANALISE_ARQUIVO_H

#include <string>

namespace analise {

// A file being written in two steps: the content goes to a temporary file
// beside the destination, which confirma() renames over it. Nothing is left
// in the folder between the constructor and escreve(). The destination
// must be absent or a regular file that has a write permission bit and that
// the user may open for writing; a symbolic link, a FIFO, a device, a
// directory or a read-only file is refused. Every failure throws ErroEntrada
// with a one-line message that begins with the option and the path; the
// temporary file is removed when the object goes without confirma().
class ArquivoDeSaida {
  public:
    // Checks the destination and creates the temporary file. opcao names
    // the option the path came from ("--svg"), for the messages.
    ArquivoDeSaida(std::string caminho, std::string opcao);
    ~ArquivoDeSaida();
    ArquivoDeSaida(const ArquivoDeSaida&) = delete;
    ArquivoDeSaida& operator=(const ArquivoDeSaida&) = delete;

    // Writes the whole content to a new temporary file (once).
    void escreve(const std::string& conteudo);
    // Checks the destination again and renames the temporary file over it.
    void confirma();

  private:
    [[noreturn]] void falha(const std::string& motivo) const;
    void criaTemporario();

    std::string caminho_;
    std::string opcao_;
    std::string temporario_;
    int fd_ = -1;
    unsigned modo_ = 0; // permission bits the file gets
};

// The content written to caminho whole, by an ArquivoDeSaida.
void escreveArquivo(const std::string& caminho, const std::string& conteudo,
                    const std::string& opcao = "--svg");

} // namespace analise

#endif
