// SPDX-License-Identifier: MIT
#include "saida.h"

#include "decimal.h"
#include "teoria.h"
#include "texto.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

namespace analise {

namespace {

using nlohmann::json;

std::string f2(double x) {
    return decimal(x, 2);
}
std::string f3(double x) {
    return decimal(x, 3);
}
std::string opc(const std::optional<double>& x) {
    return x ? f2(*x) : "-";
}
json opcJson(const std::optional<double>& x) {
    return x ? json(*x) : json(nullptr);
}
std::optional<double> razao(double medido, const std::optional<double>& teoria) {
    if (!teoria || *teoria == 0) {
        return std::nullopt;
    }
    return medido / *teoria;
}

} // namespace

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

void escreveChaves(std::ostream& o, Formato f, const std::vector<EstatisticaChaves>& ests,
                   Campo campo, int32_t m) {
    json lista = json::array();
    if (f == Formato::csv) {
        o << "metodo,chave,n,m,carga,distintas,distintas_esperadas,colisoes,colisoes_esperadas,"
             "maior_balde,razao_agrupamento,fora_do_intervalo\n";
    }
    for (const EstatisticaChaves& e : ests) {
        const Espalhamento& s = e.espalhamento;
        const double n = static_cast<double>(s.n);
        const double carga = n / m;
        const double distEsp = teoria::distintasEsperadas(n, m);
        const double colEsp = teoria::colisoesEsperadas(n, m);
        switch (f) {
        case Formato::texto:
            o << "Metodo " << nomeDe(e.metodo) << " (chave: " << nomeDe(campo) << ")\n"
              << "  n = " << s.n << ", M = " << m << ", fator de carga = " << f3(carga) << "\n"
              << "  posicoes distintas: " << s.distintas
              << " (esperado de uma funcao aleatoria: " << f2(distEsp) << ")\n"
              << "  colisoes: " << s.colisoes << " (esperado: " << f2(colEsp) << ")\n"
              << "  maior balde: " << s.maiorBalde << " chaves na posicao " << s.posicaoMaiorBalde
              << "\n"
              << "  razao de agrupamento: " << f3(s.razaoAgrupamento)
              << " (cerca de 1 num espalhamento aleatorio, acima de 1 se as chaves se agrupam)\n"
              << "  resultados fora de [0, M): " << e.foraDoIntervalo << "\n";
            for (const std::string& a : e.avisos) {
                o << "  aviso: " << a << "\n";
            }
            o << "\n";
            break;
        case Formato::csv:
            o << nomeDe(e.metodo) << ',' << nomeDe(campo) << ',' << s.n << ',' << m << ','
              << f3(carga) << ',' << s.distintas << ',' << f2(distEsp) << ',' << s.colisoes << ','
              << f2(colEsp) << ',' << s.maiorBalde << ',' << f3(s.razaoAgrupamento) << ','
              << e.foraDoIntervalo << '\n';
            break;
        case Formato::json:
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
                             {"avisos", e.avisos}});
            break;
        }
    }
    if (f == Formato::json) {
        o << json{{"comando", "chaves"}, {"metodos", lista}}.dump(2) << "\n";
    }
}

void escreveSondagens(std::ostream& o, Formato f, const std::vector<EstatisticaSondagem>& ests,
                      Metodo metodo, Campo campo, int32_t m, int64_t n) {
    json lista = json::array();
    if (f == Formato::csv) {
        o << "sondagem,metodo,chave,n,m,colocadas,sem_posicao,carga,sucesso_media,sucesso_teoria,"
             "sucesso_razao,sucesso_maximo,fracasso_media,fracasso_teoria,fracasso_razao,"
             "fracasso_amostra,agrupamentos,agrupamento_medio,agrupamento_maior,alcance,"
             "chaves_com_alcance_parcial\n";
    }
    for (const EstatisticaSondagem& e : ests) {
        const auto ts = teoria::sucesso(e.sequencia, e.carga);
        const auto tf = teoria::fracasso(e.sequencia, e.carga);
        const auto rs = razao(e.mediaSucesso, ts);
        const auto rf = razao(e.mediaFracasso, tf);
        switch (f) {
        case Formato::texto:
            o << "Sondagem " << nomeDe(e.sequencia) << " (posicao inicial pelo metodo "
              << nomeDe(metodo) << ", chave: " << nomeDe(campo) << "), M = " << m << "\n"
              << "  colocadas: " << e.colocadas << " de " << n
              << ", sem posicao livre: " << e.semPosicao << ", fator de carga = " << f3(e.carga)
              << "\n"
              << "  busca com sucesso: media " << f2(e.mediaSucesso) << " sondagens (teoria "
              << opc(ts) << ", razao " << opc(rs) << "), maximo " << e.maximoSucesso << "\n"
              << "  busca sem sucesso: media " << f2(e.mediaFracasso) << " sondagens (teoria "
              << opc(tf) << ", razao " << opc(rf) << "), sobre " << e.amostraFracasso
              << " chaves ausentes\n";
            if (e.grupos) {
                o << "  agrupamentos: " << e.grupos->quantidade << ", tamanho medio "
                  << f2(e.grupos->tamanhoMedio) << ", maior " << e.grupos->maior << "\n";
            }
            if (e.sequencia == Sequencia::quadratica && e.alcance < m) {
                o << "  alcance: a sequencia a partir da posicao 0 visita so " << e.alcance
                  << " das " << m << " posicoes\n";
            }
            if (e.sequencia == Sequencia::duplo && e.chavesComAlcanceParcial > 0) {
                o << "  alcance: " << e.chavesComAlcanceParcial
                  << " chaves tem passo com fator comum com M; a pior visita so " << e.alcance
                  << " das " << m << " posicoes\n";
            }
            o << "\n";
            break;
        case Formato::csv:
            o << nomeDe(e.sequencia) << ',' << nomeDe(metodo) << ',' << nomeDe(campo) << ',' << n
              << ',' << m << ',' << e.colocadas << ',' << e.semPosicao << ',' << f3(e.carga) << ','
              << f3(e.mediaSucesso) << ',' << (ts ? f3(*ts) : "") << ',' << (rs ? f3(*rs) : "")
              << ',' << e.maximoSucesso << ',' << f3(e.mediaFracasso) << ',' << (tf ? f3(*tf) : "")
              << ',' << (rf ? f3(*rf) : "") << ',' << e.amostraFracasso << ','
              << (e.grupos ? std::to_string(e.grupos->quantidade) : "") << ','
              << (e.grupos ? f2(e.grupos->tamanhoMedio) : "") << ','
              << (e.grupos ? std::to_string(e.grupos->maior) : "") << ',' << e.alcance << ','
              << e.chavesComAlcanceParcial << '\n';
            break;
        case Formato::json: {
            json j = {{"sondagem", nomeDe(e.sequencia)},
                      {"colocadas", e.colocadas},
                      {"sem_posicao", e.semPosicao},
                      {"carga", e.carga},
                      {"sucesso",
                       {{"media", e.mediaSucesso},
                        {"teoria", opcJson(ts)},
                        {"razao", opcJson(rs)},
                        {"maximo", e.maximoSucesso}}},
                      {"fracasso",
                       {{"media", e.mediaFracasso},
                        {"teoria", opcJson(tf)},
                        {"razao", opcJson(rf)},
                        {"amostra", e.amostraFracasso}}},
                      {"alcance", e.alcance},
                      {"chaves_com_alcance_parcial", e.chavesComAlcanceParcial}};
            if (e.grupos) {
                j["agrupamentos"] = {{"quantidade", e.grupos->quantidade},
                                     {"tamanho_medio", e.grupos->tamanhoMedio},
                                     {"maior", e.grupos->maior}};
            }
            lista.push_back(j);
            break;
        }
        }
    }
    if (f == Formato::json) {
        o << json{{"comando", "sondagens"},
                  {"metodo", nomeDe(metodo)},
                  {"chave", nomeDe(campo)},
                  {"n", n},
                  {"m", m},
                  {"sondagens", lista}}
                 .dump(2)
          << "\n";
    }
}

void escreveRastreio(std::ostream& destino, Formato f, const Rastreio& r,
                     const std::vector<Registro>& registros, Metodo metodo, Campo campo,
                     Sequencia sequencia, int32_t m, bool ehBusca) {
    // Names are bytes as read; the trace is gathered whole and its stray
    // bytes replaced, so that what is written is valid UTF-8.
    std::ostringstream o;
    const auto quem = [&](int32_t ocupante) -> std::string {
        if (ocupante < 0) {
            return "";
        }
        const Registro& reg = registros[static_cast<std::size_t>(ocupante)];
        return std::to_string(reg.matricula) + " (" + reg.nome + ")";
    };
    switch (f) {
    case Formato::texto:
        o << (ehBusca ? "Busca" : "Insercao") << " pelo metodo " << nomeDe(metodo)
          << " com sondagem " << nomeDe(sequencia) << " (chave: " << nomeDe(campo) << "), M = " << m
          << ", " << registros.size() << " registros carregados\n";
        for (const std::string& l : r.casa) {
            o << "  " << l << "\n";
        }
        for (const PassoRastreio& p : r.passos) {
            o << "  sondagem " << (p.tentativa + 1) << ": " << p.conta << " -> posicao "
              << p.posicao << (p.ocupante < 0 ? " livre" : " ocupada por " + quem(p.ocupante))
              << "\n";
        }
        o << "  " << r.desfecho << "\n";
        break;
    case Formato::csv:
        o << "sondagem,tentativa,posicao,ocupante_matricula,ocupante_nome,conta\n";
        for (const PassoRastreio& p : r.passos) {
            const std::string nome =
                p.ocupante < 0 ? "" : registros[static_cast<std::size_t>(p.ocupante)].nome;
            std::string escapado;
            for (const char c : nome) {
                escapado += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            o << (p.tentativa + 1) << ',' << p.tentativa << ',' << p.posicao << ','
              << (p.ocupante < 0
                      ? std::string()
                      : std::to_string(registros[static_cast<std::size_t>(p.ocupante)].matricula))
              << ",\"" << escapado << "\",\"" << p.conta << "\"\n";
        }
        break;
    case Formato::json: {
        json passos = json::array();
        for (const PassoRastreio& p : r.passos) {
            json j = {{"tentativa", p.tentativa}, {"posicao", p.posicao}, {"conta", p.conta}};
            if (p.ocupante >= 0) {
                const Registro& reg = registros[static_cast<std::size_t>(p.ocupante)];
                j["ocupante"] = {{"matricula", reg.matricula}, {"nome", reg.nome}};
            } else {
                j["ocupante"] = nullptr;
            }
            passos.push_back(j);
        }
        o << json{{"comando", "rastreio"},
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
                  {"sondagens", r.passos.size()},
                  {"desfecho", r.desfecho}}
                 .dump(2, ' ', false, json::error_handler_t::replace)
          << "\n";
        break;
    }
    }
    destino << sanitizaUtf8(o.str());
}

} // namespace analise
