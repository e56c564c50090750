// SPDX-License-Identifier: MIT
// The cases every submission meets, and what the library answers to them.
#include "confere.h"

#include "texto.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <sstream>

namespace confere {

namespace {

// The functions the driver knows by number, 0 to 9, in this order.
constexpr Funcao funcoesChave[] = {
    Funcao::somaString,
    Funcao::chaveDivisao_Matricula,
    Funcao::chaveDivisao_Nome,
    Funcao::chaveDobra_Matricula,
    Funcao::chaveDobra_Nome,
    Funcao::chaveMultiplicacao_Matricula,
    Funcao::chaveMultiplicacao_Nome,
    Funcao::sondagemLinear,
    Funcao::sondagemQuadratica,
    Funcao::duploHashing,
};

const char* const motivoZero = "com 0 posições a biblioteca devolve -1; a fórmula literal divide "
                               "por zero";
const char* const motivoDuploUm = "duploHashing com 1 posição: a biblioteca devolve 0, a única "
                                  "posição; a fórmula literal divide por TABLE_SIZE - 1 = 0";
const char* const motivoOcupada =
    "insereHash numa casa ocupada: a biblioteca recusa (0) e não muda nada; a fórmula literal "
    "sobrescreve o registro, perde o primeiro e conta um registro que nenhuma posição guarda";
const char* const motivoSemPosicoes = "criaHash com menos de 1 posição: a biblioteca devolve nulo; "
                                      "a fórmula literal cria uma tabela sem posições";

bool ehNome(Funcao f) {
    return f == Funcao::somaString || f == Funcao::chaveDivisao_Nome ||
           f == Funcao::chaveDobra_Nome || f == Funcao::chaveMultiplicacao_Nome;
}

// Whether the literal formula divides by this slot count.
bool divide(Funcao f) {
    return f == Funcao::chaveDivisao_Matricula || f == Funcao::chaveDivisao_Nome ||
           f == Funcao::sondagemLinear || f == Funcao::sondagemQuadratica ||
           f == Funcao::duploHashing;
}

// The keys every function of a key meets: the demonstration's, the edges,
// the keys around the multiplication's loss of fraction bits (6786527 and
// 13573053) and keys whose products round exactly onto a whole number.
// The first difference a report shows is the first in this order: the
// documented values first.
constexpr int32_t chavesFixas[] = {
    12352,     7894,      3451,          5293,   0,     1,       -1,      2,       7,
    INT32_MIN, INT32_MAX, INT32_MIN + 1, -12352, 12351, 1000000, 6786526, 6786527, 13573052,
    13573053,  16777216,  16777217,      304891, 99997, -99997,  1023,    1024,    1025,
};
// Slot counts: 1, 2, primes, powers of two, large ones, and the two whose
// multiplication keys show the final product formed exactly (10000001 and
// 1739556971).
constexpr int32_t tamanhosFixos[] = {
    1024, 1000, 1, 2, 3, 7, 8, 13, 1021, 1023, 65536, 100003, 10000001, 1739556971, INT32_MAX,
};
// Names: the documented ones, accents (UTF-8, bytes above 0x7F count as
// negative), empty, 29 bytes, a byte 0xE9 alone.
constexpr const char* nomesFixos[] = {
    "abc",
    "",
    "a",
    "hash",
    "abcdefghij",
    "\xE9",
    "Pildo",
    "Sermavo",
    "Quelta",
    "Ezu",
    "José",
    "Conceição Araújo",
    "ÁÉÍÓÚ ãõ çÇ",
    "abcdefghijklmnopqrstuvwxyzABC",
    "\xFF\x80\x7F\x01",
    // Names whose sum wraps round to a small negative number: the product
    // of the multiplication method keeps a fraction only below 2^23 in
    // magnitude, so these are where rounding down and truncation part.
    "Ana Oliveira Nascimento",
    "Bruno Freitas Souza",
    "Bruno Melo Gomes",
    "Ana Oliveira Rodrigues",
};

// The tables of a case as the report names them: ha, hb, hc.
std::string nomeDaTabela(int k) {
    return std::string("h") + static_cast<char>('a' + k);
}

std::string hex(const std::string& bytes) {
    if (bytes.empty()) {
        return "-";
    }
    static const char digitos[] = "0123456789abcdef";
    std::string s;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        s += digitos[b >> 4U];
        s += digitos[b & 15U];
    }
    return s;
}

aluno registro(int32_t matricula, const std::string& nome, float n1, float n2, float n3) {
    aluno a{};
    a.matricula = matricula;
    std::memcpy(a.nome, nome.data(), nome.size() < sizeof a.nome ? nome.size() : sizeof a.nome);
    a.n1 = n1;
    a.n2 = n2;
    a.n3 = n3;
    return a;
}

Operacao cria(int32_t tamanho) {
    Operacao op;
    op.tipo = Operacao::cria;
    op.valor = tamanho;
    return op;
}
Operacao insere(bool ea, const aluno& a) {
    Operacao op;
    op.tipo = Operacao::insere;
    op.enderAberto = ea;
    op.registro = a;
    return op;
}
// A record of key m whose name and grades tell it apart from every other.
Operacao insere(bool ea, int32_t m, int variante = 0) {
    std::string nome = "Aluno " + std::to_string(m);
    if (variante != 0) {
        nome += " #" + std::to_string(variante);
    }
    const auto f = static_cast<float>(variante);
    return insere(ea, registro(m, nome, 1.5F + f, 2.25F, 9.75F - f));
}
Operacao busca(bool ea, int32_t m) {
    Operacao op;
    op.tipo = Operacao::busca;
    op.enderAberto = ea;
    op.valor = m;
    return op;
}
Operacao libera() {
    Operacao op;
    op.tipo = Operacao::libera;
    return op;
}
// op on table k of its case.
Operacao em(int k, Operacao op) {
    op.tabela = k;
    return op;
}
Operacao retira(bool ea, int32_t m) {
    Operacao op;
    op.tipo = Operacao::remocao;
    op.enderAberto = ea;
    op.valor = m;
    return op;
}

void adicionaChaves(Casos& casos, std::mt19937_64& gerador, int n) {
    auto caso = [&casos](Funcao f, const std::string& nome, int32_t a, int32_t b, int32_t c,
                         int32_t d) {
        CasoChave k;
        k.funcao = f;
        k.nome = nome;
        k.args = {a, b, c, d};
        const int32_t tamanho = f == Funcao::duploHashing ? d : (ehNome(f) ? b : c);
        const bool sondagem = f == Funcao::sondagemLinear || f == Funcao::sondagemQuadratica ||
                              f == Funcao::duploHashing;
        const int32_t slots = sondagem ? tamanho : b;
        if (divide(f) && slots == 0) {
            k.decisao = motivoZero;
        } else if (f == Funcao::duploHashing && slots == 1) {
            k.decisao = motivoDuploUm;
        }
        casos.chaves.push_back(k);
    };
    for (const char* nome : nomesFixos) {
        caso(Funcao::somaString, nome, 0, 0, 0, 0);
        for (const Funcao f : {Funcao::chaveDivisao_Nome, Funcao::chaveDobra_Nome,
                               Funcao::chaveMultiplicacao_Nome}) {
            for (const int32_t t : {1024, 1000, 1, 2, 7, 8, 65536, 100003, INT32_MAX}) {
                caso(f, nome, 0, t, 0, 0);
            }
        }
    }
    for (const Funcao f : {Funcao::chaveDivisao_Matricula, Funcao::chaveDobra_Matricula,
                           Funcao::chaveMultiplicacao_Matricula}) {
        for (const int32_t m : chavesFixas) {
            for (const int32_t t : tamanhosFixos) {
                caso(f, "", m, t, 0, 0);
            }
        }
        // Slot counts below 0 are defined for every method.
        caso(f, "", 12352, -1024, 0, 0);
        caso(f, "", -1, -1000, 0, 0);
    }
    const int32_t posicoes[] = {64, 1020, 0, 1, 63, 1023, INT32_MAX, -1};
    const int32_t tentativas[] = {0, 1, 2, 5, 25000, 30000, 50000, INT32_MAX};
    const int32_t tamanhosSondagem[] = {1024, 1000, 1, 2, 8, 100000, INT32_MAX};
    for (const int32_t p : posicoes) {
        for (const int32_t i : tentativas) {
            for (const int32_t t : tamanhosSondagem) {
                caso(Funcao::sondagemLinear, "", p, i, t, 0);
                caso(Funcao::sondagemQuadratica, "", p, i, t, 0);
                for (const int32_t chave : {12352, 12351, 5, 99997, -1}) {
                    if (t > 1) {
                        caso(Funcao::duploHashing, "", p, chave, i, t);
                    }
                }
            }
        }
    }
    // Where the formulas divide by zero, a few calls each: a literal
    // submission stops at every one of them.
    for (const Funcao f :
         {Funcao::chaveDivisao_Nome, Funcao::chaveDobra_Nome, Funcao::chaveMultiplicacao_Nome}) {
        caso(f, "abc", 0, 0, 0, 0);
    }
    for (const Funcao f : {Funcao::chaveDivisao_Matricula, Funcao::chaveDobra_Matricula,
                           Funcao::chaveMultiplicacao_Matricula}) {
        caso(f, "", 12352, 0, 0, 0);
        caso(f, "", -1, 0, 0, 0);
    }
    caso(Funcao::sondagemLinear, "", 5, 3, 0, 0);
    caso(Funcao::sondagemQuadratica, "", 5, 3, 0, 0);
    caso(Funcao::duploHashing, "", 5, 12352, 3, 0);
    caso(Funcao::duploHashing, "", 0, 12352, 3, 1);
    caso(Funcao::duploHashing, "", 0, 99997, 50000, 100000);
    caso(Funcao::duploHashing, "", 0, 5, 3, 8);

    // Random cases: keys over the whole range, half of them small;
    // positive slot counts, half of them small.
    std::uniform_int_distribution<int32_t> qualquer(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> pequeno(0, 20000);
    std::uniform_int_distribution<int32_t> tamanhoPequeno(1, 4096);
    std::uniform_int_distribution<int32_t> tamanhoGrande(1, INT32_MAX);
    std::uniform_int_distribution<int> moeda(0, 1);
    std::uniform_int_distribution<int> comprimento(0, 29);
    std::uniform_int_distribution<int> byte(1, 255);
    auto chave = [&] { return moeda(gerador) != 0 ? pequeno(gerador) : qualquer(gerador); };
    auto tamanho = [&] {
        return moeda(gerador) != 0 ? tamanhoPequeno(gerador) : tamanhoGrande(gerador);
    };
    auto nome = [&] {
        std::string s(static_cast<size_t>(comprimento(gerador)), ' ');
        for (char& ch : s) {
            ch = static_cast<char>(byte(gerador));
        }
        return s;
    };
    for (int k = 0; k < n; k++) {
        for (const Funcao f : funcoesChave) {
            if (ehNome(f)) {
                caso(f, nome(), 0, tamanho(), 0, 0);
            } else if (f == Funcao::duploHashing) {
                caso(f, "", chave(), chave(), chave(), tamanho());
            } else if (f == Funcao::sondagemLinear || f == Funcao::sondagemQuadratica) {
                caso(f, "", chave(), chave(), tamanho(), 0);
            } else {
                caso(f, "", chave(), tamanho(), 0, 0);
            }
        }
    }
}

void adicionaTabelas(Casos& casos, std::mt19937_64& gerador, int n) {
    auto tabela = [&casos](const std::string& descricao, std::vector<Operacao> ops) {
        casos.tabelas.push_back({descricao, std::move(ops)});
    };
    // The demonstration's records, by both disciplines.
    const aluno demo[] = {
        registro(12352, "Pildo", 9.5F, 7.8F, 8.5F),
        registro(7894, "Sermavo", 7.5F, 8.7F, 6.8F),
        registro(3451, "Quelta", 9.7F, 6.7F, 8.4F),
        registro(5293, "Ezu", 5.7F, 6.1F, 7.4F),
    };
    for (const bool ea : {false, true}) {
        const std::string d = ea ? " (endereçamento aberto)" : " (casa)";
        std::vector<Operacao> ops = {cria(1024)};
        for (const aluno& a : demo) {
            ops.push_back(insere(ea, a));
        }
        for (const int32_t m : {12352, 3451, 5293, 7894, 1, 64}) {
            ops.push_back(busca(ea, m));
        }
        ops.push_back(libera());
        tabela("os registros da demonstração" + d, ops);

        tabela("tabela vazia" + d, {cria(8), busca(ea, 3), busca(ea, 0), busca(ea, -1),
                                    busca(ea, INT32_MIN), libera()});
        tabela("uma posição" + d,
               {cria(1), insere(ea, 5), insere(ea, 6), busca(ea, 5), busca(ea, 6), libera()});
        // Keys of both signs: -1 and 2147483647 share slot 7 of 8.
        tabela("chaves negativas e extremas" + d,
               {cria(8), insere(ea, -1), insere(ea, INT32_MAX), insere(ea, INT32_MIN),
                insere(ea, -8), busca(ea, INT32_MAX), busca(ea, -1), busca(ea, INT32_MIN),
                busca(ea, -8), busca(ea, 0), libera()});
        // Names and grades byte for byte: 29 bytes, accents, signed zero,
        // infinities and a NaN pattern, and bytes after the terminator.
        aluno cheio = registro(77, "abcdefghijklmnopqrstuvwxyzABC", -0.0F, 1e30F, -3.5F);
        aluno acentos = registro(78, "Conceição Araújo", 0.1F, 0.2F, 0.3F);
        aluno restos = registro(79, "Ana", 10, 10, 10);
        restos.nome[5] = 'x'; // after the NUL: copied all the same
        restos.nome[29] = 'z';
        uint32_t bits = 0x7FC01234; // a NaN with a payload
        std::memcpy(&restos.n3, &bits, sizeof bits);
        tabela("registros byte a byte" + d,
               {cria(16), insere(ea, cheio), insere(ea, acentos), insere(ea, restos), busca(ea, 77),
                busca(ea, 78), busca(ea, 79), libera()});
        tabela("tabela grande" + d,
               {cria(100003), insere(ea, 5), insere(ea, 100008), insere(ea, 100002),
                insere(ea, 200005), busca(ea, 100008), busca(ea, 200005), busca(ea, 100002),
                busca(ea, 300011), libera()});
        // The same key twice: open addressing stores both, the search finds
        // the first; the home slot refuses the second.
        tabela("chave repetida" + d, {cria(8), insere(ea, 9, 0), insere(ea, 9, 1), busca(ea, 9),
                                      insere(ea, 17), busca(ea, 17), libera()});
        tabela("handle nulo" + d, [ea] {
            Operacao i = insere(ea, 3);
            i.nulo = true;
            Operacao b = busca(ea, 3);
            b.nulo = true;
            Operacao l = libera();
            l.nulo = true;
            return std::vector<Operacao>{i, b, l};
        }());
    }
    tabela("colisões na casa", {cria(8), insere(false, 5), insere(false, 13), busca(false, 5),
                                busca(false, 13), insere(false, 6), busca(false, 6), libera()});
    tabela("casa de outra chave", {cria(8), insere(false, 3), busca(false, 11), busca(false, 3),
                                   busca(false, 19), libera()});
    tabela("tabela cheia (casa)", {cria(2), insere(false, 0), insere(false, 1), insere(false, 2),
                                   busca(false, 0), busca(false, 1), busca(false, 2), libera()});
    // Open addressing on 8 slots: a run that wraps round past slot 7, a
    // search that stops at the first empty slot, a full table.
    tabela("sondagem com volta", {cria(8), insere(true, 3), insere(true, 11), insere(true, 19),
                                  insere(true, 7), insere(true, 15), busca(true, 19),
                                  busca(true, 27), busca(true, 23), busca(true, 15), libera()});
    tabela("tabela cheia (endereçamento aberto)",
           {cria(8), insere(true, 3), insere(true, 11), insere(true, 19), insere(true, 7),
            insere(true, 15), insere(true, 1), insere(true, 2), insere(true, 4), insere(true, 5),
            busca(true, 27), busca(true, 4), busca(true, 15), libera()});
    tabela("tabela cheia de 7 posições",
           {cria(7), insere(true, 6), insere(true, 13), insere(true, 20), insere(true, 27),
            insere(true, 34), insere(true, 41), insere(true, 48), insere(true, 55), busca(true, 48),
            busca(true, 62), libera()});
    tabela("duas disciplinas na mesma tabela",
           {cria(8), insere(false, 3), insere(true, 11), insere(false, 11), insere(true, 4),
            busca(true, 11), busca(false, 11), busca(false, 4), busca(true, 4), libera()});
    // Two and three tables alive at once, each with records of its own: a
    // table shared by every handle answers for the wrong one, and the
    // liberaHash of one must leave the others as they were.
    for (const bool ea : {false, true}) {
        tabela(std::string("duas tabelas ao mesmo tempo") +
                   (ea ? " (endereçamento aberto)" : " (casa)"),
               {em(0, cria(8)), em(1, cria(8)), em(0, insere(ea, 5, 0)), em(1, insere(ea, 5, 1)),
                em(0, busca(ea, 5)), em(1, busca(ea, 5)), em(0, insere(ea, 14)),
                em(1, busca(ea, 14)), em(0, busca(ea, 14)), em(0, libera()), em(1, busca(ea, 5)),
                em(1, insere(ea, 6)), em(1, busca(ea, 6)), em(0, busca(ea, 5)), em(1, libera())});
    }
    // One slot, 8 and 16, both disciplines: 3 goes into all three; the
    // table of one slot refuses 4; the middle one is freed and made again,
    // empty, while the others keep their records.
    tabela("três tabelas de tamanhos diferentes", {em(0, cria(1)),
                                                   em(1, cria(8)),
                                                   em(2, cria(16)),
                                                   em(0, insere(false, 3, 0)),
                                                   em(1, insere(true, 3, 1)),
                                                   em(2, insere(true, 3, 2)),
                                                   em(1, insere(true, 11)),
                                                   em(2, insere(false, 19)),
                                                   em(0, insere(false, 4)),
                                                   em(1, libera()),
                                                   em(2, busca(true, 3)),
                                                   em(0, busca(false, 3)),
                                                   em(2, busca(false, 19)),
                                                   em(1, cria(4)),
                                                   em(1, busca(true, 3)),
                                                   em(1, insere(true, 3, 3)),
                                                   em(1, busca(true, 3)),
                                                   em(2, busca(true, 11)),
                                                   em(0, libera()),
                                                   em(2, busca(true, 3)),
                                                   em(2, libera()),
                                                   em(1, libera())});
    tabela("menos de uma posição", {cria(0), libera()});
    tabela("tamanho negativo", {cria(-5), libera()});

    // Random sequences: small tables and keys from a small pool, so that
    // keys collide, repeat and fill the table.
    std::uniform_int_distribution<int32_t> tamanho(1, 12);
    std::uniform_int_distribution<int> passo(0, 2);
    std::uniform_int_distribution<int32_t> chave(-3, 40);
    std::uniform_int_distribution<int> quantas(3, 24);
    for (int k = 0; k < n; k++) {
        const bool ea = k % 2 == 1;
        std::vector<Operacao> ops = {cria(tamanho(gerador))};
        const int q = quantas(gerador);
        for (int j = 0; j < q; j++) {
            if (passo(gerador) == 0) {
                ops.push_back(busca(ea, chave(gerador)));
            } else {
                ops.push_back(insere(ea, chave(gerador), j));
            }
        }
        ops.push_back(libera());
        tabela(std::string("sequência aleatória ") + std::to_string(k + 1) +
                   (ea ? " (endereçamento aberto)" : " (casa)"),
               ops);
    }
}

// Removal by both disciplines, worked out on 8 slots, where the home slot of
// a key k >= 0 is k % 8: the lesson of tombstones (a search passes them, an
// insert reuses them, nothing empties a slot), then random mixes.
void adicionaRemocoes(Casos& casos, std::mt19937_64& gerador, int n) {
    auto tabela = [&casos](const std::string& descricao, std::vector<Operacao> ops) {
        casos.remocoes.push_back({descricao, std::move(ops)});
    };
    // The home slot: a key removed once, then absent; another key of the
    // same home slot is not removed; the tombstone takes the next insert.
    tabela("remoção na casa",
           {cria(8), insere(false, 5), retira(false, 5), busca(false, 5), retira(false, 5),
            retira(false, 13), insere(false, 13), busca(false, 13), retira(false, 3),
            insere(false, 6), retira(false, 14), busca(false, 6), libera()});
    // 3, 11 and 19 in slots 3 to 5: 19 is found past the tombstone of 11,
    // and 27 is stored in it.
    tabela("remoção no meio da sondagem",
           {cria(8), insere(true, 3), insere(true, 11), insere(true, 19), retira(true, 11),
            busca(true, 19), busca(true, 11), retira(true, 11), insere(true, 27), busca(true, 27),
            busca(true, 19), busca(true, 3), retira(true, 35), libera()});
    // Two records of key 9: a removal takes the first the search finds,
    // then the second.
    tabela("remoção de chave repetida",
           {cria(8), insere(true, 9, 0), insere(true, 9, 1), insere(true, 17), retira(true, 9),
            busca(true, 9), busca(true, 17), retira(true, 9), busca(true, 9), retira(true, 9),
            busca(true, 17), libera()});
    // Every slot a tombstone: a search of an absent key makes at most 4
    // probes and fails; inserts reuse the tombstones.
    tabela("tabela cheia de lápides",
           {cria(4),         insere(true, 0), insere(true, 1), insere(true, 2), insere(true, 3),
            insere(true, 4), retira(true, 0), retira(true, 1), retira(true, 2), retira(true, 3),
            busca(true, 4),  busca(true, 0),  busca(true, 3),  insere(true, 7), insere(true, 8),
            busca(true, 7),  busca(true, 8),  busca(true, 12), insere(true, 5), insere(true, 6),
            insere(true, 9), busca(true, 9),  busca(true, 13), libera()});
    // A full table after a removal and an insert: no empty slot, the
    // search of an absent key sees the whole table.
    tabela("cheia de novo depois da remoção",
           {cria(4), insere(true, 1), insere(true, 5), insere(true, 9), insere(true, 13),
            retira(true, 5), insere(true, 17), insere(true, 21), busca(true, 21), busca(true, 17),
            busca(true, 13), busca(true, 5), libera()});
    // One table, both disciplines: 3 at home, 11 next to it; the home-slot
    // removal leaves a tombstone the open-addressing search passes.
    tabela("remoção pelas duas disciplinas na mesma tabela",
           {cria(8), insere(false, 3), insere(true, 11), retira(false, 3), busca(true, 11),
            retira(false, 11), busca(false, 11), insere(false, 19), busca(true, 19),
            busca(false, 19), retira(true, 19), busca(false, 19), retira(true, 3), insere(true, 3),
            busca(false, 3), retira(true, 11), busca(true, 11), busca(true, 3), libera()});
    for (const bool ea : {false, true}) {
        const std::string d = ea ? " (endereçamento aberto)" : " (casa)";
        Operacao nula = retira(ea, 3);
        nula.nulo = true;
        // One slot: full, then free again after the removal.
        tabela("uma posição com remoção" + d,
               {cria(1), insere(ea, 5), insere(ea, 6), retira(ea, 5), insere(ea, 6), busca(ea, 6),
                busca(ea, 5), retira(ea, 6), busca(ea, 6), libera()});
        tabela("remoção com handle nulo e em tabela vazia" + d,
               {nula, cria(8), retira(ea, 3), retira(ea, 0), retira(ea, INT32_MIN), insere(ea, 3),
                retira(ea, 3), retira(ea, 3), busca(ea, 3), libera()});
    }

    // Random mixes on small tables with a small pool of keys: one of each
    // discipline and one of both in turn.
    std::uniform_int_distribution<int32_t> tamanho(1, 12);
    std::uniform_int_distribution<int> passo(0, 3);
    std::uniform_int_distribution<int32_t> chave(-3, 30);
    std::uniform_int_distribution<int> quantas(4, 30);
    std::uniform_int_distribution<int> moeda(0, 1);
    for (int k = 0; k < n; k++) {
        const int tipo = k % 3; // 0 the home slot, 1 open addressing, 2 both
        std::vector<Operacao> ops = {cria(tamanho(gerador))};
        const int q = quantas(gerador);
        for (int j = 0; j < q; j++) {
            const bool ea = tipo == 2 ? moeda(gerador) != 0 : tipo == 1;
            const int p = passo(gerador);
            if (p == 0) {
                ops.push_back(busca(ea, chave(gerador)));
            } else if (p == 1) {
                ops.push_back(retira(ea, chave(gerador)));
            } else {
                ops.push_back(insere(ea, chave(gerador), j));
            }
        }
        const Remocoes usa = remocoesDe({"", ops});
        if (!usa[0] && !usa[1]) {
            // Every one removes: only those run where a header declares a
            // removal, and the others must not change.
            ops.push_back(retira(tipo == 1, chave(gerador)));
        }
        ops.push_back(libera());
        const char* const nomes[] = {" (casa)", " (endereçamento aberto)", " (as duas)"};
        tabela("remoções aleatórias " + std::to_string(k + 1) + nomes[tipo], ops);
    }
}

// Random sequences over two or three tables alive at once, both
// disciplines mixed, a table now and then freed and made again.
void adicionaVariasTabelas(Casos& casos, std::mt19937_64& gerador, int n) {
    std::uniform_int_distribution<int32_t> tamanho(1, 12);
    std::uniform_int_distribution<int> passo(0, 11);
    std::uniform_int_distribution<int32_t> chave(-3, 40);
    std::uniform_int_distribution<int> quantas(6, 30);
    std::uniform_int_distribution<int> moeda(0, 1);
    for (int k = 0; k < n; k++) {
        const int tabelas = 2 + k % (maxTabelas - 1);
        std::uniform_int_distribution<int> qual(0, tabelas - 1);
        const int q = quantas(gerador);
        std::vector<Operacao> ops;
        ops.reserve(2 * static_cast<size_t>(tabelas) + 2 * static_cast<size_t>(q));
        for (int t = 0; t < tabelas; t++) {
            ops.push_back(em(t, cria(tamanho(gerador))));
        }
        for (int j = 0; j < q; j++) {
            const int t = qual(gerador);
            const bool ea = moeda(gerador) != 0;
            const int p = passo(gerador);
            if (p == 0) {
                ops.push_back(em(t, libera()));
                ops.push_back(em(t, cria(tamanho(gerador))));
            } else if (p < 5) {
                ops.push_back(em(t, busca(ea, chave(gerador))));
            } else {
                ops.push_back(em(t, insere(ea, chave(gerador), j)));
            }
        }
        for (int t = 0; t < tabelas; t++) {
            ops.push_back(em(t, libera()));
        }
        casos.tabelas.push_back(
            {"várias tabelas, sequência aleatória " + std::to_string(k + 1), std::move(ops)});
    }
}

std::string mostraFloat(float f) {
    std::ostringstream s;
    s.precision(9);
    s << f;
    return s.str();
}

std::string mostraRegistro(const aluno& a) {
    // The name as far as its terminator, then any bytes after it that are
    // not zero, so that a difference there shows.
    const char* fim = static_cast<const char*>(std::memchr(a.nome, '\0', sizeof a.nome));
    const size_t n = fim == nullptr ? sizeof a.nome : static_cast<size_t>(fim - a.nome);
    std::string r =
        "{" + std::to_string(a.matricula) + ", " + analise::cita(std::string(a.nome, n));
    if (fim == nullptr) {
        r += " (sem terminador)";
    } else {
        std::string resto;
        for (size_t k = n; k < sizeof a.nome; k++) {
            if (a.nome[k] != '\0') {
                resto += " [" + std::to_string(k) +
                         "]=" + std::to_string(static_cast<unsigned char>(a.nome[k]));
            }
        }
        if (!resto.empty()) {
            r += " com bytes após o terminador:" + resto;
        }
    }
    return r + ", " + mostraFloat(a.n1) + ", " + mostraFloat(a.n2) + ", " + mostraFloat(a.n3) + "}";
}

// A grade's bit pattern: records are compared bit for bit, -0 apart from 0
// and a NaN equal to itself.
uint32_t bitsDe(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool mesmoRegistro(const aluno& a, const aluno& b) {
    return a.matricula == b.matricula && std::memcmp(a.nome, b.nome, sizeof a.nome) == 0 &&
           bitsDe(a.n1) == bitsDe(b.n1) && bitsDe(a.n2) == bitsDe(b.n2) &&
           bitsDe(a.n3) == bitsDe(b.n3);
}

aluno sentinela() {
    aluno a;
    // Bytes, not values: the driver fills the record the same way.
    // cppcheck-suppress memsetClassFloat
    std::memset(&a, 0xA5, sizeof a); // the driver's PILOTO_SENTINELA
    return a;
}

} // namespace

const char* nomeDe(Funcao f) {
    static const char* const nomes[numeroDeFuncoes] = {
        "criaHash",
        "liberaHash",
        "insereHash",
        "buscaHash",
        "insereHash_EnderAberto",
        "buscaHash_EnderAberto",
        "somaString",
        "chaveDivisao_Matricula",
        "chaveDivisao_Nome",
        "chaveDobra_Matricula",
        "chaveDobra_Nome",
        "chaveMultiplicacao_Matricula",
        "chaveMultiplicacao_Nome",
        "sondagemLinear",
        "sondagemQuadratica",
        "duploHashing",
        "removeHash",
        "removeHash_EnderAberto",
    };
    return nomes[static_cast<int>(f)];
}

const std::array<Funcao, numeroDeFuncoes> ordemDoCabecalho = {
    Funcao::criaHash,
    Funcao::liberaHash,
    Funcao::insereHash,
    Funcao::buscaHash,
    Funcao::insereHash_EnderAberto,
    Funcao::buscaHash_EnderAberto,
    Funcao::removeHash,
    Funcao::removeHash_EnderAberto,
    Funcao::somaString,
    Funcao::chaveDivisao_Matricula,
    Funcao::chaveDivisao_Nome,
    Funcao::chaveDobra_Matricula,
    Funcao::chaveDobra_Nome,
    Funcao::chaveMultiplicacao_Matricula,
    Funcao::chaveMultiplicacao_Nome,
    Funcao::sondagemLinear,
    Funcao::sondagemQuadratica,
    Funcao::duploHashing,
};

bool oculta(Funcao f, const Remocoes& declaradas) {
    return (f == Funcao::removeHash && !declaradas[0]) ||
           (f == Funcao::removeHash_EnderAberto && !declaradas[1]);
}

Remocoes remocoesDe(const CasoTabela& c) {
    Remocoes r{};
    for (const Operacao& op : c.ops) {
        if (op.tipo == Operacao::remocao) {
            r[op.enderAberto ? 1 : 0] = true;
        }
    }
    return r;
}

int numeroNoPiloto(Funcao f) {
    for (int k = 0; k < 10; k++) {
        if (funcoesChave[k] == f) {
            return k;
        }
    }
    return -1;
}

std::string linhaDoPiloto(const CasoChave& c, const std::string& id) {
    std::string s = "k " + id + " " + std::to_string(numeroNoPiloto(c.funcao)) + " ";
    if (ehNome(c.funcao)) {
        s += hex(c.nome);
    } else {
        s += std::to_string(c.args[0]);
    }
    for (int k = 1; k < 4; k++) {
        s += " " + std::to_string(c.args[static_cast<size_t>(k)]);
    }
    return s + "\n";
}

std::string linhaDoPiloto(const Operacao& op, const std::string& id, size_t j) {
    std::string s = "p " + id + " " + std::to_string(j) + " ";
    const std::string disc = op.enderAberto ? "e" : "h";
    const std::string alvo = op.nulo ? "0" : "t" + std::to_string(op.tabela);
    auto bits = [](float f) {
        std::ostringstream o;
        o << "0x" << std::hex << bitsDe(f);
        return o.str();
    };
    switch (op.tipo) {
    case Operacao::cria:
        return s + "c " + alvo + " " + std::to_string(op.valor) + "\n";
    case Operacao::libera:
        return s + "l " + alvo + "\n";
    case Operacao::insere:
        return s + "i " + disc + " " + alvo + " " + std::to_string(op.registro.matricula) + " " +
               hex(std::string(op.registro.nome, sizeof op.registro.nome)) + " " +
               bits(op.registro.n1) + " " + bits(op.registro.n2) + " " + bits(op.registro.n3) +
               "\n";
    case Operacao::busca:
        return s + "b " + disc + " " + alvo + " " + std::to_string(op.valor) + "\n";
    case Operacao::remocao:
        return s + "r " + disc + " " + alvo + " " + std::to_string(op.valor) + "\n";
    }
    return s;
}

Casos geraCasos(int n, uint64_t semente) {
    Casos casos;
    std::mt19937_64 gerador(semente);
    adicionaChaves(casos, gerador, n);
    // A table sequence for every ten random key cases, at least two, one
    // of each discipline.
    adicionaTabelas(casos, gerador, n / 10 > 2 ? n / 10 : 2);
    // Drawn after the others, so that those stay the same for a seed.
    adicionaRemocoes(casos, gerador, n / 10 > 3 ? n / 10 : 3);
    adicionaVariasTabelas(casos, gerador, n / 10 > 2 ? n / 10 : 2);
    return casos;
}

namespace {

// Percent-encoding of everything but the characters a URL leaves as they
// are, as the page's URLSearchParams reads it back.
std::string codificaUrl(const std::string& s) {
    static const char digitos[] = "0123456789ABCDEF";
    std::string r;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (std::isalnum(b) != 0 || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            r += ch;
        } else {
            r += '%';
            r += digitos[b >> 4U];
            r += digitos[b & 15U];
        }
    }
    return r;
}

// A name as a JSON string: the record's bytes up to its terminator.
std::string jsonDoNome(const aluno& a) {
    const char* fim = static_cast<const char*>(std::memchr(a.nome, '\0', sizeof a.nome));
    const std::string nome(a.nome,
                           fim == nullptr ? sizeof a.nome : static_cast<size_t>(fim - a.nome));
    return nlohmann::json(analise::sanitizaUtf8(nome)).dump();
}

} // namespace

std::string estadoDoLaboratorio(const CasoTabela& c, size_t indice) {
    if (c.ops.empty() || c.ops[0].tipo != Operacao::cria || c.ops[0].valor < 1 ||
        indice >= c.ops.size()) {
        return "";
    }
    std::optional<bool> disciplina;
    std::string ins;
    for (size_t j = 0; j <= indice; j++) {
        const Operacao& op = c.ops[j];
        if (op.tabela != 0 || (j > 0 && op.tipo == Operacao::cria) ||
            (op.tipo == Operacao::libera && !op.nulo && j < indice)) {
            return ""; // another table, or this one made again or freed
        }
        if (op.tipo == Operacao::insere || op.tipo == Operacao::busca ||
            op.tipo == Operacao::remocao) {
            if (disciplina && *disciplina != op.enderAberto) {
                return "";
            }
            disciplina = op.enderAberto;
        }
        if (j == indice || op.nulo) {
            continue;
        }
        if (op.tipo == Operacao::insere) {
            ins += (ins.empty() ? "" : ",") + std::string("[\"") +
                   std::to_string(op.registro.matricula) + "\"," + jsonDoNome(op.registro) + "]";
        } else if (op.tipo == Operacao::remocao) {
            ins += (ins.empty() ? "" : ",") + std::string("[\"remover\",\"") +
                   std::to_string(op.valor) + "\",\"\"]";
        }
    }
    std::string s = "m=" + std::to_string(c.ops[0].valor) +
                    "&chave=matricula&metodo=divisao&sondagem=linear&disciplina=" +
                    (disciplina.value_or(true) ? "aberto" : "casa");
    if (!ins.empty()) {
        s += "&ins=" + codificaUrl("[" + ins + "]");
    }
    return s;
}

bool Resposta::operator==(const Resposta& o) const {
    return valor == o.valor && vazou == o.vazou && mesmoRegistro(registro, o.registro);
}

Funcao funcaoDe(const Operacao& op) {
    switch (op.tipo) {
    case Operacao::cria:
        return Funcao::criaHash;
    case Operacao::libera:
        return Funcao::liberaHash;
    case Operacao::insere:
        return op.enderAberto ? Funcao::insereHash_EnderAberto : Funcao::insereHash;
    case Operacao::busca:
        return op.enderAberto ? Funcao::buscaHash_EnderAberto : Funcao::buscaHash;
    case Operacao::remocao:
        return op.enderAberto ? Funcao::removeHash_EnderAberto : Funcao::removeHash;
    }
    return Funcao::criaHash;
}

std::string descreve(const CasoChave& c) {
    std::string s = std::string(nomeDe(c.funcao)) + "(";
    if (ehNome(c.funcao)) {
        s += analise::cita(c.nome);
        if (c.funcao != Funcao::somaString) {
            s += ", " + std::to_string(c.args[1]);
        }
    } else {
        const int n =
            c.funcao == Funcao::duploHashing
                ? 4
                : (c.funcao == Funcao::sondagemLinear || c.funcao == Funcao::sondagemQuadratica
                       ? 3
                       : 2);
        for (int k = 0; k < n; k++) {
            s += (k > 0 ? ", " : "") + std::to_string(c.args[static_cast<size_t>(k)]);
        }
    }
    return s + ")";
}

std::string descreveValor(const CasoChave& /*c*/, int64_t v) {
    return std::to_string(v);
}

std::string descreve(const Operacao& op) {
    const std::string ha = op.nulo ? "NULL" : nomeDaTabela(op.tabela);
    switch (op.tipo) {
    case Operacao::cria:
        return ha + " = criaHash(" + std::to_string(op.valor) + ")";
    case Operacao::libera:
        return "liberaHash(" + ha + ")";
    case Operacao::insere:
        return std::string(nomeDe(funcaoDe(op))) + "(" + ha + ", " + mostraRegistro(op.registro) +
               ")";
    case Operacao::busca:
        return std::string(nomeDe(funcaoDe(op))) + "(" + ha + ", " + std::to_string(op.valor) +
               ", &al)";
    case Operacao::remocao:
        return std::string(nomeDe(funcaoDe(op))) + "(" + ha + ", " + std::to_string(op.valor) + ")";
    }
    return "";
}

std::string descreve(const Operacao& op, const Resposta& r) {
    switch (op.tipo) {
    case Operacao::cria:
        return r.valor != 0 ? "uma tabela" : "NULL";
    case Operacao::libera:
        return r.vazou ? "memória vazada" : "nada vazado";
    case Operacao::insere:
    case Operacao::remocao:
        return std::to_string(r.valor);
    case Operacao::busca:
        if (mesmoRegistro(r.registro, sentinela())) {
            return std::to_string(r.valor) + ", al intocado";
        }
        return std::to_string(r.valor) + ", al = " + mostraRegistro(r.registro);
    }
    return "";
}

int64_t esperado(const CasoChave& c) {
    const int32_t a = c.args[0];
    const int32_t b = c.args[1];
    const int32_t t = c.args[2];
    const char* nome = c.nome.c_str();
    switch (c.funcao) {
    case Funcao::somaString:
        return somaString(nome);
    case Funcao::chaveDivisao_Matricula:
        return chaveDivisao_Matricula(a, b);
    case Funcao::chaveDivisao_Nome:
        return chaveDivisao_Nome(nome, b);
    case Funcao::chaveDobra_Matricula:
        return chaveDobra_Matricula(a, b);
    case Funcao::chaveDobra_Nome:
        return chaveDobra_Nome(nome, b);
    case Funcao::chaveMultiplicacao_Matricula:
        return chaveMultiplicacao_Matricula(a, b);
    case Funcao::chaveMultiplicacao_Nome:
        return chaveMultiplicacao_Nome(nome, b);
    case Funcao::sondagemLinear:
        return sondagemLinear(a, b, t);
    case Funcao::sondagemQuadratica:
        return sondagemQuadratica(a, b, t);
    case Funcao::duploHashing:
        return duploHashing(a, b, t, c.args[3]);
    default:
        return 0;
    }
}

std::vector<Resposta> esperado(const CasoTabela& c) {
    std::vector<Resposta> rs;
    std::array<Hash*, maxTabelas> tabelas{};
    for (const Operacao& op : c.ops) {
        Resposta r;
        Hash*& ha = tabelas[static_cast<size_t>(op.tabela)];
        Hash* alvo = op.nulo ? nullptr : ha;
        switch (op.tipo) {
        case Operacao::cria:
            liberaHash(ha);
            ha = criaHash(op.valor);
            r.valor = ha != nullptr ? 1 : 0;
            break;
        case Operacao::libera:
            liberaHash(alvo);
            if (!op.nulo) {
                ha = nullptr;
            }
            break;
        case Operacao::insere:
            r.valor = op.enderAberto ? insereHash_EnderAberto(alvo, op.registro)
                                     : insereHash(alvo, op.registro);
            break;
        case Operacao::busca:
            r.registro = sentinela();
            r.valor = op.enderAberto ? buscaHash_EnderAberto(alvo, op.valor, &r.registro)
                                     : buscaHash(alvo, op.valor, &r.registro);
            break;
        case Operacao::remocao:
            r.valor = op.enderAberto ? removeHash_EnderAberto(alvo, op.valor)
                                     : removeHash(alvo, op.valor);
            break;
        }
        rs.push_back(r);
    }
    for (Hash* ha : tabelas) {
        liberaHash(ha);
    }
    return rs;
}

Literal literal(const CasoTabela& c) {
    // The table as the formulas describe it: a slot array, qtd, and an
    // insert that stores into its home slot whatever is there.
    struct Tabela {
        bool existe = false;
        int32_t tamanho = 0;
        int32_t qtd = 0;
        std::vector<std::optional<aluno>> itens;
    };
    std::array<Tabela, maxTabelas> tabelas{};
    bool sobrescreveu = false;
    Literal l;
    const std::vector<Resposta> biblioteca = esperado(c);
    for (size_t j = 0; j < c.ops.size(); j++) {
        const Operacao& op = c.ops[j];
        Resposta r;
        std::string motivo;
        Tabela& t = tabelas[static_cast<size_t>(op.tabela)];
        const bool existe = t.existe && !op.nulo;
        switch (op.tipo) {
        case Operacao::cria:
            // A negative count makes the slot array's allocation fail.
            t = Tabela{};
            if (op.valor >= 0) {
                t.existe = true;
                t.tamanho = op.valor;
                t.itens.assign(static_cast<size_t>(op.valor), std::nullopt);
            }
            r.valor = t.existe ? 1 : 0;
            if (op.valor == 0) {
                motivo = motivoSemPosicoes;
            }
            break;
        case Operacao::libera:
            if (!op.nulo) {
                t = Tabela{};
            }
            break;
        case Operacao::insere: {
            if (!existe || t.qtd == t.tamanho) {
                break;
            }
            const int32_t casa = chaveDivisao_Matricula(op.registro.matricula, t.tamanho);
            int32_t pos = casa;
            if (op.enderAberto) {
                pos = -1;
                for (int32_t i = 0; i < t.tamanho; i++) {
                    const int32_t p = sondagemLinear(casa, i, t.tamanho);
                    if (!t.itens[static_cast<size_t>(p)]) {
                        pos = p;
                        break;
                    }
                }
                if (pos < 0) {
                    break;
                }
            } else if (t.itens[static_cast<size_t>(pos)]) {
                sobrescreveu = true;
                motivo = motivoOcupada;
            }
            t.itens[static_cast<size_t>(pos)] = op.registro;
            t.qtd++;
            r.valor = 1;
            break;
        }
        case Operacao::busca: {
            r.registro = sentinela();
            if (!existe || (op.enderAberto && t.qtd == 0) || t.tamanho == 0) {
                break;
            }
            const int32_t casa = chaveDivisao_Matricula(op.valor, t.tamanho);
            const int32_t limite = op.enderAberto ? t.tamanho : 1;
            for (int32_t i = 0; i < limite; i++) {
                const auto& slot = t.itens[static_cast<size_t>(sondagemLinear(casa, i, t.tamanho))];
                if (!slot) {
                    break;
                }
                if (slot->matricula == op.valor) {
                    r.registro = *slot;
                    r.valor = 1;
                    break;
                }
            }
            break;
        }
        case Operacao::remocao:
            // The formulas say nothing of removal: a case that removes is
            // never excused by them (see julga).
            r = biblioteca[j];
            break;
        }
        if (motivo.empty() && !(r == biblioteca[j]) && !l.motivos.empty()) {
            // A consequence of an earlier mended call.
            for (auto it = l.motivos.rbegin(); it != l.motivos.rend(); ++it) {
                if (!it->empty()) {
                    motivo = *it;
                    break;
                }
            }
        }
        l.respostas.push_back(r);
        l.motivos.push_back(r == biblioteca[j] ? std::string() : motivo);
        l.podeVazar.push_back(op.tipo == Operacao::libera && sobrescreveu);
    }
    return l;
}

} // namespace confere
