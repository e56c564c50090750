// SPDX-License-Identifier: MIT
#include "rastreio.h"

#include "texto.h"

#include "TabelaHash.h"

#include <cmath>

namespace analise {

namespace {

std::string numeral(int64_t v) {
    return std::to_string(v);
}

// A name as the argument of a call, with its control characters, quotes
// and backslashes escaped, so that the line reads as the call would be
// written and no byte of it acts on a terminal.
std::string aspas(const std::string& s) {
    return "\"" + mostraNome(s, true) + "\"";
}

// The multiplication method's constant A = 5184445 / 2^23 and its digits.
constexpr int64_t numeradorA = 5184445;
constexpr int expoenteA = 23;
// The same value as numeradorA / 2^expoenteA, spelled out because it is only printed; the three
// constants have to change together.
constexpr const char* decimaisA = "0.61803400516510009765625";
// Every single-precision value of x * A for a key x other than 0 is at least
// A in magnitude, so its last bit is worth at least 2^-24: with this many
// binary places the product, its fraction and M times the fraction are whole
// multiples, held exactly in 64 bits (M * 2^24 < 2^55).
constexpr int casasBinarias = 24;
// Decimals shown of the exact product before it is cut with an ellipsis.
constexpr int casasDoProdutoExato = 12;

// q / 2^e in decimal: exact (a binary fraction has a finite decimal one),
// or cut after maxCasas places and marked with an ellipsis.
std::string binario(int64_t q, int e, int maxCasas = 64) {
    const bool negativo = q < 0;
    // The magnitude is taken in unsigned arithmetic, where even the lowest int64_t can be negated
    // without overflow.
    const uint64_t u = negativo ? 0 - static_cast<uint64_t>(q) : static_cast<uint64_t>(q);
    // The low e bits are the fraction and the rest the whole part. For q = 5 and e = 2, 5 >> 2
    // gives 1 and leaves 1; 10 >> 2 gives the digit 2 and leaves 2; 20 >> 2 gives 5 and leaves 0:
    // "1.25".
    const uint64_t mascara = (uint64_t{1} << e) - 1;
    std::string t = (negativo ? "-" : "") + std::to_string(u >> e);
    uint64_t resto = u & mascara;
    if (resto != 0) {
        t += '.';
    }
    // Each digit takes at least one factor of two off the remaining denominator, so at most e
    // digits come out and the default limit never cuts for the exponents used here.
    for (int casa = 0; resto != 0; casa++) {
        // Reached only while something remains, so a number that ends exactly at maxCasas gets no
        // ellipsis. The digits are cut, not rounded.
        if (casa == maxCasas) {
            t += "…";
            break;
        }
        resto *= 10; // below 2^e * 10, far from overflowing
        t += static_cast<char>('0' + (resto >> e));
        resto &= mascara;
    }
    return t;
}

// Only 1 takes the singular; 0 is written in the plural.
std::string sondagens(int32_t k) {
    return numeral(k) + (k == 1 ? " sondagem" : " sondagens");
}

// The home slot's computation, in the words of the formula, with the
// library's results filled in.
std::vector<std::string> contaDaCasa(Metodo metodo, Campo campo, const Registro& alvo, int32_t m,
                                     int32_t resultado) {
    std::vector<std::string> linhas;
    std::string x = numeral(alvo.matricula);
    std::string chamada;
    const std::string mm = numeral(m);
    // For a name the call shows the quoted name, while the formula works on its sum: x is replaced
    // so that the lines below serve both fields.
    if (campo == Campo::nome) {
        const int32_t soma = somaString(alvo.nome.c_str());
        linhas.push_back("somaString(" + aspas(alvo.nome) + ") = " + numeral(soma));
        x = numeral(soma);
        chamada = "(" + aspas(alvo.nome) + ", " + mm + ")";
    } else {
        chamada = "(" + x + ", " + mm + ")";
    }
    const std::string sufixo = campo == Campo::nome ? "_Nome" : "_Matricula";
    switch (metodo) {
    case Metodo::divisao:
        // The formula is text only. The value after the last equals sign is the one the caller got
        // from chave, not one worked out here.
        linhas.push_back("chaveDivisao" + sufixo + chamada + " = (" + x + " AND 0x7FFFFFFF) mod " +
                         mm + " = " + numeral(resultado));
        break;
    case Metodo::dobra:
        // Example: x = 5003 and m = 8 give 4 XOR 3 = 7. The shift does not depend on m, so a large
        // x can give a result beyond the table: 20480 gives 20 XOR 0 = 20. m is widened before 1
        // is taken away, so the subtraction cannot overflow.
        linhas.push_back("chaveDobra" + sufixo + chamada + " = (" + x + " >> 10) XOR (" + x +
                         " AND " + numeral(static_cast<int64_t>(m) - 1) +
                         ") = " + numeral(resultado));
        break;
    case Metodo::multiplicacao: {
        linhas.push_back("chaveMultiplicacao" + sufixo + chamada + " = trunc(" + mm +
                         " * frac(x * A)) = " + numeral(resultado) + ", com x = " + x +
                         " e x * A em precisão simples:");
        // The line above carries the library's result; these indented ones redo the product step
        // by step from the same integer key.
        for (const std::string& l : contaDaMultiplicacao(chaveInteira(campo, alvo), m).linhas) {
            linhas.push_back("  " + l);
        }
        break;
    }
    }
    return linhas;
}

// Puts one probe into words. resultado is the slot sonda already returned, and passo is read only
// for double hashing.
std::string contaDaSonda(Sequencia s, int32_t pos, int32_t chaveInt, int32_t i, int32_t m,
                         int32_t passo, int32_t resultado) {
    const std::string p = numeral(pos);
    const std::string ii = numeral(i);
    const std::string mm = numeral(m);
    switch (s) {
    case Sequencia::linear:
        return "sondagemLinear(" + p + ", " + ii + ", " + mm + ") = ((" + p + " + " + ii +
               ") AND 0x7FFFFFFF) mod " + mm + " = " + numeral(resultado);
    case Sequencia::quadratica:
        // From 3, attempt 2 in 11 slots reads (3 + 4 + 20) mod 11 = 5.
        return "sondagemQuadratica(" + p + ", " + ii + ", " + mm + ") = ((" + p + " + 2*" + ii +
               " + 5*" + ii + "*" + ii + ") AND 0x7FFFFFFF) mod " + mm + " = " + numeral(resultado);
    case Sequencia::duplo:
        // From 3 with a step of 4, attempt 2 in 11 slots reads (3 + 8) mod 11 = 0.
        return "duploHashing(" + p + ", " + numeral(chaveInt) + ", " + ii + ", " + mm + ") = ((" +
               p + " + " + ii + "*" + numeral(passo) + ") AND 0x7FFFFFFF) mod " + mm + " = " +
               numeral(resultado);
    case Sequencia::encadeamento:
        break; // no probe: rastreiaLista walks the list
    }
    return "";
}

std::string comparacoes(int32_t k) {
    return numeral(k) + (k == 1 ? " comparação" : " comparações");
}

// A key as a comparison shows it: the number, or the name quoted.
std::string chaveEmTexto(Campo campo, const Registro& r) {
    return campo == Campo::nome ? aspas(r.nome) : numeral(r.matricula);
}

// The walk along the home slot's list; r holds the home slot's lines.
void rastreiaLista(Rastreio& r, const std::vector<Registro>& registros, const Colocacao& tabela,
                   const Registro& alvo, Campo campo, int32_t m, bool ehBusca) {
    const int32_t casa = posicaoDe(r.resultadoChave, m);
    // The extra line appears only when the result had to be brought into the table, such as 20 in
    // 8 slots, which becomes 4; otherwise the formula already ends at the slot.
    if (casa != r.resultadoChave) {
        r.casa.push_back("o resultado fica fora de [0, " + numeral(m) + "): (" +
                         numeral(r.resultadoChave) + " AND 0x7FFFFFFF) mod " + numeral(m) + " = " +
                         numeral(casa));
    }
    const std::vector<int32_t> lista = listaDa(tabela, casa);
    const auto tamanho = static_cast<int32_t>(lista.size());
    r.casa.push_back("a lista da posição " + numeral(casa) +
                     (tamanho == 0   ? std::string(" está vazia")
                      : tamanho == 1 ? std::string(" tem 1 registro")
                                     : " tem " + numeral(tamanho) + " registros"));
    r.posicaoFinal = casa;
    for (const int32_t k : lista) {
        PassoRastreio p;
        // The number of steps already kept is this step's index from 0; lugarNaLista, further
        // down, counts from 1.
        p.tentativa = static_cast<int32_t>(r.passos.size());
        p.posicao = casa;
        p.ocupante = k;
        const Registro& reg = registros[static_cast<std::size_t>(k)];
        p.mesmaChave = mesmaChave(campo, reg, alvo);
        // A search compares keys, so its step shows the comparison. An insert compares none: it
        // only follows the links to the end, and the step says so.
        p.conta = ehBusca ? chaveEmTexto(campo, alvo) + (p.mesmaChave ? " = " : " ≠ ") +
                                chaveEmTexto(campo, reg)
                          : "passa por " + chaveEmTexto(campo, reg) + " até o fim da lista";
        // Keeps the first repeat met. In a list it is always the home slot, and an insert uses it
        // to add the note on repeated keys.
        if (p.mesmaChave && r.posicaoRepetida < 0) {
            r.posicaoRepetida = casa;
        }
        r.passos.push_back(p);
        // A search stops at the first equal key, and that last comparison counts: a match on the
        // third record costs 3. An insert never leaves here, since it has to reach the end.
        if (ehBusca && p.mesmaChave) {
            r.sucesso = true;
            r.lugarNaLista = p.tentativa + 1;
            r.desfecho = "encontrada na posição " + numeral(casa) + ", o registro " +
                         numeral(r.lugarNaLista) + " da lista, após " + comparacoes(r.lugarNaLista);
            return;
        }
    }
    // Without a match the whole list was compared, so the cost is its length, 0 for an empty slot.
    if (ehBusca) {
        r.desfecho = tamanho == 0 ? "ausente: a lista da posição " + numeral(casa) +
                                        " está vazia, e a busca não compara nenhuma chave"
                                  : "ausente: nenhum dos " + numeral(tamanho) +
                                        " registros da lista da posição " + numeral(casa) +
                                        " tem a chave, após " + comparacoes(tamanho);
        return;
    }
    // A list always has room, so there is no full-table case. The place is the one the record will
    // take; the table is const here and the record is not stored by the trace.
    r.sucesso = true;
    r.lugarNaLista = tamanho + 1;
    r.desfecho = "inserida na posição " + numeral(casa) + ", no fim da lista, como o registro " +
                 numeral(r.lugarNaLista) +
                 (r.posicaoRepetida >= 0
                      ? "; a chave já estava na lista: a inserção não procura repetidas e guarda "
                        "um segundo registro com ela, que a busca só acha depois do primeiro"
                      : "");
}

} // namespace

// Example with x = 10 and m = 8: exato is 51844450, which single precision rounds to 51844448, so
// val is about 6.1803398. The fraction 0.1803398 times 8 is about 1.4427, and the result is 1.
ContaMultiplicacao contaDaMultiplicacao(int32_t x, int32_t m) {
    // Widened first: a 32-bit key times the 23-bit numerator stays below 2^54 in magnitude.
    const int64_t exato = int64_t{x} * numeradorA; // x * A = exato / 2^23
    // The one rounding happens in the cast to float; ldexp only moves the exponent.
    const float val = std::ldexp(static_cast<float>(exato), -expoenteA);
    // trunc goes toward zero, so the fraction keeps the sign of val, and a negative key gives a
    // result of zero or below for a positive m.
    const float fracao = val - std::trunc(val);
    const auto emBinario = [](float v) {
        return static_cast<int64_t>(std::ldexp(static_cast<double>(v), casasBinarias));
    };
    const int64_t produtoM = int64_t{m} * emBinario(fracao);            // M * frac, times 2^24
    // A division rather than a right shift, because a shift of a negative value rounds down: with
    // x = -10 and m = 8, about -1.4427 must give -1, not -2.
    const int64_t resultado = produtoM / (int64_t{1} << casasBinarias); // toward zero
    const std::string sval = binario(emBinario(val), casasBinarias);
    const std::string sfrac = binario(emBinario(fracao), casasBinarias);
    ContaMultiplicacao c;
    c.produto = val;
    c.fracao = fracao;
    // The fraction is below 1 in magnitude, so the result is no larger than m and fits the
    // narrower type.
    c.resultado = static_cast<int32_t>(resultado);
    // Only the exact product is cut short; the rounded value, its fraction and the last product
    // are printed with all their digits, so a reader can redo the steps.
    c.linhas = {
        "x * A = " + numeral(x) + " * " + decimaisA + " = " +
            binario(exato, expoenteA, casasDoProdutoExato) +
            ", arredondado para precisão simples: " + sval,
        "frac(" + sval + ") = " + sfrac,
        "trunc(" + numeral(m) + " * " + (fracao < 0 ? "(" + sfrac + ")" : sfrac) + ") = trunc(" +
            binario(produtoM, casasBinarias) + ") = " + numeral(resultado),
    };
    return c;
}

// Replays a search or an insert on the table as it stands and changes nothing in it, so an insert
// must be traced before the record is stored. A removal is traced as a search and then reworded by
// comoRemocao. lapides may be null when there are no tombstones to show.
Rastreio rastreia(const std::vector<Registro>& registros, const Colocacao& tabela,
                  const Registro& alvo, Metodo metodo, Campo campo, Sequencia sequencia, int32_t m,
                  bool ehBusca, const Lapides* lapides) {
    Rastreio r;
    r.sequencia = sequencia;
    r.ehBusca = ehBusca;
    r.resultadoChave = chave(metodo, campo, alvo, m);
    r.casa = contaDaCasa(metodo, campo, alvo, m, r.resultadoChave);
    // Chaining leaves here: the step, the full-table test and the probe loop below belong to open
    // addressing.
    if (sequencia == Sequencia::encadeamento) {
        rastreiaLista(r, registros, tabela, alvo, campo, m, ehBusca);
        return r;
    }
    if (r.resultadoChave < 0 || r.resultadoChave >= m) {
        r.casa.push_back("o resultado fica fora de [0, " + numeral(m) +
                         "): a tentativa 0 da sondagem o leva a uma posição da tabela");
    }
    const int32_t chaveInt = chaveInteira(campo, alvo);
    int32_t passo = 0;
    if (sequencia == Sequencia::duplo) {
        // The remainder modulo m - 1 plus 1 keeps the step between 1 and m - 1 for m of at least
        // 2, so it is never 0, which would probe one slot forever. A key of 25 in 11 slots gives
        // 25 mod 10 + 1 = 6. The number is for the text; the slots themselves come from sonda.
        const int32_t divisao = chaveDivisao_Matricula(chaveInt, m - 1);
        passo = divisao + 1;
        r.casa.push_back("passo = chaveDivisao_Matricula(" + numeral(chaveInt) + ", " +
                         numeral(m - 1) + ") + 1 = " + numeral(divisao) +
                         " + 1 = " + numeral(passo));
    }

    // colocadas counts records, not tombstones, since marcaLapide lowers it: a table whose other
    // slots are all tombstones is not full and still gets probed.
    if (!ehBusca && tabela.colocadas == m) {
        r.desfecho = "não inserida: a tabela está cheia (" + numeral(m) +
                     (m == 1 ? " registro" : " registros") + "), e a inserção devolve 0 sem sondar";
        return r;
    }
    // The insert does not look for the key: a record with the same key met on
    // the way is passed over like any other, and the table ends up with two.
    const auto repetida = [&]() -> std::string {
        // Reads posicaoRepetida when called, so it speaks only of a repeat met before the insert
        // stopped; one further along the sequence goes unmentioned.
        if (ehBusca || r.posicaoRepetida < 0) {
            return "";
        }
        return "; a chave já estava na tabela, na posição " + numeral(r.posicaoRepetida) +
               ": a inserção não procura repetidas e guarda um segundo registro com ela";
    };
    for (int32_t i = 0; i < m; i++) {
        PassoRastreio p;
        p.tentativa = i;
        // The raw key result goes in, not the home slot, so that the call shown by contaDaSonda
        // has the same arguments as the one made.
        p.posicao = sonda(sequencia, r.resultadoChave, chaveInt, i, m);
        p.conta = contaDaSonda(sequencia, r.resultadoChave, chaveInt, i, m, passo, p.posicao);
        p.ocupante = tabela.ocupante[static_cast<std::size_t>(p.posicao)];
        p.mesmaChave = p.ocupante >= 0 &&
                       mesmaChave(campo, registros[static_cast<std::size_t>(p.ocupante)], alvo);
        if (p.mesmaChave && r.posicaoRepetida < 0) {
            r.posicaoRepetida = p.posicao;
        }
        // In ocupante a tombstone looks just like a free slot, -1 in both, and only this map tells
        // them apart. A slot that holds a record is not looked up, so an old entry left under it
        // has no effect.
        if (lapides != nullptr && p.ocupante < 0) {
            const auto l = lapides->find(p.posicao);
            if (l != lapides->end()) {
                p.lapide = l->second;
            }
        }
        // The step is copied, so it has to be complete by now; storing it before the exits below
        // keeps the deciding probe in the trace.
        r.passos.push_back(p);
        const int32_t k = i + 1;
        // Tested before the free slot because both have a negative ocupante: in the other order a
        // search would stop at a tombstone and miss a record placed beyond it.
        if (p.lapide) {
            // A search walks on; an insert stores into the tombstone.
            if (!ehBusca) {
                r.posicaoFinal = p.posicao;
                r.sucesso = true;
                r.desfecho = "inserida na posição " + numeral(p.posicao) + " após " + sondagens(k) +
                             ", a lápide de " + numeral(p.lapide->matricula) + repetida();
                return r;
            }
            continue;
        }
        // A slot that is free and no tombstone ends either walk: an insert of the key would have
        // stopped here, so a search need not look further.
        if (p.ocupante < 0) {
            r.posicaoFinal = p.posicao;
            r.sucesso = !ehBusca;
            r.desfecho = ehBusca ? "ausente: a posição " + numeral(p.posicao) +
                                       " está livre, após " + sondagens(k)
                                 : "inserida na posição " + numeral(p.posicao) + " após " +
                                       sondagens(k) + repetida();
            return r;
        }
        // An insert does not stop at an equal key; like any other occupied slot, it sends the loop
        // to the next attempt.
        if (ehBusca && p.mesmaChave) {
            r.posicaoFinal = p.posicao;
            r.sucesso = true;
            r.desfecho = "encontrada na posição " + numeral(p.posicao) + " após " + sondagens(k);
            return r;
        }
    }
    // m attempts need not reach m different slots. The quadratic sequence from 0 in 8 slots visits
    // only 0, 7 and 3, so an insert can end here while other slots are free.
    r.desfecho = ehBusca ? "ausente: " + sondagens(m) + " sem achar a chave nem posição livre"
                         : "não inserida: nenhuma posição livre em " + sondagens(m) + repetida();
    return r;
}

// registros must be the vector the trace was made from, because the steps hold indices into it.
std::string descrevePasso(const Rastreio& r, const PassoRastreio& p,
                          const std::vector<Registro>& registros) {
    // A record by its matrícula, and its name when it has one: "18 (Ana)",
    // or "18" alone rather than "18 ()".
    const auto rotulo = [](const Registro& reg) {
        return numeral(reg.matricula) + (reg.nome.empty() ? "" : " (" + mostraNome(reg.nome) + ")");
    };
    const auto quem = [&](int32_t k) { return rotulo(registros[static_cast<std::size_t>(k)]); };
    const std::string mesma = p.mesmaChave ? ", a mesma chave" : "";
    // Handled first because a step in a list always has an occupant, and no tombstone or free slot
    // has to be told apart.
    if (r.sequencia == Sequencia::encadeamento) {
        return "registro " + numeral(p.tentativa + 1) + " da lista: " + quem(p.ocupante) + ": " +
               p.conta + (r.ehBusca ? "" : mesma); // a search's comparison says it
    }
    // The tombstone comes first here too, since its ocupante is also negative. Its label comes
    // from the record kept in the step, as the slot no longer points to one.
    const std::string estado = p.lapide         ? " lápide de " + rotulo(*p.lapide)
                               : p.ocupante < 0 ? " livre"
                                                : " ocupada por " + quem(p.ocupante);
    // Attempts are numbered from 0 in the formulas and from 1 for the reader, so attempt 0 is
    // "sondagem 1".
    return "sondagem " + numeral(p.tentativa + 1) + ": " + p.conta + " -> posição " +
           numeral(p.posicao) + estado + mesma;
}

// Expects the trace of a search and rewrites only its outcome; steps and slots stay. Call it once
// per trace: on a failed search it puts a prefix before the existing text, and a second call would
// add another.
void comoRemocao(Rastreio& r) {
    if (!r.sucesso) {
        r.desfecho = "não removida: " + r.desfecho;
    } else if (r.sequencia == Sequencia::encadeamento) {
        r.desfecho = "removida da lista da posição " + numeral(r.posicaoFinal) +
                     ", onde era o registro " + numeral(r.lugarNaLista) + ", após " +
                     comparacoes(r.lugarNaLista) + ": os outros seguem na ordem, sem lápide";
    } else {
        // The search ended at the record found, so the number of steps is the number of probes
        // made.
        r.desfecho = "removida da posição " + numeral(r.posicaoFinal) + " após " +
                     sondagens(static_cast<int32_t>(r.passos.size())) +
                     ": a posição fica marcada como lápide (removido)";
    }
}

// Appends record k to the list of slot casa. k must not be in the table: clearing its link would
// cut off whatever followed it in its old list.
void poeNaLista(Colocacao& tabela, int32_t k, int32_t casa) {
    const auto registro = static_cast<std::size_t>(k);
    if (tabela.proximo.size() <= registro) { // a record made after the table
        tabela.proximo.resize(registro + 1, -1);
        tabela.posicao.resize(registro + 1, -1);
    }
    // elo points at a link, not at a record, so an empty slot and the end of a list are filled by
    // the same store. With 2 -> 7 in the slot it stops at proximo[7]. It is taken after the resize
    // above, which may move proximo and leave such a pointer dangling.
    int32_t* elo = &tabela.ocupante[static_cast<std::size_t>(casa)];
    while (*elo >= 0) {
        elo = &tabela.proximo[static_cast<std::size_t>(*elo)];
    }
    *elo = k;
    tabela.proximo[registro] = -1;
    tabela.posicao[registro] = casa;
    tabela.colocadas++;
}

// Unlinks record k and leaves the order of the others alone. A record that is not in the table, or
// is newer than its arrays, is ignored.
void tiraDaLista(Colocacao& tabela, int32_t k) {
    const auto registro = static_cast<std::size_t>(k);
    if (registro >= tabela.posicao.size() || tabela.posicao[registro] < 0) {
        return;
    }
    // The walk has no test for the end of the list: it relies on posicao naming the slot whose
    // list really holds k, which poeNaLista keeps true.
    int32_t* elo = &tabela.ocupante[static_cast<std::size_t>(tabela.posicao[registro])];
    while (*elo != k) {
        elo = &tabela.proximo[static_cast<std::size_t>(*elo)];
    }
    *elo = tabela.proximo[registro];
    // Cleared only after the link before k has taken over its successor. Removing 7 from 2 -> 7 ->
    // 9 first makes proximo[2] 9; in the other order 9 would drop out of the list.
    tabela.proximo[registro] = -1;
    tabela.posicao[registro] = -1;
    tabela.colocadas--;
}

// Open addressing's removal. pos must hold a record, because its occupant is used as an index
// without a test.
void marcaLapide(const std::vector<Registro>& registros, Colocacao& tabela, Lapides& lapides,
                 int32_t pos) {
    int32_t& ocupante = tabela.ocupante[static_cast<std::size_t>(pos)];
    // ocupante is a reference into the table, so the index is saved before the slot is set to -1
    // below.
    const auto k = static_cast<std::size_t>(ocupante);
    // The record is kept under its slot, replacing an earlier tombstone there, so that a trace can
    // still name what was removed.
    lapides[pos] = registros[k];
    tabela.posicao[k] = -1;
    ocupante = -1;
    tabela.colocadas--;
}

} // namespace analise
