// SPDX-License-Identifier: MIT
#include "entrada.h"

#include "escritaCsv.h"
#include "texto.h"

#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace analise {

namespace {

constexpr std::size_t maiorNome = 29;
constexpr int32_t inicioGerado = 20260000;
constexpr uint32_t maiorAleatoria = 100000000; // random numbers lie in [0, 10^8)
constexpr uint32_t notasPossiveis = 101;       // grades 0.0, 0.1, ..., 10.0
constexpr std::size_t exemplosRepetidas = 3;   // repeated numbers named in the warning

// Separators between five fields: a first line with this many ';' is taken
// as written by a spreadsheet that uses ';' (and decimal commas).
constexpr int separadoresDeUmRegistro = 4;

// How much libcsv's field buffer grows at a time (see leCsv), and how many
// bytes of a line are read at a time.
constexpr std::size_t blocoDoLeitor = std::size_t{1} << 16;

// The UTF-8 byte-order mark that spreadsheets put at the start of a file.
constexpr const char* bomUtf8 = "\xEF\xBB\xBF";
constexpr std::size_t tamanhoBom = 3;

// The whole text as an int32_t, or false. The end of the conversion must be
// the end of the text: a NUL byte inside it ends the C string early.
bool inteiro32(const std::string& texto, int32_t& valor) {
    if (texto.empty()) {
        return false;
    }
    errno = 0;
    char* fim = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fim, 10);
    if (errno != 0 || fim != texto.c_str() + texto.size() ||
        v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    valor = static_cast<int32_t>(v);
    return true;
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

// Whether the float is finite, from its bits: an exponent field of all ones
// is an infinity or a NaN. Looking at the bits, rather than calling
// std::isfinite, keeps the check when the compiler is told that no
// infinity or NaN occurs (-ffast-math), which folds std::isfinite to true.
bool finito(float x) {
    static_assert(sizeof(float) == sizeof(uint32_t) && std::numeric_limits<float>::is_iec559,
                  "float is IEEE 754 single precision");
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    constexpr uint32_t expoente = 0x7F800000;
    return (bits & expoente) != expoente;
}

// What numero made of a grade's text.
enum class Nota { lida, naoNumero, grandeDemais };

// A grade: an optional sign, digits with an optional decimal point or
// comma, an optional exponent; nothing else ("inf", "nan" and hexadecimal
// are refused by the text itself, before any conversion), and a value that
// a float holds. A value below the smallest float in magnitude is finite:
// it is taken as the float it rounds to, a subnormal or 0.
Nota numero(const std::string& texto, float& valor) {
    std::string t = texto;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        i++;
    }
    std::size_t digitos = 0;
    for (; i < t.size() && digito(t[i]); i++) {
        digitos++;
    }
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        t[i] = '.'; // the program runs in the "C" locale, whose decimal point is '.'
        for (i++; i < t.size() && digito(t[i]); i++) {
            digitos++;
        }
    }
    if (digitos == 0) {
        return Nota::naoNumero;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        i++;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            i++;
        }
        if (i == t.size() || !digito(t[i])) {
            return Nota::naoNumero;
        }
        while (i < t.size() && digito(t[i])) {
            i++;
        }
    }
    if (i != t.size()) {
        return Nota::naoNumero;
    }
    // strtof sets ERANGE on underflow too, returning the rounded value; only
    // an overflow gives an infinity. The text checked above holds no NUL.
    char* fim = nullptr;
    const float v = std::strtof(t.c_str(), &fim);
    if (*fim != '\0') {
        return Nota::naoNumero;
    }
    if (!finito(v)) {
        return Nota::grandeDemais;
    }
    valor = v;
    return Nota::lida;
}

// Whether a first line without a byte-order mark looks like UTF-16: text in
// ASCII written in UTF-16 has a NUL byte in every pair of bytes, after the
// character (little-endian) or before it (big-endian). The first pairs tell.
bool pareceUtf16(const std::string& linha) {
    constexpr std::size_t paresVistos = 8;
    const std::size_t pares = std::min(linha.size() / 2, paresVistos);
    bool pequeno = pares > 0;
    bool grande = pares > 0;
    for (std::size_t k = 0; k < pares; k++) {
        const bool primeiroNulo = linha[2 * k] == '\0';
        const bool segundoNulo = linha[2 * k + 1] == '\0';
        pequeno = pequeno && !primeiroNulo && segundoNulo;
        grande = grande && primeiroNulo && !segundoNulo;
    }
    return pequeno || grande;
}

// The next line of the input into linha, without its '\n', as std::getline
// reads it, but never more than limite + 1 bytes of it, so that an input
// with no line break (/dev/zero) is not read into memory whole: a longer
// line stops there, and the caller refuses it. False at the end of the
// input or on a read error (the stream's badbit tells which). buffer is
// where the bytes pass, kept by the caller from line to line.
bool leLinha(std::istream& entrada, std::string& linha, std::size_t limite,
             std::vector<char>& buffer) {
    linha.clear();
    bool algo = false;
    while (true) {
        entrada.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto lidos = static_cast<std::size_t>(entrada.gcount());
        algo = algo || lidos > 0;
        if (entrada.bad()) {
            return false;
        }
        if (entrada.eof()) { // the last line, without its '\n'
            linha.append(buffer.data(), lidos);
            return algo;
        }
        if (entrada.fail()) { // the buffer filled before the line ended
            entrada.clear();
            linha.append(buffer.data(), lidos);
            if (linha.size() > limite) {
                return true;
            }
            continue;
        }
        linha.append(buffer.data(), lidos - 1); // the '\n' is counted, not stored
        return true;
    }
}

// Whether the first field names the enrollment number column: "matricula"
// in any case, with or without its accent, the accent written as one
// character (UTF-8 or, from older spreadsheets, Latin-1) or as i followed
// by a combining acute accent; spaces around it are ignored.
bool ehCabecalho(const std::string& campo) {
    const std::size_t inicio = campo.find_first_not_of(' ');
    if (inicio == std::string::npos) {
        return false;
    }
    const std::size_t fim = campo.find_last_not_of(' ');
    std::string t;
    for (const char c : campo.substr(inicio, fim - inicio + 1)) {
        t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* acento : {"\xC3\xAD", "\xC3\x8D", "\xED", "\xCD", "i\xCC\x81"}) {
        const std::string com = std::string("matr") + acento + "cula";
        if (t == com) {
            return true;
        }
    }
    return t == "matricula";
}

// The separator of a file whose first line is this: see leCsv.
char separadorDe(const std::string& primeira) {
    int pontoEVirgula = 0;
    bool entreAspas = false;
    for (const char c : primeira) {
        if (c == '"') {
            entreAspas = !entreAspas;
        } else if (c == ';' && !entreAspas) {
            pontoEVirgula++;
        }
    }
    return pontoEVirgula >= separadoresDeUmRegistro ? ';' : ',';
}

// libcsv's errors, said in Portuguese.
std::string erroCsv(int codigo) {
    switch (codigo) {
    case CSV_EPARSE:
        return "CSV malformado: aspas fora de lugar (um campo entre aspas termina com aspas "
               "seguidas do separador ou do fim da linha; aspas dentro dele são escritas \"\")";
    case CSV_ENOMEM:
        return "memória insuficiente para ler o arquivo";
    case CSV_ETOOBIG:
        return "um campo é grande demais";
    default:
        return "CSV malformado";
    }
}

// What the parser's callbacks gather: the fields of the current record, the
// records so far, and the first error, with the line it is on.
struct Leitura {
    std::string nome;
    char separador = ',';
    long linhaAtual = 1;     // the line being fed to the parser
    long inicioRegistro = 1; // the line the current record started on
    std::vector<std::string> campos;
    std::vector<Registro> registros;
    std::vector<long> linhas; // the line each record started on
    bool primeiro = true;
    std::string erro;

    void falha(const std::string& oQue) {
        if (erro.empty()) {
            erro = nome + ", linha " + std::to_string(inicioRegistro) + ": " + oQue;
        }
    }

    // A fault on the file's first line may mean that the file is in another
    // format altogether: say which one was expected.
    std::string esperado() const {
        if (inicioRegistro != 1) {
            return "";
        }
        const std::string s(1, separador);
        return " (o arquivo deve ter um cabeçalho opcional matrícula" + s + "nome" + s + "n1" + s +
               "n2" + s + "n3 e registros de 5 campos separados por \",\" ou \";\")";
    }

    void fimDeRegistro() {
        // A spreadsheet writes its empty rows as lines of separators alone,
        // and cells formatted beyond the last column as empty fields.
        bool vazio = true;
        for (const std::string& c : campos) {
            vazio = vazio && c.empty();
        }
        while (campos.size() > 5 && campos.back().empty()) {
            campos.pop_back();
        }
        const bool cabecalho = primeiro && !campos.empty() && ehCabecalho(campos[0]);
        if (!cabecalho && !vazio && erro.empty()) {
            converte();
        }
        primeiro = false;
        campos.clear();
        inicioRegistro = linhaAtual + 1;
    }

    void converte() {
        if (campos.size() != 5) {
            falha("esperados 5 campos (matrícula, nome, n1, n2, n3) separados por \"" +
                  std::string(1, separador) + "\", encontrados " + std::to_string(campos.size()) +
                  esperado());
            return;
        }
        Registro r;
        if (campos[0].find('\0') != std::string::npos) {
            falha("a matrícula " + cita(campos[0]) + " contém um byte nulo");
            return;
        }
        if (!inteiro32(campos[0], r.matricula)) {
            falha("a matrícula " + cita(campos[0]) +
                  " não é um número inteiro de 32 bits (de -2147483648 a 2147483647)" + esperado());
            return;
        }
        if (campos[1].size() > maiorNome) {
            falha("o nome " + cita(campos[1]) + " tem " + std::to_string(campos[1].size()) +
                  " bytes; o máximo é 29");
            return;
        }
        if (campos[1].find('\0') != std::string::npos) {
            falha("o nome " + cita(campos[1]) + " contém um byte nulo");
            return;
        }
        r.nome = campos[1];
        float* notas[] = {&r.n1, &r.n2, &r.n3};
        for (std::size_t i = 0; i < 3; i++) {
            const Nota resultado = numero(campos[2 + i], *notas[i]);
            if (resultado != Nota::lida) {
                falha("a nota n" + std::to_string(i + 1) + " " + cita(campos[2 + i]) +
                      (resultado == Nota::grandeDemais
                           ? " passa do maior número de precisão simples (cerca de 3.4e38)"
                           : " não é um número finito (escreva-a como 7.5 ou 7,5)"));
                return;
            }
        }
        if (registros.size() == maiorTurma) {
            falha("o arquivo passa de " + std::to_string(maiorTurma) +
                  " registros, o máximo que a ferramenta lê");
            return;
        }
        registros.push_back(std::move(r));
        linhas.push_back(inicioRegistro);
    }

    // One warning line about enrollment numbers that occur more than once.
    std::string repetidas() const {
        std::unordered_map<int32_t, long> primeira;
        std::size_t quantas = 0;
        std::string exemplos;
        for (std::size_t i = 0; i < registros.size(); i++) {
            const auto [onde, nova] = primeira.emplace(registros[i].matricula, linhas[i]);
            if (nova) {
                continue;
            }
            if (++quantas <= exemplosRepetidas) {
                exemplos += (quantas > 1 ? "; " : "") + std::to_string(registros[i].matricula) +
                            " nas linhas " + std::to_string(onde->second) + " e " +
                            std::to_string(linhas[i]);
            }
        }
        if (quantas == 0) {
            return "";
        }
        return nome + ": " + std::to_string(quantas) +
               (quantas == 1 ? " registro repete uma matrícula já lida ("
                             : " registros repetem uma matrícula já lida (") +
               exemplos + (quantas > exemplosRepetidas ? "; …" : "") +
               "); cada um conta como mais uma chave";
    }
};

void aoCampo(void* texto, std::size_t tamanho, void* dados) {
    auto* leitura = static_cast<Leitura*>(dados);
    leitura->campos.emplace_back(static_cast<const char*>(texto), tamanho);
}

void aoFimDeLinha(int /*terminador*/, void* dados) {
    static_cast<Leitura*>(dados)->fimDeRegistro();
}

// A grade k / 10 for k drawn in [0, 101). Divided in double and then
// rounded to float, so that the grade is the float nearest to k / 10 even
// when the compiler turns a division into a multiplication by 0.1
// (-ffast-math): in float, 77 * 0.1F gives 7.7000003, not 7.7; in double the
// error is far too small to move the rounding to float.
float nota(Gerador& gerador) {
    return static_cast<float>(static_cast<double>(gerador.abaixo(notasPossiveis)) / 10.0);
}

std::string notaEmTexto(float x) {
    char t[64]; // room for the largest float written out whole
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(t, t + sizeof t, x);
    return r.ec == std::errc() ? std::string(t, r.ptr) : std::string("0");
#else
    // A standard library without floating-point to_chars (libc++ 14, which
    // the WebAssembly build uses): what to_chars writes, built by hand. The
    // fewest significant digits (at most 9) that read back as the same
    // float, written plain or with an exponent, whichever is shorter (plain
    // on a tie).
    int digitos = 1;
    for (; digitos < 9; digitos++) {
        std::snprintf(t, sizeof t, "%.*e", digitos - 1, static_cast<double>(x));
        if (std::strtof(t, nullptr) == x) {
            break;
        }
    }
    std::snprintf(t, sizeof t, "%.*e", digitos - 1, static_cast<double>(x));
    const std::string cientifica = t; // [-]d.ddde[+-]XX
    const bool negativo = cientifica[0] == '-';
    std::string algarismos;
    std::size_t k = negativo ? 1 : 0;
    for (; k < cientifica.size() && cientifica[k] != 'e'; k++) {
        if (cientifica[k] != '.') {
            algarismos += cientifica[k];
        }
    }
    const int expoente = std::atoi(cientifica.c_str() + k + 1);
    std::string simples;
    if (expoente >= 0) {
        const auto inteiros = static_cast<std::size_t>(expoente) + 1;
        if (algarismos.size() <= inteiros) { // a whole number: written exactly
            std::snprintf(t, sizeof t, "%.0f", static_cast<double>(x));
            simples = t;
        } else {
            simples = algarismos.substr(0, inteiros) + "." + algarismos.substr(inteiros);
        }
    } else {
        simples = "0." + std::string(static_cast<std::size_t>(-expoente - 1), '0') + algarismos;
    }
    if (negativo && simples[0] != '-') {
        simples.insert(0, 1, '-');
    }
    return simples.size() <= cientifica.size() ? simples : cientifica;
#endif
}

} // namespace

uint64_t Gerador::proximo() {
    estado_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = estado_;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

uint32_t Gerador::abaixo(uint32_t limite) {
    // x * limite / 2^32 maps [0, 2^32) onto [0, limite); the products whose
    // low half falls below 2^32 mod limite are the surplus that would make
    // some results more likely than others, and are drawn again.
    uint64_t produto = (proximo() >> 32U) * limite;
    auto baixo = static_cast<uint32_t>(produto);
    if (baixo < limite) {
        const uint32_t limiar = (0U - limite) % limite; // 2^32 mod limite
        while (baixo < limiar) {
            produto = (proximo() >> 32U) * limite;
            baixo = static_cast<uint32_t>(produto);
        }
    }
    return static_cast<uint32_t>(produto >> 32U);
}

std::vector<Registro> leCsv(std::istream& entrada, const std::string& nome, char separador,
                            std::vector<std::string>* avisos) {
    csv_parser parser{};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        throw ErroEntrada("memória insuficiente para ler " + nome);
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> libera(&parser, csv_free);
    // libcsv grows its field buffer by this many bytes at a time (128 by
    // default): a long field would otherwise cost a reallocation every 128
    // bytes, quadratic in its length.
    csv_set_blk_size(&parser, blocoDoLeitor);

    Leitura leitura;
    leitura.nome = nome;
    std::string linha;
    std::vector<char> buffer(blocoDoLeitor);
    std::size_t doRegistro = 0; // bytes of the record being read, in its lines so far
    while (leLinha(entrada, linha, maiorRegistro - doRegistro, buffer)) {
        if (linha.size() >= maiorRegistro - doRegistro) { // with its '\n', past the bound
            leitura.falha("o registro passa de " + std::to_string(maiorRegistro) +
                          " bytes, o máximo que a ferramenta lê (o arquivo é um CSV de texto?)");
            throw ErroEntrada(leitura.erro);
        }
        if (leitura.linhaAtual == 1) {
            if (linha.rfind(bomUtf8, 0) == 0) {
                linha.erase(0, tamanhoBom);
            } else if (linha.rfind("\xFF\xFE", 0) == 0 || linha.rfind("\xFE\xFF", 0) == 0) {
                throw ErroEntrada(nome + ": o arquivo está em UTF-16; salve-o como CSV em UTF-8");
            } else if (pareceUtf16(linha)) {
                throw ErroEntrada(nome + ": o arquivo parece estar em UTF-16 (sem a marca de "
                                         "ordem dos bytes); salve-o como CSV em UTF-8");
            }
            leitura.separador = separador != 0 ? separador : separadorDe(linha);
            csv_set_delim(&parser, static_cast<unsigned char>(leitura.separador));
        }
        linha += '\n'; // the parser sees each line with its terminator
        if (csv_parse(&parser, linha.data(), linha.size(), aoCampo, aoFimDeLinha, &leitura) !=
            linha.size()) {
            leitura.falha(erroCsv(csv_error(&parser)));
        }
        if (!leitura.erro.empty()) {
            throw ErroEntrada(leitura.erro);
        }
        // libcsv is between records (state 0, ROW_NOT_BEGUN) unless a quoted
        // field goes on to the next line; a blank line starts no record.
        doRegistro = parser.pstate == 0 ? 0 : doRegistro + linha.size();
        leitura.linhaAtual++;
    }
    if (entrada.bad()) {
        throw ErroEntrada(nome + ": erro de leitura");
    }
    if (csv_fini(&parser, aoCampo, aoFimDeLinha, &leitura) != 0) {
        leitura.falha("CSV malformado: aspas sem fechamento");
    }
    if (!leitura.erro.empty()) {
        throw ErroEntrada(leitura.erro);
    }
    if (leitura.registros.empty()) {
        throw ErroEntrada(nome + ": o arquivo não tem nenhum registro");
    }
    if (avisos != nullptr) {
        const std::string r = leitura.repetidas();
        if (!r.empty()) {
            avisos->push_back(r);
        }
        std::size_t foraDoUtf8 = 0;
        for (const Registro& reg : leitura.registros) {
            foraDoUtf8 += utf8Valido(reg.nome) ? 0U : 1U;
        }
        if (foraDoUtf8 > 0) {
            avisos->push_back(nome + ": " + std::to_string(foraDoUtf8) +
                              (foraDoUtf8 == 1 ? " nome não está" : " nomes não estão") +
                              " em UTF-8 (o arquivo foi salvo em Latin-1 ou Windows-1252?); "
                              "as chaves usam os bytes como estão, e a saída mostra � no lugar "
                              "dos que não são UTF-8");
        }
    }
    return std::move(leitura.registros);
}

std::vector<Registro> leCsv(const std::string& caminho, char separador,
                            std::vector<std::string>* avisos) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) {
        const int erro = errno;
        throw ErroEntrada(mostraCaminho(caminho) + ": não foi possível abrir o arquivo (" +
                          descreveErro(erro) + ")");
    }
    return leCsv(arquivo, mostraCaminho(caminho), separador, avisos);
}

std::string csvDe(const std::vector<Registro>& registros) {
    std::string o = "matricula,nome,n1,n2,n3\n";
    for (const Registro& r : registros) {
        o += std::to_string(r.matricula) + ',' + campoCsv(sanitizaUtf8(r.nome));
        o += ',' + notaEmTexto(r.n1) + ',' + notaEmTexto(r.n2) + ',' + notaEmTexto(r.n3) + '\n';
    }
    return o;
}

Padrao lePadrao(const std::string& texto) {
    Padrao p;
    if (texto == "sequencial") {
        p.tipo = Padrao::sequencial;
    } else if (texto == "aleatorio" || texto == "aleatório") {
        p.tipo = Padrao::aleatorio;
    } else if (texto.rfind("passo:", 0) == 0) {
        int32_t s = 0;
        if (!inteiro32(texto.substr(6), s) || s == 0) {
            throw ErroEntrada("--padrao " + cita(texto) +
                              ": o passo deve ser um inteiro diferente de 0");
        }
        p.tipo = Padrao::comPasso;
        p.passo = s;
    } else {
        throw ErroEntrada("--padrao " + cita(texto) +
                          ": use sequencial, aleatório ou passo:S (S um inteiro)");
    }
    return p;
}

std::vector<Registro> geraRegistros(int64_t n, const Padrao& padrao, uint64_t semente) {
    if (n < 1) {
        throw ErroEntrada("--gerar: o número de registros deve ser ao menos 1");
    }
    if (padrao.tipo == Padrao::aleatorio && n > maiorAleatoria / 2) {
        throw ErroEntrada("--gerar: no padrão aleatório, no máximo 50000000 registros");
    }
    const int64_t ultimo =
        padrao.tipo == Padrao::aleatorio
            ? 0
            : inicioGerado + (n - 1) * (padrao.tipo == Padrao::comPasso ? padrao.passo : 1);
    if (ultimo > std::numeric_limits<int32_t>::max() ||
        ultimo < std::numeric_limits<int32_t>::min()) {
        throw ErroEntrada("--gerar: as matrículas passariam do limite de 32 bits");
    }
    Gerador gerador(semente);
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
                r.matricula = static_cast<int32_t>(gerador.abaixo(maiorAleatoria));
            } while (!usadas.insert(r.matricula).second);
            break;
        }
        r.nome = "Aluno " + std::to_string(r.matricula);
        r.n1 = nota(gerador);
        r.n2 = nota(gerador);
        r.n3 = nota(gerador);
        registros.push_back(std::move(r));
    }
    return registros;
}

} // namespace analise
