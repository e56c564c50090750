/* SPDX-License-Identifier: MIT */
// tabelahash-confere: the cases, the runs of a student's code and the
// results, shared by the checker's modules.
#ifndef CONFERE_CONFERE_H
#define CONFERE_CONFERE_H

#include "TabelaHash.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace confere {

// The sixteen functions, in the header's order, then the two removals, which
// are checked and reported only where the submission's header declares them.
enum class Funcao {
    criaHash,
    liberaHash,
    insereHash,
    buscaHash,
    insereHash_EnderAberto,
    buscaHash_EnderAberto,
    somaString,
    chaveDivisao_Matricula,
    chaveDivisao_Nome,
    chaveDobra_Matricula,
    chaveDobra_Nome,
    chaveMultiplicacao_Matricula,
    chaveMultiplicacao_Nome,
    sondagemLinear,
    sondagemQuadratica,
    duploHashing,
    removeHash,
    removeHash_EnderAberto,
};
constexpr int numeroDeFuncoes = 18;
// The functions as the report lists them: the header's order, where the
// removals follow the open-addressing search.
extern const std::array<Funcao, numeroDeFuncoes> ordemDoCabecalho;
const char* nomeDe(Funcao f);
// Which of the two removals a header declares: removeHash first.
using Remocoes = std::array<bool, 2>;
// Whether f is a removal the header does not declare (then nothing is said
// of it).
bool oculta(Funcao f, const Remocoes& declaradas);

// ---- Cases ----

// A call of one of the ten key and probe functions. nome is used by the
// functions of a name, args by the others (pos, i or chave, TABLE_SIZE in
// the order of their parameters).
struct CasoChave {
    Funcao funcao = Funcao::somaString;
    std::string nome;
    std::array<int32_t, 4> args{};
    // Why the library's result differs from the formula taken literally
    // (which divides by zero here), or empty.
    std::string decisao;
};

// One call of a table case.
struct Operacao {
    enum Tipo { cria, insere, busca, libera, remocao } tipo = cria;
    bool enderAberto = false; // the open-addressing insert, search or removal
    bool nulo = false;        // called with a null handle
    int tabela = 0;           // which of the case's tables (up to maxTabelas) it acts on
    int32_t valor = 0;        // the slot count of criaHash, the key of a search or removal
    aluno registro{};         // what an insert passes
};

// The tables a case may have alive at once: a submission whose every
// criaHash returns the same table shows only with two or more.
constexpr int maxTabelas = 3;

// A sequence of table calls: criaHash first, liberaHash last.
struct CasoTabela {
    std::string descricao;
    std::vector<Operacao> ops;
};

// The removals a table case calls.
Remocoes remocoesDe(const CasoTabela& c);

struct Casos {
    std::vector<CasoChave> chaves;
    std::vector<CasoTabela> tabelas;
    // Sequences that remove records, run only on a submission whose header
    // declares every removal they call.
    std::vector<CasoTabela> remocoes;
};

// The documented values and edges, and n random cases of each kind drawn
// from semente.
Casos geraCasos(int n, uint64_t semente);

// What one call answers: a key function its value; criaHash 1 for a table, 0
// for null; an insert its result; a search its result and the record it left
// in the caller's storage; liberaHash whether memory leaked.
struct Resposta {
    int64_t valor = 0;
    aluno registro{};
    bool vazou = false;
    bool operator==(const Resposta& o) const;
};

// The call as the report shows it: "chaveDobra_Matricula(12352, 1024)".
std::string descreve(const CasoChave& c);
std::string descreve(const Operacao& op);
std::string descreve(const Operacao& op, const Resposta& r); // the answer of that call
std::string descreveValor(const CasoChave& c, int64_t v);
Funcao funcaoDe(const Operacao& op);

// The laboratory page's state for the calls of c before the one at
// indice: its table made by criaHash, the records inserted and removed by
// one discipline; empty where the page cannot hold them (two tables, both
// disciplines, no table).
std::string estadoDoLaboratorio(const CasoTabela& c, size_t indice);

// What the library answers, call by call.
int64_t esperado(const CasoChave& c);
std::vector<Resposta> esperado(const CasoTabela& c);
// What the formulas taken literally answer, where the library mends them
// (an occupied home slot overwritten, a table of no slots created); with
// the record in each call the reason, empty where both agree.
struct Literal {
    std::vector<Resposta> respostas;
    std::vector<std::string> motivos;
    std::vector<bool> podeVazar; // a liberaHash after a record was overwritten
};
Literal literal(const CasoTabela& c);

// ---- Building and running ----

enum class Linguagem { c, cpp };

struct Entrega {
    std::string caminho;             // as given
    std::string fonte;               // TabelaHash.c or .cpp (or a folder's only source), absolute
    std::string cabecalho;           // the student's TabelaHash.h, absolute, or empty
    std::vector<std::string> outros; // the folder's other C and C++ sources, absolute
    std::vector<std::string> ignorados; // names of what else the folder holds
    Linguagem linguagem = Linguagem::c;
    std::string recusa; // why it is not checked, or empty
};
// Finds the sources and the header; a path that cannot be read, or that is
// not one submission, gives recusa.
Entrega leEntrega(const std::string& caminho);

// ---- Isolation (isolamento.cpp) ----

// How one child is started: its command (argv[0] absolute), environment,
// first folder (empty where bwrap chooses it), standard descriptors, limits
// (setrlimit's resources and values) and user.
struct Lancamento {
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::string pasta;
    int entrada = -1;
    int saida = -1;
    int erro = -1;
    std::vector<std::pair<int, uint64_t>> limites;
    bool bwrap = false;  // argv runs bwrap, which loads the seccomp filter itself
    bool seccomp = true; // under the filter (where it could be built)
    bool trocaUsuario = false;
    uint32_t usuario = 0; // the user it takes, when trocaUsuario
};
// Makes this process the reaper of every orphan its children leave; called
// once, before any child.
void tornaReaper();
// A user and group number of no account and of no other child or build
// running, for one child (or one build) until liberaUsuario; throws
// std::runtime_error when every number of this checker's block is taken.
uint32_t novoUsuario();
void liberaUsuario(uint32_t usuario);
// Why the seccomp filter could not be built, or empty.
const std::string& falhaDoFiltro();
// Starts the child; throws std::runtime_error where fork or a pipe fails.
int lanca(Lancamento& l);
// Whether the child has ended, without reaping it.
bool terminou(int pid);
// Kills every child and everything of every user a child has now, and
// every orphan, and lets no child start after it: the checker's end when
// it is interrupted.
void encerraTodos();
// Kills the child's session, reaps it, kills whatever is left of its user
// and every orphan, and removes what its user left in the shared temporary
// folders; returns its wait status.
int encerra(int pid, const Lancamento& l);

// How the child runs.
struct Ambiente {
    std::string bwrap;      // bubblewrap's path, empty for a plain child
    double tempo = 3;       // wall-clock seconds a call may go without an answer
    int memoriaMb = 512;    // resident memory, or address space without ASan
    bool vazamentos = true; // LeakSanitizer works here
    bool seccomp = true;    // the seccomp filter could be built
    // Run by root, each child takes a user of its own.
    bool usuarioProprio = false;
    uint64_t maxProcessos = 0; // the tasks its user may have (RLIMIT_NPROC), 0 for no bound
    std::string descricao;     // for the report
};

struct Execucao {
    std::string saida;
    std::string erro;
    bool tempoEsgotado = false;
    bool saidaDemais = false;
    int sinal = 0;  // the signal that ended the child, or 0
    int status = 0; // its exit status otherwise
};
// Runs programa (an absolute path) with argumentos and entrada on its
// standard input, isolated as ambiente says, in an empty folder of its own
// under base.
Execucao executa(const std::string& programa, const std::vector<std::string>& argumentos,
                 const std::string& entrada, const Ambiente& ambiente, bool asan,
                 const std::string& base);
Execucao executa(const std::string& programa, const std::string& entrada, const Ambiente& ambiente,
                 bool asan, const std::string& base);
// The start of a bwrap command that shows a child the system read-only and
// nothing else, in namespaces of its own (the caller adds its folders,
// "--remount-ro /" so that the sandbox's own root is not a place to write,
// and the command); the filter is read from descriptor 3.
std::vector<std::string> bwrapDoSistema(const Ambiente& a);
// setrlimit's resources for a child: CPU seconds, address space (0 for no
// bound), file size and open files, and ambiente's task bound.
std::vector<std::pair<int, uint64_t>> limitesDe(const Ambiente& a, uint64_t cpu, uint64_t memoria,
                                                uint64_t arquivo, uint64_t abertos);

// Finds whether bwrap works, whether each child may take a user of its
// own and what a child sees of its privileges; fills ambiente.
void preparaAmbiente(Ambiente& ambiente, const std::string& base);

struct Compilado {
    bool compila = false;
    std::vector<std::string> erros; // the compiler's first error lines
    std::string piloto;             // the driver program
    std::string demo;               // the demonstration built on the submission, or empty
    std::string erroDemo;           // why the demonstration did not build
    bool asan = false;
    std::string compilador;          // the command, for the report
    Remocoes remocoes{};             // the removals the header declares, as a trial build found
    std::vector<std::string> avisos; // what was set aside (a main() of the student's own)
};
Compilado compila(const Entrega& e, const Ambiente& ambiente, const std::string& pasta);

// Finds whether LeakSanitizer works inside the isolation (it does not under
// some containers' restrictions) by a program that leaks on purpose; sets
// ambiente.vazamentos and says so in its description.
void provaVazamentos(Ambiente& ambiente, const std::string& base);

// ---- Results ----

enum class Categoria { resultado, trava, tempo, memoria };
const char* nomeDe(Categoria c);

struct Diferenca {
    Funcao funcao = Funcao::criaHash;
    Categoria categoria = Categoria::resultado;
    std::string chamada;
    std::string esperado;
    std::string obtido;
    std::vector<std::string> sequencia; // table calls, shrunk
    // The laboratory page's state (the part of its link after "#") that
    // holds the library's table just before the call that differs, where
    // the page can show it: one table, one discipline; or empty.
    std::string laboratorio;
    std::string detalhe; // the sanitizer's or the system's word
};

struct ResultadoFuncao {
    int casos = 0;
    int erradas = 0;
    int pulados = 0; // cases not run after repeated crashes or hangs
    std::optional<Diferenca> primeira;
    std::string decisao; // the call and reason where it differs only there
};

struct Resultado {
    std::string entrega;
    std::string recusa;
    std::string linguagem;
    bool compila = false;
    std::vector<std::string> errosCompilacao;
    std::vector<std::string> avisos; // sources' main() set aside, files left out
    std::string compilador;
    std::string isolamento;
    std::array<ResultadoFuncao, numeroDeFuncoes> funcoes{};
    Remocoes remocoes{};           // the removals the header declares, reported only then
    std::vector<Diferenca> falhas; // every crash, hang and leak, in order
    bool demo = false;
    std::string demoDetalhe;
    bool confere() const; // everything matches, decisions aside
};

struct Opcoes {
    int casos = 100;
    uint64_t semente = 1;
    double tempo = 3;
    // The points of a function (or of "demonstracao") in the gradescope
    // format, from --pesos; a function not named there is worth 1, the
    // demonstration 0.
    std::map<std::string, double> pesos;
    // The laboratory page's address, which its state links begin with.
    std::string laboratorio = "index.html";
};

// Checks one submission: builds it in pasta and runs every case.
Resultado verifica(const Entrega& e, const Casos& casos, const Ambiente& ambiente,
                   const std::string& pasta, const std::string& demoEsperada);

// s as a report quotes it: valid UTF-8, no trailing blanks, at most maximo
// bytes (cut at a character, with "…").
std::string linhaLimpa(std::string s, size_t maximo);

// The project's demonstration output, from main.cpp linked in the checker.
std::string saidaDaDemonstracao();

// texto for people, json for scripts, csv for a spreadsheet, junit for CI
// systems' test reports, gradescope for that autograder's results.json.
enum class Formato { texto, json, csv, junit, gradescope };
std::string relatorio(const std::vector<Resultado>& rs, Formato f, const Opcoes& o);

// The files the checker carries: the driver, the project's header and
// main.cpp (generated at build time).
extern const char* const textoPiloto;
extern const char* const textoCabecalho;
extern const char* const textoDemo;

} // namespace confere

#endif
