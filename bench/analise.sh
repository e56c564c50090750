#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long the analysis of one million records read from CSV takes with 2^21
# slots, beside the time it takes just to read the file.
#
#   bench/analise.sh [BUILD_DIR]     (default: build)
set -euo pipefail
build=${1:-build}
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
csv="$pasta/um-milhao.csv"

# One million distinct random enrollment numbers, as the tool's own
# generator makes them, written out as CSV with a header.
python3 - "$csv" <<'PY'
import random, sys
r = random.Random(2026)
chaves = r.sample(range(100000000), 1000000)
with open(sys.argv[1], "w") as f:
    f.write("matricula,nome,n1,n2,n3\n")
    for m in chaves:
        f.write(f'{m},"Aluno {m}",{r.randint(0, 100) / 10},{r.randint(0, 100) / 10},{r.randint(0, 100) / 10}\n')
PY

"$build/bench/tabelahash-bench-analise" "$csv" 2097152
