#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package and the tarball, made by CPack from a shared build (the
# library, the programs and the development files) and a static one (its
# development files only), so that both libraries ship together. Checks the
# package's fields and files, then installs it and builds the consumers of
# tests/consumer/ against it:
#   pacote.sh          extracts it with dpkg-deb -x into a temporary root;
#   pacote.sh --dpkg   installs it with dpkg -i (as root), builds against
#                      /usr and removes it with dpkg --purge, which also
#                      drops the record that dpkg -r would leave.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
dpkg_instala=0
[ "${1:-}" = --dpkg ] && dpkg_instala=1
trabalho=$(mktemp -d)
instalado=0
limpa() {
    if ((instalado)); then dpkg --purge tabelahash >/dev/null || true; fi
    rm -rf "$trabalho"
}
trap limpa EXIT
falha() {
    echo "FAILED: $*"
    exit 1
}

comum=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
    -DTABELAHASH_BUILD_BENCHMARKS=OFF)
cmake -S "$raiz" -B "$trabalho/static" "${comum[@]}" -DBUILD_SHARED_LIBS=OFF \
    -DTABELAHASH_BUILD_DEMO=OFF -DTABELAHASH_BUILD_TOOLS=OFF >/dev/null
cmake -S "$raiz" -B "$trabalho/shared" "${comum[@]}" -DBUILD_SHARED_LIBS=ON >/dev/null
cmake --build "$trabalho/static" >/dev/null
cmake --build "$trabalho/shared" >/dev/null
(cd "$trabalho/shared" && cpack -G "DEB;TGZ" \
    -D CPACK_INSTALL_CMAKE_PROJECTS="$trabalho/static;TabelaHash;Development;/;$trabalho/shared;TabelaHash;ALL;/" \
    >"$trabalho/cpack.log" 2>&1) || { cat "$trabalho/cpack.log"; falha "cpack"; }
deb=$(echo "$trabalho"/shared/pacotes/*.deb)
tgz=$(echo "$trabalho"/shared/pacotes/*.tar.gz)
versao=$(sed -n 's/^#define TABELAHASH_VERSION_STRING "\(.*\)"$/\1/p' "$trabalho/shared/include/TabelaHash.h")
arquitetura=$(dpkg --print-architecture)
echo "-- $(basename "$deb"), $(basename "$tgz")"
[ "$(basename "$deb")" = "tabelahash_${versao}_${arquitetura}.deb" ] || falha "the package's file name"

# Fields: name, version and architecture as built; dependencies found by
# dpkg-shlibdeps in the binaries (the C library at least, and libcsv for
# tabelahash-analise when it is built).
[ "$(dpkg-deb -f "$deb" Package)" = tabelahash ] || falha "Package"
[ "$(dpkg-deb -f "$deb" Version)" = "$versao" ] || falha "Version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arquitetura" ] || falha "Architecture"
depende=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6 (>= ' <<<"$depende" || falha "Depends has no libc6: $depende"
if [ -e "$trabalho/shared/tools/analise/tabelahash-analise" ]; then
    grep -q 'libcsv3 (>= ' <<<"$depende" || falha "Depends has no libcsv3: $depende"
fi
echo "fields: tabelahash $versao $arquitetura, Depends: $depende"

# Files: both libraries, both target files, the licence, the manual pages;
# the tarball holds the same files.
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | sort >"$trabalho/deb.txt"
tar tzf "$tgz" | grep -v '/$' | sed 's|^[^/]*/||' | sort >"$trabalho/tgz.txt"
for ficheiro in 'lib/.*/libtabelahash\.a' 'lib/.*/libtabelahash\.so\.1\.0\.0' \
    'lib/.*/cmake/TabelaHash/TabelaHash-static-targets\.cmake' \
    'lib/.*/cmake/TabelaHash/TabelaHash-shared-targets\.cmake' 'lib/.*/pkgconfig/tabelahash-static\.pc' \
    'include/TabelaHash\.h' 'share/doc/TabelaHash/LICENSE' 'share/man/man1/tabelahash-demo\.1' \
    'bin/tabelahash-demo'; do
    grep -qx "$ficheiro" "$trabalho/deb.txt" || falha "the package has no $ficheiro"
done
diff -u "$trabalho/deb.txt" "$trabalho/tgz.txt" || falha "the tarball holds other files than the package"
echo "files: $(wc -l <"$trabalho/deb.txt") in each, ok"

if ((dpkg_instala)); then
    dpkg -i "$deb" >/dev/null
    instalado=1
    usr=/usr
    caminho=()
    carregador=""
    echo "-- installed with dpkg -i"
else
    dpkg-deb -x "$deb" "$trabalho/raiz"
    usr="$trabalho/raiz/usr"
    caminho=(-DCMAKE_PREFIX_PATH="$usr")
    carregador=$(dirname "$(find "$usr" -name libtabelahash.so.1)")
    export PKG_CONFIG_PATH
    PKG_CONFIG_PATH=$(dirname "$(find "$usr" -name tabelahash.pc)")
    echo "-- extracted with dpkg-deb -x into a temporary root"
fi

for opcoes in "" "-DTabelaHash_USE_STATIC=ON"; do
    b="$trabalho/consumidor${opcoes:+-estatico}"
    # shellcheck disable=SC2086 # the settings are meant to split into words
    cmake -S "$raiz/tests/consumer" -B "$b" -DCMAKE_BUILD_TYPE=Release "${caminho[@]}" $opcoes >/dev/null
    cmake --build "$b" >/dev/null
    LD_LIBRARY_PATH="$carregador" "$b/consumidor"
    if [ -z "$opcoes" ]; then
        readelf -d "$b/consumidor" | grep -q 'NEEDED.*libtabelahash\.so\.1' || falha "not the shared library"
    else
        ! readelf -d "$b/consumidor" | grep -q 'NEEDED.*libtabelahash' || falha "not the static library"
    fi
done
# shellcheck disable=SC2046 # the flags are meant to split into words
cc -std=c99 -o "$trabalho/consumidor-c" -DVERSAO_DO_PACOTE="\"$(pkg-config --modversion tabelahash)\"" \
    "$raiz/tests/consumer/consumidor.c" $(pkg-config --cflags --libs tabelahash)
LD_LIBRARY_PATH="$carregador" "$trabalho/consumidor-c"
LD_LIBRARY_PATH="$carregador" "$usr/bin/tabelahash-demo" | cmp - "$raiz/tests/demo_esperado.txt" ||
    falha "the packaged demonstration's output"
echo "the packaged demonstration: its nine lines, ok"
if [ -e "$usr/bin/tabelahash-analise" ]; then
    [ "$(LD_LIBRARY_PATH="$carregador" "$usr/bin/tabelahash-analise" --version)" = "tabelahash-analise $versao" ] ||
        falha "tabelahash-analise --version"
    echo "tabelahash-analise --version: tabelahash-analise $versao, ok"
    # Its manual page, made by help2man when that is installed: the version
    # from --version, the help's UTF-8 text left as it is.
    if command -v help2man >/dev/null; then
        pagina="$usr/share/man/man1/tabelahash-analise.1"
        [ -e "$pagina" ] || falha "the package has no manual page of tabelahash-analise"
        grep -q "^\.TH TABELAHASH-ANALISE .*\"tabelahash-analise $versao\"" "$pagina" ||
            falha "the manual page's version"
        grep -q "métodos" "$pagina" || falha "the manual page's accents were mangled"
        echo "manual page of tabelahash-analise: version $versao, UTF-8, ok"
    fi
fi

if ((dpkg_instala)); then
    dpkg --purge tabelahash >/dev/null
    instalado=0
    ! dpkg-query -W tabelahash >/dev/null 2>&1 ||
        falha "dpkg --purge left the package installed"
    [ ! -e /usr/include/TabelaHash.h ] || falha "dpkg --purge left /usr/include/TabelaHash.h"
    echo "-- removed with dpkg --purge"
fi
echo "package: ok"
