// SPDX-License-Identifier: MIT
#include "entrada.h"

#include <csv.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <unordered_set>

namespace analise {

namespace {

constexpr std::size_t maiorNome = 29;
constexpr int32_t inicioGerado = 20260000;
constexpr int32_t maiorAleatoria = 100000000; // random numbers lie in [0, 10^8)

std::string aspas(const std::string& s) {
    return "\"" + s + "\"";
}

// The whole text as an int32_t, or false.
bool inteiro32(const std::string& texto, int32_t& valor) {
    if (texto.empty()) {
        return false;
    }
    errno = 0;
    char* fim = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fim, 10);
    if (errno != 0 || *fim != '\0' || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    valor = static_cast<int32_t>(v);
    return true;
}

bool numero(const std::string& texto, float& valor) {
    if (texto.empty()) {
        return false;
    }
    errno = 0;
    char* fim = nullptr;
    const float v = std::strtof(texto.c_str(), &fim);
    if (errno != 0 || *fim != '\0' || !std::isfinite(v)) {
        return false;
    }
    valor = v;
    return true;
}

bool ehCabecalho(const std::string& campo) {
    std::string minusculo;
    for (const char c : campo) {
        minusculo += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return minusculo == "matricula";
}

// What the parser's callbacks gather: the fields of the current record, the
// records so far, and the first error, with the line it is on.
struct Leitura {
    std::string caminho;
    long linhaAtual = 1;     // the line being fed to the parser
    long inicioRegistro = 1; // the line the current record started on
    std::vector<std::string> campos;
    std::vector<Registro> registros;
    bool primeiro = true;
    std::string erro;

    void falha(const std::string& oQue) {
        if (erro.empty()) {
            erro = caminho + ", linha " + std::to_string(inicioRegistro) + ": " + oQue;
        }
    }

    void fimDeRegistro() {
        const bool cabecalho = primeiro && !campos.empty() && ehCabecalho(campos[0]);
        primeiro = false;
        if (!cabecalho && erro.empty()) {
            converte();
        }
        campos.clear();
        inicioRegistro = linhaAtual + 1;
    }

    void converte() {
        if (campos.size() != 5) {
            falha("esperados 5 campos (matricula,nome,n1,n2,n3), encontrados " +
                  std::to_string(campos.size()));
            return;
        }
        Registro r;
        if (!inteiro32(campos[0], r.matricula)) {
            falha("a matricula " + aspas(campos[0]) +
                  " nao e um numero inteiro de 32 bits (de -2147483648 a 2147483647)");
            return;
        }
        if (campos[1].size() > maiorNome) {
            falha("o nome " + aspas(campos[1]) + " tem " + std::to_string(campos[1].size()) +
                  " bytes; o maximo e 29");
            return;
        }
        if (campos[1].find('\0') != std::string::npos) {
            falha("o nome contem um byte nulo");
            return;
        }
        r.nome = campos[1];
        float* notas[] = {&r.n1, &r.n2, &r.n3};
        for (std::size_t i = 0; i < 3; i++) {
            if (!numero(campos[2 + i], *notas[i])) {
                falha("a nota n" + std::to_string(i + 1) + " " + aspas(campos[2 + i]) +
                      " nao e um numero");
                return;
            }
        }
        registros.push_back(std::move(r));
    }
};

void aoCampo(void* texto, std::size_t tamanho, void* dados) {
    auto* leitura = static_cast<Leitura*>(dados);
    leitura->campos.emplace_back(static_cast<const char*>(texto), tamanho);
}

void aoFimDeLinha(int /*terminador*/, void* dados) {
    static_cast<Leitura*>(dados)->fimDeRegistro();
}

} // namespace

std::vector<Registro> leCsv(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) {
        throw ErroEntrada(caminho + ": nao foi possivel abrir o arquivo (" + std::strerror(errno) +
                          ")");
    }
    csv_parser parser{};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        throw ErroEntrada("sem memoria para ler " + caminho);
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> libera(&parser, csv_free);

    Leitura leitura;
    leitura.caminho = caminho;
    std::string linha;
    while (std::getline(arquivo, linha)) {
        linha += '\n'; // the parser sees each line with its terminator
        if (csv_parse(&parser, linha.data(), linha.size(), aoCampo, aoFimDeLinha, &leitura) !=
            linha.size()) {
            leitura.falha(std::string("CSV malformado: ") + csv_strerror(csv_error(&parser)));
        }
        if (!leitura.erro.empty()) {
            throw ErroEntrada(leitura.erro);
        }
        leitura.linhaAtual++;
    }
    if (arquivo.bad()) {
        throw ErroEntrada(caminho + ": erro de leitura");
    }
    if (csv_fini(&parser, aoCampo, aoFimDeLinha, &leitura) != 0) {
        leitura.falha("CSV malformado: aspas sem fechamento");
    }
    if (!leitura.erro.empty()) {
        throw ErroEntrada(leitura.erro);
    }
    if (leitura.registros.empty()) {
        throw ErroEntrada(caminho + ": o arquivo nao tem nenhum registro");
    }
    return std::move(leitura.registros);
}

Padrao lePadrao(const std::string& texto) {
    Padrao p;
    if (texto == "sequencial") {
        p.tipo = Padrao::sequencial;
    } else if (texto == "aleatorio") {
        p.tipo = Padrao::aleatorio;
    } else if (texto.rfind("passo:", 0) == 0) {
        int32_t s = 0;
        if (!inteiro32(texto.substr(6), s) || s == 0) {
            throw ErroEntrada("--padrao " + texto + ": o passo deve ser um inteiro diferente de 0");
        }
        p.tipo = Padrao::comPasso;
        p.passo = s;
    } else {
        throw ErroEntrada("--padrao " + texto +
                          ": use sequencial, aleatorio ou passo:S (S um inteiro)");
    }
    return p;
}

std::vector<Registro> geraRegistros(int64_t n, const Padrao& padrao, uint64_t semente) {
    if (n < 1) {
        throw ErroEntrada("--gerar: o numero de registros deve ser ao menos 1");
    }
    if (padrao.tipo == Padrao::aleatorio && n > maiorAleatoria / 2) {
        throw ErroEntrada("--gerar: no padrao aleatorio, no maximo 50000000 registros");
    }
    const int64_t ultimo =
        padrao.tipo == Padrao::aleatorio
            ? 0
            : inicioGerado + (n - 1) * (padrao.tipo == Padrao::comPasso ? padrao.passo : 1);
    if (ultimo > std::numeric_limits<int32_t>::max() ||
        ultimo < std::numeric_limits<int32_t>::min()) {
        throw ErroEntrada("--gerar: as matriculas passariam do limite de 32 bits");
    }
    std::mt19937_64 gerador(semente);
    std::uniform_int_distribution<int32_t> sorteio(0, maiorAleatoria - 1);
    std::uniform_int_distribution<int> nota(0, 100);
    std::unordered_set<int32_t> usadas;
    std::vector<Registro> registros;
    registros.reserve(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; i++) {
        Registro r;
        switch (padrao.tipo) {
        case Padrao::sequencial:
            r.matricula = static_cast<int32_t>(inicioGerado + i);
            break;
        case Padrao::comPasso:
            r.matricula = static_cast<int32_t>(inicioGerado + i * padrao.passo);
            break;
        case Padrao::aleatorio:
            do {
                r.matricula = sorteio(gerador);
            } while (!usadas.insert(r.matricula).second);
            break;
        }
        r.nome = "Aluno " + std::to_string(r.matricula);
        r.n1 = static_cast<float>(nota(gerador)) / 10.0F;
        r.n2 = static_cast<float>(nota(gerador)) / 10.0F;
        r.n3 = static_cast<float>(nota(gerador)) / 10.0F;
        registros.push_back(std::move(r));
    }
    return registros;
}

} // namespace analise
