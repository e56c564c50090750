# SPDX-License-Identifier: MIT
# Run by cpack after the install rules have filled its staging folder and
# before the packages are made from it (CPACK_PRE_BUILD_SCRIPTS, set in
# Pacote.cmake). For the Debian packages only, each component's files are
# laid out as Debian policy asks:
# - /usr/share/doc/<package>/ holds the package's copyright (machine-readable,
#   in place of LICENSE, which three packages cannot all own) and
#   changelog.Debian.gz; the README moves there from share/doc/TabelaHash;
# - manual pages, the changelog and documents above 4 kB are compressed with
#   gzip -9n (no name or time stamp, so that the same files give the same
#   bytes);
# - programs and libraries are stripped as Debian strips them: no symbol
#   table (a shared library keeps the dynamic symbols it exports), no debug
#   information, no .comment and .note sections (compiler versions), and a
#   static library keeps its symbols, without which it cannot be linked;
# - a package's lintian overrides (cmake/debian/<package>.lintian-overrides)
#   go to /usr/share/lintian/overrides/<package>;
# - the pkg-config files name the prefix itself, as Debian's own do, so that
#   pkg-config --cflags prints plain paths; the tarball's find the prefix
#   from their own place, since it may be unpacked anywhere.
# The tarball keeps the files exactly as the install rules wrote them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

find_program(_gzip gzip REQUIRED)
if(NOT CPACK_TABELAHASH_STRIP)
    message(FATAL_ERROR "No strip program (CMAKE_STRIP) for the Debian packages' binaries")
endif()
set(_leitura OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Debian policy 12.3: documentation larger than this many bytes goes in
# compressed.
set(_limite_documento 4096)

function(executa)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE estado)
    if(NOT estado EQUAL 0)
        string(JOIN " " comando ${ARGN})
        message(FATAL_ERROR "${comando} failed")
    endif()
endfunction()

function(comprime arquivo)
    executa("${_gzip}" -9n "${arquivo}")
endfunction()

# The options of Debian's dh_strip, for each kind of file.
set(_sem_secoes --remove-section=.comment --remove-section=.note)
function(despoja arquivo)
    file(READ "${arquivo}" inicio LIMIT 8 HEX)
    get_filename_component(nome "${arquivo}" NAME)
    if(inicio STREQUAL "213c617263683e0a") # "!<arch>\n": a static library
        executa("${CPACK_TABELAHASH_STRIP}" --strip-debug ${_sem_secoes}
            --enable-deterministic-archives "${arquivo}")
    elseif(NOT inicio MATCHES "^7f454c46") # not ELF
        return()
    elseif(nome MATCHES "\\.so(\\.|$)")
        executa("${CPACK_TABELAHASH_STRIP}" --strip-unneeded ${_sem_secoes} "${arquivo}")
    else()
        executa("${CPACK_TABELAHASH_STRIP}" ${_sem_secoes} "${arquivo}")
    endif()
endfunction()

foreach(componente IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${componente}" _maiusculo)
    set(_pacote "${CPACK_DEBIAN_${_maiusculo}_PACKAGE_NAME}")
    set(_raiz "${CPACK_TEMPORARY_DIRECTORY}/${componente}${CPACK_PACKAGING_INSTALL_PREFIX}")
    set(_doc "${_raiz}/share/doc/${_pacote}")

    file(MAKE_DIRECTORY "${_doc}")
    set(_projeto "${_raiz}/${CPACK_TABELAHASH_DOCDIR}")
    if(EXISTS "${_projeto}")
        file(GLOB _documentos LIST_DIRECTORIES false "${_projeto}/*")
        foreach(documento IN LISTS _documentos)
            get_filename_component(_nome "${documento}" NAME)
            if(NOT _nome STREQUAL "LICENSE")
                file(RENAME "${documento}" "${_doc}/${_nome}")
                file(SIZE "${_doc}/${_nome}" _tamanho)
                if(_tamanho GREATER _limite_documento)
                    comprime("${_doc}/${_nome}")
                endif()
            endif()
        endforeach()
        file(REMOVE_RECURSE "${_projeto}")
    endif()
    file(COPY "${CPACK_TABELAHASH_DEBIAN}/copyright" DESTINATION "${_doc}" FILE_PERMISSIONS ${_leitura})
    file(COPY "${CPACK_TABELAHASH_DEBIAN}/changelog" DESTINATION "${_doc}" FILE_PERMISSIONS ${_leitura})
    file(RENAME "${_doc}/changelog" "${_doc}/changelog.Debian")
    comprime("${_doc}/changelog.Debian")

    set(_excecoes "${CPACK_TABELAHASH_FONTES}/cmake/debian/${_pacote}.lintian-overrides")
    if(EXISTS "${_excecoes}")
        file(MAKE_DIRECTORY "${_raiz}/share/lintian/overrides")
        file(COPY_FILE "${_excecoes}" "${_raiz}/share/lintian/overrides/${_pacote}")
        file(CHMOD "${_raiz}/share/lintian/overrides/${_pacote}" PERMISSIONS ${_leitura})
    endif()

    file(GLOB_RECURSE _modulos LIST_DIRECTORIES false "${_raiz}/*.pc")
    foreach(modulo IN LISTS _modulos)
        file(READ "${modulo}" _texto)
        string(REGEX REPLACE "\nprefix=[^\n]*" "\nprefix=${CPACK_PACKAGING_INSTALL_PREFIX}"
            _texto "${_texto}")
        file(WRITE "${modulo}" "${_texto}")
    endforeach()

    file(GLOB_RECURSE _arquivos LIST_DIRECTORIES false "${_raiz}/*")
    foreach(arquivo IN LISTS _arquivos)
        if(NOT IS_SYMLINK "${arquivo}")
            despoja("${arquivo}")
        endif()
    endforeach()

    file(GLOB_RECURSE _paginas LIST_DIRECTORIES false "${_raiz}/${CPACK_TABELAHASH_MANDIR}/*")
    foreach(pagina IN LISTS _paginas)
        if(NOT pagina MATCHES "\\.gz$")
            comprime("${pagina}")
        endif()
    endforeach()
endforeach()
