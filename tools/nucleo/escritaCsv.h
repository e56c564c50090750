/* SPDX-License-Identifier: MIT */
// Writing CSV: one field at a time, quoted as RFC 4180 quotes, by libcsv,
// for every CSV the tools write (rosters, traces, the checker's reports).
#ifndef ANALISE_ESCRITACSV_H
#define ANALISE_ESCRITACSV_H

#include <string>

namespace analise {

// The field as it is, or between double quotes with each quote doubled when
// it holds a separator (',' or ';', either of which a reader may take), a
// quote, a line break or spaces at its edges (which spreadsheets drop), or
// always, when sempre. The bytes are kept as they are.
std::string campoCsv(const std::string& campo, bool sempre = false);

} // namespace analise

#endif
