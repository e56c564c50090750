/* SPDX-License-Identifier: MIT */
// The tools' command lines in Portuguese: CLI11's help with its labels
// translated and its columns lined up by characters.
#ifndef ANALISE_FORMATADOR_H
#define ANALISE_FORMATADOR_H

#include "texto.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace analise {

// The columns of the help line up by characters, not bytes: CLI11 pads
// with the stream's width, which counts the two bytes of "ç" as two.
class Formatador : public CLI::Formatter {
  public:
    std::string make_option(const CLI::Option* opt, bool posicional) const override {
        return linha(make_option_name(opt, posicional) + make_option_opts(opt),
                     make_option_desc(opt));
    }
    std::string make_subcommand(const CLI::App* sub) const override {
        return linha(sub->get_display_name(true), sub->get_description());
    }
    // One blank line between the parts of the help. CLI11 writes one after
    // every group of options but the last it knows of, and the last may be the
    // unnamed group of a hidden option, never shown: then two in a row.
    std::string make_help(const CLI::App* app, std::string nome,
                          CLI::AppFormatMode modo) const override {
        std::string r = CLI::Formatter::make_help(app, std::move(nome), modo);
        for (std::size_t p = r.find("\n\n\n"); p != std::string::npos; p = r.find("\n\n\n", p)) {
            r.erase(p, 1);
        }
        return r;
    }

  private:
    std::string linha(const std::string& nome, const std::string& descricao) const {
        std::string r = "  " + nome;
        std::size_t largura = caracteres(r);
        const std::size_t coluna = get_column_width();
        if (!descricao.empty()) {
            if (largura >= coluna) {
                r += "\n";
                largura = 0;
            }
            r += std::string(coluna - largura, ' ');
            for (const char c : descricao) {
                r += c;
                if (c == '\n') {
                    r += std::string(coluna, ' ');
                }
            }
        }
        return r + "\n";
    }
};

// Gives app the Portuguese help: labels, columns and the -h, --help flag.
inline void portugues(CLI::App& app) {
    auto formatador = std::make_shared<Formatador>();
    formatador->label("Usage", "Uso");
    formatador->label("OPTIONS", "OPÇÕES");
    formatador->label("SUBCOMMAND", "SUBCOMANDO");
    formatador->label("SUBCOMMANDS", "SUBCOMANDOS");
    formatador->label("REQUIRED", "OBRIGATÓRIO");
    formatador->label("Positionals", "Argumentos");
    formatador->label("Subcommands", "Subcomandos");
    formatador->label("Options", "Opções");
    formatador->column_width(34);
    app.formatter(formatador);
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "mostra esta ajuda e sai")->group("Opções");
}

} // namespace analise

#endif
