// SPDX-License-Identifier: MIT
// The results in five formats: text for the student, JSON for scripts, CSV
// for the class's spreadsheet (a row a submission, a column a function),
// JUnit XML for CI systems (a test suite a submission, a test case a
// function) and Gradescope's results.json (a test a function, with points).
#include "confere.h"

#include "escritaCsv.h"
#include "texto.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace confere {

namespace {

// Of the crashes, hangs and leaks of one submission, the text lists this many.
constexpr size_t maxFalhasListadas = 10;
// The width of the function names' column.
constexpr size_t larguraNome = 30;

// Looks at erradas alone, so a function for which no case ran also comes out right. Callers
// therefore settle refusals and failed builds first: texto, situacao and falhaDe return before
// they reach it, and json joins it with r.compila.
bool certa(const ResultadoFuncao& f) {
    return f.erradas == 0;
}

// Each operation ends with its own newline, so the caller adds none after the block; an empty
// sequence gives an empty string.
std::string sequencia(const std::vector<std::string>& s) {
    std::string r;
    for (const std::string& op : s) {
        r += "          " + op + "\n";
    }
    return r;
}

// The sections go from the broadest failure to the finest: a refusal or a failed build ends the
// report there, because the lists below describe results that come from running the code.
void texto(std::ostringstream& o, const Resultado& r, const std::string& laboratorio) {
    o << "Entrega " << analise::mostraCaminho(r.entrega);
    if (!r.recusa.empty()) {
        o << ": recusada, " << r.recusa << "\n";
        return;
    }
    o << " (" << r.linguagem << (r.compilador.empty() ? "" : ", " + r.compilador) << ")\n";
    for (const std::string& a : r.avisos) {
        o << "  " << a << "\n";
    }
    if (!r.compila) {
        o << "  não compila:\n";
        for (const std::string& l : r.errosCompilacao) {
            o << "    " << l << "\n";
        }
        return;
    }
    // The order printed is that of ordemDoCabecalho, while r.funcoes is indexed by the value of
    // the enum. The two may differ, so a result is looked up through fn and not by its position in
    // this loop.
    for (const Funcao fn : ordemDoCabecalho) {
        if (oculta(fn, r.remocoes)) {
            continue;
        }
        const ResultadoFuncao& f = r.funcoes[static_cast<size_t>(fn)];
        const std::string nome = nomeDe(fn);
        // Pads the name to the column: 28 bytes get 2 spaces, 30 or more get one. The comparison
        // comes before the subtraction because both sizes are unsigned and a longer name would
        // wrap round to a huge count.
        o << "  " << (certa(f) ? "✓ " : "✗ ") << nome
          << std::string(larguraNome > nome.size() ? larguraNome - nome.size() : 1, ' ') << f.casos
          << (f.casos == 1 ? " caso" : " casos");
        if (!certa(f)) {
            o << ", " << f.erradas << (f.erradas == 1 ? " difere" : " diferem");
        }
        if (f.pulados > 0) {
            o << " (" << f.pulados << " não rodados depois de parar várias vezes)";
        }
        o << "\n";
        if (f.primeira) {
            const Diferenca& d = *f.primeira;
            o << "      chamada:  " << d.chamada << "\n";
            o << "      esperado: " << d.esperado << "\n";
            o << "      obtido:   " << d.obtido << "\n";
            if (!d.detalhe.empty()) {
                o << "      " << d.detalhe << "\n";
            }
            // A sequence of one operation has no earlier calls to show, so only two or more are
            // printed.
            if (d.sequencia.size() > 1) {
                o << "      a sequência mais curta que mostra a diferença:\n"
                  << sequencia(d.sequencia);
            }
            // The difference carries only the part after the "#"; the page's address comes from
            // the caller, and the two joined make the link.
            if (!d.laboratorio.empty()) {
                o << "      a tabela da biblioteca antes dessa chamada, no laboratório:\n"
                  << "          " << laboratorio << "#" << d.laboratorio << "\n";
            }
        }
    }
    // The heading waits for the first function that has a decision, so a submission without one
    // shows no empty section. These notes don't touch erradas: a function listed here can still
    // bear its ✓ above.
    bool decisoes = false;
    for (const Funcao fn : ordemDoCabecalho) {
        const ResultadoFuncao& f = r.funcoes[static_cast<size_t>(fn)];
        if (!f.decisao.empty()) {
            if (!decisoes) {
                o << "  difere só onde a biblioteca corrige uma falha (não conta como erro):\n";
                decisoes = true;
            }
            o << "    " << nomeDe(fn) << ": " << f.decisao << "\n";
        }
    }
    // Walks all of r.falhas once for each category. The count goes on past the listing limit so
    // that the remainder is exact: 13 hangs print 10 lines and then "e mais 3", while exactly 10
    // print no such line.
    auto lista = [&o, &r](Categoria c, const char* titulo) {
        size_t n = 0;
        for (const Diferenca& d : r.falhas) {
            if (d.categoria != c) {
                continue;
            }
            if (n == 0) {
                o << "  " << titulo << ":\n";
            }
            if (n < maxFalhasListadas) {
                o << "    " << nomeDe(d.funcao) << ": " << d.chamada << ": " << d.detalhe << "\n";
            }
            n++;
        }
        if (n == 0) {
            o << "  " << titulo << ": nenhum\n";
        } else if (n > maxFalhasListadas) {
            o << "    e mais " << (n - maxFalhasListadas) << "\n";
        }
    };
    lista(Categoria::trava, "travamentos");
    lista(Categoria::tempo, "tempo esgotado");
    lista(Categoria::memoria, "memória (vazamentos, limite)");
    o << "  demonstração: " << (r.demo ? "✓ " : "✗ ") << r.demoDetalhe << "\n";
    o << "  resultado: " << (r.confere() ? "confere com a biblioteca" : "difere da biblioteca")
      << "\n";
}

// What is wrong with a submission, in a few words: its refusal, its build,
// the functions that differ, its demonstration.
std::string situacao(const Resultado& r) {
    // The refusal is tested before the build, as in texto and falhaDe, so that all three give the
    // same reason for a submission.
    if (!r.recusa.empty()) {
        return "recusada: " + r.recusa;
    }
    if (!r.compila) {
        return "não compila";
    }
    std::string funcoes;
    for (const Funcao fn : ordemDoCabecalho) {
        if (!oculta(fn, r.remocoes) && !certa(r.funcoes[static_cast<size_t>(fn)])) {
            funcoes += (funcoes.empty() ? "" : ", ") + std::string(nomeDe(fn));
        }
    }
    // With two functions and the demonstration wrong the result reads "difere em A, B; a
    // demonstração difere"; with only the demonstration wrong it has neither the prefix nor the
    // semicolon.
    std::string s = funcoes.empty() ? "" : "difere em " + funcoes;
    if (!r.demo) {
        // One side must be a std::string: the conditional yields a plain C string, and two of
        // those can't be joined with +.
        s += (s.empty() ? "" : "; ") + std::string("a demonstração difere");
    }
    return s;
}

// The class at the end: how many match, then who does not and why.
void resumo(std::ostringstream& o, const std::vector<Resultado>& rs) {
    size_t conferem = 0;
    for (const Resultado& r : rs) {
        // Counts by r.confere(), the same verdict that picks the lines of the second loop, so the
        // count and the list always add up to rs.size().
        conferem += r.confere() ? 1U : 0U;
    }
    o << "\n" << conferem << " de " << rs.size() << " entregas conferem com a biblioteca\n";
    for (const Resultado& r : rs) {
        if (!r.confere()) {
            o << "  ✗ " << analise::mostraCaminho(r.entrega) << ": " << situacao(r) << "\n";
        }
    }
}

// Builds the object of one submission. Nothing returns early here, unlike in texto: a refused or
// unbuilt submission has the same top-level keys as the others, so a script need not test for
// their presence.
nlohmann::json json(const Resultado& r, const std::string& laboratorio) {
    nlohmann::json j;
    // A file name can hold any bytes, and dump throws on a string that is not valid UTF-8, which
    // would lose the whole report.
    j["entrega"] = analise::sanitizaUtf8(r.entrega);
    // Both branches are spelled as nlohmann::json because a conditional needs one common type, and
    // null has none with a string.
    j["recusada"] = r.recusa.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.recusa);
    j["linguagem"] = r.linguagem;
    j["compila"] = r.compila;
    j["erros_compilacao"] = r.errosCompilacao;
    j["avisos"] = r.avisos;
    j["compilador"] = r.compilador;
    j["isolamento"] = r.isolamento;
    // The kinds are given explicitly because a default json value is null: without them a
    // submission with no decisions would show null where a reader expects {} or [].
    nlohmann::json funcoes = nlohmann::json::object();
    nlohmann::json so = nlohmann::json::array();
    nlohmann::json decisoes = nlohmann::json::object();
    for (const Funcao fn : ordemDoCabecalho) {
        if (oculta(fn, r.remocoes)) {
            continue;
        }
        const ResultadoFuncao& f = r.funcoes[static_cast<size_t>(fn)];
        const std::string nome = nomeDe(fn);
        nlohmann::json x;
        // r.compila is needed here, since a function whose cases never ran has erradas at 0 and
        // would otherwise be reported as right.
        x["certo"] = r.compila && certa(f);
        x["casos"] = f.casos;
        x["diferentes"] = f.erradas;
        x["nao_rodados"] = f.pulados;
        // Both keys are set to null first, so they are present even when there is no difference to
        // fill them.
        x["primeira"] = nullptr;
        x["categoria"] = nullptr;
        if (f.primeira) {
            const Diferenca& d = *f.primeira;
            // A braced list of pairs that begin with strings becomes a JSON object. The sequence
            // goes out whole, even with a single operation, which the text report leaves out.
            x["primeira"] = {
                {"chamada", d.chamada},
                {"esperado", d.esperado},
                {"obtido", d.obtido},
                {"sequencia", d.sequencia},
                {"laboratorio", d.laboratorio.empty()
                                    ? nlohmann::json(nullptr)
                                    : nlohmann::json(laboratorio + "#" + d.laboratorio)},
                {"detalhe", d.detalhe}};
            x["categoria"] = nomeDe(d.categoria);
        }
        funcoes[nome] = x;
        if (!f.decisao.empty()) {
            so.push_back(nome);
            decisoes[nome] = f.decisao;
        }
    }
    j["funcoes"] = funcoes;
    j["so_nas_decisoes"] = so;
    j["decisoes"] = decisoes;
    nlohmann::json falhas = nlohmann::json::array();
    // Every failure goes out, in the order found; the limit of maxFalhasListadas is for the text
    // report only.
    for (const Diferenca& d : r.falhas) {
        falhas.push_back({{"funcao", nomeDe(d.funcao)},
                          {"categoria", nomeDe(d.categoria)},
                          {"chamada", d.chamada},
                          {"detalhe", d.detalhe}});
    }
    j["falhas"] = falhas;
    j["demo"] = r.demo;
    j["demo_detalhe"] = r.demoDetalhe;
    j["confere"] = r.confere();
    return j;
}

// A difference as a test report shows it: the call, both answers, the
// detail and the shortest sequence.
std::string descreveDiferenca(const Diferenca& d) {
    std::string s =
        "chamada:  " + d.chamada + "\nesperado: " + d.esperado + "\nobtido:   " + d.obtido;
    if (!d.detalhe.empty()) {
        s += "\n" + d.detalhe;
    }
    if (d.sequencia.size() > 1) {
        s += "\na sequência mais curta que mostra a diferença:";
        for (const std::string& op : d.sequencia) {
            s += "\n  " + op;
        }
    }
    return s;
}

// The functions a submission is judged on: those of the header, the
// removals where it declares them or where extra names them (gradescope's
// weights).
std::vector<Funcao> funcoesDe(const Resultado& r, const std::map<std::string, double>& extra) {
    std::vector<Funcao> v;
    for (const Funcao fn : ordemDoCabecalho) {
        // A removal named in extra stays even when the header lacks it. falhaDe then gives it a
        // message, so it appears as a failed test with its weight instead of vanishing from the
        // list. With an empty extra, as junit passes, only the declared ones stay.
        if (!oculta(fn, r.remocoes) || extra.count(nomeDe(fn)) > 0) {
            v.push_back(fn);
        }
    }
    return v;
}

// Why a function of a submission is not right, or empty where it is.
std::string falhaDe(const Resultado& r, Funcao fn) {
    // The callers take an empty string as success, so each reason for failure must return some
    // text. The order matters: a refusal hides the build, and a failed build hides what the header
    // declares.
    if (!r.recusa.empty()) {
        return "entrega recusada: " + r.recusa;
    }
    if (!r.compila) {
        std::string s = "não compila:";
        for (const std::string& l : r.errosCompilacao) {
            s += "\n" + l;
        }
        return s;
    }
    if (oculta(fn, r.remocoes)) {
        return std::string(nomeDe(fn)) + " não está declarada no TabelaHash.h da entrega";
    }
    const ResultadoFuncao& f = r.funcoes[static_cast<size_t>(fn)];
    if (!certa(f) && f.primeira) {
        // The first line stands by itself, such as "3 de 200 casos diferem", because junit cuts
        // the text at the first newline to make its short message.
        return std::to_string(f.erradas) + " de " + std::to_string(f.casos) + " casos diferem\n" +
               descreveDiferenca(*f.primeira);
    }
    return "";
}

// Text as XML 1.0 allows it in an attribute or an element: escaped, and
// without the control characters it has no room for.
std::string xml(const std::string& s) {
    std::string r;
    for (const char ch : analise::sanitizaUtf8(s)) {
        // Where char is signed, a byte of an accented letter is negative and would pass the test
        // for control characters below; as unsigned it is 0x80 or more and is copied as it stands.
        const auto u = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        default:
            // Newline and tab are the two control characters kept; a carriage return is replaced
            // like the rest.
            if (u < 0x20 && ch != '\n' && ch != '\t') {
                r += "\xEF\xBF\xBD"; // U+FFFD
            } else {
                r += ch;
            }
        }
    }
    return r;
}

// A test suite a submission, a test case a function and one for the
// demonstration: a failure holds the first difference.
std::string junit(const std::vector<Resultado>& rs) {
    std::ostringstream o;
    // The totals belong in the root element, which opens the document, so the suites are gathered
    // in corpo and the root is written after the loop. casos does the same for the counts of each
    // suite.
    size_t testes = 0;
    size_t falhas = 0;
    std::ostringstream corpo;
    for (const Resultado& r : rs) {
        const std::string nome = xml(analise::mostraCaminho(r.entrega));
        const std::vector<Funcao> fs = funcoesDe(r, {});
        std::ostringstream casos;
        size_t falhasDaEntrega = 0;
        // Writes one test case and counts it if it failed. nome is already escaped; the test's
        // name and the failure are escaped here, so callers pass plain text.
        auto caso = [&](const std::string& teste, const std::string& falha) {
            casos << "    <testcase classname=\"" << nome << "\" name=\"" << xml(teste) << "\"";
            if (falha.empty()) {
                casos << "/>\n";
                return;
            }
            falhasDaEntrega++;
            // With no newline, find gives npos and substr takes the whole text, so a one-line
            // failure is its own message.
            casos << ">\n      <failure message=\"" << xml(falha.substr(0, falha.find('\n')))
                  << "\">" << xml(falha) << "</failure>\n    </testcase>\n";
        };
        for (const Funcao fn : fs) {
            caso(nomeDe(fn), falhaDe(r, fn));
        }
        // Without a build the demonstration fails for the same reason as the functions. falhaDe
        // settles that before it looks at fn, so any function serves and fs[0] is taken; this
        // needs fs to hold at least one.
        caso("demonstração", r.compila && !r.demo ? "main.cpp: " + r.demoDetalhe
                                                  : (r.compila ? "" : falhaDe(r, fs[0])));
        // The one added is the demonstration, here and in the suite's own count; both must change
        // if another case is added.
        testes += fs.size() + 1;
        falhas += falhasDaEntrega;
        corpo << "  <testsuite name=\"" << nome << "\" tests=\"" << fs.size() + 1
              << "\" failures=\"" << falhasDaEntrega << "\" errors=\"0\">\n"
              << casos.str() << "  </testsuite>\n";
    }
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites name=\"tabelahash-confere\" tests=\"" << testes << "\" failures=\"" << falhas
      << "\">\n"
      << corpo.str() << "</testsuites>\n";
    return o.str();
}

// Gradescope's results.json: a test a function, worth its weight when it
// matches and nothing otherwise, its output the first difference; the
// demonstration too, worth what --pesos says (nothing unless told).
std::string gradescope(const std::vector<Resultado>& rs, const Opcoes& o) {
    nlohmann::json testes = nlohmann::json::array();
    double total = 0;
    for (const Resultado& r : rs) {
        const std::string prefixo =
            rs.size() > 1 ? analise::sanitizaUtf8(analise::mostraCaminho(r.entrega)) + ": " : "";
        auto teste = [&](const std::string& nome, double maximo, const std::string& falha,
                         const std::string& nota) {
            // No partial credit: with a weight of 2.5, one differing case gives 0 and none gives
            // 2.5. total adds up over all submissions in rs.
            const double pontos = falha.empty() ? maximo : 0;
            total += pontos;
            testes.push_back({{"name", prefixo + nome},
                              {"score", pontos},
                              {"max_score", maximo},
                              {"output", analise::sanitizaUtf8(falha.empty() ? nota : falha)},
                              {"visibility", "visible"}});
        };
        for (const Funcao fn : funcoesDe(r, o.pesos)) {
            // A function without a weight of its own is worth 1 point.
            const auto it = o.pesos.find(nomeDe(fn));
            const ResultadoFuncao& f = r.funcoes[static_cast<size_t>(fn)];
            teste(nomeDe(fn), it == o.pesos.end() ? 1.0 : it->second, falhaDe(r, fn),
                  f.decisao.empty()
                      ? std::to_string(f.casos) + " casos conferem"
                      : "difere só onde a biblioteca corrige uma falha: " + f.decisao);
        }
        // The demonstration is listed even without a weight, with a maximum of 0, so its result is
        // seen and leaves the score as it is.
        const auto demo = o.pesos.find("demonstracao");
        teste("demonstração (main.cpp)", demo == o.pesos.end() ? 0.0 : demo->second,
              r.demo ? "" : (r.compila ? r.demoDetalhe : "não compila"), r.demoDetalhe);
    }
    nlohmann::json j;
    j["score"] = total;
    j["tests"] = testes;
    return j.dump(2) + "\n";
}

} // namespace

// Each of the other formats returns from its own branch; what is left at the end is the text
// report, which therefore also serves as the default.
std::string relatorio(const std::vector<Resultado>& rs, Formato f, const Opcoes& o) {
    std::ostringstream s;
    if (f == Formato::json) {
        nlohmann::json j;
        j["semente"] = o.semente;
        j["casos"] = o.casos;
        j["entregas"] = nlohmann::json::array();
        for (const Resultado& r : rs) {
            j["entregas"].push_back(json(r, o.laboratorio));
        }
        s << j.dump(2) << "\n";
        return s.str();
    }
    if (f == Formato::junit) {
        return junit(rs);
    }
    if (f == Formato::gradescope) {
        return gradescope(rs, o);
    }
    if (f == Formato::csv) {
        // A cell a function: certo, the category of its first difference,
        // or decisao where it differs only where the library mends a fault.
        // The removals' columns only when some header declares them, empty
        // in the row of one that does not.
        Remocoes alguma{};
        // This pass over all submissions must end before the header row is written, since one
        // submission that declares a removal gives every row that column. A header that did not
        // build has no say.
        for (const Resultado& r : rs) {
            for (size_t k = 0; k < alguma.size(); k++) {
                alguma[k] = alguma[k] || (r.compila && r.remocoes[k]);
            }
        }
        s << "entrega,compila";
        for (const Funcao fn : ordemDoCabecalho) {
            // The rows below skip columns by this same test on alguma; if the two differed, cells
            // would slide under the wrong names.
            if (!oculta(fn, alguma)) {
                s << "," << nomeDe(fn);
            }
        }
        s << ",demo,confere\n";
        for (const Resultado& r : rs) {
            s << analise::campoCsv(analise::sanitizaUtf8(r.entrega)) << ","
              << (!r.recusa.empty() ? "recusada" : (r.compila ? "sim" : "nao"));
            for (const Funcao fn : ordemDoCabecalho) {
                if (oculta(fn, alguma)) {
                    continue;
                }
                const ResultadoFuncao& x = r.funcoes[static_cast<size_t>(fn)];
                // The comma goes out before the cell is decided, so the continue below leaves an
                // empty cell and the row keeps its width.
                s << ",";
                if (!r.compila || oculta(fn, r.remocoes)) {
                    continue;
                }
                // A difference outranks a decision: a function that has both shows the category.
                if (x.primeira) {
                    s << nomeDe(x.primeira->categoria);
                } else {
                    s << (x.decisao.empty() ? "certo" : "decisao");
                }
            }
            s << "," << (r.demo ? "sim" : "nao") << "," << (r.confere() ? "sim" : "nao") << "\n";
        }
        return s.str();
    }
    // The isolation is the same for every submission: said once.
    for (const Resultado& r : rs) {
        // Takes the first submission that has a text and passes over those where it is empty.
        if (!r.isolamento.empty()) {
            s << "Isolamento: " << r.isolamento << "\n\n";
            break;
        }
    }
    for (size_t k = 0; k < rs.size(); k++) {
        if (k > 0) {
            s << "\n";
        }
        texto(s, rs[k], o.laboratorio);
    }
    // A single submission already ends with its own verdict, so the class summary needs at least
    // two.
    if (rs.size() > 1) {
        resumo(s, rs);
    }
    s << "casos: " << o.casos << " aleatórios por função, semente " << o.semente << "\n";
    return s.str();
}

} // namespace confere
