// SPDX-License-Identifier: MIT
#include "figura.h"

#include "decimal.h"
#include "teoria.h"
#include "texto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace analise {

namespace {

// Colours that readers with the common colour-vision deficiencies tell apart.
constexpr const char* azul = "#0072B2";
// These four are the palette of the pictures. The methods use azul, vermelhao and verde, the
// sequences azul, laranja and verde, so one colour can mean a method in svgChaves and a sequence
// in the other two pictures.
constexpr const char* laranja = "#E69F00";
constexpr const char* verde = "#009E73";
constexpr const char* vermelhao = "#D55E00";

// The switch has no default, so a compiler that checks enum switches can point out a method added
// without a colour; until it gets a case, such a method is drawn in black.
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
    case Sequencia::encadeamento:
        return vermelhao;
    }
    return "black";
}

// Coordinates and sizes are written with one decimal, a tenth of a unit of the picture. Numbers
// meant to be read go through valor or Passo::rotulo instead, which keep more digits.
std::string num(double x) {
    return decimal(x, 1);
}

// A figure for a label: rounded once to at most three decimals, trailing
// zeros dropped, and marked "≈" when the rounding changed it.
std::string valor(double x) {
    // Examples: 2.5 becomes "2.500" and is trimmed to "2.5"; 7 becomes "7.000", then "7." and "7";
    // a third becomes "0.333", which is 0.00033 away from x and so is returned as "≈ 0.333".
    std::string t = decimal(x, 3);
    // The rounded text is read back and compared with x before any trimming. The tolerance is
    // relative above 1 and absolute below it, so that floating-point noise, as in
    // 0.30000000000000004, does not earn the "≈".
    const bool exato = std::fabs(std::stod(t) - x) <= 1e-12 * std::max(1.0, std::fabs(x));
    // Zeros are dropped only after a decimal point: without this test a text such as "100" would
    // shrink to "1". The point itself stops the loop, so the whole part is left untouched.
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0') {
            t.pop_back();
        }
        if (t.back() == '.') {
            t.pop_back();
        }
    }
    return exato ? t : "≈ " + t;
}

// 10^e, by multiplications that are exact for e >= 0 (up to 10^22).
double potenciaDeDez(int e) {
    // A negative exponent is one division by an exact power, so it is rounded once. Multiplying by
    // 0.1 repeatedly would add an error at each turn, and the comparisons in passoDaEscala rely on
    // these values.
    double p = 1;
    for (int k = 0; k < std::abs(e); k++) {
        p *= 10;
    }
    return e < 0 ? 1 / p : p;
}

// 10^e for 0 <= e <= 18, in whole numbers.
int64_t potenciaInteira(int e) {
    // The limit of 18 comes from the type: 10^18 fits in 64 signed bits and 10^19 does not.
    int64_t p = 1;
    for (int k = 0; k < e; k++) {
        p *= 10;
    }
    return p;
}

// A round step of an axis, 1, 2 or 5 times a power of ten, held in whole
// numbers so that its labels are written exactly, whatever floating-point
// mode the program is built with: under -ffast-math, pow(10, 2) may be
// 99.99999999999999, whose multiples would print as "199.99" or "200.00".
struct Passo {
    // A step is fator * 10^expoente, so {5, -1} is 0.5 and {2, 2} is 200. The default, {1, 0}, is
    // a step of 1.
    int64_t fator = 1; // 1, 2 or 5
    int expoente = 0;  // of ten

    // For placing lines and labels on the picture; the text of a label comes from rotulo, which
    // stays in whole numbers.
    double valor() const { return static_cast<double>(fator) * potenciaDeDez(expoente); }

    // The label of k steps: a whole number without decimals, anything else
    // rounded to two (half up).
    std::string rotulo(int64_t k) const {
        // k counts steps from zero and must not be negative, since the remainders below would then
        // be negative too. With {2, 1} and k = 3, n is 6 and one zero is appended, giving "60".
        const int64_t n = k * fator; // the value is n * 10^expoente
        // Zero is taken here whatever the exponent, and gets no zeros appended, so that the origin
        // reads "0" and not "000" or "0.00".
        if (n == 0 || expoente >= 0) {
            return std::to_string(n) +
                   std::string(n == 0 ? 0 : static_cast<std::size_t>(expoente), '0');
        }
        // A multiple that lands on a whole number drops its decimals: with {5, -1} and k = 4, n is
        // 20, which 10 divides, so the label is "2" and not "2.00".
        if (n % potenciaInteira(-expoente) == 0) {
            return std::to_string(n / potenciaInteira(-expoente));
        }
        // The value in hundredths. With {5, -1} and k = 3, n = 15 is scaled up to 150, or "1.50".
        // With {5, -3} and k = 3, n = 15 is thousandths, and adding half of 10 before the division
        // gives 2, or "0.02".
        const int64_t centesimos = expoente >= -2 ? n * potenciaInteira(expoente + 2)
                                                  : (n + potenciaInteira(-expoente - 2) / 2) /
                                                        potenciaInteira(-expoente - 2);
        // Adding 100 keeps the leading zero of the decimals: 205 hundredths leave 5, written as
        // "105", whose last two digits give "2.05" where a plain conversion would give "2.5".
        const std::string casas = std::to_string(100 + centesimos % 100);
        return std::to_string(centesimos / 100) + "." + casas.substr(1);
    }
};

// Steps below this power of ten are not drawn: no axis of the pictures
// spans less than a hundredth, and the labels show two decimals.
constexpr int menorExpoente = -4;
// Nor above this one, the largest whose multiples the labels write in 64 bits.
constexpr int maiorExpoente = 15;

// A round step (1, 2 or 5 times a power of ten) for about divisoes grid
// lines up to maximo: the smallest one at or above maximo / divisoes.
Passo passoDaEscala(double maximo, double divisoes = 5) {
    // An axis with nothing on it gets the default step of 1; the logarithm below needs a positive
    // number.
    if (maximo <= 0) {
        return {};
    }
    // For example, a maximo of 12 in 5 divisions gives 2.4. The power of ten is 1, steps 1 and 2
    // are too small, and 5 is chosen, with grid lines at 0, 5 and 10.
    const double bruto = maximo / divisoes;
    // The power of ten at or below bruto: log10 gives it, but may be one off
    // at a power of ten; the exact comparisons settle it.
    int e = static_cast<int>(std::floor(std::log10(bruto)));
    // Clamped before the corrections, which keep to the same bounds, so e stays in the range that
    // the labels can write.
    e = std::clamp(e, menorExpoente, maiorExpoente);
    while (e > menorExpoente && potenciaDeDez(e) > bruto) {
        e--;
    }
    while (e < maiorExpoente && potenciaDeDez(e + 1) <= bruto) {
        e++;
    }
    for (const int64_t f : {1, 2, 5}) {
        if (bruto <= static_cast<double>(f) * potenciaDeDez(e)) {
            return {f, e};
        }
    }
    // bruto lies between 5 and 10 times the power of ten, as 7 does, so the next power is the
    // smallest round step: 10, held as {1, 1}.
    return {1, e + 1};
}

// The top of an axis: the first round step at or above maximo, so that the
// axis ends on a labelled grid line.
double topoDaEscala(double maximo) {
    // For 12.6 the step is 5 and the top is 15. desenhaEixoY works the step out again from that
    // top, and 15 / 5 = 3 gives 5 once more, so the last grid line falls on the top of the frame.
    const double passo = passoDaEscala(maximo).valor();
    // The 1e-9 keeps a quotient such as 3.0000000000000004 from adding a whole empty step. The
    // maximum with passo gives a maximo of 0 an axis of height 1, which matters because Quadro::y
    // divides by ymax.
    return std::max(passo, std::ceil(maximo / passo - 1e-9) * passo);
}

// x and y are the anchor point on the baseline, and ancora says whether the text starts, is
// centred or ends there. extra is written straight after a closing quote, so it must begin with a
// space.
void texto(std::ostringstream& o, double x, double y, const std::string& t,
           const char* ancora = "start", int tamanho = 18, const char* extra = "") {
    o << "<text x=\"" << num(x) << "\" y=\"" << num(y) << "\" font-size=\"" << tamanho
      << "\" text-anchor=\"" << ancora << "\"" << extra << ">" << t << "</text>\n";
}

// A title along the y axis, read bottom to top.
void tituloY(std::ostringstream& o, double x, double y, const std::string& t) {
    // The rotation is about the text's own anchor, so x and y still say where the title stands;
    // without a centre, SVG would turn it about the origin of the picture and carry it away.
    const std::string giro = " transform=\"rotate(-90 " + num(x) + " " + num(y) + ")\"";
    texto(o, x, y, t, "middle", 16, giro.c_str());
}

// The frame of a plot: grid lines and their labels on y, the axes, titles.
struct Quadro {
    // x0 and y0 are the top left corner. SVG's y grows downwards, so y(0) is the bottom edge and
    // y(ymax) the top one: with y0 = 200, altura = 200 and ymax = 15, the value 5 is drawn at
    // 333.3. ymax must not be zero.
    double x0, y0, largura, altura, ymax;
    double y(double v) const { return y0 + altura - v / ymax * altura; }
};

void desenhaEixoY(std::ostringstream& o, const Quadro& q) {
    const Passo passo = passoDaEscala(q.ymax);
    // Positions are multiples of the step, not a running sum, so errors do not pile up. The 1e-9
    // keeps the line at ymax when the product comes out a hair above it.
    for (int k = 0; k * passo.valor() <= q.ymax + 1e-9; k++) {
        const double v = k * passo.valor();
        o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0 + q.largura) << "\" y1=\""
          << num(q.y(v)) << "\" y2=\"" << num(q.y(v)) << "\" stroke=\"#d9d9d9\"/>\n";
        texto(o, q.x0 - 8, q.y(v) + 6, passo.rotulo(k), "end", 16);
    }
    // The axes come after the grid so that the black base line covers the grey line of zero.
    o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0) << "\" y1=\"" << num(q.y0)
      << "\" y2=\"" << num(q.y0 + q.altura) << "\" stroke=\"black\"/>\n";
    o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0 + q.largura) << "\" y1=\""
      << num(q.y0 + q.altura) << "\" y2=\"" << num(q.y0 + q.altura) << "\" stroke=\"black\"/>\n";
}

// y is the top edge of the bar, as SVG measures a rectangle downwards. For a value v, callers pass
// q.y(v) and the distance from there to the bottom of the frame.
void barra(std::ostringstream& o, double x, double y, double largura, double altura,
           const char* cor) {
    o << "<rect x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(largura)
      << "\" height=\"" << num(altura) << "\" fill=\"" << cor << "\"/>\n";
}

// A measured point: circle, square, triangle or diamond, so the sequences
// differ in shape as well as colour.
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
    case Sequencia::encadeamento:
        o << "<path d=\"M" << num(px) << "," << num(py - 7) << " L" << num(px + 7) << "," << num(py)
          << " L" << num(px) << "," << num(py + 7) << " L" << num(px - 7) << "," << num(py)
          << " Z\"";
        break;
    }
    o << " fill=\"" << corDe(s) << "\" stroke=\"black\" stroke-width=\"1\"/>\n";
}

// Leaves the svg element open: the caller appends its drawing and then "</svg>". The viewBox
// equals the size, so one unit is one pixel at natural scale. The white rectangle comes first
// because later elements paint over earlier ones.
std::string inicioSvg(double largura, double altura) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(largura) << "\" height=\""
      << num(altura) << "\" viewBox=\"0 0 " << num(largura) << " " << num(altura)
      << "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    return o.str();
}

// The distinct slot counts in order of first appearance, which is the order of the columns or rows
// of panels. Callers name T explicitly so that their lambda converts to the function pointer; it
// could not be deduced from a lambda.
template <typename T>
std::vector<int32_t> tamanhosDe(const std::vector<T>& ests, int32_t (*m)(const T&)) {
    std::vector<int32_t> ms;
    for (const T& e : ests) {
        if (std::find(ms.begin(), ms.end(), m(e)) == ms.end()) {
            ms.push_back(m(e));
        }
    }
    return ms;
}

// Warnings on a panel: lines of at most this many characters, and at most
// this many lines.
constexpr std::size_t caracteresPorLinha = 118;
// Lines are 22 apart from oy + 100, so three have their baselines at 100, 122 and 144, above the
// plot's heading at 188. More lines would need the plots moved down.
constexpr int linhasDeAviso = 3;

// Slot tables this small have every slot labelled under its bar.
constexpr int32_t posicoesRotuladas = 32;
// At most this many bars in a histogram: larger tables are drawn in groups
// of neighbouring slots.
constexpr int32_t barrasNoMaximo = 128;

// Slots per bucket size (keys per slot, or records per list) as bars, over
// the expected figure of each size as a dashed line with dots; the plot's
// top left corner at (x0, y0), the bars in cor.
void histogramaDeTamanhos(std::ostringstream& o, const std::vector<FaixaTamanho>& tamanhos,
                          double x0, double y0, const char* cor, const std::string& titulo,
                          const std::string& eixo) {
    double maiorT = 1;
    for (const FaixaTamanho& f : tamanhos) {
        maiorT = std::max({maiorT, static_cast<double>(f.medido), f.esperado});
    }
    Quadro t{x0, y0, 300, 200, topoDaEscala(maiorT * 1.05)};
    texto(o, t.x0, t.y0 - 12, titulo, "start", 16, " font-weight=\"bold\"");
    desenhaEixoY(o, t);
    tituloY(o, t.x0 - 62, t.y0 + t.altura / 2, "posições");
    const double lt = t.largura / static_cast<double>(std::max<std::size_t>(tamanhos.size(), 1));
    // The ranges have a round width and start at its multiples; labels go
    // on those whose start is a multiple of a round step too, about six of
    // them, so that the axis reads 0, 50, 100, ... A single size is
    // labelled under its bar, a range at its left edge, where it begins.
    const int64_t passoFaixa =
        tamanhos.empty() ? 1 : tamanhos.front().ate - tamanhos.front().de + 1;
    int64_t cadaRotulo = passoFaixa;
    if (tamanhos.size() > 12) {
        const auto minimo = passoFaixa * static_cast<int64_t>((tamanhos.size() + 5) / 6);
        for (int64_t potencia = 1; cadaRotulo < minimo; potencia *= 10) {
            for (const int64_t f : {1, 2, 5}) {
                if (f * potencia >= minimo && f * potencia % passoFaixa == 0) {
                    cadaRotulo = f * potencia;
                    break;
                }
            }
        }
    }
    const double centro = passoFaixa == 1 ? lt / 2 : 0;
    std::string esperado;
    for (std::size_t k = 0; k < tamanhos.size(); k++) {
        const FaixaTamanho& f = tamanhos[k];
        const double x = t.x0 + lt * static_cast<double>(k);
        const auto v = static_cast<double>(f.medido);
        barra(o, x + 1, t.y(v), std::max(lt - 2, 0.5), t.y0 + t.altura - t.y(v), cor);
        esperado += num(x + lt / 2) + "," + num(t.y(f.esperado)) + " ";
        if (f.de % cadaRotulo == 0) {
            texto(o, x + centro, t.y0 + t.altura + 20, std::to_string(f.de), "middle", 14);
        }
    }
    o << "<polyline fill=\"none\" stroke=\"black\" stroke-width=\"2\" stroke-dasharray=\"6 4\" "
         "points=\""
      << esperado << "\"/>\n";
    for (std::size_t k = 0; k < tamanhos.size(); k++) {
        const double x = t.x0 + lt * (static_cast<double>(k) + 0.5);
        o << "<circle cx=\"" << num(x) << "\" cy=\"" << num(t.y(tamanhos[k].esperado))
          << "\" r=\"4\" fill=\"black\"/>\n";
    }
    texto(o, t.x0 + t.largura / 2, t.y0 + t.altura + 44,
          passoFaixa > 1 ? eixo + " (faixas de " + std::to_string(passoFaixa) + ")" : eixo,
          "middle", 16);
}

// The warnings, from height y down, cut into lines at spaces to fit the
// panel, at most linhasDeAviso lines in all.
void avisosDoPainel(std::ostringstream& o, const std::vector<std::string>& avisos, double x,
                    double y) {
    const double ultima = y + 22 * linhasDeAviso;
    for (const std::string& a : avisos) {
        std::string resto = "aviso: " + a;
        while (!resto.empty() && y < ultima) {
            std::size_t corte = resto.size();
            if (caracteres(resto) > caracteresPorLinha) {
                corte = resto.rfind(' ', caracteresPorLinha);
                corte = corte == std::string::npos || corte == 0 ? caracteresPorLinha : corte;
                while (corte > 1 && (static_cast<unsigned char>(resto[corte]) & 0xC0) == 0x80) {
                    corte--; // not inside a character
                }
            }
            texto(o, x, y, resto.substr(0, corte), "start", 16,
                  " fill=\"#D55E00\" font-weight=\"bold\"");
            resto = corte < resto.size() ? resto.substr(corte + 1) : "";
            y += 22;
        }
    }
}

// The keys of each slot, or of each group of neighbouring slots in a large
// table, as bars over a random function's mean, with the panel's line that
// states that mean; the panel's top left corner at (ox, oy).
void barrasPorPosicao(std::ostringstream& o, const EstatisticaChaves& e, double ox, double oy) {
    const int32_t m = e.espalhamento.m;
    const int32_t grupos = std::min<int32_t>(m, barrasNoMaximo);
    const int64_t porGrupo = (static_cast<int64_t>(m) + grupos - 1) / grupos;
    const int64_t nGrupos = (static_cast<int64_t>(m) + porGrupo - 1) / porGrupo;
    std::vector<int64_t> barras(static_cast<std::size_t>(nGrupos), 0);
    for (std::size_t k = 0; k < e.baldes.size(); k++) {
        barras[k / static_cast<std::size_t>(porGrupo)] += e.baldes[k];
    }
    // The last group may hold fewer slots; the line shows a full group's mean.
    const double esperado =
        static_cast<double>(e.espalhamento.n) * static_cast<double>(porGrupo) / m;
    const double maior = static_cast<double>(*std::max_element(barras.begin(), barras.end()));
    Quadro q{ox + 100, oy + 200, 560, 200, topoDaEscala(std::max(maior, esperado) * 1.05)};
    const std::string unidade =
        porGrupo == 1 ? "posição" : "grupo de " + std::to_string(porGrupo) + " posições";
    texto(o, ox + 20, oy + 76,
          "tracejado: o esperado de uma função aleatória, " + valor(esperado) + " chaves por " +
              unidade,
          "start", 16);
    texto(o, q.x0, q.y0 - 12, "chaves por " + unidade, "start", 16, " font-weight=\"bold\"");
    desenhaEixoY(o, q);
    tituloY(o, q.x0 - 62, q.y0 + q.altura / 2, "chaves");
    const double lb = q.largura / static_cast<double>(nGrupos);
    for (std::size_t g = 0; g < barras.size(); g++) {
        const double v = static_cast<double>(barras[g]);
        barra(o, q.x0 + lb * static_cast<double>(g), q.y(v), std::max(lb - 1, 0.5),
              q.y0 + q.altura - q.y(v), corDe(e.metodo));
    }
    o << "<line x1=\"" << num(q.x0) << "\" x2=\"" << num(q.x0 + q.largura) << "\" y1=\""
      << num(q.y(esperado)) << "\" y2=\"" << num(q.y(esperado))
      << "\" stroke=\"black\" stroke-width=\"2.5\" stroke-dasharray=\"10 6\"/>\n";
    const auto xPosicao = [&](double p) { return q.x0 + (p / static_cast<double>(porGrupo)) * lb; };
    if (m <= posicoesRotuladas) {
        for (int32_t p = 0; p < m; p++) {
            texto(o, xPosicao(p + 0.5), q.y0 + q.altura + 20, std::to_string(p), "middle", 14);
        }
    } else {
        const Passo passo = passoDaEscala(m, 6);
        for (int k = 0; k * passo.valor() < m; k++) {
            texto(o, xPosicao(k * passo.valor()), q.y0 + q.altura + 20, passo.rotulo(k), "middle",
                  14);
        }
    }
    texto(o, q.x0 + q.largura / 2, q.y0 + q.altura + 44, "posição", "middle", 16);
}

// One method at one slot count: its figures and warnings, the keys per slot
// (or group of slots) against the random function's mean, and the slots per
// bucket size against the binomial.
void painelChaves(std::ostringstream& o, const EstatisticaChaves& e, double ox, double oy) {
    const Espalhamento& s = e.espalhamento;
    const auto n = static_cast<double>(s.n);
    texto(o, ox + 20, oy + 26,
          std::string("Método ") + rotuloDe(e.metodo) + ", M = " + std::to_string(s.m), "start", 20,
          " font-weight=\"bold\"");
    texto(o, ox + 20, oy + 52,
          "posições distintas " + std::to_string(s.distintas) +
              " (aleatória: " + valor(teoria::distintasEsperadas(n, s.m)) + "), colisões " +
              std::to_string(s.colisoes) +
              " (aleatória: " + valor(teoria::colisoesEsperadas(n, s.m)) +
              "), razão de agrupamento " + decimal(s.razaoAgrupamento, 2),
          "start", 16);
    avisosDoPainel(o, e.avisos, ox + 20, oy + 100);
    barrasPorPosicao(o, e, ox, oy);
    histogramaDeTamanhos(o, e.tamanhos, ox + 790, oy + 200, corDe(e.metodo),
                         "posições por nº de chaves", "chaves na posição");
}

} // namespace

// A grid with one column per slot count and one row per method. Panels are placed by looking both
// up, so ests may come in any order, and a combination it lacks leaves its cell blank.
std::string svgChaves(const std::vector<EstatisticaChaves>& ests, Campo campo) {
    const std::vector<int32_t> ms = tamanhosDe<EstatisticaChaves>(
        ests, [](const EstatisticaChaves& e) { return e.espalhamento.m; });
    std::vector<Metodo> metodos;
    for (const auto& e : ests) {
        if (std::find(metodos.begin(), metodos.end(), e.metodo) == metodos.end()) {
            metodos.push_back(e.metodo);
        }
    }
    const double largPainel = 1140;
    const double altPainel = 470;
    // With no statistics the picture keeps the width of one panel, so that the title still has
    // room.
    const double largura = largPainel * static_cast<double>(std::max<std::size_t>(ms.size(), 1));
    const double altura = 60 + altPainel * static_cast<double>(metodos.size()) + 40;
    std::ostringstream o;
    o << inicioSvg(largura, altura);
    // The title shows one n, the first entry's, so the statistics passed together are expected to
    // be of the same number of keys.
    const int64_t n = ests.empty() ? 0 : ests.front().espalhamento.n;
    for (const EstatisticaChaves& e : ests) {
        const auto coluna =
            static_cast<double>(std::find(ms.begin(), ms.end(), e.espalhamento.m) - ms.begin());
        const auto linha = static_cast<double>(std::find(metodos.begin(), metodos.end(), e.metodo) -
                                               metodos.begin());
        painelChaves(o, e, largPainel * coluna, 60 + altPainel * linha);
    }
    std::string tamanhos;
    for (const int32_t m : ms) {
        tamanhos += (tamanhos.empty() ? "" : ", ") + std::to_string(m);
    }
    texto(o, 20, 34,
          "Espalhamento das chaves: n = " + std::to_string(n) + ", M = " + tamanhos +
              ", chave: " + rotuloDe(campo),
          "start", 22, " font-weight=\"bold\"");
    texto(o, 20, altura - 18,
          "Barras: o que se mediu; tracejado e pontos pretos: o esperado de uma função aleatória "
          "(à direita, a binomial)",
          "start", 16);
    o << "</svg>\n";
    return o.str();
}

namespace {

// One slot count: successful and unsuccessful searches as the table fills.
void painelSondagens(std::ostringstream& o, const std::vector<const EstatisticaSondagem*>& ests,
                     double oy, bool comTitulo) {
    double cargaFinal = 0.05;
    for (const auto* e : ests) {
        for (const auto& p : e->curva) {
            cargaFinal = std::max(cargaFinal, p.carga);
        }
    }
    // Open addressing's formulas grow without bound as the load nears 1;
    // chaining's hold at any load.
    const auto limiteDaTeoria = [&](Sequencia s) {
        return s == Sequencia::encadeamento ? cargaFinal : std::min(cargaFinal, 0.99);
    };
    const int32_t m = ests.front()->m;
    for (int painel = 0; painel < 2; painel++) {
        const bool sucesso = painel == 0;
        double ymax = 1;
        for (const auto* e : ests) {
            for (const auto& p : e->curva) {
                ymax = std::max(ymax, sucesso ? p.sucesso : p.fracasso);
            }
            const double ate = limiteDaTeoria(e->sequencia);
            const auto t = sucesso ? teoria::sucesso(e->sequencia, ate, m)
                                   : teoria::fracasso(e->sequencia, ate);
            if (t) {
                ymax = std::max(ymax, std::min(*t, ymax * 3));
            }
        }
        ymax = topoDaEscala(ymax * 1.05);
        Quadro q{90.0 + 520.0 * painel, oy + 50, 420, 300, ymax};
        texto(o, q.x0, q.y0 - 16,
              std::string(sucesso ? "Busca com sucesso" : "Busca sem sucesso") +
                  (comTitulo ? ", M = " + std::to_string(m) : ""),
              "start", 20, " font-weight=\"bold\"");
        desenhaEixoY(o, q);
        const auto x = [&](double c) { return q.x0 + c / cargaFinal * q.largura; };
        const Passo passoX = passoDaEscala(cargaFinal, 8);
        for (int k = 0; k * passoX.valor() <= cargaFinal + 1e-9; k++) {
            texto(o, x(k * passoX.valor()), q.y0 + q.altura + 24, passoX.rotulo(k), "middle", 16);
        }
        texto(o, q.x0 + q.largura / 2, q.y0 + q.altura + 50, "fator de carga", "middle", 16);
        tituloY(o, q.x0 - 60, q.y0 + q.altura / 2, "sondagens por busca");
        const std::string id =
            "quadro" + std::to_string(static_cast<int>(oy)) + "_" + std::to_string(painel);
        o << "<clipPath id=\"" << id << "\"><rect x=\"" << num(q.x0) << "\" y=\"" << num(q.y0)
          << "\" width=\"" << num(q.largura) << "\" height=\"" << num(q.altura)
          << "\"/></clipPath>\n";
        for (const auto* e : ests) {
            o << "<polyline fill=\"none\" stroke=\"" << corDe(e->sequencia)
              << "\" stroke-width=\"2.5\" clip-path=\"url(#" << id << ")\" points=\"";
            for (int k = 0; k <= 60; k++) {
                const double c = limiteDaTeoria(e->sequencia) * k / 60;
                const auto t = sucesso ? teoria::sucesso(e->sequencia, c, m)
                                       : teoria::fracasso(e->sequencia, c);
                if (t) {
                    o << num(x(c)) << "," << num(q.y(std::min(*t, ymax * 2))) << " ";
                }
            }
            o << "\"/>\n";
            for (const auto& p : e->curva) {
                marca(o, e->sequencia, x(p.carga), q.y(sucesso ? p.sucesso : p.fracasso));
            }
        }
    }
    // The outliers behind the unsuccessful means.
    std::string limite;
    for (const auto* e : ests) {
        if (e->sequencia == Sequencia::encadeamento) {
            continue; // its misses end at the end of a list
        }
        limite += (limite.empty() ? "" : ", ") + std::string(rotuloDe(e->sequencia)) + " " +
                  std::to_string(e->fracassoNoLimite);
    }
    for (const auto* e : ests) {
        if (e->sequencia == Sequencia::encadeamento) {
            histogramaDeTamanhos(o, e->listas, 1180, oy + 100, corDe(e->sequencia),
                                 "tamanhos das listas", "registros na lista (encadeamento)");
            texto(o, 1180, oy + 390,
                  "maior lista: " + std::to_string(e->maiorLista) + " na posição " +
                      std::to_string(e->posicaoMaiorLista),
                  "start", 16);
        }
    }
    texto(o, 90, oy + 435,
          "Das " + std::to_string(ests.front()->amostraFracasso) +
              " buscas sem sucesso, ao fim, chegaram a M sondagens: " + limite,
          "start", 16);
}

// The legend of the sequences at height ly: a line, marker and colour each
// (all four unless told).
void legendaSequencias(std::ostringstream& o, double ly,
                       const std::vector<Sequencia>& seqs = {std::begin(todasAsSequencias),
                                                             std::end(todasAsSequencias)}) {
    double lx = 90;
    for (const Sequencia s : seqs) {
        o << "<line x1=\"" << num(lx) << "\" x2=\"" << num(lx + 44) << "\" y1=\"" << num(ly)
          << "\" y2=\"" << num(ly) << "\" stroke=\"" << corDe(s) << "\" stroke-width=\"2.5\"/>\n";
        marca(o, s, lx + 22, ly);
        texto(o, lx + 54, ly + 6, rotuloDe(s), "start", 18);
        lx += 220;
    }
}

// "1021, 1024": the slot counts of a picture.
std::string listaDeTamanhos(const std::vector<int32_t>& ms) {
    std::string tamanhos;
    for (const int32_t m : ms) {
        tamanhos += (tamanhos.empty() ? "" : ", ") + std::to_string(m);
    }
    return tamanhos;
}

} // namespace

std::string svgSondagens(const std::vector<EstatisticaSondagem>& ests, Metodo metodo, Campo campo) {
    const std::vector<int32_t> ms =
        tamanhosDe<EstatisticaSondagem>(ests, [](const EstatisticaSondagem& e) { return e.m; });
    std::vector<Sequencia> seqs;
    for (const auto& e : ests) {
        if (std::find(seqs.begin(), seqs.end(), e.sequencia) == seqs.end()) {
            seqs.push_back(e.sequencia);
        }
    }
    // A third plot on the right, chaining's list lengths, when it is drawn.
    const bool comListas =
        std::find(seqs.begin(), seqs.end(), Sequencia::encadeamento) != seqs.end();
    const double largura = comListas ? 1580 : 1100;
    const double altPainel = 460;
    const double altura = 90 + altPainel * static_cast<double>(ms.size()) + 80;
    std::ostringstream o;
    o << inicioSvg(largura, altura);
    for (std::size_t k = 0; k < ms.size(); k++) {
        std::vector<const EstatisticaSondagem*> daqui;
        for (const auto& e : ests) {
            if (e.m == ms[k]) {
                daqui.push_back(&e);
            }
        }
        painelSondagens(o, daqui, 90 + altPainel * static_cast<double>(k), true);
    }
    legendaSequencias(o, altura - 66, seqs);
    const int64_t n = ests.empty() ? 0 : ests.front().n;
    const std::string tamanhos = listaDeTamanhos(ms);
    texto(o, 20, 34, "Sondagens por busca conforme a tabela enche", "start", 22,
          " font-weight=\"bold\"");
    texto(o, 20, 64,
          "n = " + std::to_string(n) + ", M = " + tamanhos + ", método " + rotuloDe(metodo) +
              ", chave: " + rotuloDe(campo),
          "start", 18);
    texto(o, 20, altura - 20,
          std::string("Marcas: medido; linhas: o valor dos livros para cada sequência") +
              (comListas ? " (no encadeamento, comparações de chave; à direita, barras: o "
                           "medido, tracejado: Poisson(fator de carga))"
                         : ""),
          "start", 16);
    o << "</svg>\n";
    return o.str();
}

std::string svgRemocoes(const std::vector<EstatisticaRemocoes>& ests, Metodo metodo, Campo campo) {
    const std::vector<int32_t> ms =
        tamanhosDe<EstatisticaRemocoes>(ests, [](const EstatisticaRemocoes& e) { return e.m; });
    const double largura = 1100;
    const double altPainel = 420;
    const double altura = 90 + altPainel * static_cast<double>(ms.size()) + 136;
    std::ostringstream o;
    o << inicioSvg(largura, altura);
    const int64_t trocas = ests.empty() ? 0 : ests.front().trocas;
    const double xmax = static_cast<double>(std::max<int64_t>(trocas, 1));
    for (std::size_t k = 0; k < ms.size(); k++) {
        const double oy = 90 + altPainel * static_cast<double>(k);
        for (int painel = 0; painel < 2; painel++) {
            const bool sucesso = painel == 0;
            double ymax = 1;
            for (const auto& e : ests) {
                for (const auto& p : e.curva) {
                    if (e.m == ms[k]) {
                        ymax = std::max({ymax, sucesso ? p.sucesso : p.fracasso,
                                         sucesso ? p.sucessoReconstruida : p.fracassoReconstruida,
                                         sucesso ? p.sucessoBiblioteca : p.fracassoBiblioteca});
                    }
                }
            }
            ymax = topoDaEscala(ymax * 1.05);
            const Quadro q{90.0 + 520.0 * painel, oy + 50, 420, 300, ymax};
            texto(o, q.x0, q.y0 - 16,
                  std::string(sucesso ? "Busca com sucesso" : "Busca sem sucesso") +
                      ", M = " + std::to_string(ms[k]),
                  "start", 20, " font-weight=\"bold\"");
            desenhaEixoY(o, q);
            const auto x = [&](double t) { return q.x0 + t / xmax * q.largura; };
            const Passo passoX = passoDaEscala(xmax, 5);
            for (int j = 0; j * passoX.valor() <= xmax + 1e-9; j++) {
                texto(o, x(j * passoX.valor()), q.y0 + q.altura + 24, passoX.rotulo(j), "middle",
                      16);
            }
            texto(o, q.x0 + q.largura / 2, q.y0 + q.altura + 50,
                  "trocas (remoção do mais antigo e inserção de um novo)", "middle", 16);
            tituloY(o, q.x0 - 60, q.y0 + q.altura / 2, "sondagens por busca");
            for (const auto& e : ests) {
                if (e.m != ms[k]) {
                    continue;
                }
                // The table with its tombstones, rebuilt afresh, and the
                // library's (linear probing only): solid, dashed, dotted.
                const char* tracos[] = {"", " stroke-dasharray=\"8 5\"",
                                        " stroke-dasharray=\"2 4\" stroke-linecap=\"round\""};
                for (int linha = 0; linha < (e.comBiblioteca ? 3 : 2); linha++) {
                    o << "<polyline fill=\"none\" stroke=\"" << corDe(e.sequencia)
                      << "\" stroke-width=\"2.5\"" << tracos[linha] << " points=\"";
                    for (const auto& p : e.curva) {
                        const double v =
                            linha == 0 ? (sucesso ? p.sucesso : p.fracasso)
                            : linha == 1
                                ? (sucesso ? p.sucessoReconstruida : p.fracassoReconstruida)
                                : (sucesso ? p.sucessoBiblioteca : p.fracassoBiblioteca);
                        o << num(x(static_cast<double>(p.trocas))) << "," << num(q.y(v)) << " ";
                    }
                    o << "\"/>\n";
                }
                for (const auto& p : e.curva) {
                    marca(o, e.sequencia, x(static_cast<double>(p.trocas)),
                          q.y(sucesso ? p.sucesso : p.fracasso));
                }
            }
        }
    }
    legendaSequencias(o, altura - 122);
    const int64_t n = ests.empty() ? 0 : ests.front().n;
    const std::string tamanhos = listaDeTamanhos(ms);
    texto(o, 20, 34, "Sondagens por busca com remoções e inserções alternadas", "start", 22,
          " font-weight=\"bold\"");
    texto(o, 20, 64,
          "n = " + std::to_string(n) + ", M = " + tamanhos + ", método " + rotuloDe(metodo) +
              ", chave: " + rotuloDe(campo),
          "start", 18);
    texto(o, 20, altura - 76,
          "Marcas e linhas cheias: a tabela com suas lápides; linhas tracejadas: a mesma "
          "tabela reconstruída",
          "start", 16);
    texto(o, 20, altura - 50,
          "(os mesmos registros inseridos numa tabela nova, do mais antigo ao mais novo); "
          "pontilhadas: a da biblioteca,",
          "start", 16);
    texto(o, 20, altura - 24,
          "que esvazia as lápides antes de uma posição vazia e se reconstrói quando elas passam "
          "de 3/8 das livres",
          "start", 16);
    o << "</svg>\n";
    return o.str();
}

} // namespace analise
