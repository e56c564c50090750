// SPDX-License-Identifier: MIT
#include "figura.h"

#include "decimal.h"
#include "teoria.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace analise {

namespace {

// Colours that readers with the common colour-vision deficiencies tell apart.
constexpr const char* azul = "#0072B2";
constexpr const char* laranja = "#E69F00";
constexpr const char* verde = "#009E73";
constexpr const char* vermelhao = "#D55E00";

const char* corDe(Metodo m) {
    switch (m) {
    case Metodo::divisao:
        return azul;
    case Metodo::dobra:
        return vermelhao;
    case Metodo::multiplicacao:
        return verde;
    }
    return "black";
}

const char* corDe(Sequencia s) {
    switch (s) {
    case Sequencia::linear:
        return azul;
    case Sequencia::quadratica:
        return laranja;
    case Sequencia::duplo:
        return verde;
    }
    return "black";
}

std::string num(double x) {
    return decimal(x, 1);
}

// An axis label: whole numbers without decimals, others with two.
std::string rotulo(double x) {
    return decimal(x, x == std::floor(x) ? 0 : 2);
}

// A round step for about five grid lines up to maximo.
double passoDaEscala(double maximo) {
    if (maximo <= 0) {
        return 1;
    }
    const double bruto = maximo / 5;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    for (const double f : {1.0, 2.0, 5.0, 10.0}) {
        if (bruto <= f * potencia) {
            return f * potencia;
        }
    }
    return 10 * potencia;
}

void texto(std::ostringstream& o, double x, double y, const std::string& t,
           const char* ancora = "start", int tamanho = 18, const char* extra = "") {
    o << "<text x=\"" << num(x) << "\" y=\"" << num(y) << "\" font-size=\"" << tamanho
      << "\" text-anchor=\"" << ancora << "\"" << extra << ">" << t << "</text>\n";
}

// The frame of a plot: grid lines and their labels on y, the axes, titles.
struct Quadro {
    double x0, y0, largura, altura, ymax;
    double y(double v) const { return y0 + altura - v / ymax * altura; }
};

void desenhaEixoY(std::ostringstream& o, const Quadro& q) {
    const double passo = passoDaEscala(q.ymax);
    for (int k = 0; k * passo <= q.ymax + 1e-9; k++) {
        const double v = k * passo;
        o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0 + q.largura) << "\" y1=\""
          << num(q.y(v)) << "\" y2=\"" << num(q.y(v)) << "\" stroke=\"#d9d9d9\"/>\n";
        texto(o, q.x0 - 8, q.y(v) + 6, rotulo(v), "end", 16);
    }
    o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0) << "\" y1=\"" << num(q.y0)
      << "\" y2=\"" << num(q.y0 + q.altura) << "\" stroke=\"black\"/>\n";
    o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0 + q.largura) << "\" y1=\""
      << num(q.y0 + q.altura) << "\" y2=\"" << num(q.y0 + q.altura) << "\" stroke=\"black\"/>\n";
}

// A measured point: circle, square or triangle, so the sequences differ in
// shape as well as colour.
void marca(std::ostringstream& o, Sequencia s, double px, double py) {
    switch (s) {
    case Sequencia::linear:
        o << "<circle cx=\"" << num(px) << "\" cy=\"" << num(py) << "\" r=\"6\"";
        break;
    case Sequencia::quadratica:
        o << "<rect x=\"" << num(px - 5.5) << "\" y=\"" << num(py - 5.5)
          << "\" width=\"11\" height=\"11\"";
        break;
    case Sequencia::duplo:
        o << "<path d=\"M" << num(px) << "," << num(py - 7) << " L" << num(px + 7) << ","
          << num(py + 5) << " L" << num(px - 7) << "," << num(py + 5) << " Z\"";
        break;
    }
    o << " fill=\"" << corDe(s) << "\" stroke=\"black\" stroke-width=\"1\"/>\n";
}

std::string inicioSvg(double largura, double altura) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(largura) << "\" height=\""
      << num(altura) << "\" viewBox=\"0 0 " << num(largura) << " " << num(altura)
      << "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    return o.str();
}

} // namespace

std::string svgChaves(const std::vector<EstatisticaChaves>& ests, Campo campo, int32_t m) {
    const double largura = 1000;
    const double painel = 300;
    const double altura = 60 + painel * static_cast<double>(ests.size()) + 50;
    std::ostringstream o;
    o << inicioSvg(largura, altura);
    const int32_t grupos = std::min<int32_t>(m, 128);
    const int64_t porGrupo = (static_cast<int64_t>(m) + grupos - 1) / grupos;
    const int64_t nGrupos = (static_cast<int64_t>(m) + porGrupo - 1) / porGrupo;
    int64_t n = 0;
    for (std::size_t k = 0; k < ests.size(); k++) {
        const EstatisticaChaves& e = ests[k];
        n = e.espalhamento.n;
        std::vector<int64_t> barras(static_cast<std::size_t>(nGrupos), 0);
        for (std::size_t s = 0; s < e.baldes.size(); s++) {
            barras[s / static_cast<std::size_t>(porGrupo)] += e.baldes[s];
        }
        const double esperado = static_cast<double>(n) / m * static_cast<double>(porGrupo);
        const double maior = static_cast<double>(*std::max_element(barras.begin(), barras.end()));
        Quadro q{90, 60 + painel * static_cast<double>(k) + 40, largura - 130, painel - 110,
                 std::max(maior, esperado) * 1.1 + 1e-9};
        texto(o, q.x0, q.y0 - 14,
              std::string("Metodo ") + nomeDe(e.metodo) + ": chaves por " +
                  (porGrupo == 1 ? std::string("posicao")
                                 : "grupo de " + std::to_string(porGrupo) + " posicoes"),
              "start", 20, " font-weight=\"bold\"");
        desenhaEixoY(o, q);
        const double lb = q.largura / static_cast<double>(nGrupos);
        for (std::size_t g = 0; g < barras.size(); g++) {
            const double h = q.y0 + q.altura - q.y(static_cast<double>(barras[g]));
            o << "<rect x=\"" << num(q.x0 + lb * static_cast<double>(g)) << "\" y=\""
              << num(q.y(static_cast<double>(barras[g]))) << "\" width=\""
              << num(std::max(lb - 1, 0.5)) << "\" height=\"" << num(h) << "\" fill=\""
              << corDe(e.metodo) << "\"/>\n";
        }
        o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0 + q.largura) << "\" y1=\""
          << num(q.y(esperado)) << "\" y2=\"" << num(q.y(esperado))
          << "\" stroke=\"black\" stroke-width=\"2.5\" stroke-dasharray=\"10 6\"/>\n";
        texto(o, q.x0 + q.largura, q.y(esperado) - 8,
              "esperado: " + rotulo(std::round(esperado * 10) / 10), "end", 16);
        texto(o, q.x0, q.y0 + q.altura + 24, "0", "middle", 16);
        texto(o, q.x0 + q.largura, q.y0 + q.altura + 24, std::to_string(m - 1), "middle", 16);
        texto(o, q.x0 + q.largura / 2, q.y0 + q.altura + 24, "posicao", "middle", 16);
    }
    texto(o, 20, 34,
          "Espalhamento das chaves: n = " + std::to_string(n) + ", M = " + std::to_string(m) +
              ", chave: " + nomeDe(campo),
          "start", 22, " font-weight=\"bold\"");
    texto(o, 20, altura - 18,
          "Barras: chaves que cada posicao recebeu; tracejado: o esperado de uma funcao aleatoria",
          "start", 16);
    o << "</svg>\n";
    return o.str();
}

std::string svgSondagens(const std::vector<EstatisticaSondagem>& ests, Metodo metodo, Campo campo,
                         int32_t m, int64_t n) {
    const double largura = 1100;
    const double altura = 640;
    std::ostringstream o;
    o << inicioSvg(largura, altura);
    double cargaFinal = 0.05;
    for (const auto& e : ests) {
        for (const auto& p : e.curva) {
            cargaFinal = std::max(cargaFinal, p.carga);
        }
    }
    const double limiteTeoria = std::min(cargaFinal, 0.99);
    for (int painel = 0; painel < 2; painel++) {
        const bool sucesso = painel == 0;
        double ymax = 1;
        for (const auto& e : ests) {
            for (const auto& p : e.curva) {
                ymax = std::max(ymax, sucesso ? p.sucesso : p.fracasso);
            }
            const auto t = sucesso ? teoria::sucesso(e.sequencia, limiteTeoria)
                                   : teoria::fracasso(e.sequencia, limiteTeoria);
            if (t) {
                ymax = std::max(ymax, std::min(*t, ymax * 3));
            }
        }
        ymax *= 1.1;
        Quadro q{90.0 + 520.0 * painel, 130, 420, 360, ymax};
        texto(o, q.x0, q.y0 - 16, sucesso ? "Busca com sucesso" : "Busca sem sucesso", "start", 20,
              " font-weight=\"bold\"");
        desenhaEixoY(o, q);
        const auto x = [&](double c) { return q.x0 + c / cargaFinal * q.largura; };
        for (int k = 0; k <= 4; k++) {
            const double c = cargaFinal * k / 4;
            texto(o, x(c), q.y0 + q.altura + 24, rotulo(std::round(c * 100) / 100), "middle", 16);
        }
        texto(o, q.x0 + q.largura / 2, q.y0 + q.altura + 50, "fator de carga", "middle", 16);
        texto(o, q.x0 - 60, q.y0 + q.altura / 2, "sondagens", "middle", 16,
              (" transform=\"rotate(-90 " + num(q.x0 - 60) + " " + num(q.y0 + q.altura / 2) + ")\"")
                  .c_str());
        o << "<clipPath id=\"quadro" << painel << "\"><rect x=\"" << num(q.x0) << "\" y=\""
          << num(q.y0) << "\" width=\"" << num(q.largura) << "\" height=\"" << num(q.altura)
          << "\"/></clipPath>\n";
        for (const auto& e : ests) {
            o << "<polyline fill=\"none\" stroke=\"" << corDe(e.sequencia)
              << "\" stroke-width=\"2.5\" clip-path=\"url(#quadro" << painel << ")\" points=\"";
            for (int k = 0; k <= 60; k++) {
                const double c = limiteTeoria * k / 60;
                const auto t =
                    sucesso ? teoria::sucesso(e.sequencia, c) : teoria::fracasso(e.sequencia, c);
                if (t) {
                    o << num(x(c)) << "," << num(q.y(std::min(*t, ymax * 2))) << " ";
                }
            }
            o << "\"/>\n";
            for (const auto& p : e.curva) {
                const double v = sucesso ? p.sucesso : p.fracasso;
                const double px = x(p.carga);
                const double py = q.y(v);
                switch (e.sequencia) {
                case Sequencia::linear:
                    o << "<circle cx=\"" << num(px) << "\" cy=\"" << num(py) << "\" r=\"6\"";
                    break;
                case Sequencia::quadratica:
                    o << "<rect x=\"" << num(px - 5.5) << "\" y=\"" << num(py - 5.5)
                      << "\" width=\"11\" height=\"11\"";
                    break;
                case Sequencia::duplo:
                    o << "<path d=\"M" << num(px) << "," << num(py - 7) << " L" << num(px + 7)
                      << "," << num(py + 5) << " L" << num(px - 7) << "," << num(py + 5) << " Z\"";
                    break;
                }
                o << " fill=\"" << corDe(e.sequencia)
                  << "\" stroke=\"black\" stroke-width=\"1\"/>\n";
            }
        }
    }
    // Legend: one entry a sequence, its line, marker and colour.
    double lx = 90;
    for (const auto& e : ests) {
        o << "<line x1=\"" << num(lx) << "\" x2=\"" << num(lx + 44)
          << "\" y1=\"580\" y2=\"580\" stroke=\"" << corDe(e.sequencia)
          << "\" stroke-width=\"2.5\"/>\n";
        marca(o, e.sequencia, lx + 22, 580);
        texto(o, lx + 54, 586, nomeDe(e.sequencia), "start", 18);
        lx += 200;
    }
    texto(o, 20, 34, "Sondagens por busca conforme a tabela enche", "start", 22,
          " font-weight=\"bold\"");
    texto(o, 20, 64,
          "n = " + std::to_string(n) + ", M = " + std::to_string(m) + ", metodo " + nomeDe(metodo) +
              ", chave: " + nomeDe(campo),
          "start", 18);
    texto(o, 20, altura - 14, "Marcas: medido; linhas: o valor dos livros para cada sequencia",
          "start", 16);
    o << "</svg>\n";
    return o.str();
}

} // namespace analise
