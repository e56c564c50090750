// SPDX-License-Identifier: MIT
// Fuzz target: sequences of table operations of both disciplines, removals
// among them, each result compared with a plain model of the documented
// behaviour, tombstones, their clearing and the rebuild included.
//
// Input: one byte for the slot count: below 192 it gives 1 to 64 slots, so
// that collisions, wrap-around and full tables are common; from 192 on two
// more bytes give 65 to 4096 slots, most of them not powers of two. Then
// operations of three bytes each: which operation, which key of a small
// pool, and a seed for the record's other fields. One operation fills the
// table by open addressing up to 0 to 3 free slots with keys drawn from the
// seed, so that large tables get near full too; another removes up to 1021
// of the keys that the same seed draws, by both disciplines in turn, so that
// large tables get tombstones. Every found record is
// compared whole, all 30 name bytes included, and a failed search must leave
// the caller's record untouched.
#include "TabelaHash.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Keys with shared home slots in small tables, negative keys, and the
// extremes, whose sign-bit mask differs from an absolute value.
const int32_t chaves[] = {0,          1,
                          2,          3,
                          7,          8,
                          15,         16,
                          63,         64,
                          65,         127,
                          -1,         -2,
                          -64,        -65,
                          INT32_MIN,  INT32_MIN + 1,
                          INT32_MAX,  INT32_MAX - 1,
                          12352,      13376,
                          1000000007, -1000000007};

// The model: a plain array of slots, each empty, a tombstone or a record,
// walked as documented.
enum class Estado { vazio, lapide, registro };
struct Slot {
    Estado estado = Estado::vazio;
    aluno al{};
    bool tem(int32_t m) const { return estado == Estado::registro && al.matricula == m; }
};

struct Modelo {
    std::vector<Slot> slots;
    int32_t qtd = 0;
    int32_t lapides = 0;
    // The table's own count, which only removals change: the tombstones
    // are counted when it passes half the free slots, and the table is
    // rebuilt when they pass 3/8 of them.
    int32_t cota = 0;

    explicit Modelo(int32_t tamanho) : slots(static_cast<std::size_t>(tamanho)) {}

    int32_t tamanho() const { return static_cast<int32_t>(slots.size()); }

    // The home slot: the key with its sign bit cleared, modulo the slot count.
    std::size_t casa(int32_t m) const {
        const int64_t semSinal = static_cast<int64_t>(m) & 0x7FFFFFFF;
        return static_cast<std::size_t>(semSinal % tamanho());
    }

    void guarda(Slot& s, const aluno& al) {
        lapides -= static_cast<int32_t>(s.estado == Estado::lapide);
        s.estado = Estado::registro;
        s.al = al;
        qtd++;
    }

    // A removal leaves a tombstone, or, when the next slot is empty, an
    // empty slot, and so do the tombstones right before it.
    void apaga(std::size_t i) {
        const std::size_t n = slots.size();
        qtd--;
        if (slots[(i + 1) % n].estado == Estado::vazio) {
            slots[i].estado = Estado::vazio;
            for (std::size_t j = (i + n - 1) % n; slots[j].estado == Estado::lapide;
                 j = (j + n - 1) % n) {
                slots[j].estado = Estado::vazio;
                lapides--;
                cota--;
            }
            return;
        }
        slots[i].estado = Estado::lapide;
        lapides++;
        cota++;
        if (2 * cota > tamanho() - qtd) {
            cota = lapides;
            if (8 * lapides > 3 * (tamanho() - qtd)) {
                reconstroi();
            }
        }
    }

    // The rebuild: with no empty slot, the first tombstone is emptied by
    // shifting back every later record whose home does not lie after the
    // hole (cyclically, in (hole, record]), until a round from the hole
    // moves none. Then, from the slot after the first empty one, every
    // tombstone is emptied and every record taken out and stored again at
    // the first empty slot from its home.
    void reconstroi() {
        const std::size_t n = slots.size();
        assert(n > 0); // criaHash refuses a table without slots
        std::size_t vazio = 0;
        while (vazio < n && slots[vazio].estado != Estado::vazio) {
            vazio++;
        }
        if (vazio == n) {
            std::size_t buraco = 0;
            while (slots[buraco].estado != Estado::lapide) {
                buraco++;
            }
            for (std::size_t j = (buraco + 1) % n; j != buraco; j = (j + 1) % n) {
                if (slots[j].estado != Estado::registro) {
                    continue;
                }
                const std::size_t k = casa(slots[j].al.matricula);
                const bool depois = buraco <= j ? (buraco < k && k <= j) : (buraco < k || k <= j);
                if (!depois) {
                    slots[buraco] = slots[j];
                    buraco = j;
                }
            }
            slots[buraco].estado = Estado::vazio;
            vazio = buraco;
        }
        for (std::size_t d = 1; d < n; d++) {
            Slot& s = slots[(vazio + d) % n];
            if (s.estado != Estado::registro) {
                s.estado = Estado::vazio;
                continue;
            }
            const aluno al = s.al;
            s.estado = Estado::vazio;
            std::size_t j = casa(al.matricula);
            while (slots[j].estado != Estado::vazio) {
                j = (j + 1) % n;
            }
            slots[j].estado = Estado::registro;
            slots[j].al = al;
        }
        lapides = 0;
        cota = 0;
    }

    int32_t insere(const aluno& al) {
        Slot& s = slots[casa(al.matricula)];
        if (qtd == tamanho() || s.estado == Estado::registro) {
            return 0;
        }
        guarda(s, al);
        return 1;
    }

    std::optional<aluno> busca(int32_t m) const {
        const Slot& s = slots[casa(m)];
        if (s.tem(m)) {
            return s.al;
        }
        return std::nullopt;
    }

    int32_t remove(int32_t m) {
        if (!slots[casa(m)].tem(m)) {
            return 0;
        }
        apaga(casa(m));
        return 1;
    }

    // The first empty slot or tombstone along the sequence.
    int32_t insereAberto(const aluno& al) {
        if (qtd == tamanho()) {
            return 0;
        }
        for (std::size_t i = 0; i < slots.size(); i++) {
            Slot& s = slots[(casa(al.matricula) + i) % slots.size()];
            if (s.estado != Estado::registro) {
                guarda(s, al);
                return 1;
            }
        }
        return 0;
    }

    // The slot of the first record of m along the sequence, passing
    // tombstones, up to the first empty slot; null when there is none.
    Slot* achaAberto(int32_t m) {
        if (qtd == 0) {
            return nullptr;
        }
        for (std::size_t i = 0; i < slots.size(); i++) {
            Slot& s = slots[(casa(m) + i) % slots.size()];
            if (s.estado == Estado::vazio) {
                return nullptr;
            }
            if (s.tem(m)) {
                return &s;
            }
        }
        return nullptr;
    }

    std::optional<aluno> buscaAberto(int32_t m) {
        const Slot* s = achaAberto(m);
        return s != nullptr ? std::optional<aluno>(s->al) : std::nullopt;
    }

    int32_t removeAberto(int32_t m) {
        Slot* s = achaAberto(m);
        if (s == nullptr) {
            return 0;
        }
        apaga(static_cast<std::size_t>(s - slots.data()));
        return 1;
    }
};

aluno fazRegistro(int32_t matricula, uint8_t semente) {
    aluno al{};
    al.matricula = matricula;
    for (std::size_t i = 0; i < sizeof al.nome; i++) {
        al.nome[i] = static_cast<char>(static_cast<std::size_t>(semente) * 31 +
                                       i * 7); // any bytes, NUL or not
    }
    al.n1 = static_cast<float>(semente);
    al.n2 = -static_cast<float>(semente) / 3.0F;
    al.n3 = static_cast<float>(matricula);
    return al;
}

// The bit pattern of a grade, so that -0.0 and 0.0 count as different.
uint32_t bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Every byte of a record, padding included: a failed search writes none.
std::array<unsigned char, sizeof(aluno)> bytes(const aluno& al) {
    std::array<unsigned char, sizeof(aluno)> b{};
    std::memcpy(b.data(), &al, sizeof al);
    return b;
}

bool iguais(const aluno& a, const aluno& b) {
    return a.matricula == b.matricula && std::memcmp(a.nome, b.nome, sizeof a.nome) == 0 &&
           bits(a.n1) == bits(b.n1) && bits(a.n2) == bits(b.n2) && bits(a.n3) == bits(b.n3);
}

[[noreturn]] void diverge(const char* operacao, int32_t tamanho, int32_t matricula,
                          std::size_t passo, const char* oQue) {
    (void)std::fprintf(stderr, "mismatch: %s(matricula %d) at step %zu in a %d-slot table: %s\n",
                       operacao, matricula, passo, tamanho, oQue);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t n) {
    FuzzedDataProvider entrada(dados, n);
    const auto classe = entrada.ConsumeIntegral<uint8_t>();
    const int32_t tamanho =
        classe < 192 ? 1 + classe % 64 : 65 + entrada.ConsumeIntegral<uint16_t>() % 4032;
    Hash* ha = criaHash(tamanho);
    if (ha == nullptr) {
        std::abort();
    }
    Modelo modelo(tamanho);
    // One removal by the open-addressing discipline or the home-slot one,
    // in the table and in the model, which must give the same result.
    const auto confereRemocao = [&](bool aberto, int32_t chave, std::size_t passo,
                                    const char* oQue) {
        const int32_t obtido = aberto ? removeHash_EnderAberto(ha, chave) : removeHash(ha, chave);
        if (obtido != (aberto ? modelo.removeAberto(chave) : modelo.remove(chave))) {
            diverge(aberto ? "removeHash_EnderAberto" : "removeHash", tamanho, chave, passo, oQue);
        }
    };

    for (std::size_t passo = 0; entrada.remaining_bytes() >= 3; passo++) {
        // Below 5, the operations that the seeds in fuzz/corpus/tabela use.
        const auto operacao = entrada.ConsumeIntegral<uint8_t>() % 8;
        const int32_t m = chaves[entrada.ConsumeIntegral<uint8_t>() % std::size(chaves)];
        const auto semente = entrada.ConsumeIntegral<uint8_t>();
        const aluno al = fazRegistro(m, semente);

        if (operacao == 4) {
            // Fill up to 0 to 3 free slots; the keys come from a linear
            // congruential sequence, so they repeat and collide.
            const int32_t livres = semente % 4;
            uint32_t x = static_cast<uint32_t>(m) ^ semente;
            while (modelo.qtd < tamanho - livres) {
                x = x * 1664525U + 1013904223U;
                const aluno novo = fazRegistro(static_cast<int32_t>(x >> 1U), semente);
                if (insereHash_EnderAberto(ha, novo) != modelo.insereAberto(novo)) {
                    diverge("insereHash_EnderAberto", tamanho, novo.matricula, passo,
                            "result differs from the model while filling");
                }
            }
            continue;
        }

        if (operacao == 7) {
            // Remove up to 1021 keys of the sequence that the fill above
            // draws from the same key and seed, in turn by each discipline.
            const int32_t quantas = 1 + semente * 4;
            uint32_t x = static_cast<uint32_t>(m) ^ semente;
            for (int32_t k = 0; k < quantas && modelo.qtd > 0; k++) {
                x = x * 1664525U + 1013904223U;
                const auto chave = static_cast<int32_t>(x >> 1U);
                confereRemocao(k % 2 == 1, chave, passo,
                               "result differs from the model while removing");
            }
            continue;
        }

        if (operacao == 5 || operacao == 6) {
            confereRemocao(operacao == 6, m, passo, "result differs from the model");
            continue;
        }

        if (operacao == 0 || operacao == 1) {
            const int32_t obtido =
                operacao == 0 ? insereHash(ha, al) : insereHash_EnderAberto(ha, al);
            const int32_t esperado = operacao == 0 ? modelo.insere(al) : modelo.insereAberto(al);
            if (obtido != esperado) {
                diverge(operacao == 0 ? "insereHash" : "insereHash_EnderAberto", tamanho, m, passo,
                        "result differs from the model");
            }
            continue;
        }

        const char* nome = operacao == 2 ? "buscaHash" : "buscaHash_EnderAberto";
        aluno sentinela;
        // cppcheck-suppress memsetClassFloat ; the bytes are compared, never read as floats
        std::memset(&sentinela, 0xA5, sizeof sentinela);
        aluno copia = sentinela;
        const int32_t obtido =
            operacao == 2 ? buscaHash(ha, m, &copia) : buscaHash_EnderAberto(ha, m, &copia);
        const std::optional<aluno> esperado =
            operacao == 2 ? modelo.busca(m) : modelo.buscaAberto(m);
        if (obtido != (esperado ? 1 : 0)) {
            diverge(nome, tamanho, m, passo, "result differs from the model");
        }
        if (esperado && !iguais(copia, *esperado)) {
            diverge(nome, tamanho, m, passo, "the record found differs from the one stored");
        }
        if (!esperado && bytes(copia) != bytes(sentinela)) {
            diverge(nome, tamanho, m, passo, "a failed search wrote to the caller's record");
        }
    }

    liberaHash(ha);
    return 0;
}
