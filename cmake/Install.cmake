# SPDX-License-Identifier: MIT
# Install rules, in three components:
# - Runtime: the shared library (libtabelahash.so.1) and the licence;
# - Development: the headers, the static library or the shared library's
#   link name, the CMake package exporting TabelaHash::TabelaHash, the
#   pkg-config files, the section 3 manual pages, the licence and the README;
# - Tools: tabelahash-demo, tabelahash-analise and tabelahash-confere with
#   their manual pages,
#   and the licence.
# cmake --install build --component Development installs one of them.
#
# A static and a shared build install side by side into one prefix: each
# writes its own exported targets (TabelaHash-static-targets.cmake,
# TabelaHash-shared-targets.cmake) and the package's config file chooses.
include(CMakePackageConfigHelpers)

option(TABELAHASH_INSTALL_RPATH
    "Give the installed programs the run path \$ORIGIN/<path to the library directory>" OFF)

set(TABELAHASH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TabelaHash)
if(TABELAHASH_TYPE STREQUAL "SHARED_LIBRARY")
    set(TABELAHASH_VARIANTE shared)
else()
    set(TABELAHASH_VARIANTE static)
endif()

install(TARGETS TabelaHash EXPORT TabelaHashTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
            NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

foreach(componente IN ITEMS Runtime Development Tools)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ${componente})
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Development)

# The programs. Installed programs get no run path by default, as
# distributions want; TABELAHASH_INSTALL_RPATH gives them one relative to
# their own place, so that a shared build installed into any prefix, or
# moved with it, finds its library without LD_LIBRARY_PATH.
set(TABELAHASH_PROGRAMAS "")
foreach(programa IN ITEMS tabelahash-demo tabelahash-analise tabelahash-confere)
    if(TARGET ${programa})
        list(APPEND TABELAHASH_PROGRAMAS ${programa})
    endif()
endforeach()
if(TABELAHASH_PROGRAMAS)
    install(TARGETS ${TABELAHASH_PROGRAMAS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT Tools)
endif()
if(TABELAHASH_INSTALL_RPATH)
    file(RELATIVE_PATH TABELAHASH_BIN_PARA_LIB
        "/raiz/${CMAKE_INSTALL_BINDIR}" "/raiz/${CMAKE_INSTALL_LIBDIR}")
    if(APPLE)
        set(TABELAHASH_ORIGEM "@loader_path")
    else()
        set(TABELAHASH_ORIGEM "\$ORIGIN")
    endif()
    set_target_properties(${TABELAHASH_PROGRAMAS} PROPERTIES
        INSTALL_RPATH "${TABELAHASH_ORIGEM}/${TABELAHASH_BIN_PARA_LIB}")
endif()

# Manual pages: the demonstration's is written by hand (it has no options to
# describe); tabelahash-analise's is made from its --help and --version by
# help2man, which needs to run the program, so not when cross-compiling.
if(TARGET tabelahash-demo)
    configure_file(docs/tabelahash-demo.1.in ${PROJECT_BINARY_DIR}/man/tabelahash-demo.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/tabelahash-demo.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tools)
endif()
if(TARGET tabelahash-analise)
    find_program(TABELAHASH_HELP2MAN help2man)
    if(CMAKE_CROSSCOMPILING)
        message(STATUS "Cross-compiling: no manual page for tabelahash-analise")
    elseif(NOT TABELAHASH_HELP2MAN)
        message(STATUS "help2man not found: no manual pages for tabelahash-analise and "
                       "tabelahash-confere; on Debian, apt-get install help2man brings them back")
    else()
        set(TABELAHASH_MAN_ANALISE ${PROJECT_BINARY_DIR}/man/tabelahash-analise.1)
        # Each gets a section of the page, from its own --help.
        set(subcomandos chaves,sondagens,rastreio,exercicios)
        add_custom_command(OUTPUT ${TABELAHASH_MAN_ANALISE}
            COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${TABELAHASH_HELP2MAN}
                    -DPROGRAMA=$<TARGET_FILE:tabelahash-analise>
                    -DINCLUDE=${PROJECT_SOURCE_DIR}/docs/tabelahash-analise.h2m
                    -DSAIDA=${TABELAHASH_MAN_ANALISE} -DSUBCOMANDOS=${subcomandos}
                    -P ${PROJECT_SOURCE_DIR}/cmake/Manual.cmake
            DEPENDS tabelahash-analise ${PROJECT_SOURCE_DIR}/docs/tabelahash-analise.h2m
                    ${PROJECT_SOURCE_DIR}/cmake/Manual.cmake
            COMMENT "Manual page of tabelahash-analise (help2man and the subcommands' help)"
            VERBATIM)
        add_custom_target(tabelahash-man ALL DEPENDS ${TABELAHASH_MAN_ANALISE})
        if(TABELAHASH_BUILD_TESTS AND BUILD_TESTING)
            add_test(NAME manual_analise
                COMMAND ${CMAKE_COMMAND} -DPROGRAMA=$<TARGET_FILE:tabelahash-analise>
                        -DPAGINA=${TABELAHASH_MAN_ANALISE} -DSUBCOMANDOS=${subcomandos}
                        -P ${PROJECT_SOURCE_DIR}/tests/manual.cmake)
        endif()
        install(FILES ${TABELAHASH_MAN_ANALISE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT Tools)
    endif()
endif()

# tabelahash-confere's manual page, from its --help like tabelahash-analise's.
if(TARGET tabelahash-confere AND TABELAHASH_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
    set(TABELAHASH_MAN_CONFERE ${PROJECT_BINARY_DIR}/man/tabelahash-confere.1)
    add_custom_command(OUTPUT ${TABELAHASH_MAN_CONFERE}
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                ${TABELAHASH_HELP2MAN} --locale=C.UTF-8 --no-info --section=1
                --include=${PROJECT_SOURCE_DIR}/docs/tabelahash-confere.h2m
                --output=${TABELAHASH_MAN_CONFERE} $<TARGET_FILE:tabelahash-confere>
        DEPENDS tabelahash-confere ${PROJECT_SOURCE_DIR}/docs/tabelahash-confere.h2m
        COMMENT "Manual page of tabelahash-confere (help2man)"
        VERBATIM)
    add_custom_target(tabelahash-confere-man ALL DEPENDS ${TABELAHASH_MAN_CONFERE})
    install(FILES ${TABELAHASH_MAN_CONFERE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT Tools)
endif()

# The library's section 3 pages, written at build time from TabelaHash.h's
# own comments so that they say what the header says: tabelahash(3) (the
# record, the handle, the version macros, the functions and the example of
# docs/exemplo.c) and one page per function, criaHash(3) and the rest.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
    message(STATUS "Python 3 not found: no section 3 manual pages; on Debian, "
                   "apt-get install python3 brings them back")
else()
    set(TABELAHASH_MAN3 ${PROJECT_BINARY_DIR}/man/man3)
    add_custom_command(OUTPUT ${TABELAHASH_MAN3}/tabelahash.3
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/paginasBiblioteca.py
                --cabecalho ${PROJECT_SOURCE_DIR}/TabelaHash.h
                --exemplo ${PROJECT_SOURCE_DIR}/docs/exemplo.c
                --saida ${TABELAHASH_MAN3}
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/paginasBiblioteca.py ${PROJECT_SOURCE_DIR}/TabelaHash.h
                ${PROJECT_SOURCE_DIR}/docs/exemplo.c
        COMMENT "Section 3 manual pages of the library (from TabelaHash.h)"
        VERBATIM)
    add_custom_target(tabelahash-man3 ALL DEPENDS ${TABELAHASH_MAN3}/tabelahash.3)
    install(DIRECTORY ${TABELAHASH_MAN3}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT Development FILES_MATCHING PATTERN "*.3")
    if(TABELAHASH_BUILD_TESTS AND BUILD_TESTING)
        foreach(caso IN ITEMS cabecalhoDoProjeto outroLeiaute semComentario exemploDoReadme)
            add_test(NAME paginas_biblioteca.${caso}
                COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/paginasBiblioteca_test.py
                        -v Paginas.test_${caso})
            set_tests_properties(paginas_biblioteca.${caso} PROPERTIES
                ENVIRONMENT "TABELAHASH_RAIZ=${PROJECT_SOURCE_DIR}")
        endforeach()
        # The page's example is a program that builds and runs as shown.
        add_executable(exemplo_manual docs/exemplo.c)
        target_link_libraries(exemplo_manual PRIVATE TabelaHash::TabelaHash)
        set_target_properties(exemplo_manual PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
        tabelahash_warnings(exemplo_manual)
        add_test(NAME exemplo_manual COMMAND exemplo_manual)
        set_tests_properties(exemplo_manual PROPERTIES PASS_REGULAR_EXPRESSION "Pildo, 12352"
            FAIL_REGULAR_EXPRESSION "not stored")
    endif()
endif()

# The CMake package.
install(EXPORT TabelaHashTargets
    NAMESPACE TabelaHash::
    FILE TabelaHash-${TABELAHASH_VARIANTE}-targets.cmake
    DESTINATION ${TABELAHASH_CMAKE_DIR}
    COMPONENT Development)
configure_package_config_file(cmake/TabelaHashConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfig.cmake
    INSTALL_DESTINATION ${TABELAHASH_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/TabelaHashConfigVersion.cmake
    DESTINATION ${TABELAHASH_CMAKE_DIR}
    COMPONENT Development)

# The pkg-config files find the prefix from their own place, so they stay
# right when the prefix is chosen at install time (cmake --install --prefix).
set(TABELAHASH_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(TABELAHASH_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(TABELAHASH_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
    set(TABELAHASH_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH TABELAHASH_PC_UP "/raiz/${TABELAHASH_PC_DIR}" "/raiz")
    string(REGEX REPLACE "/$" "" TABELAHASH_PC_UP "${TABELAHASH_PC_UP}")
    set(TABELAHASH_PC_PREFIX "\${pcfiledir}/${TABELAHASH_PC_UP}")
    set(TABELAHASH_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(TABELAHASH_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# tabelahash.pc is the same file from either build, so that installing both
# leaves it right: -ltabelahash, which the linker resolves to the shared
# library when there is one. Only Windows tells a DLL's users apart (by
# dllimport), where a shared build alone may install it.
set(TABELAHASH_PC_NOME tabelahash)
set(TABELAHASH_PC_DESCRICAO "${PROJECT_DESCRIPTION}")
set(TABELAHASH_PC_LIBS "-L\${libdir} -ltabelahash")
set(TABELAHASH_PC_CFLAGS "")
if(WIN32 AND TABELAHASH_VARIANTE STREQUAL "shared")
    set(TABELAHASH_PC_CFLAGS "-DTABELAHASH_SHARED")
endif()
configure_file(cmake/tabelahash.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tabelahash.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tabelahash.pc DESTINATION ${TABELAHASH_PC_DIR}
    COMPONENT Development)
# tabelahash-static.pc names the archive itself, so that it links the static
# library even with the shared one beside it.
if(TABELAHASH_VARIANTE STREQUAL "static")
    set(TABELAHASH_PC_NOME tabelahash-static)
    set(TABELAHASH_PC_DESCRICAO "${PROJECT_DESCRIPTION} (static library)")
    set(TABELAHASH_PC_LIBS
        "\${libdir}/${CMAKE_STATIC_LIBRARY_PREFIX}tabelahash${CMAKE_STATIC_LIBRARY_SUFFIX}")
    configure_file(cmake/tabelahash.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tabelahash-static.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tabelahash-static.pc DESTINATION ${TABELAHASH_PC_DIR}
        COMPONENT Development)
endif()

if(PROJECT_IS_TOP_LEVEL)
    include(cmake/Pacote.cmake)
endif()
