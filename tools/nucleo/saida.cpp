// SPDX-License-Identifier: MIT
#include "saida.h"

#include "decimal.h"
#include "escritaCsv.h"
#include "teoria.h"
#include "texto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

namespace analise {

namespace {

using nlohmann::json;

// Writes measured hash-table figures to a stream as aligned text, CSV or JSON. leFormato turns the
// format's name into the Formato that each public writer then branches on: key spread, probing,
// load curves, removals or a single trace. The aggregate writers, removals aside, ask teoria for
// the expected figures while writing and set them beside the measured ones. Text blocks are built
// as Linha rows and printed by escreveBloco, CSV rows go out one by one, and JSON is gathered in
// an array and dumped at the end. Labels, CSV headings and values are matched by position, so a
// figure added to one needs its partner in the other.
std::string comDuasCasas(double x) {
    return decimal(x, 2);
}
std::string comTresCasas(double x) {
    return decimal(x, 3);
}
// A figure that may have no value: "-" in text, null in JSON.
std::string ouTraco(const std::optional<double>& x) {
    return x ? comDuasCasas(*x) : "-";
}
json ouNulo(const std::optional<double>& x) {
    return x ? json(*x) : json(nullptr);
}
// Measured over expected: 3 probes against a theory of 2 give 1.5. A missing theory and a theory
// of 0 both give no value, which keeps the division from producing infinity or NaN and lets each
// format show its own sign for "nothing".
std::optional<double> razao(double medido, const std::optional<double>& teoria) {
    if (!teoria || *teoria == 0) {
        return std::nullopt;
    }
    return medido / *teoria;
}

} // namespace

// The match is exact, so "JSON" or an empty text is refused with ErroEntrada, whose message quotes
// what was given and lists the three accepted names.
Formato leFormato(const std::string& texto) {
    if (texto == "texto") {
        return Formato::texto;
    }
    if (texto == "csv") {
        return Formato::csv;
    }
    if (texto == "json") {
        return Formato::json;
    }
    throw ErroEntrada("--formato " + cita(texto) + ": use texto, csv ou json");
}

namespace {

// t padded with spaces to w characters, on the left (direita) or the right.
std::string alinha(const std::string& t, std::size_t w, bool direita) {
    // The width is measured with caracteres because size() counts bytes: in UTF-8 "média" has 5
    // letters but 6 bytes, and padding by bytes would shift the columns. The comparison comes
    // before the subtraction since both are unsigned; a text wider than w would otherwise wrap to
    // an enormous fill. Such a text is returned whole, never cut.
    const std::string fill(w > caracteres(t) ? w - caracteres(t) : 0, ' ');
    return direita ? fill + t : t + fill;
}

// A block of figures for people: with one slot count, a line a figure
// ("label: value (note)"); with several, a column per slot count, side by
// side, and the notes left out.
// A row of nivel 1 is a detail of the row before it: with one slot count it
// goes on that row's line ("média: 1.50, teoria 1.50"), with several it is
// indented under it.
struct Linha {
    std::string rotulo;
    std::vector<std::string> valores; // one per slot count
    std::string nota;
    int nivel = 0;
};

// Each row must hold one value per entry of ms, in the same order, as the columns carry no other
// label than the heading made from ms. The first row must be of nivel 0, since a detail row begins
// with a comma and continues a line already open. With 12 keys in 8 slots the single-count form
// starts "  n: 12, fator de carga 1.500".
void escreveBloco(std::ostream& o, const std::vector<int32_t>& ms, const std::vector<Linha>& ls) {
    if (ms.size() == 1) {
        for (std::size_t k = 0; k < ls.size(); k++) {
            const Linha& l = ls[k];
            const std::string nota = l.nota.empty() ? "" : " (" + l.nota + ")";
            if (l.nivel == 0) {
                o << "  " << l.rotulo << ": " << l.valores.front() << nota;
            } else {
                o << ", " << l.rotulo << " " << l.valores.front() << nota;
            }
            // The line is closed by looking ahead: it ends at the last row or when the next row is
            // of nivel 0, so any number of details can follow their main row. The test for the
            // last row comes first and keeps ls[k + 1] inside the vector.
            if (k + 1 == ls.size() || ls[k + 1].nivel == 0) {
                o << "\n";
            }
        }
        return;
    }
    // Two passes are needed: the widths of the label column (wr) and of the value columns (wv)
    // depend on every row, so nothing can be written before all are measured. One wv serves all
    // value columns.
    std::size_t wr = 0;
    std::size_t wv = 0;
    for (const Linha& l : ls) {
        // The indent is part of the label's width, two spaces a level: "fator de carga" at nivel 1
        // needs 14 + 2 = 16 characters.
        wr = std::max(wr, caracteres(l.rotulo) + 2 * static_cast<std::size_t>(l.nivel));
        for (const std::string& v : l.valores) {
            wv = std::max(wv, caracteres(v));
        }
    }
    // The headings share the value columns, so a long "M = 1000003" can widen them even when all
    // the figures below are short.
    for (const int32_t m : ms) {
        wv = std::max(wv, caracteres("M = " + std::to_string(m)));
    }
    o << "  " << alinha("", wr, false);
    for (const int32_t m : ms) {
        o << "  " << alinha("M = " + std::to_string(m), wv, true);
    }
    o << "\n";
    for (const Linha& l : ls) {
        // The indent is put into the text before padding, matching how wr was measured; written
        // outside alinha, it would push the values of detail rows to the right.
        o << "  "
          << alinha(std::string(2 * static_cast<std::size_t>(l.nivel), ' ') + l.rotulo, wr, false);
        for (const std::string& v : l.valores) {
            o << "  " << alinha(v, wv, true);
        }
        o << "\n";
    }
}

// The distinct slot counts in the order they first appear, not sorted: results for 11, 7, 11 give
// 11, 7. That order sets the columns of the text blocks, and a result of size 1 is what makes the
// writers put M in the title instead of in columns. An empty input gives an empty list.
std::vector<int32_t> tamanhosDe(const std::vector<EstatisticaChaves>& ests) {
    std::vector<int32_t> ms;
    for (const auto& e : ests) {
        if (std::find(ms.begin(), ms.end(), e.espalhamento.m) == ms.end()) {
            ms.push_back(e.espalhamento.m);
        }
    }
    return ms;
}

// The same for probing results, which hold m directly and not inside an Espalhamento.
std::vector<int32_t> tamanhosDe(const std::vector<EstatisticaSondagem>& ests) {
    std::vector<int32_t> ms;
    for (const auto& e : ests) {
        if (std::find(ms.begin(), ms.end(), e.m) == ms.end()) {
            ms.push_back(e.m);
        }
    }
    return ms;
}

// The singular is used for exactly 1: sizes 0, 1 and 4 to 7 read "0 chaves", "1 chave" and "4 a 7
// chaves". A range of more than one size takes the plural.
std::string faixa(const FaixaTamanho& f, const char* um, const char* varios) {
    const std::string de = std::to_string(f.de);
    if (f.de == f.ate) {
        return de + " " + (f.de == 1 ? um : varios);
    }
    return de + " a " + std::to_string(f.ate) + " " + varios;
}

// The rows of a size distribution, measured and expected; rows with nothing
// measured and hardly anything expected are left out, a gap marked once.
void escreveFaixas(std::ostream& o, const std::vector<FaixaTamanho>& faixas, const char* um,
                   const char* varios) {
    // A skipped row only raises this flag; the mark is written when a later row is listed. Sizes
    // 0, 1, 2, 3 with 2 skipped give 0, 1, "…", 3, while a gap at the end leaves no mark because
    // no row follows it. A row with something measured is listed however small its expected count.
    bool lacuna = false;
    for (const FaixaTamanho& t : faixas) {
        if (t.medido == 0 && t.esperado < menorEsperadoListado) {
            lacuna = true;
            continue;
        }
        if (lacuna) {
            o << "    …\n";
            lacuna = false;
        }
        // The padding includes the colon, so that it stays next to the label and the figures still
        // line up under each other. These widths are fixed, unlike those of escreveBloco, as the
        // rows are written while they are read.
        o << "    " << alinha(faixa(t, um, varios) + ":", 20, false)
          << alinha(std::to_string(t.medido), 9, true) << "  "
          << alinha(comDuasCasas(t.esperado), 11, true) << "\n";
    }
}

// Every range is kept, including the ones escreveFaixas leaves out of the text, so a reader of the
// JSON can add up the whole distribution.
json tamanhosJson(const std::vector<FaixaTamanho>& fs) {
    json lista = json::array();
    for (const FaixaTamanho& f : fs) {
        lista.push_back(
            {{"de", f.de}, {"ate", f.ate}, {"posicoes", f.medido}, {"esperado", f.esperado}});
    }
    return lista;
}

} // namespace

namespace {

// A block a method, its slot counts side by side, then its warnings and its
// bucket sizes.
void chavesEmTexto(std::ostream& o, const std::vector<EstatisticaChaves>& ests, Campo campo) {
    // Taken from all results, not per method: the columns of each block are headed by this list,
    // so every method must have been measured once for each of these slot counts and in this
    // order.
    const std::vector<int32_t> ms = tamanhosDe(ests);
    std::vector<Metodo> metodos;
    // Collects the methods in order of first appearance. Each then gathers its own results below,
    // so the input need not have a method's results next to each other.
    for (const auto& e : ests) {
        if (std::find(metodos.begin(), metodos.end(), e.metodo) == metodos.end()) {
            metodos.push_back(e.metodo);
        }
    }
    for (const Metodo metodo : metodos) {
        std::vector<const EstatisticaChaves*> daqui;
        for (const auto& e : ests) {
            if (e.metodo == metodo) {
                daqui.push_back(&e);
            }
        }
        // Nine labels, filled by index from the nine values of vs below; a row added, moved or
        // removed here needs the same change there. The empty braces are the values still to come,
        // and a final 1 makes the row a detail of the one above it.
        std::vector<Linha> ls = {
            {"n", {}, ""},
            {"fator de carga", {}, "", 1},
            {"posições distintas", {}, ""},
            {"esperado de uma função aleatória", {}, "", 1},
            {"colisões", {}, ""},
            {"esperado", {}, "", 1},
            {"maior balde", {}, ""},
            {"razão de agrupamento",
             {},
             "cerca de 1 num espalhamento aleatório, acima de 1 se as chaves se agrupam"},
            {"resultados fora de [0, M)", {}, ""},
        };
        for (const EstatisticaChaves* e : daqui) {
            const Espalhamento& s = e->espalhamento;
            const auto n = static_cast<double>(s.n);
            // Held as double, as n is, so that n / m keeps its fraction: 10 keys in 4 slots are a
            // load of 2.500, where integer division would give 2.
            const double m = s.m;
            const std::vector<std::string> vs = {
                std::to_string(s.n),
                comTresCasas(n / m),
                std::to_string(s.distintas),
                comDuasCasas(teoria::distintasEsperadas(n, m)),
                std::to_string(s.colisoes),
                comDuasCasas(teoria::colisoesEsperadas(n, m)),
                std::to_string(s.maiorBalde) + " na posição " + std::to_string(s.posicaoMaiorBalde),
                comTresCasas(s.razaoAgrupamento),
                std::to_string(e->foraDoIntervalo),
            };
            for (std::size_t k = 0; k < ls.size(); k++) {
                ls[k].valores.push_back(vs[k]);
            }
        }
        o << "Método " << rotuloDe(metodo) << " (chave: " << rotuloDe(campo) << ")"
          << (ms.size() == 1 ? ", M = " + std::to_string(ms.front()) : "") << "\n";
        escreveBloco(o, ms, ls);
        for (const EstatisticaChaves* e : daqui) {
            // With one slot count the title already says M; with several, the warnings of all of
            // them follow one shared block, and each has to name the table it belongs to.
            const std::string emM =
                ms.size() == 1 ? "" : " (M = " + std::to_string(e->espalhamento.m) + ")";
            for (const std::string& a : e->avisos) {
                o << "  aviso" << emM << ": " << a << "\n";
            }
        }
        for (const EstatisticaChaves* e : daqui) {
            o << "  posições por número de chaves recebidas"
              << (ms.size() == 1 ? "" : ", M = " + std::to_string(e->espalhamento.m))
              << " (medido; esperado de uma função aleatória):\n";
            escreveFaixas(o, e->tamanhos, "chave", "chaves");
        }
        o << "\n";
    }
}

} // namespace

// Text leaves early through chavesEmTexto, which regroups the results by method. CSV and JSON
// share the loop below and keep the order of ests, one row or object for each result.
void escreveChaves(std::ostream& o, Formato f, const std::vector<EstatisticaChaves>& ests,
                   Campo campo) {
    json lista = json::array();
    if (f == Formato::csv) {
        o << "metodo,chave,n,m,carga,distintas,distintas_esperadas,colisoes,colisoes_esperadas,"
             "maior_balde,razao_agrupamento,fora_do_intervalo\n";
    }
    if (f == Formato::texto) {
        chavesEmTexto(o, ests, campo);
        return;
    }
    for (const EstatisticaChaves& e : ests) {
        const Espalhamento& s = e.espalhamento;
        const auto n = static_cast<double>(s.n);
        const int32_t m = s.m;
        const double carga = n / m;
        const double distEsp = teoria::distintasEsperadas(n, m);
        const double colEsp = teoria::colisoesEsperadas(n, m);
        // CSV gets rounded figures, three decimals for the load and the grouping ratio and two for
        // the expected counts, while the JSON object below carries the unrounded doubles. The
        // fields must follow the heading written above.
        if (f == Formato::csv) {
            o << nomeDe(e.metodo) << ',' << nomeDe(campo) << ',' << s.n << ',' << m << ','
              << comTresCasas(carga) << ',' << s.distintas << ',' << comDuasCasas(distEsp) << ','
              << s.colisoes << ',' << comDuasCasas(colEsp) << ',' << s.maiorBalde << ','
              << comTresCasas(s.razaoAgrupamento) << ',' << e.foraDoIntervalo << '\n';
            continue;
        }
        // A braced list of pairs that each begin with a string becomes a JSON object in this
        // library. nlohmann::json keeps object keys sorted, so the output is in alphabetical order
        // and changing the order of these lines does not alter it.
        lista.push_back({{"metodo", nomeDe(e.metodo)},
                         {"chave", nomeDe(campo)},
                         {"n", s.n},
                         {"m", m},
                         {"carga", carga},
                         {"distintas", s.distintas},
                         {"distintas_esperadas", distEsp},
                         {"colisoes", s.colisoes},
                         {"colisoes_esperadas", colEsp},
                         {"maior_balde", s.maiorBalde},
                         {"posicao_maior_balde", s.posicaoMaiorBalde},
                         {"razao_agrupamento", s.razaoAgrupamento},
                         {"fora_do_intervalo", e.foraDoIntervalo},
                         {"tamanhos_dos_baldes", tamanhosJson(e.tamanhos)},
                         {"avisos", e.avisos}});
    }
    // Because lista starts as an array and not as a null value, no results at all still give
    // "metodos": [].
    if (f == Formato::json) {
        o << json{{"comando", "chaves"}, {"metodos", lista}}.dump(2) << "\n";
    }
}

namespace {

// The text block of one sequence: its rows, a value per slot count.
std::vector<Linha> linhasDeSondagem(Sequencia seq,
                                    const std::vector<const EstatisticaSondagem*>& daqui) {
    const bool lista = seq == Sequencia::encadeamento;
    std::vector<Linha> ls = {
        {"colocadas", {}, ""},
        {"sem posição livre", {}, ""},
        {"fator de carga", {}, ""},
        {lista ? "busca com sucesso, comparações em média" : "busca com sucesso, média", {}, ""},
        {"teoria", {}, "", 1},
        {"razão", {}, "", 1},
        {"máximo", {}, "", 1},
        {lista ? "busca sem sucesso, comparações em média" : "busca sem sucesso, média", {}, ""},
        {"teoria", {}, "", 1},
        {"razão", {}, "", 1},
    };
    // Index 7 is the unsuccessful search, so the note has to be set before the erase below moves
    // that row to 6. The sample size is read from the first result, which is enough because
    // escreveBloco shows notes only when there is a single slot count. daqui must not be empty.
    ls[7].nota = "sobre " + std::to_string(daqui.front()->amostraFracasso) + " chaves ausentes";
    if (lista) {
        ls.erase(ls.begin() + 1); // every record has a place
        ls.push_back({"maior lista", {}, ""});
    } else {
        ls.push_back({"chegaram ao limite de M sondagens", {}, ""});
        ls.push_back({"média das outras", {}, "", 1});
    }
    // The rows at the end depend on the sequence: three on clusters for linear, one on reach for
    // quadratic, three on the step and reach for double hashing, none more for chaining. That
    // makes 15, 13, 15 and 10 rows in all, and the values pushed below have to come to the same
    // number.
    if (seq == Sequencia::linear) {
        ls.push_back({"agrupamentos", {}, ""});
        ls.push_back({"tamanho médio", {}, "", 1});
        ls.push_back({"maior", {}, "", 1});
    } else if (seq == Sequencia::quadratica) {
        ls.push_back({"posições que a sequência visita a partir da 0", {}, ""});
    } else if (seq == Sequencia::duplo) {
        ls.push_back({"chaves com passo de fator comum com M", {}, ""});
        ls.push_back({"chaves ausentes com passo de fator comum com M", {}, ""});
        ls.push_back({"posições que a pior visita", {}, ""});
    }
    for (const EstatisticaSondagem* e : daqui) {
        // Theory is taken at the load this table reached, e->carga, and may have no value; ouTraco
        // then prints "-" for it and for the ratio that depends on it.
        const auto ts = teoria::sucesso(e->sequencia, e->carga, e->m);
        const auto tf = teoria::fracasso(e->sequencia, e->carga);
        // Ten values in the order of the first ten labels. The count of records without a free
        // slot is at index 1 here as it is in ls, so that chaining can drop it from both with the
        // same erase.
        std::vector<std::string> vs = {
            std::to_string(e->colocadas) + " de " + std::to_string(e->n),
            std::to_string(e->semPosicao),
            comTresCasas(e->carga),
            comDuasCasas(e->mediaSucesso),
            ouTraco(ts),
            ouTraco(razao(e->mediaSucesso, ts)),
            std::to_string(e->maximoSucesso),
            comDuasCasas(e->mediaFracasso),
            ouTraco(tf),
            ouTraco(razao(e->mediaFracasso, tf)),
        };
        const std::string deM = " de " + std::to_string(e->m);
        if (lista) {
            vs.erase(vs.begin() + 1);
            vs.push_back(std::to_string(e->maiorLista) + " na posição " +
                         std::to_string(e->posicaoMaiorLista));
        } else {
            vs.push_back(std::to_string(e->fracassoNoLimite) + " de " +
                         std::to_string(e->amostraFracasso));
            // The mean of the other searches exists only if at least one absent key stopped before
            // the limit. With 50 of 50 at the limit, or an empty sample, there is nothing to
            // average and "-" takes its place.
            vs.push_back(e->fracassoNoLimite < static_cast<int64_t>(e->amostraFracasso)
                             ? comDuasCasas(e->mediaFracassoSemLimite)
                             : "-");
        }
        // Labels were chosen by seq, but these values first by whether grupos is filled. The two
        // agree when linear results carry grupos and the other sequences leave it empty.
        if (e->grupos) {
            vs.push_back(std::to_string(e->grupos->quantidade));
            vs.push_back(comDuasCasas(e->grupos->tamanhoMedio));
            vs.push_back(std::to_string(e->grupos->maior));
        } else if (seq == Sequencia::quadratica) {
            vs.push_back(std::to_string(e->alcance) + deM);
        } else if (seq == Sequencia::duplo) {
            vs.push_back(std::to_string(e->chavesComAlcanceParcial));
            vs.push_back(std::to_string(e->ausentesComAlcanceParcial) + " de " +
                         std::to_string(e->amostraFracasso));
            vs.push_back(std::to_string(e->alcance) + deM);
        }
        // Goes by the number of labels and reads vs at the same index with no bounds check, so vs
        // must be at least as long as ls. Each result adds one column.
        for (std::size_t k = 0; k < ls.size(); k++) {
            ls[k].valores.push_back(vs[k]);
        }
    }
    return ls;
}

void sondagensEmTexto(std::ostream& o, const std::vector<EstatisticaSondagem>& ests, Metodo metodo,
                      Campo campo) {
    const std::vector<int32_t> ms = tamanhosDe(ests);
    // The blocks follow the order of todasAsSequencias, whatever the order of ests, and a sequence
    // with no results is passed over without a title.
    for (const Sequencia seq : todasAsSequencias) {
        std::vector<const EstatisticaSondagem*> daqui;
        for (const auto& e : ests) {
            if (e.sequencia == seq) {
                daqui.push_back(&e);
            }
        }
        if (daqui.empty()) {
            continue;
        }
        const bool lista = seq == Sequencia::encadeamento;
        o << (lista ? "Encadeamento" : std::string("Sondagem ") + rotuloDe(seq))
          << " (posição inicial pelo método " << rotuloDe(metodo) << ", chave: " << rotuloDe(campo)
          << ")" << (ms.size() == 1 ? ", M = " + std::to_string(ms.front()) : "") << "\n";
        escreveBloco(o, ms, linhasDeSondagem(seq, daqui));
        if (lista) {
            for (const EstatisticaSondagem* e : daqui) {
                o << "  posições por tamanho da lista"
                  << (ms.size() == 1 ? "" : ", M = " + std::to_string(e->m))
                  << " (medido; esperado de Poisson(fator de carga)):\n";
                escreveFaixas(o, e->listas, "registro", "registros");
            }
        }
        o << "\n";
    }
}

// One row of 25 fields in the order of the heading in escreveSondagens. A figure that does not
// apply is left as an empty field, not dropped, so the columns after it keep their places:
// clusters without grupos, theory without a value, the longest list outside chaining.
void sondagemEmCsv(std::ostream& o, const EstatisticaSondagem& e, Metodo metodo, Campo campo) {
    const auto ts = teoria::sucesso(e.sequencia, e.carga, e.m);
    const auto tf = teoria::fracasso(e.sequencia, e.carga);
    const auto rs = razao(e.mediaSucesso, ts);
    const auto rf = razao(e.mediaFracasso, tf);
    const auto ouVazio = [](const std::optional<double>& x) { return x ? comTresCasas(*x) : ""; };
    const bool haOutras = e.fracassoNoLimite < static_cast<int64_t>(e.amostraFracasso);
    const bool lista = e.sequencia == Sequencia::encadeamento;
    o << nomeDe(e.sequencia) << ',' << nomeDe(metodo) << ',' << nomeDe(campo) << ',' << e.n << ','
      << e.m << ',' << e.colocadas << ',' << e.semPosicao << ',' << comTresCasas(e.carga) << ','
      << comTresCasas(e.mediaSucesso) << ',' << ouVazio(ts) << ',' << ouVazio(rs) << ','
      << e.maximoSucesso << ',' << comTresCasas(e.mediaFracasso) << ',' << ouVazio(tf) << ','
      << ouVazio(rf) << ',' << e.amostraFracasso << ','
      << (e.grupos ? std::to_string(e.grupos->quantidade) : "") << ','
      << (e.grupos ? comDuasCasas(e.grupos->tamanhoMedio) : "") << ','
      << (e.grupos ? std::to_string(e.grupos->maior) : "") << ',' << e.alcance << ','
      << e.chavesComAlcanceParcial << ',' << e.fracassoNoLimite << ','
      << (haOutras ? comTresCasas(e.mediaFracassoSemLimite) : "") << ','
      << e.ausentesComAlcanceParcial << ',' << (lista ? std::to_string(e.maiorLista) : "") << '\n';
}

// Holds the figures of one table; the method, key and n are common to all of them and are written
// once by escreveSondagens. Theory and ratios without a value become null, so the keys of
// "sucesso" and "fracasso" are the same for every sequence.
json sondagemEmJson(const EstatisticaSondagem& e) {
    const auto ts = teoria::sucesso(e.sequencia, e.carga, e.m);
    const auto tf = teoria::fracasso(e.sequencia, e.carga);
    // False when every sampled key reached the limit; "media_sem_limite" is then null, which a
    // reader can tell from a mean of 0.
    const bool haOutras = e.fracassoNoLimite < static_cast<int64_t>(e.amostraFracasso);
    json j = {{"sondagem", nomeDe(e.sequencia)},
              {"m", e.m},
              {"colocadas", e.colocadas},
              {"sem_posicao", e.semPosicao},
              {"carga", e.carga},
              {"sucesso",
               {{"media", e.mediaSucesso},
                {"teoria", ouNulo(ts)},
                {"razao", ouNulo(razao(e.mediaSucesso, ts))},
                {"maximo", e.maximoSucesso}}},
              {"fracasso",
               {{"media", e.mediaFracasso},
                {"teoria", ouNulo(tf)},
                {"razao", ouNulo(razao(e.mediaFracasso, tf))},
                {"amostra", e.amostraFracasso},
                {"no_limite", e.fracassoNoLimite},
                {"media_sem_limite", haOutras ? json(e.mediaFracassoSemLimite) : json()},
                {"ausentes_com_alcance_parcial", e.ausentesComAlcanceParcial}}},
              {"alcance", e.alcance},
              {"chaves_com_alcance_parcial", e.chavesComAlcanceParcial}};
    // Unlike the null figures above, the key "agrupamentos" is absent when there are no clusters
    // to describe, and so are the two list keys below for open addressing.
    if (e.grupos) {
        j["agrupamentos"] = {{"quantidade", e.grupos->quantidade},
                             {"tamanho_medio", e.grupos->tamanhoMedio},
                             {"maior", e.grupos->maior}};
    }
    if (e.sequencia == Sequencia::encadeamento) {
        j["maior_lista"] = {{"tamanho", e.maiorLista}, {"posicao", e.posicaoMaiorLista}};
        j["tamanhos_das_listas"] = tamanhosJson(e.listas);
    }
    return j;
}

} // namespace

void escreveSondagens(std::ostream& o, Formato f, const std::vector<EstatisticaSondagem>& ests,
                      Metodo metodo, Campo campo) {
    switch (f) {
    case Formato::texto:
        sondagensEmTexto(o, ests, metodo, campo);
        return;
    case Formato::csv:
        o << "sondagem,metodo,chave,n,m,colocadas,sem_posicao,carga,sucesso_media,sucesso_teoria,"
             "sucesso_razao,sucesso_maximo,fracasso_media,fracasso_teoria,fracasso_razao,"
             "fracasso_amostra,agrupamentos,agrupamento_medio,agrupamento_maior,alcance,"
             "chaves_com_alcance_parcial,fracasso_no_limite,fracasso_media_sem_limite,"
             "ausentes_com_alcance_parcial,maior_lista\n";
        for (const EstatisticaSondagem& e : ests) {
            sondagemEmCsv(o, e, metodo, campo);
        }
        return;
    case Formato::json: {
        json lista = json::array();
        for (const EstatisticaSondagem& e : ests) {
            lista.push_back(sondagemEmJson(e));
        }
        // "m" is a plain number when all results share one slot count and an array otherwise, so a
        // reader must accept both. Each entry of "sondagens" has its own m as well.
        const std::vector<int32_t> ms = tamanhosDe(ests);
        // One n stands for the whole run and comes from the first result, so all must be measured
        // on the same number of records. The check avoids front() on an empty vector, which is
        // undefined behaviour.
        const int64_t n = ests.empty() ? 0 : ests.front().n;
        o << json{{"comando", "sondagens"},
                  {"metodo", nomeDe(metodo)},
                  {"chave", nomeDe(campo)},
                  {"n", n},
                  {"m", ms.size() == 1 ? json(ms.front()) : json(ms)},
                  {"sondagens", lista}}
                 .dump(2)
          << "\n";
        return;
    }
    }
}

// Writes the curve of each result: a point for each load measured while the table filled. In CSV
// every point is a row that repeats its sequence and m; in JSON the points are nested under their
// table.
void escreveCurva(std::ostream& o, Formato f, const std::vector<EstatisticaSondagem>& ests) {
    json lista = json::array();
    if (f == Formato::csv) {
        o << "sondagem,m,inseridas,carga,sucesso_medido,sucesso_teoria,fracasso_medido,"
             "fracasso_teoria,fracasso_no_limite\n";
    }
    for (const EstatisticaSondagem& e : ests) {
        json pontos = json::array();
        for (const PontoCarga& p : e.curva) {
            // Evaluated at the point's own load, not at the final load e.carga, so that each
            // measured value is compared with the theory for the table as full as it was then.
            const auto ts = teoria::sucesso(e.sequencia, p.carga, e.m);
            const auto tf = teoria::fracasso(e.sequencia, p.carga);
            if (f == Formato::json) {
                pontos.push_back({{"inseridas", p.inseridas},
                                  {"carga", p.carga},
                                  {"sucesso_medido", p.sucesso},
                                  {"sucesso_teoria", ouNulo(ts)},
                                  {"fracasso_medido", p.fracasso},
                                  {"fracasso_teoria", ouNulo(tf)},
                                  {"fracasso_no_limite", p.fracassoNoLimite}});
                continue;
            }
            o << nomeDe(e.sequencia) << ',' << e.m << ',' << p.inseridas << ','
              << decimal(p.carga, 6) << ',' << decimal(p.sucesso, 6) << ','
              << (ts ? decimal(*ts, 6) : "") << ',' << decimal(p.fracasso, 6) << ','
              << (tf ? decimal(*tf, 6) : "") << ',' << p.fracassoNoLimite << '\n';
        }
        if (f == Formato::json) {
            lista.push_back({{"sondagem", nomeDe(e.sequencia)},
                             {"m", e.m},
                             {"amostra_ausente", e.amostraFracasso},
                             {"pontos", pontos}});
        }
    }
    if (f == Formato::json) {
        o << json{{"comando", "sondagens"}, {"curvas", lista}}.dump(2) << "\n";
    }
}

// Shows how searches change as records are removed and others inserted, each point beside the same
// figures for a rebuilt table. The title and heading come once a result in text, the heading once
// for the whole output in CSV. The library's figures appear where comBiblioteca is set.
void escreveRemocoes(std::ostream& o, Formato f, const std::vector<EstatisticaRemocoes>& ests,
                     Metodo metodo, Campo campo) {
    json lista = json::array();
    if (f == Formato::csv) {
        o << "sondagem,m,n,trocas,presentes,lapides,sucesso,sucesso_reconstruida,fracasso,"
             "fracasso_reconstruida,lapides_biblioteca,sucesso_biblioteca,fracasso_biblioteca,"
             "reconstrucoes_biblioteca\n";
    }
    for (const EstatisticaRemocoes& e : ests) {
        if (f == Formato::texto) {
            o << "Sondagem " << rotuloDe(e.sequencia) << ", M = " << e.m << ", n = " << e.n
              << ", método " << rotuloDe(metodo) << ", chave: " << rotuloDe(campo) << ": "
              << e.trocas << " trocas (remove o registro mais antigo, insere um novo)\n"
              << "  trocas  registros  lápides  sucesso (reconstruída)  fracasso (reconstruída)"
              << (e.comBiblioteca ? "  | biblioteca: lápides  sucesso  fracasso  reconstruções"
                                  : "")
              << "\n";
        }
        json pontos = json::array();
        for (const PontoRemocoes& p : e.curva) {
            switch (f) {
            case Formato::texto: {
                char linha[240];
                // The widths match the heading printed above, so both change together. The counts
                // are cast to long long because %lld demands exactly that type, whatever int64_t
                // is on the platform. The strings made by decimal live until the end of the full
                // call, which keeps their c_str() pointers valid.
                int usados = std::snprintf(
                    linha, sizeof linha, "  %6lld  %9lld  %7lld  %7s (%s)  %8s (%s)",
                    static_cast<long long>(p.trocas), static_cast<long long>(p.presentes),
                    static_cast<long long>(p.lapides), decimal(p.sucesso, 3).c_str(),
                    decimal(p.sucessoReconstruida, 3).c_str(), decimal(p.fracasso, 3).c_str(),
                    decimal(p.fracassoReconstruida, 3).c_str());
                // snprintf returns the length the whole text would need, or a negative number on
                // failure. Appending at linha + usados is therefore done only for a positive
                // length under 240; at 240 or more the text was cut and that address would lie
                // outside the array. The second call gets just the room that is left and ends the
                // text itself.
                if (e.comBiblioteca && usados > 0 && usados < static_cast<int>(sizeof linha)) {
                    (void)std::snprintf(linha + usados, sizeof linha - static_cast<size_t>(usados),
                                        "  | %19lld  %7s  %8s  %13lld",
                                        static_cast<long long>(p.lapidesBiblioteca),
                                        decimal(p.sucessoBiblioteca, 3).c_str(),
                                        decimal(p.fracassoBiblioteca, 3).c_str(),
                                        static_cast<long long>(p.reconstrucoesBiblioteca));
                }
                o << linha << '\n';
                break;
            }
            case Formato::csv:
                o << nomeDe(e.sequencia) << ',' << e.m << ',' << e.n << ',' << p.trocas << ','
                  << p.presentes << ',' << p.lapides << ',' << decimal(p.sucesso, 6) << ','
                  << decimal(p.sucessoReconstruida, 6) << ',' << decimal(p.fracasso, 6) << ','
                  << decimal(p.fracassoReconstruida, 6);
                // Empty fields where the library does not remove (its
                // removals follow linear probing only).
                if (e.comBiblioteca) {
                    o << ',' << p.lapidesBiblioteca << ',' << decimal(p.sucessoBiblioteca, 6) << ','
                      << decimal(p.fracassoBiblioteca, 6) << ',' << p.reconstrucoesBiblioteca
                      << '\n';
                } else {
                    // Four commas complete the row: the first closes the tenth field, and with the
                    // others they make the four library columns, all empty.
                    o << ",,,,\n";
                }
                break;
            case Formato::json: {
                json ponto = {{"trocas", p.trocas},
                              {"presentes", p.presentes},
                              {"lapides", p.lapides},
                              {"sucesso", p.sucesso},
                              {"sucesso_reconstruida", p.sucessoReconstruida},
                              {"fracasso", p.fracasso},
                              {"fracasso_reconstruida", p.fracassoReconstruida}};
                if (e.comBiblioteca) {
                    // Nested under its own key, which is absent when there is nothing from the
                    // library, where CSV keeps empty columns.
                    ponto["biblioteca"] = {{"lapides", p.lapidesBiblioteca},
                                           {"sucesso", p.sucessoBiblioteca},
                                           {"fracasso", p.fracassoBiblioteca},
                                           {"reconstrucoes", p.reconstrucoesBiblioteca}};
                }
                pontos.push_back(ponto);
                break;
            }
            }
        }
        if (f == Formato::json) {
            lista.push_back({{"sondagem", nomeDe(e.sequencia)},
                             {"m", e.m},
                             {"n", e.n},
                             {"amostra_ausente", e.amostraFracasso},
                             {"pontos", pontos}});
        }
    }
    if (f == Formato::json) {
        o << json{{"comando", "sondagens"},
                  {"metodo", nomeDe(metodo)},
                  {"chave", nomeDe(campo)},
                  {"remocoes", lista}}
                 .dump(2)
          << "\n";
    }
}

// registros must be the vector the trace was made from, as each step names its occupant by index
// into it. A non-null lapides means open addressing with removals and adds the tombstones to every
// format; removidos counts records taken out of lists, which leave no tombstone, and appears in
// the text alone.
void escreveRastreio(std::ostream& destino, Formato f, const Rastreio& r,
                     const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                     Sequencia sequencia, int32_t m, bool ehBusca, const Lapides* lapides,
                     std::size_t removidos) {
    // Names are bytes as read; the trace is gathered whole and its stray
    // bytes replaced, so that what is written is valid UTF-8.
    std::ostringstream o;
    switch (f) {
    case Formato::texto:
        o << (ehBusca ? "Busca" : "Inserção") << " pelo método " << rotuloDe(metodo) << " com "
          << (sequencia == Sequencia::encadeamento ? "" : "sondagem ") << rotuloDe(sequencia)
          << " (chave: " << rotuloDe(campo) << "), M = " << m << ", " << registros.size()
          << " registros carregados";
        // A non-null lapides is reported even when it is empty ("0 deles removidos"), and takes
        // precedence over removidos. The singular is chosen for exactly one.
        if (lapides != nullptr) {
            o << ", " << lapides->size()
              << (lapides->size() == 1 ? " deles removido (lápide)" : " deles removidos (lápides)");
        } else if (removidos > 0) {
            o << ", " << removidos
              << (removidos == 1 ? " deles removido da lista" : " deles removidos das listas");
        }
        o << "\n";
        for (const std::string& l : r.casa) {
            o << "  " << l << "\n";
        }
        for (const PassoRastreio& p : r.passos) {
            o << "  " << descrevePasso(r, p, registros) << "\n";
        }
        o << "  " << r.desfecho << "\n";
        break;
    case Formato::csv: {
        o << "sondagem,tentativa,posicao,ocupante_matricula,ocupante_nome,conta"
          << (lapides != nullptr ? ",lapide_matricula,lapide_nome" : "") << "\n";
        // One row a step; the home slot's computation and the outcome are not part of the CSV. An
        // insert into a full table, which makes no probe, gives the heading alone.
        for (const PassoRastreio& p : r.passos) {
            // A free slot has ocupante -1, which must be tested before the cast: as std::size_t it
            // would be a huge index. Name and registration number are then empty fields.
            const std::string nome =
                p.ocupante < 0 ? "" : registros[static_cast<std::size_t>(p.ocupante)].nome;
            // The first column counts from 1 for people and the second from 0 as the probe
            // function does, so the first probe is "1,0".
            o << (p.tentativa + 1) << ',' << p.tentativa << ',' << p.posicao << ','
              << (p.ocupante < 0
                      ? std::string()
                      : std::to_string(registros[static_cast<std::size_t>(p.ocupante)].matricula))
              << ',' << campoCsv(nome, true) << ',' << campoCsv(p.conta, true);
            // The same condition as in the heading, so rows and heading have equal numbers of
            // columns. A step on a slot that is no tombstone leaves both fields empty.
            if (lapides != nullptr) {
                o << ',' << (p.lapide ? std::to_string(p.lapide->matricula) : std::string()) << ','
                  << campoCsv(p.lapide ? p.lapide->nome : std::string(), true);
            }
            o << "\n";
        }
        break;
    }
    case Formato::json: {
        json passos = json::array();
        for (const PassoRastreio& p : r.passos) {
            json j = {{"tentativa", p.tentativa}, {"posicao", p.posicao}, {"conta", p.conta}};
            // "ocupante" is there in each step, null for a free slot, while "mesma_chave" comes
            // only with an occupant and "lapide" only on a tombstone. A tombstone shows a null
            // occupant, since its slot holds no record.
            if (p.ocupante >= 0) {
                const Registro& reg = registros[static_cast<std::size_t>(p.ocupante)];
                j["ocupante"] = {{"matricula", reg.matricula}, {"nome", reg.nome}};
                j["mesma_chave"] = p.mesmaChave;
            } else {
                j["ocupante"] = nullptr;
            }
            if (p.lapide) {
                j["lapide"] = {{"matricula", p.lapide->matricula}, {"nome", p.lapide->nome}};
            }
            passos.push_back(j);
        }
        json saida = {{"comando", "rastreio"},
                      {"operacao", ehBusca ? "busca" : "insercao"},
                      {"metodo", nomeDe(metodo)},
                      {"sondagem", nomeDe(sequencia)},
                      {"chave", nomeDe(campo)},
                      {"m", m},
                      {"casa", r.casa},
                      {"resultado_chave", r.resultadoChave},
                      {"passos", passos},
                      {"sucesso", r.sucesso},
                      {"posicao_final", r.posicaoFinal},
                      {"posicao_repetida", r.posicaoRepetida},
                      {"sondagens", r.passos.size()},
                      {"desfecho", r.desfecho}};
        // Present for chaining only. Places count from 1, so a negative value means the record has
        // none and is written as null.
        if (sequencia == Sequencia::encadeamento) {
            saida["lugar_na_lista"] = r.lugarNaLista < 0 ? json(nullptr) : json(r.lugarNaLista);
        }
        if (lapides != nullptr) {
            json lista = json::array();
            // Lists all tombstones of the table, including those the walk did not meet; the ones
            // it did meet are also in their steps.
            for (const auto& [posicao, reg] : *lapides) {
                lista.push_back(
                    {{"posicao", posicao}, {"matricula", reg.matricula}, {"nome", reg.nome}});
            }
            saida["lapides"] = lista;
        }
        o << saida.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
        break;
    }
    }
    // destino receives everything in this one write, so an exception raised while the trace is
    // being put together leaves it untouched.
    destino << sanitizaUtf8(o.str());
}

} // namespace analise
