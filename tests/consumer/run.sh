#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed library, used by other projects. A static and a shared build
# are installed into prefixes of their own and both into one prefix; the C++
# consumer finds them through the CMake package (which library it links is
# read from the program with readelf), the C one through pkg-config, and both
# check that the header's version is the package's. Then: what each install
# component holds, the programs' opt-in run path, and the library as a
# subproject of another project (add_subdirectory and FetchContent).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
passaram=0
falha() {
    echo "FAILED: $*"
    exit 1
}

# Prints "shared" when the program needs libtabelahash.so.1, else "static".
ligada() {
    if readelf -d "$1" | grep -q 'NEEDED.*\[libtabelahash\.so\.1\]'; then
        echo shared
    else
        echo static
    fi
}

for tipo in static shared; do
    shared=OFF
    [ "$tipo" = shared ] && shared=ON
    echo "-- $tipo library, installed into its own prefix and into the common one"
    cmake -S "$raiz" -B "$trabalho/build-$tipo" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=$shared -DBUILD_TESTING=OFF -DTABELAHASH_BUILD_TOOLS=OFF \
        -DTABELAHASH_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$trabalho/build-$tipo" >/dev/null
    cmake --install "$trabalho/build-$tipo" --prefix "$trabalho/so-$tipo" >/dev/null
    cmake --install "$trabalho/build-$tipo" --prefix "$trabalho/ambas" >/dev/null
done
libdir=$(dirname "$(find "$trabalho/ambas" -name 'libtabelahash.so.1')")

# The CMake package: prefix, consumer's settings, the library expected.
casos=(
    "ambas||shared"
    "ambas|-DTabelaHash_USE_STATIC=ON|static"
    "ambas|-DBUILD_SHARED_LIBS=OFF|static"
    "ambas|-DBUILD_SHARED_LIBS=ON|shared"
    "ambas|-DTabelaHash_USE_STATIC=OFF -DBUILD_SHARED_LIBS=OFF|shared"
    "so-static||static"
    "so-static|-DBUILD_SHARED_LIBS=ON|static"
    "so-shared|-DBUILD_SHARED_LIBS=OFF|shared"
)
n=0
for caso in "${casos[@]}"; do
    IFS='|' read -r prefixo opcoes esperada <<<"$caso"
    n=$((n + 1))
    # shellcheck disable=SC2086 # the settings are meant to split into words
    cmake -S "$raiz/tests/consumer" -B "$trabalho/consumidor-$n" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$trabalho/$prefixo" $opcoes >/dev/null
    cmake --build "$trabalho/consumidor-$n" >/dev/null
    saida=$(LD_LIBRARY_PATH="$libdir" "$trabalho/consumidor-$n/consumidor") ||
        falha "the C++ consumer, $prefixo $opcoes: $saida"
    [ "$(ligada "$trabalho/consumidor-$n/consumidor")" = "$esperada" ] ||
        falha "$prefixo with '$opcoes' linked the $(ligada "$trabalho/consumidor-$n/consumidor") library, expected $esperada"
    echo "find_package, $prefixo ${opcoes:-(no setting)}: $esperada library, ok"
    passaram=$((passaram + 1))
done
# Asked for by TabelaHash_USE_STATIC, a library that is not there is an error.
if cmake -S "$raiz/tests/consumer" -B "$trabalho/consumidor-falta" \
    -DCMAKE_PREFIX_PATH="$trabalho/so-shared" -DTabelaHash_USE_STATIC=ON >"$trabalho/falta.log" 2>&1; then
    falha "TabelaHash_USE_STATIC=ON found a prefix without the static library"
fi
# CMake wraps the message's lines: join them before looking for it.
tr -s ' \n' '  ' <"$trabalho/falta.log" |
    grep -q "TabelaHash_USE_STATIC is ON, but the static library is not installed" ||
    { cat "$trabalho/falta.log"; falha "the missing static library is not named"; }
echo "find_package, shared only, TabelaHash_USE_STATIC=ON: refused, ok"
passaram=$((passaram + 1))

# pkg-config: prefix, module, the library expected.
for caso in "ambas|tabelahash|shared" "ambas|tabelahash-static|static" "so-static|tabelahash|static" \
    "so-shared|tabelahash|shared"; do
    IFS='|' read -r prefixo modulo esperada <<<"$caso"
    pcdir=$(dirname "$(find "$trabalho/$prefixo" -name tabelahash.pc)")
    programa="$trabalho/consumidor-c-$prefixo-$modulo"
    versao=$(PKG_CONFIG_PATH="$pcdir" pkg-config --modversion "$modulo")
    # shellcheck disable=SC2046 # the flags are meant to split into words
    cc -std=c99 -o "$programa" -DVERSAO_DO_PACOTE="\"$versao\"" "$raiz/tests/consumer/consumidor.c" \
        $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs "$modulo")
    saida=$(LD_LIBRARY_PATH="$libdir" "$programa") || falha "the C consumer, $prefixo $modulo: $saida"
    [ "$(ligada "$programa")" = "$esperada" ] ||
        falha "pkg-config $modulo in $prefixo linked the $(ligada "$programa") library, expected $esperada"
    echo "pkg-config $modulo, $prefixo: $esperada library, version $versao, ok"
    passaram=$((passaram + 1))
done

# Each component holds its own files and nothing else.
for componente in Runtime Development Tools; do
    cmake --install "$trabalho/build-shared" --component "$componente" \
        --prefix "$trabalho/componente-$componente" >/dev/null
    (cd "$trabalho/componente-$componente" && find . \( -type f -o -type l \) -printf '%P\n' |
        sed 's|^lib/[^/]*-linux-gnu/|lib/|; s|^lib64/|lib/|' | sort) >"$trabalho/$componente.txt"
done
# The shared library's full name carries the version that TabelaHash.h states.
versao_do_cabecalho=$(sed -n 's/^#define TABELAHASH_VERSION_STRING "\(.*\)"$/\1/p' "$raiz/TabelaHash.h")
declare -A esperado
esperado[Runtime]="lib/libtabelahash.so.1
lib/libtabelahash.so.$versao_do_cabecalho
share/doc/TabelaHash/LICENSE"
# The section 3 pages: tabelahash.3 and one for each function the header
# declares.
paginas3=$({
    echo tabelahash
    sed -n 's/^TABELAHASH_API .*[ *]\([A-Za-z0-9_]*\)(.*/\1/p' "$raiz/TabelaHash.h"
} | sed 's|.*|share/man/man3/&.3|')
esperado[Development]=$(sort <<<"include/TabelaHash.h
lib/cmake/TabelaHash/TabelaHash-shared-targets-release.cmake
lib/cmake/TabelaHash/TabelaHash-shared-targets.cmake
lib/cmake/TabelaHash/TabelaHashConfig.cmake
lib/cmake/TabelaHash/TabelaHashConfigVersion.cmake
lib/libtabelahash.so
lib/pkgconfig/tabelahash.pc
share/doc/TabelaHash/LICENSE
share/doc/TabelaHash/README.md
$paginas3")
esperado[Tools]="bin/tabelahash-demo
share/doc/TabelaHash/LICENSE
share/man/man1/tabelahash-demo.1"
for componente in Runtime Development Tools; do
    diff -u <(echo "${esperado[$componente]}") "$trabalho/$componente.txt" ||
        falha "the $componente component holds other files"
    echo "component $componente: $(wc -l <"$trabalho/$componente.txt") files, ok"
    passaram=$((passaram + 1))
done

# Installed programs have no run path unless TABELAHASH_INSTALL_RPATH is ON;
# with it, the shared demonstration runs from a private prefix, also after
# the prefix is moved.
demo="$trabalho/so-shared/bin/tabelahash-demo"
if readelf -d "$demo" | grep -q 'R\(UN\)\?PATH'; then
    falha "the installed demonstration has a run path by default"
fi
if "$demo" >/dev/null 2>&1; then
    falha "the shared demonstration ran without its library on the loader's path"
fi
cmake "$trabalho/build-shared" -DTABELAHASH_INSTALL_RPATH=ON >/dev/null
cmake --build "$trabalho/build-shared" >/dev/null
cmake --install "$trabalho/build-shared" --prefix "$trabalho/rpath" >/dev/null
mv "$trabalho/rpath" "$trabalho/rpath-movido"
env -u LD_LIBRARY_PATH "$trabalho/rpath-movido/bin/tabelahash-demo" >"$trabalho/demo.txt" ||
    falha "the demonstration installed with TABELAHASH_INSTALL_RPATH does not run"
cmp "$trabalho/demo.txt" "$raiz/tests/demo_esperado.txt" || falha "the demonstration's output"
echo "TABELAHASH_INSTALL_RPATH: $(readelf -d "$trabalho/rpath-movido/bin/tabelahash-demo" |
    sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p'), the demonstration runs from a moved prefix, ok"
passaram=$((passaram + 1))

# The library as a subproject: the working tree with add_subdirectory, and
# the last commit (when this is a git clone) fetched with FetchContent.
subprojetos=("add_subdirectory|-DTABELAHASH_SOURCE_DIR=$raiz")
if commit=$(git -C "$raiz" rev-parse HEAD 2>/dev/null); then
    subprojetos+=("FetchContent|-DTABELAHASH_GIT=$raiz -DTABELAHASH_COMMIT=$commit")
fi
for caso in "${subprojetos[@]}"; do
    IFS='|' read -r modo opcoes <<<"$caso"
    b="$trabalho/subprojeto-$modo"
    # shellcheck disable=SC2086 # the settings are meant to split into words
    cmake -S "$raiz/tests/subprojeto" -B "$b" $opcoes -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    cmake --build "$b" >/dev/null
    if grep '"file".*consumidor.cpp' -B3 "$b/compile_commands.json" | grep -q -- -Wconversion; then
        falha "$modo: the subproject's warnings reached the parent's target"
    fi
    [ "$(ctest --test-dir "$b" -N | grep -c 'Test #')" = 0 ] ||
        falha "$modo: the subproject registered tests"
    saida=$("$b/pai") || falha "$modo: $saida"
    echo "subproject by $modo: only the library, no tests, no warnings for the parent, ok"
    passaram=$((passaram + 1))
done

echo "consumers: $passaram passed, 0 failed"
