/* SPDX-License-Identifier: MIT */
// Numbers as text with a fixed number of decimals, the same whatever the
// locale or platform, for the text output and the pictures.
#ifndef ANALISE_DECIMAL_H
#define ANALISE_DECIMAL_H

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace analise {

inline std::string decimal(double x, int casas) {
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o << std::fixed << std::setprecision(casas) << x;
    return o.str();
}

} // namespace analise

#endif
