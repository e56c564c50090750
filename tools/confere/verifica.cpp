// SPDX-License-Identifier: MIT
// Checking one submission: its driver runs the cases in batches; every
// answer is compared with the library's, and a batch that stops (a crash,
// a hang, a sanitizer report) is charged to the call that was running and
// started again after it.
#include "confere.h"

#include "texto.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

// The project's demonstration, main.cpp compiled into the checker under this
// name.
int tabelahashDemonstracao();

namespace confere {

// From casos.cpp: the driver's input lines.
std::string linhaDoPiloto(const CasoChave& c, const std::string& id);
std::string linhaDoPiloto(const Operacao& op, const std::string& id, size_t j);

namespace {

// A table case is shrunk by at most this many runs of the driver.
constexpr int maxEncolhimentos = 60;
// Of the files a submission's folder holds beside its sources, the report
// names this many.
constexpr size_t maxIgnoradosListados = 10;
// A run's report shows this many of a sanitizer's stack frames at most.
constexpr size_t maxDetalhe = 300;

// After this many crashes or hangs in one key function, outside the calls
// where the formulas divide by zero, its remaining key cases are not run:
// each costs a new process, and the first ones already say what is wrong.
constexpr int maxParadasPorFuncao = 3;
// After this many hangs in one table function, the table cases that call it
// are not run: each would wait out the time limit again.
constexpr int maxTemposPorFuncao = 2;

struct Unidade {
    std::string id;
    std::string entrada;
    size_t respostas = 0;
    std::vector<int> funcoes; // the function of each call
    bool chave = false;       // a key case: every fault counts, not only hangs
    bool decisao = false;     // a call where the library mends a division by zero
};

// Why a batch stopped inside a call.
struct Parada {
    Categoria categoria = Categoria::trava;
    std::string detalhe;
    bool divisaoPorZero = false;
    bool pulado = false; // not run: its function had stopped too often
    std::string quadro;  // the insert whose stack frame held the memory, if any
};

struct Lote {
    std::vector<std::vector<std::string>> respostas; // per unit, the answers' payloads
    std::vector<std::optional<Parada>> paradas;      // per unit
};

std::string nomeDoSinal(int s) {
    switch (s) {
    case SIGSEGV:
        return "SIGSEGV, acesso inválido à memória";
    case SIGBUS:
        return "SIGBUS, acesso inválido à memória";
    case SIGFPE:
        return "SIGFPE, erro aritmético (divisão por zero)";
    case SIGABRT:
        return "SIGABRT, abortado";
    case SIGILL:
        return "SIGILL, instrução ilegal";
    case SIGKILL:
        return "SIGKILL";
    default:
        return "sinal " + std::to_string(s);
    }
}

// Where in the student's source a sanitizer's stack points first.
std::string ondeNoFonte(const std::string& erro) {
    std::istringstream in(erro);
    std::string linha;
    while (std::getline(in, linha)) {
        const size_t p = linha.find(" in ");
        const size_t f = linha.find("TabelaHash.c");
        if (linha.find('#') != std::string::npos && p != std::string::npos &&
            f != std::string::npos && f > p) {
            const size_t barra = linha.rfind('/', f);
            const std::string funcao = linha.substr(p + 4, linha.find(' ', p + 4) - p - 4);
            const std::string lugar = linha.substr(barra == std::string::npos ? f : barra + 1);
            return " (em " + funcao + ", " + lugar.substr(0, lugar.find(' ')) + ")";
        }
    }
    return "";
}

Parada classifica(const Execucao& ex, const Ambiente& amb) {
    Parada p;
    const std::string& e = ex.erro;
    auto linhaCom = [&e](const std::string& marca) {
        const size_t i = e.find(marca);
        if (i == std::string::npos) {
            return std::string();
        }
        return e.substr(i, e.find('\n', i) - i);
    };
    if (ex.tempoEsgotado) {
        p.categoria = Categoria::tempo;
        std::ostringstream t;
        t << "sem resposta em " << amb.tempo << " s (laço sem fim?)";
        p.detalhe = t.str();
        return p;
    }
    if (ex.saidaDemais) {
        p.detalhe = "escreveu mais de 16 MiB";
        return p;
    }
    const std::string asan = linhaCom("ERROR: AddressSanitizer: ");
    const std::string lsan = linhaCom("ERROR: LeakSanitizer");
    const std::string ub = linhaCom("runtime error: ");
    if (!lsan.empty() || e.find("hard rss limit") != std::string::npos ||
        e.find("allocation-size-too-big") != std::string::npos ||
        e.find("out of memory") != std::string::npos) {
        p.categoria = Categoria::memoria;
        if (!lsan.empty()) {
            p.detalhe = "memória vazada: " + linhaLimpa(lsan, maxDetalhe);
        } else if (e.find("hard rss limit") != std::string::npos) {
            p.detalhe =
                "memória esgotada: passou do limite de " + std::to_string(amb.memoriaMb) + " MiB";
        } else if (e.find("allocation-size-too-big") != std::string::npos) {
            p.detalhe = "memória esgotada: pediu um bloco de mais de " +
                        std::to_string(amb.memoriaMb) + " MiB";
        } else {
            p.detalhe =
                "memória esgotada" + (asan.empty() ? "" : ": " + linhaLimpa(asan, maxDetalhe));
        }
        return p;
    }
    if (!asan.empty()) {
        const std::string tipo = asan.substr(std::strlen("ERROR: AddressSanitizer: "));
        p.detalhe =
            "AddressSanitizer: " + linhaLimpa(tipo.substr(0, tipo.find(" on ")), maxDetalhe);
        if (e.find("is located in stack of thread") != std::string::npos) {
            // The frame the memory belonged to: "in frame\n    #0 0x... in NOME";
            // read after that function returned, or freed.
            const size_t q = e.find("in frame");
            if (q != std::string::npos) {
                const size_t em = e.find(" in ", e.find('#', q));
                if (em != std::string::npos) {
                    std::string f = e.substr(em + 4, e.find_first_of(" (\n", em + 4) - em - 4);
                    p.quadro = f;
                }
            }
        }
        p.detalhe += ondeNoFonte(e);
        return p;
    }
    if (!ub.empty()) {
        const std::string texto = ub.substr(std::strlen("runtime error: "));
        p.divisaoPorZero = texto.find("division by zero") != std::string::npos;
        p.detalhe = "UndefinedBehaviorSanitizer: " + linhaLimpa(texto, maxDetalhe) + ondeNoFonte(e);
        return p;
    }
    if (ex.sinal != 0) {
        p.divisaoPorZero = ex.sinal == SIGFPE;
        p.detalhe = nomeDoSinal(ex.sinal);
        return p;
    }
    p.detalhe = "o processo terminou (status " + std::to_string(ex.status) + ") durante a chamada";
    return p;
}

// A number no earlier run could have printed: the child's code does not
// know it before the run, so no line it writes ahead of the driver's counts.
std::string geraNonce() {
    thread_local std::mt19937_64 g = [] {
        std::random_device rd;
        return std::mt19937_64((static_cast<uint64_t>(rd()) << 32U) ^ rd());
    }();
    std::ostringstream o;
    o << std::hex << g() << g();
    return o.str();
}

// Runs the units from the first on, as many batches as faults need.
Lote rodaLote(const std::vector<Unidade>& us, const std::string& programa, const Ambiente& amb,
              bool asan, const std::string& pasta) {
    Lote lote;
    lote.respostas.resize(us.size());
    lote.paradas.resize(us.size());
    std::vector<int> paradas(numeroDeFuncoes, 0);
    auto pula = [&](size_t k) {
        const int limite = us[k].chave ? maxParadasPorFuncao : maxTemposPorFuncao;
        return std::any_of(us[k].funcoes.begin(), us[k].funcoes.end(),
                           [&](int f) { return paradas[static_cast<size_t>(f)] >= limite; });
    };
    size_t u = 0;
    while (u < us.size()) {
        const std::string nonce = geraNonce();
        std::string entrada = nonce + " " + (amb.vazamentos && asan ? "1" : "0") + "\n";
        std::vector<size_t> enviadas;
        for (size_t k = u; k < us.size(); k++) {
            if (pula(k)) {
                Parada p;
                p.pulado = true;
                lote.paradas[k] = p;
                continue;
            }
            enviadas.push_back(k);
            entrada += us[k].entrada;
        }
        if (enviadas.empty()) {
            break;
        }
        const Execucao ex = executa(programa, entrada, amb, asan, pasta);
        size_t e = 0; // the index in enviadas of the unit answering
        bool vazou = false;
        std::istringstream in(ex.saida);
        std::string linha;
        const std::string prefixo = nonce + " ";
        // Answers count only in order, for the call expected next, and after
        // this run's nonce: whatever else the child writes is ignored.
        while (e < enviadas.size() && std::getline(in, linha)) {
            const size_t k = enviadas[e];
            if (linha.rfind(prefixo, 0) != 0) {
                continue;
            }
            std::string resto = linha.substr(prefixo.size());
            const std::string id = resto.substr(0, resto.find(' '));
            if (id != us[k].id || resto.size() <= id.size()) {
                continue;
            }
            resto = resto.substr(id.size() + 1);
            if (us[k].respostas > 1 || us[k].id[0] == 't') {
                const std::string j = resto.substr(0, resto.find(' '));
                if (j != std::to_string(lote.respostas[k].size())) {
                    continue;
                }
            }
            lote.respostas[k].push_back(resto);
            vazou = resto.find(" l vazou") != std::string::npos;
            if (lote.respostas[k].size() == us[k].respostas) {
                e++;
            }
        }
        if (e == enviadas.size()) {
            break;
        }
        const size_t k = enviadas[e];
        if (vazou) {
            u = k; // the driver stopped after reporting the leak
            continue;
        }
        const Parada p = classifica(ex, amb);
        lote.paradas[k] = p;
        const size_t j = lote.respostas[k].size(); // the call that was running
        if (j < us[k].funcoes.size() && (us[k].chave ? !(us[k].decisao && p.divisaoPorZero)
                                                     : p.categoria == Categoria::tempo)) {
            paradas[static_cast<size_t>(us[k].funcoes[j])]++;
        }
        u = k + 1;
    }
    return lote;
}

bool leResposta(const std::string& s, Operacao::Tipo tipo, Resposta& r) {
    std::istringstream in(s);
    std::string j;
    std::string op;
    in >> j >> op;
    switch (tipo) {
    case Operacao::cria:
    case Operacao::insere:
    case Operacao::remocao:
        return static_cast<bool>(in >> r.valor) && in.eof();
    case Operacao::libera: {
        std::string v;
        in >> v;
        r.vazou = v == "vazou";
        return v == "ok" || r.vazou;
    }
    case Operacao::busca: {
        std::string nome;
        int64_t matricula = 0;
        std::string n[3];
        if (!(in >> r.valor >> matricula >> nome >> n[0] >> n[1] >> n[2]) ||
            nome.size() != 2 * sizeof r.registro.nome) {
            return false;
        }
        r.registro.matricula = static_cast<int32_t>(matricula);
        for (size_t b = 0; b < sizeof r.registro.nome; b++) {
            r.registro.nome[b] = static_cast<char>(std::stoul(nome.substr(2 * b, 2), nullptr, 16));
        }
        float* notas[3] = {&r.registro.n1, &r.registro.n2, &r.registro.n3};
        for (int k = 0; k < 3; k++) {
            const auto bits = static_cast<uint32_t>(std::stoul(n[k], nullptr, 16));
            std::memcpy(notas[k], &bits, sizeof bits);
        }
        return true;
    }
    }
    return false;
}

// The verdict on one table case.
struct Veredito {
    bool certo = true;
    bool decisao = false;
    std::string motivo;
    Diferenca d;
    size_t indice = 0;              // the call that differs
    std::vector<size_t> comparadas; // calls compared, by function
};

Veredito julga(const CasoTabela& caso, const std::vector<std::string>& respostas,
               const std::optional<Parada>& parada) {
    Veredito v;
    const std::vector<Resposta> esperadas = esperado(caso);
    std::vector<Resposta> obtidas;
    for (size_t j = 0; j < respostas.size() && j < caso.ops.size(); j++) {
        Resposta r;
        if (!leResposta(respostas[j], caso.ops[j].tipo, r)) {
            r.valor = INT64_MIN; // malformed: differs from anything
        }
        obtidas.push_back(r);
    }
    size_t j = 0;
    while (j < obtidas.size() && obtidas[j] == esperadas[j]) {
        v.comparadas.push_back(j);
        j++;
    }
    if (j == caso.ops.size()) {
        return v;
    }
    v.certo = false;
    v.indice = j;
    if (j < obtidas.size()) {
        v.comparadas.push_back(j);
    }
    const Operacao& op = caso.ops[j];
    v.d.funcao = funcaoDe(op);
    v.d.chamada = descreve(op);
    v.d.esperado = descreve(op, esperadas[j]);
    const Remocoes remove = remocoesDe(caso);
    if (!parada && obtidas.size() == caso.ops.size() && !remove[0] && !remove[1]) {
        // Does it do what the formulas say, where the library mends them?
        // (They say nothing of removal: a sequence that removes is judged
        // by the library alone.)
        const Literal l = literal(caso);
        bool igual = true;
        std::string motivo;
        for (size_t k = 0; k < caso.ops.size() && igual; k++) {
            Resposta o = obtidas[k];
            if (l.podeVazar[k]) {
                o.vazou = false;
            }
            igual = o == l.respostas[k];
            if (motivo.empty()) {
                motivo = l.motivos[k];
            }
        }
        if (igual && !motivo.empty()) {
            v.decisao = true;
            v.motivo = motivo;
            v.d.obtido = descreve(op, obtidas[j]);
            return v;
        }
    }
    if (j < obtidas.size()) {
        v.d.obtido = descreve(op, obtidas[j]);
        v.d.categoria = obtidas[j].vazou ? Categoria::memoria : Categoria::resultado;
        if (obtidas[j].vazou) {
            v.d.detalhe = "LeakSanitizer: memória alocada e não liberada ao fim de liberaHash";
        }
        return v;
    }
    // The call never answered.
    v.d.categoria = parada ? parada->categoria : Categoria::trava;
    v.d.detalhe = parada ? parada->detalhe : "sem resposta";
    v.d.obtido = v.d.categoria == Categoria::tempo ? "nenhuma resposta" : "o processo parou";
    if (parada && !parada->quadro.empty()) {
        // A record read from the frame of an insert that has returned: the
        // insert kept a pointer to its parameter instead of a copy.
        for (const Funcao f : {Funcao::insereHash_EnderAberto, Funcao::insereHash}) {
            if (parada->quadro.rfind(nomeDe(f), 0) == 0 &&
                (parada->quadro.size() == std::strlen(nomeDe(f)) ||
                 parada->quadro[std::strlen(nomeDe(f))] == '(')) {
                v.d.funcao = f;
                v.d.detalhe += "; a memória estava na pilha de " + std::string(nomeDe(f)) +
                               ", que já retornou: a inserção guardou um ponteiro para o "
                               "registro recebido, não uma cópia";
                break;
            }
        }
    }
    return v;
}

std::vector<Unidade> unidadesDe(const std::vector<CasoTabela>& casos, size_t primeiro) {
    std::vector<Unidade> us;
    for (size_t k = 0; k < casos.size(); k++) {
        Unidade u;
        u.id = "t" + std::to_string(primeiro + k);
        for (size_t j = 0; j < casos[k].ops.size(); j++) {
            u.entrada += linhaDoPiloto(casos[k].ops[j], u.id, j);
            u.funcoes.push_back(static_cast<int>(funcaoDe(casos[k].ops[j])));
        }
        u.respostas = casos[k].ops.size();
        us.push_back(u);
    }
    return us;
}

// The shortest sequence found that still fails in the same function in the
// same way: the calls after the failing one dropped, then runs of calls
// before it, halving their length, while one still fails so.
CasoTabela encolhe(CasoTabela caso, Veredito& v, const std::string& programa, const Ambiente& amb,
                   bool asan, const std::string& pasta) {
    auto mantem = [&caso](size_t j) { return j == 0 && caso.ops[0].tipo == Operacao::cria; };
    caso.ops.resize(v.indice + 1);
    if (v.d.categoria == Categoria::tempo) {
        return caso; // every further try would wait out the time limit
    }
    int tentativas = 0;
    for (size_t tamanho = std::max<size_t>(1, caso.ops.size() / 2); tamanho >= 1; tamanho /= 2) {
        bool mudou = true;
        while (mudou && tentativas < maxEncolhimentos) {
            mudou = false;
            for (size_t inicio = 0; inicio + tamanho <= v.indice; inicio++) {
                bool pode = true;
                for (size_t j = inicio; j < inicio + tamanho; j++) {
                    pode = pode && !mantem(j);
                }
                if (!pode || tentativas >= maxEncolhimentos) {
                    continue;
                }
                CasoTabela menor = caso;
                menor.ops.erase(menor.ops.begin() + static_cast<std::ptrdiff_t>(inicio),
                                menor.ops.begin() + static_cast<std::ptrdiff_t>(inicio + tamanho));
                tentativas++;
                const Lote l = rodaLote(unidadesDe({menor}, 0), programa, amb, asan, pasta);
                const Veredito w = julga(menor, l.respostas[0], l.paradas[0]);
                if (!w.certo && !w.decisao && w.d.funcao == v.d.funcao &&
                    w.d.categoria == v.d.categoria) {
                    menor.ops.resize(w.indice + 1);
                    caso = menor;
                    v = w;
                    mudou = true;
                    break;
                }
            }
        }
        if (tamanho == 1) {
            break;
        }
    }
    return caso;
}

void registra(Resultado& r, const Diferenca& d) {
    ResultadoFuncao& f = r.funcoes[static_cast<size_t>(d.funcao)];
    f.erradas++;
    if (!f.primeira) {
        f.primeira = d;
    }
    if (d.categoria != Categoria::resultado) {
        r.falhas.push_back(d);
    }
}

void verificaChaves(Resultado& r, const Casos& casos, const Compilado& c, const Ambiente& amb,
                    const std::string& pasta) {
    std::vector<Unidade> us;
    for (size_t k = 0; k < casos.chaves.size(); k++) {
        Unidade u;
        u.id = "c" + std::to_string(k);
        u.entrada = linhaDoPiloto(casos.chaves[k], u.id);
        u.respostas = 1;
        u.chave = true;
        u.funcoes = {static_cast<int>(casos.chaves[k].funcao)};
        u.decisao = !casos.chaves[k].decisao.empty();
        us.push_back(u);
    }
    const Lote lote = rodaLote(us, c.piloto, amb, c.asan, pasta);
    for (size_t k = 0; k < casos.chaves.size(); k++) {
        const CasoChave& caso = casos.chaves[k];
        ResultadoFuncao& f = r.funcoes[static_cast<size_t>(caso.funcao)];
        if (lote.paradas[k] && lote.paradas[k]->pulado) {
            f.pulados++;
            continue;
        }
        f.casos++;
        const int64_t e = esperado(caso);
        Diferenca d;
        d.funcao = caso.funcao;
        d.chamada = descreve(caso);
        d.esperado = descreveValor(caso, e);
        if (!lote.respostas[k].empty()) {
            int64_t v = 0;
            std::istringstream in(lote.respostas[k][0]);
            if ((in >> v) && v == e) {
                continue;
            }
            d.obtido = lote.respostas[k][0];
        } else {
            const Parada& p = *lote.paradas[k];
            if (!caso.decisao.empty() && p.divisaoPorZero) {
                if (f.decisao.empty()) {
                    f.decisao = d.chamada + ": " + caso.decisao;
                }
                continue;
            }
            d.categoria = p.categoria;
            d.detalhe = p.detalhe;
            d.obtido = d.categoria == Categoria::tempo ? "nenhuma resposta" : "o processo parou";
        }
        registra(r, d);
    }
}

void verificaTabelas(Resultado& r, const Casos& todos, const Compilado& c, const Ambiente& amb,
                     const std::string& pasta) {
    // The sequences that remove go after the others, those whose removals
    // the header declares.
    std::vector<CasoTabela> tabelas = todos.tabelas;
    for (const CasoTabela& caso : todos.remocoes) {
        const Remocoes usa = remocoesDe(caso);
        if ((usa[0] || usa[1]) && (!usa[0] || c.remocoes[0]) && (!usa[1] || c.remocoes[1])) {
            tabelas.push_back(caso);
        }
    }
    const Lote lote = rodaLote(unidadesDe(tabelas, 0), c.piloto, amb, c.asan, pasta);
    for (size_t k = 0; k < tabelas.size(); k++) {
        const CasoTabela& caso = tabelas[k];
        if (lote.paradas[k] && lote.paradas[k]->pulado) {
            // Charged to the functions that hung: theirs is the reason.
            for (const Operacao& op : caso.ops) {
                ResultadoFuncao& f = r.funcoes[static_cast<size_t>(funcaoDe(op))];
                if (f.primeira && f.primeira->categoria == Categoria::tempo) {
                    f.pulados++;
                    break;
                }
            }
            continue;
        }
        const Veredito v = julga(caso, lote.respostas[k], lote.paradas[k]);
        for (const size_t j : v.comparadas) {
            r.funcoes[static_cast<size_t>(funcaoDe(caso.ops[j]))].casos++;
        }
        if (v.certo) {
            continue;
        }
        ResultadoFuncao& f = r.funcoes[static_cast<size_t>(v.d.funcao)];
        if (v.decisao) {
            if (f.decisao.empty()) {
                f.decisao = caso.descricao + ", " + v.d.chamada + ": " + v.motivo;
            }
            continue;
        }
        if (v.indice >= lote.respostas[k].size()) {
            f.casos++; // the call that never answered: a case of its function too
        }
        Diferenca d = v.d;
        if (!f.primeira) {
            Veredito w = v;
            const CasoTabela menor = encolhe(caso, w, c.piloto, amb, c.asan, pasta);
            d = w.d;
            d.laboratorio = estadoDoLaboratorio(menor, menor.ops.size() - 1);
            for (const Operacao& op : menor.ops) {
                d.sequencia.push_back(descreve(op));
            }
            d.detalhe = d.detalhe.empty() ? "caso: " + caso.descricao
                                          : d.detalhe + "; caso: " + caso.descricao;
        }
        registra(r, d);
    }
}

void verificaDemo(Resultado& r, const Compilado& c, const Ambiente& amb, const std::string& pasta,
                  const std::string& esperada) {
    if (c.demo.empty()) {
        r.demoDetalhe = "main.cpp não compila com esta entrega: " + c.erroDemo;
        return;
    }
    const Execucao ex = executa(c.demo, "", amb, c.asan, pasta);
    if (ex.saida == esperada && ex.status == 0 && ex.sinal == 0 && !ex.tempoEsgotado) {
        r.demo = true;
        r.demoDetalhe = "as nove linhas conferem";
        return;
    }
    if (ex.tempoEsgotado || ex.sinal != 0 || ex.status != 0) {
        const Parada p = classifica(ex, amb);
        r.demoDetalhe = p.detalhe;
        if (ex.status != 0 && ex.sinal == 0 && !ex.tempoEsgotado &&
            p.detalhe.rfind("o processo", 0) == 0) {
            r.demoDetalhe = "terminou com status " + std::to_string(ex.status);
        }
    }
    std::istringstream a(esperada);
    std::istringstream b(ex.saida);
    std::string la;
    std::string lb;
    for (int n = 1;; n++) {
        const bool ta = static_cast<bool>(std::getline(a, la));
        const bool tb = static_cast<bool>(std::getline(b, lb));
        if (!ta && !tb) {
            break;
        }
        if (!ta || !tb || la != lb) {
            const std::string linha = "linha " + std::to_string(n) + ": esperado " +
                                      (ta ? analise::cita(la) : "o fim") + ", obtido " +
                                      (tb ? analise::cita(lb) : "o fim");
            r.demoDetalhe = r.demoDetalhe.empty() ? linha : r.demoDetalhe + "; " + linha;
            break;
        }
    }
    if (r.demoDetalhe.empty()) {
        r.demoDetalhe = "a saída difere";
    }
}

} // namespace

std::string linhaLimpa(std::string s, size_t maximo) {
    s = analise::sanitizaUtf8(s);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) {
        s.pop_back();
    }
    if (s.size() > maximo) {
        size_t n = maximo;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0U) == 0x80U) {
            n--; // not inside a character
        }
        s.resize(n);
        s += "…";
    }
    return s;
}

const char* nomeDe(Categoria c) {
    switch (c) {
    case Categoria::resultado:
        return "resultado";
    case Categoria::trava:
        return "trava";
    case Categoria::tempo:
        return "tempo";
    case Categoria::memoria:
        return "memoria";
    }
    return "";
}

bool Resultado::confere() const {
    if (!compila || !recusa.empty() || !demo) {
        return false;
    }
    return std::all_of(funcoes.begin(), funcoes.end(),
                       [](const ResultadoFuncao& f) { return f.erradas == 0; });
}

Resultado verifica(const Entrega& e, const Casos& casos, const Ambiente& ambiente,
                   const std::string& pasta, const std::string& demoEsperada) {
    Resultado r;
    r.entrega = e.caminho;
    r.recusa = e.recusa;
    r.isolamento = ambiente.descricao;
    if (!e.recusa.empty()) {
        return r;
    }
    r.linguagem = e.linguagem == Linguagem::c ? "C" : "C++";
    const Compilado c = compila(e, ambiente, pasta);
    r.compilador = c.compilador;
    r.compila = c.compila;
    r.errosCompilacao = c.erros;
    r.avisos = c.avisos;
    if (!e.ignorados.empty()) {
        std::string lista;
        for (size_t k = 0; k < e.ignorados.size() && k < maxIgnoradosListados; k++) {
            lista += (k > 0 ? ", " : "") + analise::mostraCaminho(e.ignorados[k]);
        }
        if (e.ignorados.size() > maxIgnoradosListados) {
            lista += " e mais " + std::to_string(e.ignorados.size() - maxIgnoradosListados);
        }
        r.avisos.push_back("ignorados (nem fonte .c ou .cpp nem cabeçalho): " + lista);
    }
    r.remocoes = c.remocoes;
    if (!c.compila) {
        return r;
    }
    Ambiente amb = ambiente;
    if (!c.asan) {
        amb.vazamentos = false;
    }
    verificaChaves(r, casos, c, amb, pasta);
    verificaTabelas(r, casos, c, amb, pasta);
    verificaDemo(r, c, amb, pasta, demoEsperada);
    return r;
}

std::string saidaDaDemonstracao() {
    int fd[2] = {-1, -1};
    if (pipe(fd) != 0) {
        return "";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        (void)dup2(fd[1], 1);
        (void)close(fd[0]);
        (void)close(fd[1]);
        const int status = tabelahashDemonstracao();
        (void)std::fflush(stdout);
        _exit(status);
    }
    (void)close(fd[1]);
    std::string saida;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            saida.append(buf, static_cast<size_t>(n));
        }
    }
    (void)close(fd[0]);
    int status = 0;
    if (pid > 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return saida;
}

} // namespace confere
