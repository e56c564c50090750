// SPDX-License-Identifier: MIT
#include "metodos.h"

#include "TabelaHash.h"
#include "texto.h"

namespace analise {

const char* nomeDe(Metodo m) {
    switch (m) {
    case Metodo::divisao:
        return "divisao";
    case Metodo::dobra:
        return "dobra";
    case Metodo::multiplicacao:
        return "multiplicacao";
    }
    return "?";
}

const char* nomeDe(Campo c) {
    return c == Campo::matricula ? "matricula" : "nome";
}

const char* nomeDe(Sequencia s) {
    switch (s) {
    case Sequencia::linear:
        return "linear";
    case Sequencia::quadratica:
        return "quadratica";
    case Sequencia::duplo:
        return "duplo";
    case Sequencia::encadeamento:
        return "encadeamento";
    }
    return "?";
}

const char* rotuloDe(Metodo m) {
    switch (m) {
    case Metodo::divisao:
        return "divisão";
    case Metodo::dobra:
        return "dobra";
    case Metodo::multiplicacao:
        return "multiplicação";
    }
    return "?";
}

const char* rotuloDe(Campo c) {
    return c == Campo::matricula ? "matrícula" : "nome";
}

const char* rotuloDe(Sequencia s) {
    switch (s) {
    case Sequencia::linear:
        return "linear";
    case Sequencia::quadratica:
        return "quadrática";
    case Sequencia::duplo:
        return "duplo hashing";
    case Sequencia::encadeamento:
        return "encadeamento";
    }
    return "?";
}

Metodo leMetodo(const std::string& texto) {
    for (const Metodo m : {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao}) {
        if (texto == nomeDe(m) || texto == rotuloDe(m)) {
            return m;
        }
    }
    throw ErroEntrada("--metodo " + cita(texto) + ": use divisão, dobra ou multiplicação");
}

std::vector<Metodo> leMetodos(const std::string& texto) {
    if (texto == "todos") {
        return {Metodo::divisao, Metodo::dobra, Metodo::multiplicacao};
    }
    try {
        return {leMetodo(texto)};
    } catch (const ErroEntrada&) {
        throw ErroEntrada("--metodo " + cita(texto) +
                          ": use divisão, dobra, multiplicação ou todos");
    }
}

Campo leCampo(const std::string& texto) {
    if (texto == "matricula" || texto == "matrícula") {
        return Campo::matricula;
    }
    if (texto == "nome") {
        return Campo::nome;
    }
    throw ErroEntrada("--chave " + cita(texto) + ": use matrícula ou nome");
}

Sequencia leSequencia(const std::string& texto) {
    for (const Sequencia s : todasAsSequencias) {
        if (texto == nomeDe(s) || texto == rotuloDe(s)) {
            return s;
        }
    }
    throw ErroEntrada("--sondagem " + cita(texto) +
                      ": use linear, quadrática, duplo ou encadeamento");
}

int32_t chave(Metodo m, Campo c, const Registro& r, int32_t tamanho) {
    const bool porNome = c == Campo::nome;
    switch (m) {
    case Metodo::divisao:
        return porNome ? chaveDivisao_Nome(r.nome.c_str(), tamanho)
                       : chaveDivisao_Matricula(r.matricula, tamanho);
    case Metodo::dobra:
        return porNome ? chaveDobra_Nome(r.nome.c_str(), tamanho)
                       : chaveDobra_Matricula(r.matricula, tamanho);
    case Metodo::multiplicacao:
        return porNome ? chaveMultiplicacao_Nome(r.nome.c_str(), tamanho)
                       : chaveMultiplicacao_Matricula(r.matricula, tamanho);
    }
    return -1;
}

bool mesmaChave(Campo c, const Registro& a, const Registro& b) {
    return c == Campo::nome ? a.nome == b.nome : a.matricula == b.matricula;
}

int32_t chaveInteira(Campo c, const Registro& r) {
    return c == Campo::nome ? somaString(r.nome.c_str()) : r.matricula;
}

int32_t sonda(Sequencia s, int32_t pos, int32_t chaveInt, int32_t i, int32_t tamanho) {
    switch (s) {
    case Sequencia::linear:
        return sondagemLinear(pos, i, tamanho);
    case Sequencia::quadratica:
        return sondagemQuadratica(pos, i, tamanho);
    case Sequencia::duplo:
        return duploHashing(pos, chaveInt, i, tamanho);
    case Sequencia::encadeamento:
        return posicaoDe(pos, tamanho);
    }
    return -1;
}

int32_t posicaoDe(int32_t resultado, int32_t tamanho) {
    return resultado >= 0 && resultado < tamanho ? resultado
                                                 : sondagemLinear(resultado, 0, tamanho);
}

} // namespace analise
