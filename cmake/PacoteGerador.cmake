# SPDX-License-Identifier: MIT
# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE, set in
# Pacote.cmake): what only the Debian packages need.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# Each package's description starts with its own summary line; CPack would
# put the project's summary, the same for all three, before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

# The built library, for dpkg-shlibdeps.
if(CPACK_BUILD_CONFIG)
    set(_configuracao "${CPACK_BUILD_CONFIG}")
else()
    set(_configuracao "${CPACK_TABELAHASH_CONFIGURACAO}")
endif()
include("${CPACK_TABELAHASH_DEBIAN}/biblioteca-${_configuracao}.cmake")
get_filename_component(_pasta "${CPACK_TABELAHASH_BIBLIOTECA}" DIRECTORY)
# The programs' libtabelahash.so.1 is found there, and its package is
# depended on by component.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${_pasta}")

# The shared library's own dependencies (the C and C++ run-time libraries),
# as CPack would find them, without the ldconfig calls it would then add;
# and its symbols file, which lets a program that links it depend on the
# version that brought the functions it calls. Every symbol is given this
# version, the first packaged: a later one that adds functions can keep the
# older ones at their version with a symbols file kept in the sources.
# dpkg-shlibdeps and dpkg-gensymbols want a debian/control beside them, as
# in a Debian source tree; an empty one will do.
# (cpack reads this file without the project's policies: no IN_LIST.)
list(FIND CPACK_COMPONENTS_ALL Runtime _runtime)
if(_runtime GREATER -1)
    set(_arvore "${CPACK_TABELAHASH_DEBIAN}/arvore")
    file(REMOVE_RECURSE "${_arvore}")
    file(MAKE_DIRECTORY "${_arvore}/debian")
    file(WRITE "${_arvore}/debian/control" "")
    execute_process(COMMAND dpkg-shlibdeps -O "${CPACK_TABELAHASH_BIBLIOTECA}"
        WORKING_DIRECTORY "${_arvore}"
        OUTPUT_VARIABLE _saida
        ERROR_VARIABLE _erros
        RESULT_VARIABLE _estado
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _estado EQUAL 0 OR NOT _saida MATCHES "^shlibs:Depends=(.+)$")
        message(FATAL_ERROR "dpkg-shlibdeps on ${CPACK_TABELAHASH_BIBLIOTECA} failed:\n${_erros}")
    endif()
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")

    # (An existing output would be read as the basis of the new one.)
    set(_simbolos "${CPACK_TABELAHASH_DEBIAN}/controle/symbols")
    file(REMOVE "${_simbolos}")
    execute_process(COMMAND dpkg-gensymbols -q "-p${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}"
        "-v${CPACK_PACKAGE_VERSION}" "-e${CPACK_TABELAHASH_BIBLIOTECA}" "-O${_simbolos}"
        WORKING_DIRECTORY "${_arvore}"
        ERROR_VARIABLE _erros
        RESULT_VARIABLE _estado)
    if(NOT _estado EQUAL 0)
        message(FATAL_ERROR "dpkg-gensymbols on ${CPACK_TABELAHASH_BIBLIOTECA} failed:\n${_erros}")
    endif()
    # The -dev package whose version a build that links the library needs.
    # It goes after the first line, which names the library.
    file(READ "${_simbolos}" _texto)
    string(FIND "${_texto}" "\n" _fim)
    math(EXPR _fim "${_fim} + 1")
    string(SUBSTRING "${_texto}" 0 ${_fim} _cabecalho)
    string(SUBSTRING "${_texto}" ${_fim} -1 _texto)
    file(WRITE "${_simbolos}"
        "${_cabecalho}* Build-Depends-Package: ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}\n${_texto}")
    list(APPEND CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "${_simbolos}")
    file(REMOVE_RECURSE "${_arvore}")
endif()
