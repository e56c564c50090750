// SPDX-License-Identifier: MIT
// The record that every benchmark stores: a key, a name made from it and
// three grades, so that a copy moves a whole record's bytes.
#pragma once

#include "TabelaHash.h"

#include <cstdint>
#include <cstdio>

inline aluno registroDe(int32_t matricula) {
    aluno al{};
    al.matricula = matricula;
    std::snprintf(al.nome, sizeof al.nome, "Aluno %d", matricula);
    al.n1 = 7.5F;
    al.n2 = 8.0F;
    al.n3 = 6.5F;
    return al;
}
