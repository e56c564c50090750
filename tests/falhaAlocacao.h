/* SPDX-License-Identifier: MIT */
// Control of the allocation wrapper that the test binaries link in place of
// malloc, calloc and free (the linker's --wrap). Only calls from code linked
// into the test binary itself, the library among it, pass through it.
#ifndef FALHA_ALOCACAO_H
#define FALHA_ALOCACAO_H

#include <cstddef>

namespace falhaAlocacao {

// Makes the n-th allocation from now fail (1 is the next one), once, and
// starts counting allocations and tracking the blocks that stay allocated.
void armar(long n);

// Stops failing and tracking; allocations succeed again.
void desarmar();

// Whether the armed failure has happened.
bool falhou();

// Blocks allocated since armar() and not yet freed.
std::size_t vivos();

} // namespace falhaAlocacao

#endif
