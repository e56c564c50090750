// SPDX-License-Identifier: MIT
// The page's way into the library and the analysis core, compiled to
// WebAssembly and run inside a Worker. One table lives here: its records,
// its choices (slot count, key field, key method, probe sequence,
// discipline) and where each record was placed. The page sends a request as
// JSON and draws the JSON answer; every key, probe, placement and figure is
// computed here, by the same functions the command line calls.
//
// Every answer is {"ok": true, ...} or {"ok": false, "erro": "..."}; a
// request that fails changes nothing.
#include "entrada.h"
#include "escritaCsv.h"
#include "estatistica.h"
#include "exercicios.h"
#include "figura.h"
#include "ladoALado.h"
#include "metodos.h"
#include "rastreio.h"
#include "redimensiona.h"
#include "saida.h"
#include "texto.h"

#include "TabelaHash.h"
#include "observacao.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using analise::Campo;
using analise::ErroEntrada;
using analise::Metodo;
using analise::Registro;
using analise::Sequencia;
using nlohmann::json;

// The largest slot count the page accepts: 2^26. Tables up to the memory
// check below are built; this bound keeps a typing slip from asking for
// billions of slots.
constexpr int64_t maiorM = int64_t{1} << 26;
// Bytes per slot the figures need at their peak (bucket counts of the three
// methods and the probe table), against half of the most memory the
// WebAssembly module may grow to.
constexpr double bytesPorPosicao = 32;
constexpr double memoriaUtil = static_cast<double>(TABELAHASH_WEB_MEMORIA) / 2;
// The most records the page generates at once: well beyond what a lesson
// needs, well within memory.
constexpr int64_t maiorGeracao = 5000000;
// The most probes of one trace sent to the page; a search in a full table
// of millions of slots would otherwise send millions of lines.
constexpr std::size_t maiorRastreio = 20000;
// The most cells one request describes, and the most bins of the heat map.
constexpr int64_t maiorCelulas = 4096;
constexpr int64_t maiorColunas = 65536;
// Points of the curves of probes as the table fills, as in the command
// line's picture.
constexpr int pontosDaCurva = 20;
// Turns of the removals figure when the page sends none: the command line's
// example, enough to replace several times over a class of some hundreds.
constexpr int64_t trocasPadrao = 5000;
// The most turns the page asks for: each makes a new record kept until the
// figure is drawn, and a million of them take some tens of megabytes of the
// page's memory and a few seconds.
constexpr int64_t maisTrocas = 1000000;
// With separate chaining, the most records of one slot's list a cell is
// sent (the page draws the first few and counts the rest): a list longer
// than this is more than any cell shows.
constexpr int64_t maisDaListaNaCelula = 16;
// The most records whose move a resize lists: a class's worth, more than a
// page's table shows; the totals count them all.
constexpr std::size_t maisMudancas = 500;

// The library's own table, released with it.
struct LiberaHash {
    void operator()(Hash* ha) const { liberaHash(ha); }
};
using TabelaDaBiblioteca = std::unique_ptr<Hash, LiberaHash>;

struct Estado {
    int32_t m = 64;
    Campo campo = Campo::matricula;
    Metodo metodo = Metodo::divisao;
    Sequencia sequencia = Sequencia::linear;
    bool soCasa = false;             // one record per home slot, no probing
    std::vector<Registro> registros; // the records present, in the order they were stored
    analise::Colocacao tabela;
    // The slots of removed records (tombstones), with the record each held.
    // The placement marks them free (-1); the core's walk passes them as the
    // library's does, and an insert takes the first one it meets.
    analise::Lapides lapides;
    // With the library's own key and walk (division of the matrícula, and
    // linear probing or home slots only) the library's table, built at the
    // first removal and changed with every insert and removal after it: the
    // removal and the rebuild are the library's, and its answers are
    // checked against the placement drawn.
    TabelaDaBiblioteca biblioteca;
};

// Two tables: the page's own (a) and, when it compares two side by side,
// the second (b), on the same records with its own choices. A request
// names the one it is for ("tabela"), a by default; estado() is that one.
std::vector<Estado>& estados() {
    static std::vector<Estado> e(2);
    return e;
}
std::size_t tabelaDoPedido = 0;

Estado& estado() {
    return estados()[tabelaDoPedido];
}

std::string resposta; // the last answer, alive until the next call

// One record per home slot, the rule of insereHash: the slot the key method
// gives (reduced as attempt 0 of linear probing does when it lies outside
// the table), refused when it is taken.
analise::Colocacao colocaNaCasa(const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                                int32_t m) {
    analise::Colocacao t;
    t.ocupante.assign(static_cast<std::size_t>(m), -1);
    t.posicao.assign(registros.size(), -1);
    t.sondagens.assign(registros.size(), 1);
    for (std::size_t k = 0; k < registros.size(); k++) {
        const int32_t casa = analise::posicaoDe(analise::chave(metodo, campo, registros[k], m), m);
        int32_t& ocupante = t.ocupante[static_cast<std::size_t>(casa)];
        if (ocupante < 0) {
            ocupante = static_cast<int32_t>(k);
            t.posicao[k] = casa;
        }
    }
    return t;
}

analise::Colocacao monta(const Estado& e) {
    return e.soCasa ? colocaNaCasa(e.registros, e.metodo, e.campo, e.m)
                    : analise::coloca(e.registros, e.metodo, e.campo, e.sequencia, e.m);
}

std::string texto(const json& j, const char* campo, const std::string& padrao = "") {
    if (!j.contains(campo) || j[campo].is_null()) {
        return padrao;
    }
    return j[campo].is_string() ? j[campo].get<std::string>() : j[campo].dump();
}

// A whole number as the page takes it everywhere: decimal digits, perhaps
// after a minus sign, and nothing else (no spaces, no "+", no exponent).
// Decimal digits, after a sign ("+3" as the roster's matrícula may be).
bool ehInteiro(const std::string& t) {
    const std::size_t inicio = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    return t.size() > inicio && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(inicio),
                                            t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number typed in the page, between minimo and maximo.
int64_t inteiro(const std::string& rotulo, const std::string& t, int64_t minimo, int64_t maximo,
                const std::string& acima) {
    errno = 0;
    char* fim = nullptr;
    const long long v = std::strtoll(t.c_str(), &fim, 10);
    if (!ehInteiro(t) || *fim != '\0' || errno != 0) {
        throw ErroEntrada(rotulo + " " + analise::cita(t) + ": não é um número inteiro");
    }
    if (v < minimo) {
        throw ErroEntrada(rotulo + " = " + t + ": deve ser ao menos " + std::to_string(minimo));
    }
    if (v > maximo) {
        throw ErroEntrada(rotulo + " = " + t + ": " + acima);
    }
    return v;
}

int32_t leM(const std::string& t) {
    const int64_t m = inteiro(
        "M", t, 1, maiorM, "acima do limite desta página, " + std::to_string(maiorM) + " posições");
    if (static_cast<double>(m) * bytesPorPosicao > memoriaUtil) {
        throw ErroEntrada("M = " + t + ": uma tabela de " + t +
                          " posições não cabe na memória que o WebAssembly pode ter");
    }
    return static_cast<int32_t>(m);
}

// The core's readers name the command line's options in their messages
// ("--metodo ..."); here the same choice is a field of the page or a part of
// its link, so the message names the field instead.
template <typename F> auto comoCampo(const std::string& rotulo, F&& le) -> decltype(le()) {
    try {
        return le();
    } catch (const ErroEntrada& erro) {
        std::string m = erro.what();
        if (m.rfind("--", 0) == 0) {
            const std::size_t fim = m.find_first_of(" :");
            m = rotulo + m.substr(fim == std::string::npos ? m.size() : fim);
        }
        const std::string todos = ", multiplicação ou todos";
        const std::size_t k = m.find(todos);
        if (k != std::string::npos) {
            m.replace(k, todos.size(), " ou multiplicação");
        }
        throw ErroEntrada(m);
    }
}

json resumo(const Estado& e) {
    int64_t colocadas = 0;
    for (const int32_t p : e.tabela.posicao) {
        colocadas += p >= 0 ? 1 : 0;
    }
    const auto n = static_cast<int64_t>(e.registros.size());
    return {{"m", e.m},
            {"chave", analise::nomeDe(e.campo)},
            {"metodo", analise::nomeDe(e.metodo)},
            {"sondagem", analise::nomeDe(e.sequencia)},
            {"disciplina", e.soCasa ? "casa" : "aberto"},
            {"n", n},
            {"colocadas", colocadas},
            {"sem_posicao", n - colocadas},
            {"carga", static_cast<double>(colocadas) / e.m},
            {"lapides", e.lapides.size()}};
}

// A state with e's choices (slot count, key, method, sequence, discipline)
// and no records, tombstones or table yet: what a new table over other
// records, or the same ones again, starts from.
Estado comAsEscolhasDe(const Estado& e) {
    Estado novo;
    novo.m = e.m;
    novo.campo = e.campo;
    novo.metodo = e.metodo;
    novo.sequencia = e.sequencia;
    novo.soCasa = e.soCasa;
    return novo;
}

// Replaces the records and rebuilds the table; on any failure the state is
// as before.
void trocaRegistros(std::vector<Registro> novos) {
    Estado& e = estado();
    Estado proximo = comAsEscolhasDe(e);
    proximo.registros = std::move(novos);
    proximo.tabela = monta(proximo);
    e = std::move(proximo);
}

// The current records under the choices of p (those it leaves out stay as
// they are), not placed yet.
Estado comAsEscolhasDoPedido(const json& p) {
    const Estado& e = estado();
    Estado proximo;
    proximo.m = p.contains("m") ? leM(texto(p, "m")) : e.m;
    proximo.campo =
        p.contains("chave")
            ? comoCampo("campo da chave", [&] { return analise::leCampo(texto(p, "chave")); })
            : e.campo;
    if (p.contains("metodo")) {
        const std::vector<Metodo> ms =
            comoCampo("método de chave", [&] { return analise::leMetodos(texto(p, "metodo")); });
        if (ms.size() != 1) {
            throw ErroEntrada("escolha um só método de chave");
        }
        proximo.metodo = ms.front();
    } else {
        proximo.metodo = e.metodo;
    }
    proximo.sequencia =
        p.contains("sondagem")
            ? comoCampo("sondagem", [&] { return analise::leSequencia(texto(p, "sondagem")); })
            : e.sequencia;
    const std::string disciplina = texto(p, "disciplina", e.soCasa ? "casa" : "aberto");
    if (disciplina != "casa" && disciplina != "aberto") {
        throw ErroEntrada("disciplina " + disciplina + ": use casa ou aberto");
    }
    proximo.soCasa = disciplina == "casa";
    // The second table is made of the first one's records, as they are.
    const std::string de = texto(p, "registros_de");
    if (!de.empty() && de != "a") {
        throw ErroEntrada("registros_de " + analise::cita(de) + ": use a");
    }
    proximo.registros = de.empty() ? e.registros : estados()[0].registros;
    return proximo;
}

// What placing the current records under the choices of p would cost, told
// before it is asked, in one pass over the records and one round of the
// slots: the probes of linear probing, which do not depend on the order of
// the inserts (each slot takes one of the keys that reached it, the others
// go on to the next), and the longest run of occupied slots. The other
// sequences scatter a crowd of keys sharing a home slot less, but still
// pay about as much for it, so the figure tells them too when a placement
// will be long.
json previsao(const json& p) {
    const Estado e = comAsEscolhasDoPedido(p);
    const auto m = static_cast<std::size_t>(e.m);
    std::vector<int64_t> chegam(m, 0);
    for (const Registro& r : e.registros) {
        chegam[static_cast<std::size_t>(
            analise::posicaoDe(analise::chave(e.metodo, e.campo, r, e.m), e.m))]++;
    }
    const auto n = static_cast<int64_t>(e.registros.size());
    std::vector<char> ocupada(m, 0);
    int64_t sondagens = 0;
    int64_t esperando = 0; // keys that reached the slot and found no room before it
    int64_t livres = e.m;
    // Round the slots once, and on from the first for the keys still
    // waiting at the last, until they are placed or no slot is free.
    for (std::size_t k = 0; livres > 0 && (k < m || esperando > 0); k++) {
        const std::size_t s = k % m;
        if (k < m) {
            esperando += chegam[s];
        }
        sondagens += esperando; // each waiting key looks at this slot
        if (esperando > 0 && ocupada[s] == 0) {
            ocupada[s] = 1;
            esperando--;
            livres--;
        }
    }
    // The longest run of occupied slots, round the end of the table.
    int64_t maior = 0;
    int64_t corrida = 0;
    for (std::size_t k = 0; k < 2 * m && maior < e.m; k++) {
        corrida = ocupada[k % m] != 0 ? corrida + 1 : 0;
        maior = std::max(maior, corrida);
    }
    // One look per record with home slots only; with chaining each record
    // joins the end of its list, kept at hand, whatever the list's length.
    const bool umaOlhada = e.soCasa || e.sequencia == Sequencia::encadeamento;
    return {{"sondagens", umaOlhada ? n : sondagens},
            {"maior_agrupamento", umaOlhada ? int64_t{1} : std::min<int64_t>(maior, e.m)},
            {"n", n}};
}

json configura(const json& p) {
    Estado proximo = comAsEscolhasDoPedido(p);
    proximo.tabela = monta(proximo);
    estado() = std::move(proximo);
    return {{"resumo", resumo(estado())}};
}

// A generation placed in parts, so that the Worker can report progress
// between them: the next state, built aside, replaces the table only once
// every record is in. Any failure drops it, and the table stays as it was.
struct Geracao {
    std::size_t tabela = 0; // the table it replaces
    Estado proximo;
    std::unique_ptr<analise::ColocacaoEmPartes> partes; // open addressing only
};
std::unique_ptr<Geracao> geracao;

// New choices placed in parts (gera_parte), as a generation is: the records
// of a full table can take long to place under some choices, and the page
// shows how far it got.
json configuraInicio(const json& p) {
    geracao.reset();
    auto g = std::make_unique<Geracao>();
    g->tabela = tabelaDoPedido;
    g->proximo = comAsEscolhasDoPedido(p);
    const Estado& e = g->proximo;
    if (!e.soCasa) {
        g->partes = std::make_unique<analise::ColocacaoEmPartes>(e.registros, e.metodo, e.campo,
                                                                 e.sequencia, e.m);
    }
    const auto total = static_cast<int64_t>(e.registros.size());
    geracao = std::move(g);
    return {{"feitos", 0}, {"total", total}};
}

// Generates the records and prepares their placement; nothing is placed yet.
json geraInicio(const json& p) {
    geracao.reset();
    const int64_t n =
        inteiro("N", texto(p, "n"), 1, maiorGeracao,
                "grande demais, o máximo desta página é " + std::to_string(maiorGeracao));
    const auto semente = static_cast<uint64_t>(
        inteiro("semente", texto(p, "semente", "1"), 0, INT64_MAX, "grande demais"));
    const std::string nomePadrao = texto(p, "padrao");
    const std::string comIntervalo = "passo:";
    if (nomePadrao.rfind(comIntervalo, 0) == 0) {
        // The pattern with a fixed interval between keys: its field is
        // the interval alone.
        const std::string intervalo = nomePadrao.substr(comIntervalo.size());
        if (intervalo == "0" || !ehInteiro(intervalo)) {
            throw ErroEntrada("intervalo " + analise::cita(intervalo) +
                              ": deve ser um número inteiro diferente de 0");
        }
    }
    const analise::Padrao padrao =
        comoCampo("padrão", [&] { return analise::lePadrao(nomePadrao); });
    const Estado& e = estado();
    auto g = std::make_unique<Geracao>();
    g->tabela = tabelaDoPedido;
    g->proximo = comAsEscolhasDe(e);
    g->proximo.registros =
        comoCampo("N", [&] { return analise::geraRegistros(n, padrao, semente); });
    if (!e.soCasa) {
        g->partes = std::make_unique<analise::ColocacaoEmPartes>(g->proximo.registros, e.metodo,
                                                                 e.campo, e.sequencia, e.m);
    }
    geracao = std::move(g);
    return {{"feitos", 0}, {"total", n}};
}

// Places the next quantos records of the generation (or of the new
// choices); after the last, they become the table.
json geraParte(const json& p) {
    if (!geracao) {
        throw ErroEntrada("nenhuma geração em curso");
    }
    try {
        Geracao& g = *geracao;
        const auto total = static_cast<int64_t>(g.proximo.registros.size());
        const int64_t quantos =
            inteiro("quantos", texto(p, "quantos"), 1, maiorGeracao, "grande demais");
        int64_t feitos = total;
        if (g.partes) {
            feitos = static_cast<int64_t>(
                g.partes->avanca(g.partes->feitos() + static_cast<std::size_t>(quantos)));
            if (!g.partes->terminou()) {
                return {{"feitos", feitos}, {"total", total}};
            }
            g.proximo.tabela = std::move(g.partes->tabela());
        } else {
            g.proximo.tabela = monta(g.proximo); // one look per record: short
        }
        estado() = std::move(g.proximo);
        geracao.reset();
        return {{"feitos", feitos}, {"total", total}, {"resumo", resumo(estado())}};
    } catch (...) {
        geracao.reset();
        throw;
    }
}

// The name a file gets here: its last path component, so that messages name
// it as the command line would when run in the file's folder.
std::string nomeDeArquivo(std::string nome) {
    const std::size_t barra = nome.find_last_of("/\\");
    if (barra != std::string::npos) {
        nome = nome.substr(barra + 1);
    }
    if (nome.empty() || nome == "." || nome == "..") {
        nome = "turma.csv";
    }
    return nome;
}

// Reads records from the bytes of a file with the core's CSV reader, which
// gives the messages; avisos receives its warnings. The page refuses, in
// addition, a file that is not UTF-8, naming the first line that is not.
std::vector<Registro> leBytes(const std::string& nome, const std::string& bytes,
                              std::vector<std::string>* avisos) {
    const std::string fonte = analise::mostraCaminho(nomeDeArquivo(nome));
    std::istringstream entrada(bytes);
    std::vector<Registro> rs = analise::leCsv(entrada, fonte, 0, avisos);
    std::size_t inicio = 0;
    for (long linha = 1; inicio < bytes.size(); linha++) {
        std::size_t fim = bytes.find('\n', inicio);
        if (fim == std::string::npos) {
            fim = bytes.size();
        }
        if (!analise::utf8Valido(bytes.substr(inicio, fim - inicio))) {
            throw ErroEntrada(fonte + ", linha " + std::to_string(linha) +
                              ": o texto não está em UTF-8; salve o arquivo em UTF-8");
        }
        inicio = fim + 1;
    }
    return rs;
}

// The record the page typed (matricula and nome), read as a one-line CSV by
// the same reader, so it meets the same checks and messages.
// Its messages speak of the typed key, not of a file's line or format.
Registro registroDigitado(const json& p) {
    const std::string matricula = texto(p, "matricula");
    const std::string linha =
        analise::campoCsv(matricula) + "," + analise::campoCsv(texto(p, "nome")) + ",0,0,0\n";
    const std::string naoInteiro = "chave digitada: a matrícula " + analise::cita(matricula) +
                                   " não é um número inteiro de 32 bits (de " +
                                   std::to_string(INT32_MIN) + " a " + std::to_string(INT32_MAX) +
                                   ")";
    std::vector<Registro> rs;
    try {
        rs = leBytes("chave digitada", linha, nullptr);
    } catch (const ErroEntrada& erro) {
        std::string m = erro.what();
        const std::string prefixo = "chave digitada, linha 1: ";
        if (m.rfind(prefixo, 0) == 0) {
            m = "chave digitada: " + m.substr(prefixo.size());
        }
        // A matrícula the reader refused, or took for a header's: said
        // without the reader's advice on a file's format.
        if (m.find("a matrícula") != std::string::npos ||
            m.find("nenhum registro") != std::string::npos) {
            m = naoInteiro;
        }
        throw ErroEntrada(m);
    }
    return rs.front();
}

// Whether the library's own table functions make this table: its inserts
// reduce the matrícula by division and walk the linear sequence (or look at
// the home slot only).
bool comoABiblioteca(const Estado& e) {
    return e.metodo == Metodo::divisao && e.campo == Campo::matricula &&
           (e.soCasa || e.sequencia == Sequencia::linear);
}

aluno alunoDe(const Registro& r) {
    aluno a{};
    a.matricula = r.matricula;
    r.nome.copy(a.nome, sizeof a.nome - 1); // the reader keeps names within 29 bytes
    a.n1 = r.n1;
    a.n2 = r.n2;
    a.n3 = r.n3;
    return a;
}

// The library's table of e's records: created, and each record inserted in
// order by e's discipline. Each insert must succeed exactly when the
// placement gave the record a slot.
TabelaDaBiblioteca tabelaDaBiblioteca(const Estado& e) {
    TabelaDaBiblioteca t(criaHash(e.m));
    if (!t) {
        throw std::bad_alloc();
    }
    for (std::size_t k = 0; k < e.registros.size(); k++) {
        const aluno a = alunoDe(e.registros[k]);
        const int32_t inserido =
            e.soCasa ? insereHash(t.get(), a) : insereHash_EnderAberto(t.get(), a);
        if ((inserido == 1) != (e.tabela.posicao[k] >= 0)) {
            throw ErroEntrada("a tabela da biblioteca discorda da página sobre o registro " +
                              std::to_string(a.matricula) + ": nada foi alterado");
        }
    }
    return t;
}

void confereBiblioteca(bool daBiblioteca, bool daPagina, const std::string& oQue) {
    if (daBiblioteca != daPagina) {
        throw ErroEntrada("a biblioteca discorda da página sobre " + oQue + ": nada foi alterado");
    }
}

// What the library's removal did beyond the removed slot, from its report
// (observacao.h): the tombstones it emptied because an empty slot followed
// (esvaziadas), whether it rebuilt its table, and the records the rebuild
// moved, as [from, to] slots in order. The drawn table keeps the textbook's
// tombstones; this says where the library's own table differs.
json relatoDaBiblioteca() {
    const observacao::Relato& r = observacao::relato();
    json movidos = json::array();
    for (const auto& m : r.movidos) {
        movidos.push_back({m.first, m.second});
    }
    return {{"esvaziadas", r.esvaziadas},
            {"reconstruiu", r.reconstrucoes > 0},
            {"movidos", movidos},
            {"completo", !r.incompleto}};
}

// Removes the record of slot pos: the library removes it from its table
// (built now, at the first removal, when it makes this table), the slot
// becomes a tombstone, and the record leaves the list, the later ones
// moving up one place. When the library refuses, nothing is changed.
// With chaining, k is the record the search found (its slot is its home
// slot, where other records may come first): it is unlinked from its list,
// and no tombstone is left. Returns the library's report
// (relatoDaBiblioteca), or null when the choices are not the library's.
json removeDaTabela(Estado& e, int32_t pos, int32_t registro = -1) {
    const bool daLista = e.sequencia == Sequencia::encadeamento && !e.soCasa;
    const auto k = static_cast<std::size_t>(
        daLista ? registro : e.tabela.ocupante[static_cast<std::size_t>(pos)]);
    const int32_t matricula = e.registros[k].matricula;
    if (!e.biblioteca && comoABiblioteca(e)) {
        e.biblioteca = tabelaDaBiblioteca(e);
    }
    json relato;
    if (e.biblioteca) {
        observacao::relato() = {};
        confereBiblioteca((e.soCasa ? removeHash(e.biblioteca.get(), matricula)
                                    : removeHash_EnderAberto(e.biblioteca.get(), matricula)) == 1,
                          true, "a remoção de " + std::to_string(matricula));
        relato = relatoDaBiblioteca();
    }
    if (daLista) {
        analise::tiraDaLista(e.tabela, static_cast<int32_t>(k));
        e.tabela.proximo.erase(e.tabela.proximo.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
        analise::marcaLapide(e.registros, e.tabela, e.lapides, pos);
    }
    const auto antes = static_cast<std::ptrdiff_t>(k);
    e.registros.erase(e.registros.begin() + antes);
    e.tabela.posicao.erase(e.tabela.posicao.begin() + antes);
    e.tabela.sondagens.erase(e.tabela.sondagens.begin() + antes);
    if (k < e.tabela.custoBusca.size()) {
        e.tabela.custoBusca.erase(e.tabela.custoBusca.begin() + antes);
    }
    const auto indice = static_cast<int32_t>(k);
    for (int32_t& o : e.tabela.ocupante) {
        o = o > indice ? o - 1 : o;
    }
    for (int32_t& o : e.tabela.proximo) {
        o = o > indice ? o - 1 : o;
    }
    return relato;
}

// Mean probes of a search in e's table, tombstones passed as the library
// passes them: of each record that has a slot (sucesso), and of the sample
// of absent keys the figures use (fracasso). With home slots only every
// search makes its one look.
json medias(const Estado& e) {
    if (e.soCasa) {
        return {{"sucesso", 1.0}, {"fracasso", 1.0}};
    }
    const std::vector<Registro> ausentes =
        analise::amostraAusente(e.registros, e.campo, analise::tamanhoAmostraAusente);
    const auto mediaDe = [&e](const std::vector<Registro>& chaves,
                              const std::vector<int32_t>* posicao) {
        int64_t soma = 0;
        int64_t quantas = 0;
        for (std::size_t k = 0; k < chaves.size(); k++) {
            if (posicao != nullptr && (*posicao)[k] < 0) {
                continue;
            }
            soma += analise::busca(e.registros, e.tabela, chaves[k], e.metodo, e.campo, e.sequencia,
                                   e.m, INT32_MAX, &e.lapides)
                        .sondagens;
            quantas++;
        }
        return quantas == 0 ? 0.0 : static_cast<double>(soma) / static_cast<double>(quantas);
    };
    return {{"sucesso", mediaDe(e.registros, &e.tabela.posicao)},
            {"fracasso", mediaDe(ausentes, nullptr)},
            {"ausentes", ausentes.size()}};
}

// A fresh table of the same records, in their order, with no tombstone:
// the library's, by criaHash and its inserts, when it makes this table
// (the old one freed), and the placement drawn. The mean probes before and
// after.
json reconstroi() {
    Estado& e = estado();
    const json antes = medias(e);
    const auto lapides = static_cast<int64_t>(e.lapides.size());
    Estado proximo = comAsEscolhasDe(e);
    proximo.registros = e.registros;
    proximo.tabela = monta(proximo);
    if (comoABiblioteca(proximo)) {
        proximo.biblioteca = tabelaDaBiblioteca(proximo);
    }
    const json depois = medias(proximo);
    e = std::move(proximo);
    return {{"reconstrucao",
             {{"antes", antes},
              {"depois", depois},
              {"lapides_antes", lapides},
              {"da_biblioteca", static_cast<bool>(e.biblioteca)}}},
            {"resumo", resumo(e)}};
}

// The table rebuilt into other slots as the textbook's rehash: a new table
// of M' slots (the page's, or by default the smallest prime above 2M), and
// the records read from the old one slot by slot (ordemDoRedimensionamento)
// and inserted into it by the same choices, with no tombstone. Each
// record's old and new slot and the probes of its insert, and the cost:
// the old slots read and the probes of all the inserts.
json redimensiona(const json& p) {
    Estado& e = estado();
    const std::string pedido = texto(p, "m");
    int32_t novoM = 0;
    if (pedido.empty()) {
        const int32_t primo = analise::primoAcima(int64_t{2} * e.m);
        if (primo == 0) {
            throw ErroEntrada("não há primo de 32 bits acima de 2M = " +
                              std::to_string(2 * int64_t{e.m}));
        }
        novoM = leM(std::to_string(primo));
    } else {
        novoM = leM(pedido);
    }
    const std::vector<int32_t> ordem =
        analise::ordemDoRedimensionamento(e.tabela, e.registros.size());
    Estado proximo = comAsEscolhasDe(e);
    proximo.m = novoM;
    proximo.registros.reserve(ordem.size());
    for (const int32_t k : ordem) {
        proximo.registros.push_back(e.registros[static_cast<std::size_t>(k)]);
    }
    proximo.tabela = monta(proximo);
    if (comoABiblioteca(proximo)) {
        proximo.biblioteca = tabelaDaBiblioteca(proximo);
    }
    json mudancas = json::array();
    int64_t sondagens = 0;
    for (std::size_t j = 0; j < ordem.size(); j++) {
        const int32_t custo = proximo.tabela.sondagens[j];
        sondagens += custo;
        if (j < maisMudancas) {
            const Registro& r = proximo.registros[j];
            mudancas.push_back({{"matricula", r.matricula},
                                {"nome", r.nome},
                                {"de", e.tabela.posicao[static_cast<std::size_t>(ordem[j])]},
                                {"para", proximo.tabela.posicao[j]},
                                {"sondagens", custo}});
        }
    }
    json r = {
        {"m_antes", e.m},         {"m_depois", novoM},         {"lidas", e.m},
        {"sondagens", sondagens}, {"registros", ordem.size()}, {"lapides_antes", e.lapides.size()},
        {"mudancas", mudancas}};
    e = std::move(proximo);
    return {{"redimensionamento", r}, {"resumo", resumo(e)}};
}

// The trace of a search (busca), an insert (insere) or a removal (remove):
// the removal's walk is the search's, up to the record it removes. With
// grava the insert or removal is made.
json rastreio(const json& p, const std::string& op, bool grava) {
    Estado& e = estado();
    const bool ehRemocao = op == "remove";
    const bool ehBusca = ehRemocao || p.value("busca", false);
    const Registro alvo = registroDigitado(p);
    analise::Rastreio r;
    std::size_t total = 0;
    if (e.soCasa) {
        // One look, at the home slot: attempt 0 of linear probing is
        // that slot, and a search always makes it.
        r = analise::rastreia(e.registros, e.tabela, alvo, e.metodo, e.campo, Sequencia::linear,
                              e.m, true, &e.lapides);
        r.passos.resize(1);
        const analise::PassoRastreio& passo = r.passos.front();
        r.posicaoFinal = passo.posicao;
        r.posicaoRepetida = -1;
        const std::string pos = std::to_string(passo.posicao);
        if (passo.lapide) {
            // buscaHash finds no record there; insereHash stores into it.
            r.sucesso = !ehBusca;
            r.desfecho = ehBusca ? "ausente: a posição " + pos + " é a lápide de " +
                                       std::to_string(passo.lapide->matricula)
                                 : "inserida na posição " + pos + ", a lápide de " +
                                       std::to_string(passo.lapide->matricula);
        } else if (passo.ocupante < 0) {
            r.sucesso = !ehBusca;
            r.desfecho = ehBusca ? "ausente: a posição " + pos + " está livre"
                                 : "inserida na posição " + pos;
        } else if (ehBusca) {
            r.sucesso = analise::mesmaChave(
                e.campo, e.registros[static_cast<std::size_t>(passo.ocupante)], alvo);
            r.desfecho = r.sucesso ? "encontrada na posição " + pos
                                   : "ausente: a posição " + pos + " guarda outra chave";
        } else {
            r.sucesso = false;
            r.desfecho = "não inserida: a posição " + pos + " já está ocupada";
        }
    } else {
        r = analise::rastreia(e.registros, e.tabela, alvo, e.metodo, e.campo, e.sequencia, e.m,
                              ehBusca, &e.lapides);
    }
    if (ehRemocao) {
        analise::comoRemocao(r);
    }
    total = r.passos.size();
    // The record a search ended on (with chaining, the one a removal
    // unlinks), before the steps sent are cut short.
    const int32_t ultimoVisto = r.passos.empty() ? -1 : r.passos.back().ocupante;
    if (total > maiorRastreio) {
        r.passos.resize(maiorRastreio);
    }
    std::ostringstream o;
    analise::escreveRastreio(o, analise::Formato::json, r, e.registros, e.metodo, e.campo,
                             e.soCasa ? Sequencia::linear : e.sequencia, e.m, ehBusca);
    json j = json::parse(o.str());
    j["sondagens"] = total;
    j["passos_omitidos"] = total - r.passos.size();
    j["disciplina"] = e.soCasa ? "casa" : "aberto";
    if (ehRemocao) {
        j["operacao"] = "remocao";
    }
    if (!grava && e.biblioteca) {
        aluno achado{};
        confereBiblioteca(
            (e.soCasa ? buscaHash(e.biblioteca.get(), alvo.matricula, &achado)
                      : buscaHash_EnderAberto(e.biblioteca.get(), alvo.matricula, &achado)) == 1,
            r.sucesso, "a busca de " + std::to_string(alvo.matricula));
    }
    if (grava && ehRemocao && r.sucesso) {
        const json relato = removeDaTabela(e, r.posicaoFinal, ultimoVisto);
        if (!relato.is_null()) {
            j["biblioteca"] = relato;
        }
    } else if (grava && !ehBusca && r.sucesso) {
        if (e.biblioteca) {
            const aluno a = alunoDe(alvo);
            confereBiblioteca((e.soCasa ? insereHash(e.biblioteca.get(), a)
                                        : insereHash_EnderAberto(e.biblioteca.get(), a)) == 1,
                              true, "a inserção de " + std::to_string(alvo.matricula));
        }
        // The record joins the end of the list, where the table's own
        // construction would place it last: at the slot its trace ended on.
        // An insert that found no room changes nothing, as in the library.
        // If memory runs out halfway, what was added is taken back, so a
        // failure changes nothing either.
        const auto indice = static_cast<int32_t>(e.registros.size());
        const bool naLista = e.sequencia == Sequencia::encadeamento && !e.soCasa;
        e.registros.push_back(alvo);
        try {
            e.tabela.posicao.push_back(r.posicaoFinal);
            e.tabela.sondagens.push_back(static_cast<int32_t>(total));
            if (naLista) {
                e.tabela.proximo.push_back(-1);
            }
        } catch (...) {
            e.registros.pop_back();
            e.tabela.posicao.resize(e.registros.size());
            e.tabela.sondagens.resize(e.registros.size());
            throw;
        }
        if (naLista) {
            // At the end of its home slot's list, which counts it placed.
            analise::poeNaLista(e.tabela, indice, r.posicaoFinal);
            return {{"rastreio", j}, {"resumo", resumo(estado())}};
        }
        e.tabela.ocupante[static_cast<std::size_t>(r.posicaoFinal)] = indice;
        e.lapides.erase(r.posicaoFinal);
        // The count the next trace reads to tell a full table, which the
        // library refuses before any probe.
        e.tabela.colocadas++;
    }
    return {{"rastreio", j}, {"resumo", resumo(estado())}};
}

json registroJson(const Estado& e, int32_t ocupante, int32_t posicao) {
    if (ocupante < 0) {
        const auto l = e.lapides.find(posicao);
        if (l == e.lapides.end()) {
            return nullptr;
        }
        return {{"lapide", true}, {"matricula", l->second.matricula}, {"nome", l->second.nome}};
    }
    const Registro& r = e.registros[static_cast<std::size_t>(ocupante)];
    json j = {{"indice", ocupante}, {"matricula", r.matricula}, {"nome", r.nome}};
    if (e.sequencia == Sequencia::encadeamento && !e.soCasa) {
        // The slot's list: its first records (the first is the one above)
        // and its length.
        json lista = json::array();
        int64_t total = 0;
        for (int32_t k = ocupante; k >= 0; k = e.tabela.proximo[static_cast<std::size_t>(k)]) {
            if (total++ < maisDaListaNaCelula) {
                const Registro& x = e.registros[static_cast<std::size_t>(k)];
                lista.push_back({{"indice", k}, {"matricula", x.matricula}, {"nome", x.nome}});
            }
        }
        j["lista"] = lista;
        j["total"] = total;
    }
    return j;
}

json celulas(const json& p) {
    const Estado& e = estado();
    const int64_t inicio = inteiro("início", texto(p, "inicio", "0"), 0, e.m - 1, "fora da tabela");
    const int64_t fim =
        inteiro("fim", texto(p, "fim", std::to_string(e.m)), inicio + 1, e.m, "fora da tabela");
    json lista = json::array();
    for (int64_t s = inicio; s < fim && s < inicio + maiorCelulas; s++) {
        lista.push_back(registroJson(e, e.tabela.ocupante[static_cast<std::size_t>(s)],
                                     static_cast<int32_t>(s)));
    }
    return {{"inicio", inicio}, {"celulas", lista}};
}

// The heat map: the slots [inicio, fim) cut into colunas bins of nearly equal
// width, and the share of each bin that is occupied.
json mapa(const json& p) {
    const Estado& e = estado();
    const int64_t inicio = inteiro("início", texto(p, "inicio", "0"), 0, e.m - 1, "fora da tabela");
    const int64_t fim =
        inteiro("fim", texto(p, "fim", std::to_string(e.m)), inicio + 1, e.m, "fora da tabela");
    const int64_t largura = fim - inicio;
    const int64_t colunas = std::min(
        largura, inteiro("colunas", texto(p, "colunas", "1024"), 1, maiorColunas, "demais"));
    std::vector<double> fracao(static_cast<std::size_t>(colunas));
    // Where each bin starts, and the end, when asked for (the page's text
    // alternative names the slots of a few regions).
    json limites = json::array();
    const bool querLimites = p.value("limites", false);
    for (int64_t b = 0; querLimites && b <= colunas; b++) {
        limites.push_back(inicio + b * largura / colunas);
    }
    for (int64_t b = 0; b < colunas; b++) {
        const int64_t de = inicio + b * largura / colunas;
        const int64_t ate = inicio + (b + 1) * largura / colunas;
        int64_t ocupadas = 0;
        for (int64_t s = de; s < ate; s++) {
            ocupadas += e.tabela.ocupante[static_cast<std::size_t>(s)] >= 0 ? 1 : 0;
        }
        fracao[static_cast<std::size_t>(b)] =
            static_cast<double>(ocupadas) / static_cast<double>(ate - de);
    }
    return {{"inicio", inicio}, {"fim", fim}, {"fracao", fracao}, {"limites", limites}};
}

// Lengths of the runs of occupied slots of a table, the last joining the
// first, with how many runs have each length.
std::map<int64_t, int64_t> comprimentos(const std::vector<int32_t>& ocupante) {
    std::map<int64_t, int64_t> contagem;
    const std::size_t m = ocupante.size();
    std::size_t inicio = 0;
    while (inicio < m && ocupante[inicio] >= 0) {
        inicio++;
    }
    if (inicio == m) {
        contagem[static_cast<int64_t>(m)] = 1;
        return contagem;
    }
    int64_t corrente = 0;
    for (std::size_t k = 1; k <= m; k++) {
        if (ocupante[(inicio + k) % m] >= 0) {
            corrente++;
        } else if (corrente > 0) {
            contagem[corrente]++;
            corrente = 0;
        }
    }
    return contagem;
}

json figuras() {
    const Estado& e = estado();
    std::vector<analise::EstatisticaChaves> chaves;
    for (const Metodo metodo : {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao}) {
        chaves.push_back(analise::estatisticaChaves(e.registros, metodo, e.campo, e.m));
    }
    const std::vector<analise::EstatisticaSondagem> sondagens =
        analise::sondagensLadoALado(e.registros, e.metodo, e.campo, {e.m}, pontosDaCurva);
    std::ostringstream chavesJson;
    std::ostringstream chavesCsv;
    std::ostringstream sondagensJson;
    std::ostringstream sondagensCsv;
    std::ostringstream curvaJson;
    std::ostringstream curvaCsv;
    // The numbers as the command line's text, for the page to show.
    std::ostringstream chavesTexto;
    std::ostringstream sondagensTexto;
    analise::escreveChaves(chavesTexto, analise::Formato::texto, chaves, e.campo);
    analise::escreveSondagens(sondagensTexto, analise::Formato::texto, sondagens, e.metodo,
                              e.campo);
    analise::escreveChaves(chavesJson, analise::Formato::json, chaves, e.campo);
    analise::escreveChaves(chavesCsv, analise::Formato::csv, chaves, e.campo);
    analise::escreveSondagens(sondagensJson, analise::Formato::json, sondagens, e.metodo, e.campo);
    analise::escreveSondagens(sondagensCsv, analise::Formato::csv, sondagens, e.metodo, e.campo);
    analise::escreveCurva(curvaJson, analise::Formato::json, sondagens);
    analise::escreveCurva(curvaCsv, analise::Formato::csv, sondagens);

    // Clusters of linear probing: the table these records make with it.
    const analise::Colocacao linear =
        analise::coloca(e.registros, e.metodo, e.campo, Sequencia::linear, e.m);
    json grupos = json::array();
    std::string gruposCsv = "comprimento,agrupamentos\n";
    for (const auto& [comprimento, quantos] : comprimentos(linear.ocupante)) {
        grupos.push_back({{"comprimento", comprimento}, {"quantidade", quantos}});
        gruposCsv += std::to_string(comprimento) + "," + std::to_string(quantos) + "\n";
    }
    return {{"chaves",
             {{"json", json::parse(chavesJson.str())},
              {"texto", chavesTexto.str()},
              {"csv", chavesCsv.str()},
              {"svg", analise::svgChaves(chaves, e.campo)}}},
            {"sondagens",
             {{"json", json::parse(sondagensJson.str())},
              {"texto", sondagensTexto.str()},
              {"csv", sondagensCsv.str()},
              {"svg", analise::svgSondagens(sondagens, e.metodo, e.campo)}}},
            {"curva", {{"json", json::parse(curvaJson.str())}, {"csv", curvaCsv.str()}}},
            {"agrupamentos", {{"comprimentos", grupos}, {"csv", gruposCsv}}},
            {"resumo", resumo(e)}};
}

// The steady state of removals and inserts in turn, against a table
// rebuilt fresh, for each probe sequence: the same core function and
// picture as sondagens --remocoes, so the page's numbers are the command's.
json remocoes(const json& p) {
    const Estado& e = estado();
    const int64_t trocas =
        inteiro("trocas", texto(p, "trocas", std::to_string(trocasPadrao)), 1, maisTrocas,
                "demais para a página, o máximo é " + std::to_string(maisTrocas));
    const std::vector<analise::EstatisticaRemocoes> ests =
        analise::remocoesLadoALado(e.registros, e.metodo, e.campo, {e.m}, trocas, pontosDaCurva);
    std::ostringstream comoJson;
    std::ostringstream comoCsv;
    std::ostringstream comoTexto;
    analise::escreveRemocoes(comoJson, analise::Formato::json, ests, e.metodo, e.campo);
    analise::escreveRemocoes(comoCsv, analise::Formato::csv, ests, e.metodo, e.campo);
    analise::escreveRemocoes(comoTexto, analise::Formato::texto, ests, e.metodo, e.campo);
    return {{"json", json::parse(comoJson.str())},
            {"texto", comoTexto.str()},
            {"csv", comoCsv.str()},
            {"svg", analise::svgRemocoes(ests, e.metodo, e.campo)}};
}

// The practice exercise being answered: the page receives its questions,
// never its answers, and sends each answer here to be checked.
std::unique_ptr<analise::Exercicio> exercicio;
// Per question of it: not answered yet (-1), answered wrong (0) or right (1);
// an answer given again changes nothing.
std::vector<int> acertos;

json exercicioNovo(const json& p) {
    const auto semente = static_cast<uint64_t>(
        inteiro("semente", texto(p, "semente", "1"), 0, INT64_MAX, "grande demais"));
    const auto m =
        static_cast<int32_t>(inteiro("M", texto(p, "m", "11"), 1, analise::maiorTabelaExercicio,
                                     "grande demais para um exercício, o máximo é " +
                                         std::to_string(analise::maiorTabelaExercicio)));
    const auto quantos = static_cast<int32_t>(
        inteiro("perguntas", texto(p, "quantos", "5"), 1, analise::maisPerguntas,
                "demais, o máximo é " + std::to_string(analise::maisPerguntas)));
    const std::vector<Metodo> ms = comoCampo(
        "método de chave", [&] { return analise::leMetodos(texto(p, "metodo", "divisao")); });
    if (ms.size() != 1) {
        throw ErroEntrada("escolha um só método de chave");
    }
    const Sequencia s =
        comoCampo("sondagem", [&] { return analise::leSequencia(texto(p, "sondagem", "linear")); });
    const std::string lapides = texto(p, "lapides", "nao");
    if (lapides != "sim" && lapides != "nao") {
        throw ErroEntrada("lápides: escolha sim ou não");
    }
    auto e = std::make_unique<analise::Exercicio>(
        analise::geraExercicio(semente, m, ms.front(), s, quantos, lapides == "sim"));
    std::ostringstream o;
    analise::escreveExercicio(o, analise::Formato::json, *e, false);
    acertos.assign(e->perguntas.size(), -1);
    exercicio = std::move(e);
    return {{"exercicio", json::parse(o.str())}};
}

// Checks one answer: the slot (or "nenhuma"), or the probes and whether the
// search finds the key; returns whether it is right, the right answer and
// the lines of arithmetic that give it.
json respondeExercicio(const json& p) {
    if (!exercicio) {
        throw ErroEntrada("nenhum exercício em curso");
    }
    const analise::Exercicio& e = *exercicio;
    const auto k = static_cast<std::size_t>(inteiro("pergunta", texto(p, "numero"), 1,
                                                    static_cast<int64_t>(e.perguntas.size()),
                                                    "além da última") -
                                            1);
    const analise::Pergunta& q = e.perguntas[k];
    bool certo = false;
    const bool listas = e.sequencia == Sequencia::encadeamento;
    if (q.tipo == analise::TipoPergunta::sondagens) {
        // A search compares at most every record of a list, which may hold
        // more than m; it probes at most the m slots.
        const auto registros = static_cast<int64_t>(e.registros.size());
        const int64_t sondagens =
            listas ? inteiro("comparações", texto(p, "sondagens"), 0, registros,
                             "mais do que os " + std::to_string(registros) + " registros")
                   : inteiro("sondagens", texto(p, "sondagens"), 0, e.m,
                             "mais do que as " + std::to_string(e.m) + " posições");
        certo = sondagens == q.resposta && p.value("encontrada", false) == q.encontrada;
    } else {
        const std::string t = texto(p, "posicao");
        const int64_t posicao =
            t == "nenhuma" ? -1 : inteiro("posição", t, 0, e.m - 1, "fora da tabela");
        certo = posicao == q.resposta;
        // With chaining the question asks the place in the list too.
        if (q.lugar > 0) {
            const auto maior = static_cast<int64_t>(e.registros.size());
            certo = certo && inteiro("lugar na lista", texto(p, "lugar"), 1, maior,
                                     "além do último registro") == q.lugar;
        }
    }
    std::ostringstream o;
    analise::escreveExercicio(o, analise::Formato::json, e, true);
    const json completo = json::parse(o.str());
    const json& j = completo["perguntas"][k];
    if (acertos[k] < 0) {
        acertos[k] = certo ? 1 : 0;
    }
    const auto certas = std::count(acertos.begin(), acertos.end(), 1);
    const auto respondidas = static_cast<std::ptrdiff_t>(acertos.size()) -
                             std::count(acertos.begin(), acertos.end(), -1);
    return {{"certo", certo},
            {"resposta", j["resposta"]},
            {"linhas", j["linhas"]},
            {"certas", certas},
            {"respondidas", respondidas}};
}

// The records as the CSV the reader takes back, by the core's writer.
json registrosCsv() {
    return {{"csv", analise::csvDe(estado().registros)}};
}

json atende(const json& p) {
    const std::string op = texto(p, "op");
    const std::string tabela = texto(p, "tabela", "a");
    if (tabela != "a" && tabela != "b") {
        throw ErroEntrada("tabela " + analise::cita(tabela) + ": use a ou b");
    }
    // The parts of a placement go on in the table that began it.
    tabelaDoPedido = op == "gera_parte" && geracao ? geracao->tabela : tabela == "b" ? 1 : 0;
    if (op == "configura") {
        return configura(p);
    }
    if (op == "previsao") {
        return previsao(p);
    }
    if (op == "configura_inicio") {
        return configuraInicio(p);
    }
    if (op == "gera_inicio") {
        return geraInicio(p);
    }
    if (op == "gera_parte") {
        return geraParte(p);
    }
    if (op == "rastreia") {
        return rastreio(p, op, false);
    }
    if (op == "insere" || op == "remove") {
        return rastreio(p, op, true);
    }
    if (op == "reconstroi") {
        return reconstroi();
    }
    if (op == "redimensiona") {
        return redimensiona(p);
    }
    if (op == "celulas") {
        return celulas(p);
    }
    if (op == "mapa") {
        return mapa(p);
    }
    if (op == "figuras") {
        return figuras();
    }
    if (op == "remocoes") {
        return remocoes(p);
    }
    if (op == "registros") {
        return registrosCsv();
    }
    if (op == "exercicio") {
        return exercicioNovo(p);
    }
    if (op == "responde") {
        return respondeExercicio(p);
    }
    if (op == "limpa") {
        trocaRegistros({});
        return {{"resumo", resumo(estado())}};
    }
    if (op == "resumo") {
        return {{"resumo", resumo(estado())}};
    }
    throw ErroEntrada("pedido desconhecido: " + op);
}

const char* responde(const std::function<json()>& trabalho) {
    json r;
    try {
        r = trabalho();
        r["ok"] = true;
    } catch (const ErroEntrada& e) {
        r = {{"ok", false}, {"erro", e.what()}};
    } catch (const std::bad_alloc&) {
        r = {{"ok", false}, {"erro", "memória insuficiente: nada foi alterado"}};
    } catch (const std::exception& e) {
        r = {{"ok", false}, {"erro", std::string("erro inesperado: ") + e.what()}};
    }
    try {
        resposta = r.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::bad_alloc&) {
        resposta = R"({"ok":false,"erro":"memória insuficiente: nada foi alterado"})";
    }
    return resposta.c_str();
}

} // namespace

extern "C" {

// Answers one request (a JSON object with "op"); the answer stays valid
// until the next call.
const char* th_executa(const char* pedido) {
    return responde([&] { return atende(json::parse(pedido)); });
}

// Loads records from the bytes of a CSV file named nome, replacing the
// table's records; on any error the records stay as they were.
const char* th_csv(const char* nome, const char* dados, int tamanho) {
    return responde([&] {
        tabelaDoPedido = 0; // a roster is read into the first table
        std::vector<std::string> avisos;
        trocaRegistros(
            leBytes(nome, std::string(dados, static_cast<std::size_t>(tamanho < 0 ? 0 : tamanho)),
                    &avisos));
        return json{{"resumo", resumo(estado())}, {"avisos", avisos}};
    });
}
}
