// SPDX-License-Identifier: MIT
#include "escritaCsv.h"

#include <csv.h>

namespace analise {

std::string campoCsv(const std::string& campo, bool sempre) {
    const bool bordas = !campo.empty() && (campo.front() == ' ' || campo.back() == ' ');
    if (!sempre && !bordas && campo.find_first_of(",;\"\r\n") == std::string::npos) {
        return campo;
    }
    // csv_write quotes the whole field and doubles its quotes: at most two
    // bytes a byte, and the two quotes around them.
    std::string saida(2 * campo.size() + 2, '\0');
    saida.resize(csv_write(saida.data(), saida.size(), campo.data(), campo.size()));
    return saida;
}

} // namespace analise
