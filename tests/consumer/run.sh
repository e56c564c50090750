#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the library into a temporary prefix, static and then shared, and
# builds and runs both consumers against each install: the C++ one through
# find_package, the C one through pkg-config; then builds the library as a
# subproject of another project.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
passaram=0

for tipo in static shared; do
    shared=OFF
    [ "$tipo" = shared ] && shared=ON
    prefixo="$trabalho/prefixo-$tipo"
    echo "-- $tipo library, installed into a temporary prefix"
    cmake -S "$raiz" -B "$trabalho/build-$tipo" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=$shared -DBUILD_TESTING=OFF -DTABELAHASH_BUILD_TOOLS=OFF \
        -DTABELAHASH_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$trabalho/build-$tipo" >/dev/null
    cmake --install "$trabalho/build-$tipo" --prefix "$prefixo" >/dev/null
    pcdir=$(dirname "$(find "$prefixo" -name tabelahash.pc | head -n 1)")
    libdir=$(realpath "$(PKG_CONFIG_PATH="$pcdir" pkg-config --variable=libdir tabelahash)")

    cmake -S "$raiz/tests/consumer" -B "$trabalho/consumidor-$tipo" \
        -DCMAKE_PREFIX_PATH="$prefixo" >/dev/null
    cmake --build "$trabalho/consumidor-$tipo" >/dev/null
    LD_LIBRARY_PATH="$libdir" "$trabalho/consumidor-$tipo/consumidor"
    passaram=$((passaram + 1))

    # shellcheck disable=SC2046 # the flags are meant to split into words
    cc -std=c99 -o "$trabalho/consumidor-c-$tipo" "$raiz/tests/consumer/consumidor.c" \
        $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs tabelahash)
    LD_LIBRARY_PATH="$libdir" "$trabalho/consumidor-c-$tipo"
    if [ "$tipo" = shared ]; then
        LD_LIBRARY_PATH="$libdir" ldd "$trabalho/consumidor-c-$tipo" |
            grep -q "$libdir/libtabelahash.so.1" ||
            { echo "the C consumer does not use the installed shared library"; exit 1; }
    fi
    passaram=$((passaram + 1))
done
echo "-- as a subproject of another project"
cmake -S "$raiz/tests/subprojeto" -B "$trabalho/subprojeto" -DTABELAHASH_SOURCE_DIR="$raiz" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$trabalho/subprojeto" >/dev/null
if grep '"file".*consumidor.cpp' -B3 "$trabalho/subprojeto/compile_commands.json" | grep -q -- -Wconversion; then
    echo "the subproject's warnings reached the parent's target"
    exit 1
fi
[ "$(ctest --test-dir "$trabalho/subprojeto" -N | grep -c 'Test #')" = 0 ] ||
    { echo "the subproject registered tests"; exit 1; }
"$trabalho/subprojeto/pai"
passaram=$((passaram + 1))

echo "consumers: $passaram passed, 0 failed"
