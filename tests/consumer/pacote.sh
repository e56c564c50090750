#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages and the tarball, made by CPack from a shared build (the
# library, the programs and the development files) and a static one (its
# development files only), so that both libraries ship together, built with
# Debian's compiler and linker flags (dpkg-buildflags, all hardening on).
# Checks the three packages' fields and files, runs lintian on them (any
# error fails), then installs them and builds the consumers of
# tests/consumer/ against them and runs the programs:
#   pacote.sh          extracts them with dpkg-deb -x into a temporary root;
#   pacote.sh --dpkg   installs them with dpkg -i (as root), builds against
#                      /usr and removes them with dpkg --purge, which also
#                      drops the records that dpkg -r would leave.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
dpkg_instala=0
[ "${1:-}" = --dpkg ] && dpkg_instala=1
trabalho=$(mktemp -d)
pacotes=(libtabelahash1 libtabelahash-dev tabelahash-tools)
instalado=0
# Whether standard input has a line matching the pattern. grep -q would stop
# reading at the first match, and a long writer (ldconfig -p prints some
# 60 KB) would then die of SIGPIPE, which pipefail turns into a failure;
# grep -c reads it all.
contem() { grep -c -- "$1" >/dev/null; }
limpa() {
    if ((instalado)); then dpkg --purge "${pacotes[@]}" >/dev/null || true; fi
    rm -rf "$trabalho"
}
trap limpa EXIT
falha() {
    echo "FAILED: $*"
    exit 1
}
command -v lintian >/dev/null || falha "lintian not found (Debian: lintian)"

# The flags a Debian build gives the compiler and the linker; CMake reads
# CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS, which go with the other two.
for variavel in CFLAGS CXXFLAGS LDFLAGS CPPFLAGS; do
    export "$variavel=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$variavel")"
done
CFLAGS="$CFLAGS $CPPFLAGS"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
comum=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
    -DTABELAHASH_BUILD_BENCHMARKS=OFF)
cmake -S "$raiz" -B "$trabalho/static" "${comum[@]}" -DBUILD_SHARED_LIBS=OFF \
    -DTABELAHASH_BUILD_DEMO=OFF -DTABELAHASH_BUILD_TOOLS=OFF >/dev/null
cmake -S "$raiz" -B "$trabalho/shared" "${comum[@]}" -DBUILD_SHARED_LIBS=ON >/dev/null
unset CFLAGS CXXFLAGS LDFLAGS CPPFLAGS
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$trabalho/static" -j "$jobs" >/dev/null
cmake --build "$trabalho/shared" -j "$jobs" >/dev/null
# Every component of both builds: the static build's Development adds the
# archive and its targets to libtabelahash-dev (its other components hold
# only the licence, which the shared build installs as well).
(cd "$trabalho/shared" && cpack -G "DEB;TGZ" \
    -D CPACK_INSTALL_CMAKE_PROJECTS="$trabalho/static;TabelaHash;ALL;/;$trabalho/shared;TabelaHash;ALL;/" \
    >"$trabalho/cpack.log" 2>&1) || { cat "$trabalho/cpack.log"; falha "cpack"; }
saida="$trabalho/shared/pacotes"
tgz=$(echo "$saida"/*.tar.gz)
versao=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$trabalho/shared/CMakeCache.txt")
revisao="$versao-1"
arquitetura=$(dpkg --print-architecture)
declare -A deb
for pacote in "${pacotes[@]}"; do
    deb[$pacote]="$saida/${pacote}_${revisao}_${arquitetura}.deb"
    [ -e "${deb[$pacote]}" ] || falha "no package $(basename "${deb[$pacote]}") in: $(ls "$saida")"
done
[ "$(find "$saida" -maxdepth 1 -name '*.deb' | wc -l)" = "${#pacotes[@]}" ] ||
    falha "other packages than ${pacotes[*]}: $(ls "$saida")"
echo "-- ${pacotes[*]} $revisao $arquitetura, $(basename "$tgz")"

# Fields: name, version and architecture as built; the dependencies between
# the packages, exact in version; those on other libraries found by
# dpkg-shlibdeps in the binaries (the C library at least, and libcsv for
# tabelahash-analise when it is built).
for pacote in "${pacotes[@]}"; do
    [ "$(dpkg-deb -f "${deb[$pacote]}" Package)" = "$pacote" ] || falha "$pacote: Package"
    [ "$(dpkg-deb -f "${deb[$pacote]}" Version)" = "$revisao" ] || falha "$pacote: Version"
    [ "$(dpkg-deb -f "${deb[$pacote]}" Architecture)" = "$arquitetura" ] || falha "$pacote: Architecture"
    [ "$(dpkg-deb -f "${deb[$pacote]}" Source)" = tabelahash ] || falha "$pacote: Source"
    echo "$pacote Depends: $(dpkg-deb -f "${deb[$pacote]}" Depends)"
done
depende=$(dpkg-deb -f "${deb[libtabelahash1]}" Depends)
grep -q '^libc6 (>= ' <<<"$depende" || falha "libtabelahash1 does not depend on libc6: $depende"
! grep -q libtabelahash <<<"$depende" || falha "libtabelahash1 depends on itself: $depende"
[ "$(dpkg-deb -f "${deb[libtabelahash-dev]}" Depends)" = "libtabelahash1 (= $revisao)" ] ||
    falha "libtabelahash-dev does not depend on libtabelahash1 (= $revisao) alone"
# The tools depend on the library when their programs link it, which they
# do in a shared build.
depende=$(dpkg-deb -f "${deb[tabelahash-tools]}" Depends)
readelf -d "$trabalho/shared/tabelahash-demo" | grep -q 'NEEDED.*\[libtabelahash\.so\.1\]' ||
    falha "the shared build's demonstration does not link libtabelahash.so.1"
grep -q "^libtabelahash1 (= $revisao), " <<<"$depende" || falha "tabelahash-tools Depends: $depende"
grep -q 'libc6 (>= ' <<<"$depende" || falha "tabelahash-tools does not depend on libc6: $depende"
if [ -e "$trabalho/shared/tools/analise/tabelahash-analise" ]; then
    grep -q 'libcsv3 (>= ' <<<"$depende" || falha "tabelahash-tools does not depend on libcsv3: $depende"
fi
# The checker builds what it checks, and isolates it with bubblewrap.
[ "$(dpkg-deb -f "${deb[tabelahash-tools]}" Recommends)" = "gcc, g++, bubblewrap" ] ||
    falha "tabelahash-tools Recommends: $(dpkg-deb -f "${deb[tabelahash-tools]}" Recommends)"

# Control files: the library activates the ldconfig trigger and has no
# maintainer scripts (no package has); its shlibs and symbols files make
# what links it depend on it.
controle() { dpkg-deb --info "${deb[$1]}" "$2" 2>/dev/null; }
for pacote in "${pacotes[@]}"; do
    for script in preinst postinst prerm postrm; do
        ! controle "$pacote" "$script" >/dev/null || falha "$pacote has a $script script"
    done
done
[ "$(controle libtabelahash1 triggers)" = "activate-noawait ldconfig" ] || falha "libtabelahash1's triggers"
[ "$(controle libtabelahash1 shlibs)" = "libtabelahash 1 libtabelahash1 (>= $versao)" ] ||
    falha "libtabelahash1's shlibs: $(controle libtabelahash1 shlibs)"
controle libtabelahash1 symbols >"$trabalho/symbols"
head -n 1 "$trabalho/symbols" | grep -qx 'libtabelahash\.so\.1 libtabelahash1 #MINVER#' ||
    falha "libtabelahash1's symbols file names another library"
for funcao in criaHash liberaHash insereHash buscaHash sondagemLinear; do
    grep -qx " $funcao@Base $versao" "$trabalho/symbols" || falha "libtabelahash1's symbols lack $funcao"
done
echo "control files: triggers, shlibs, symbols ($(grep -c '@Base' "$trabalho/symbols") functions), no scripts, ok"

# Files: each package its own (the documentation folder named after it,
# holding copyright and changelog.Debian.gz), manual pages compressed,
# binaries stripped; together, once the documentation and lintian's
# overrides are left aside and the manual pages' .gz, the tarball's files.
for pacote in "${pacotes[@]}"; do
    dpkg-deb -c "${deb[$pacote]}" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' |
        sort >"$trabalho/$pacote.txt"
    for ficheiro in copyright changelog.Debian.gz; do
        grep -qx "share/doc/$pacote/$ficheiro" "$trabalho/$pacote.txt" || falha "$pacote has no $ficheiro"
    done
    ! grep -v "^share/doc/$pacote/" "$trabalho/$pacote.txt" | grep -q '^share/doc/' ||
        falha "$pacote has documents outside share/doc/$pacote"
done
esperado() {
    for ficheiro in "${@:2}"; do
        grep -qx "$ficheiro" "$trabalho/$1.txt" || falha "$1 has no $ficheiro"
    done
}
esperado libtabelahash1 'lib/.*/libtabelahash\.so\.1' "lib/.*/libtabelahash\\.so\\.${versao//./\\.}"
[ "$(grep -vc '^share/doc/' "$trabalho/libtabelahash1.txt")" = 2 ] || falha "libtabelahash1 holds more than the library"
esperado libtabelahash-dev 'include/TabelaHash\.h' 'lib/.*/libtabelahash\.a' 'lib/.*/libtabelahash\.so' \
    'lib/.*/cmake/TabelaHash/TabelaHashConfig\.cmake' 'lib/.*/cmake/TabelaHash/TabelaHash-static-targets\.cmake' \
    'lib/.*/cmake/TabelaHash/TabelaHash-shared-targets\.cmake' 'lib/.*/pkgconfig/tabelahash\.pc' \
    'lib/.*/pkgconfig/tabelahash-static\.pc' 'share/doc/libtabelahash-dev/README\.md\.gz' \
    'share/man/man3/tabelahash\.3\.gz' 'share/man/man3/criaHash\.3\.gz' 'share/man/man3/duploHashing\.3\.gz'
esperado tabelahash-tools 'bin/tabelahash-demo' 'share/man/man1/tabelahash-demo\.1\.gz' \
    'share/lintian/overrides/tabelahash-tools'
! grep -q '^bin/\|^share/man/man1/' "$trabalho/libtabelahash-dev.txt" || falha "libtabelahash-dev holds programs"
! grep -q '^share/man/man3/' "$trabalho/tabelahash-tools.txt" || falha "tabelahash-tools holds the library's pages"
cat "$trabalho"/libtabelahash1.txt "$trabalho"/libtabelahash-dev.txt "$trabalho"/tabelahash-tools.txt |
    grep -v '^share/doc/\|^share/lintian/' | sed 's|^\(share/man/.*\)\.gz$|\1|' | sort >"$trabalho/debs.txt"
[ -z "$(uniq -d "$trabalho/debs.txt")" ] || falha "files in two packages: $(uniq -d "$trabalho/debs.txt")"
tar tzf "$tgz" | grep -v '/$' | sed 's|^[^/]*/||' | sort >"$trabalho/tgz.txt"
diff -u "$trabalho/debs.txt" <(grep -v '^share/doc/' "$trabalho/tgz.txt") ||
    falha "the tarball holds other files than the packages"
for ficheiro in share/doc/TabelaHash/LICENSE share/doc/TabelaHash/README.md share/man/man1/tabelahash-demo.1; do
    grep -qx "$ficheiro" "$trabalho/tgz.txt" || falha "the tarball has no $ficheiro"
done
echo "files: ${pacotes[0]} $(wc -l <"$trabalho/libtabelahash1.txt"), ${pacotes[1]}" \
    "$(wc -l <"$trabalho/libtabelahash-dev.txt"), ${pacotes[2]} $(wc -l <"$trabalho/tabelahash-tools.txt");" \
    "the tarball's $(wc -l <"$trabalho/tgz.txt") the same, ok"

# What the files hold: the licence's notice in copyright, this version atop
# the changelog, stripped binaries, manual pages and changelog in gzip
# without a name or time stamp (gzip -n).
mkdir "$trabalho/conteudo"
for pacote in "${pacotes[@]}"; do dpkg-deb -x "${deb[$pacote]}" "$trabalho/conteudo"; done
for pacote in "${pacotes[@]}"; do
    doc="$trabalho/conteudo/usr/share/doc/$pacote"
    head -n 1 "$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        falha "$pacote's copyright is not machine-readable"
    grep -q '^ Permission is hereby granted, free of charge' "$doc/copyright" || falha "$pacote's copyright has no licence"
    zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q "^tabelahash ($revisao) " ||
        falha "$pacote's changelog does not start with $revisao"
done
while IFS= read -r -d '' binario; do
    ! file "$binario" | grep -q 'not stripped' || falha "$binario is not stripped"
done < <(find "$trabalho/conteudo/usr/bin" "$trabalho/conteudo/usr/lib" -type f ! -name '*.a' \
    ! -name '*.cmake' ! -name '*.pc' -print0)
while IFS= read -r -d '' comprimido; do
    # Bytes 4 to 7 of a gzip header: flags (3: a file name follows) and time.
    [ "$(od -An -tx1 -j3 -N5 "$comprimido" | tr -d ' ')" = 0000000000 ] ||
        falha "$comprimido holds a name or time stamp"
done < <(find "$trabalho/conteudo" -name '*.gz' -print0)
echo "contents: copyright, changelog $revisao, stripped binaries, gzip -9n, ok"

# The library's pages: each renders without a warning from man, and its
# NAME line, which whatis and apropos read, names the page.
command -v man >/dev/null || falha "man not found (Debian: man-db)"
n=0
for pagina in "$trabalho"/conteudo/usr/share/man/man3/*.3.gz; do
    nome=$(basename "$pagina" .3.gz)
    avisos=$(MANWIDTH=80 man --warnings=all -l "$pagina" 2>&1 >/dev/null)
    [ -z "$avisos" ] || falha "man on $nome.3: $avisos"
    lexgrog "$pagina" | contem ": \"$nome - ." || falha "$nome.3's NAME line: $(lexgrog "$pagina")"
    n=$((n + 1))
done
echo "section 3 pages: $n, each rendered by man -l without a warning, ok"

# lintian, which fails on any error; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 -I "${deb[@]}" >"$trabalho/lintian.txt" 2>"$trabalho/lintian.err" ||
    { cat "$trabalho/lintian.txt" "$trabalho/lintian.err"; falha "lintian"; }
sed 's/^/    /' "$trabalho/lintian.txt"
echo "lintian: $(grep -c '^E:' "$trabalho/lintian.txt") errors, $(grep -c '^W:' "$trabalho/lintian.txt") warnings," \
    "$(grep -c '^I:' "$trabalho/lintian.txt") notes"

if ((dpkg_instala)); then
    dpkg -i "${deb[@]}" >/dev/null
    instalado=1
    usr=/usr
    caminho=()
    pc=()
    carregador=""
    # The trigger ran ldconfig: the loader's cache knows the library.
    ldconfig -p | contem 'libtabelahash\.so\.1 ' || falha "the ldconfig trigger did not run"
    echo "-- installed with dpkg -i; the loader's cache has libtabelahash.so.1"
else
    usr="$trabalho/conteudo/usr"
    caminho=(-DCMAKE_PREFIX_PATH="$usr")
    carregador=$(dirname "$(find "$usr" -name libtabelahash.so.1)")
    export PKG_CONFIG_PATH
    PKG_CONFIG_PATH=$(dirname "$(find "$usr" -name tabelahash.pc)")
    # The pkg-config files name /usr, which the temporary root stands for.
    pc=(--define-variable=prefix="$usr")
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
    "$raiz/tests/consumer/consumidor.c" $(pkg-config "${pc[@]}" --cflags --libs tabelahash)
LD_LIBRARY_PATH="$carregador" "$trabalho/consumidor-c"
# The packages' pkg-config files name their prefix, as Debian's own do, so
# that the flags are plain paths; the tarball's find it from their own place,
# wherever the tarball is unpacked.
for modulo in tabelahash tabelahash-static; do
    prefixo=$(sed -n 's/^prefix=//p' "$(find "$trabalho/conteudo/usr/lib" -name "$modulo.pc")")
    [ "$prefixo" = /usr ] || falha "$modulo.pc in the package: prefix=$prefixo"
    prefixo=$(tar xzf "$tgz" --wildcards -O "*/pkgconfig/$modulo.pc" | sed -n 's/^prefix=//p')
    # shellcheck disable=SC2016 # pkg-config's own variable, not the shell's
    [[ $prefixo == '${pcfiledir}/'* ]] || falha "$modulo.pc in the tarball: prefix=$prefixo"
done
bandeiras=$(pkg-config "${pc[@]}" --cflags --libs tabelahash)
! grep -q '/\.\./' <<<"$bandeiras" || falha "pkg-config --cflags --libs tabelahash: $bandeiras"
echo "pkg-config: the packages' files name /usr ($bandeiras), the tarball's their own place, ok"
LD_LIBRARY_PATH="$carregador" "$usr/bin/tabelahash-demo" | cmp - "$raiz/tests/demo_esperado.txt" ||
    falha "the packaged demonstration's output"
echo "the packaged demonstration: its nine lines, ok"
for programa in tabelahash-analise tabelahash-confere; do
    [ -e "$usr/bin/$programa" ] || continue
    # The first line names the program and its version, as help2man reads
    # it; the licence's lines follow.
    [ "$(LD_LIBRARY_PATH="$carregador" "$usr/bin/$programa" --version | sed -n 1p)" = "$programa $versao" ] ||
        falha "$programa --version"
    echo "$programa --version: $programa $versao, ok"
    # Its manual page, made by help2man when that is installed: the version
    # from --version, the help's UTF-8 text left as it is.
    if command -v help2man >/dev/null; then
        pagina="$usr/share/man/man1/$programa.1.gz"
        [ -e "$pagina" ] || falha "the package has no manual page of $programa"
        maiusculas=$(tr '[:lower:]' '[:upper:]' <<<"$programa")
        zcat "$pagina" | contem "^\.TH $maiusculas .*\"$programa $versao\"" ||
            falha "the manual page's version of $programa"
        zcat "$pagina" | contem "[áéíóúãõç]" || falha "the manual page of $programa lost its accents"
        echo "manual page of $programa: version $versao, UTF-8, ok"
    fi
done

if ((dpkg_instala)); then
    dpkg --purge "${pacotes[@]}" >/dev/null
    instalado=0
    for pacote in "${pacotes[@]}"; do
        ! dpkg-query -W "$pacote" >/dev/null 2>&1 || falha "dpkg --purge left $pacote installed"
    done
    [ ! -e /usr/include/TabelaHash.h ] || falha "dpkg --purge left /usr/include/TabelaHash.h"
    ! ldconfig -p | contem 'libtabelahash\.so\.1 ' || falha "the loader's cache still has libtabelahash.so.1"
    echo "-- removed with dpkg --purge; the loader's cache no longer has libtabelahash.so.1"
fi
echo "packages: ok"
