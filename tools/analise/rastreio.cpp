// SPDX-License-Identifier: MIT
#include "rastreio.h"

#include "TabelaHash.h"

namespace analise {

namespace {

std::string n(int64_t v) {
    return std::to_string(v);
}

std::string aspas(const std::string& s) {
    return "\"" + s + "\"";
}

std::string sondagens(int32_t k) {
    return n(k) + (k == 1 ? " sondagem" : " sondagens");
}

// The home slot's computation, in the words of the formula, with the
// library's results filled in.
std::vector<std::string> contaDaCasa(Metodo metodo, Campo campo, const Registro& alvo, int32_t m,
                                     int32_t resultado) {
    std::vector<std::string> linhas;
    std::string x = n(alvo.matricula);
    std::string chamada;
    const std::string mm = n(m);
    if (campo == Campo::nome) {
        const int32_t soma = somaString(alvo.nome.c_str());
        linhas.push_back("somaString(" + aspas(alvo.nome) + ") = " + n(soma));
        x = n(soma);
        chamada = "(" + aspas(alvo.nome) + ", " + mm + ")";
    } else {
        chamada = "(" + x + ", " + mm + ")";
    }
    const std::string sufixo = campo == Campo::nome ? "_Nome" : "_Matricula";
    switch (metodo) {
    case Metodo::divisao:
        linhas.push_back("chaveDivisao" + sufixo + chamada + " = (" + x + " AND 0x7FFFFFFF) mod " +
                         mm + " = " + n(resultado));
        break;
    case Metodo::dobra:
        linhas.push_back("chaveDobra" + sufixo + chamada + " = (" + x + " >> 10) XOR (" + x +
                         " AND " + n(static_cast<int64_t>(m) - 1) + ") = " + n(resultado));
        break;
    case Metodo::multiplicacao:
        linhas.push_back("chaveMultiplicacao" + sufixo + chamada + " = trunc(" + mm + " * frac(" +
                         x + " * 0.61803400516510009765625)) = " + n(resultado));
        break;
    }
    return linhas;
}

std::string contaDaSonda(Sequencia s, int32_t pos, int32_t chaveInt, int32_t i, int32_t m,
                         int32_t passo, int32_t resultado) {
    const std::string p = n(pos);
    const std::string ii = n(i);
    const std::string mm = n(m);
    switch (s) {
    case Sequencia::linear:
        return "sondagemLinear(" + p + ", " + ii + ", " + mm + ") = ((" + p + " + " + ii +
               ") AND 0x7FFFFFFF) mod " + mm + " = " + n(resultado);
    case Sequencia::quadratica:
        return "sondagemQuadratica(" + p + ", " + ii + ", " + mm + ") = ((" + p + " + 2*" + ii +
               " + 5*" + ii + "*" + ii + ") AND 0x7FFFFFFF) mod " + mm + " = " + n(resultado);
    case Sequencia::duplo:
        return "duploHashing(" + p + ", " + n(chaveInt) + ", " + ii + ", " + mm + ") = ((" + p +
               " + " + ii + "*" + n(passo) + ") AND 0x7FFFFFFF) mod " + mm + " = " + n(resultado);
    }
    return "";
}

} // namespace

Rastreio rastreia(const std::vector<Registro>& registros, const Colocacao& tabela,
                  const Registro& alvo, Metodo metodo, Campo campo, Sequencia sequencia, int32_t m,
                  bool ehBusca) {
    Rastreio r;
    r.resultadoChave = chave(metodo, campo, alvo, m);
    r.casa = contaDaCasa(metodo, campo, alvo, m, r.resultadoChave);
    if (r.resultadoChave < 0 || r.resultadoChave >= m) {
        r.casa.push_back("o resultado fica fora de [0, " + n(m) +
                         "): a tentativa 0 da sondagem o leva a uma posicao da tabela");
    }
    const int32_t chaveInt = chaveInteira(campo, alvo);
    int32_t passo = 0;
    if (sequencia == Sequencia::duplo) {
        const int32_t divisao = chaveDivisao_Matricula(chaveInt, m - 1);
        passo = divisao + 1;
        r.casa.push_back("passo = chaveDivisao_Matricula(" + n(chaveInt) + ", " + n(m - 1) +
                         ") + 1 = " + n(divisao) + " + 1 = " + n(passo));
    }

    for (int32_t i = 0; i < m; i++) {
        PassoRastreio p;
        p.tentativa = i;
        p.posicao = sonda(sequencia, r.resultadoChave, chaveInt, i, m);
        p.conta = contaDaSonda(sequencia, r.resultadoChave, chaveInt, i, m, passo, p.posicao);
        p.ocupante = tabela.ocupante[static_cast<std::size_t>(p.posicao)];
        r.passos.push_back(p);
        const int32_t k = i + 1;
        if (p.ocupante < 0) {
            r.posicaoFinal = p.posicao;
            r.sucesso = !ehBusca;
            r.desfecho =
                ehBusca ? "ausente: a posicao " + n(p.posicao) + " esta livre, apos " + sondagens(k)
                        : "inserida na posicao " + n(p.posicao) + " apos " + sondagens(k);
            return r;
        }
        if (ehBusca && mesmaChave(campo, registros[static_cast<std::size_t>(p.ocupante)], alvo)) {
            r.posicaoFinal = p.posicao;
            r.sucesso = true;
            r.desfecho = "encontrada na posicao " + n(p.posicao) + " apos " + sondagens(k);
            return r;
        }
    }
    r.desfecho = ehBusca ? "ausente: " + sondagens(m) + " sem achar a chave nem posicao livre"
                         : "nao inserida: nenhuma posicao livre em " + sondagens(m);
    return r;
}

} // namespace analise
