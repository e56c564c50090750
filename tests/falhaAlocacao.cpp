// SPDX-License-Identifier: MIT
// The allocation wrapper. The linker routes malloc, calloc and free of the
// test binary's own objects to the __wrap_ functions below; __real_ names
// the C library's functions (or a sanitizer's, which interposes them).
#include "falhaAlocacao.h"

#include <array>
#include <cstddef>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): names fixed by --wrap
extern "C" {
void* __real_malloc(std::size_t tamanho);
void* __real_calloc(std::size_t n, std::size_t tamanho);
void __real_free(void* p);
void* __wrap_malloc(std::size_t tamanho);
void* __wrap_calloc(std::size_t n, std::size_t tamanho);
void __wrap_free(void* p);
}

namespace {

bool armado = false;
bool jaFalhou = false;
long alvo = 0;
long contagem = 0;

// The blocks handed out while armed; a test allocates far fewer than this,
// and one that allocates more stops being tracked rather than overflowing.
std::array<void*, 4096> blocos{};
std::size_t nBlocos = 0;

// Counts the attempt and says whether it is the one that must fail.
bool deveFalhar() {
    if (!armado) {
        return false;
    }
    contagem++;
    if (!jaFalhou && contagem == alvo) {
        jaFalhou = true;
        return true;
    }
    return false;
}

void rastreia(void* p) {
    if (armado && p != nullptr && nBlocos < blocos.size()) {
        blocos[nBlocos++] = p;
    }
}

void esquece(void* p) {
    for (std::size_t i = 0; i < nBlocos; i++) {
        if (blocos[i] == p) {
            blocos[i] = blocos[--nBlocos];
            return;
        }
    }
}

} // namespace

extern "C" void* __wrap_malloc(std::size_t tamanho) {
    if (deveFalhar()) {
        return nullptr;
    }
    void* p = __real_malloc(tamanho);
    rastreia(p);
    return p;
}

extern "C" void* __wrap_calloc(std::size_t n, std::size_t tamanho) {
    if (deveFalhar()) {
        return nullptr;
    }
    void* p = __real_calloc(n, tamanho);
    rastreia(p);
    return p;
}

extern "C" void __wrap_free(void* p) {
    if (p != nullptr) {
        esquece(p);
    }
    __real_free(p);
}

namespace falhaAlocacao {

void armar(long n) {
    armado = true;
    jaFalhou = false;
    alvo = n;
    contagem = 0;
    nBlocos = 0;
}

void desarmar() {
    armado = false;
    nBlocos = 0;
}

bool falhou() {
    return jaFalhou;
}

std::size_t vivos() {
    return nBlocos;
}

} // namespace falhaAlocacao
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
