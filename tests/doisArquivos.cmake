# SPDX-License-Identifier: MIT
# The library is two files: TabelaHash.h and TabelaHash.cpp. A student copies
# them beside a main.cpp and compiles the three with a bare compiler command,
# no include path and no definitions. This copies exactly those three files
# into an empty folder and does that, compares the demonstration's nine lines,
# then builds the source as C++14 (its stated minimum) and a C99 program that
# includes the copied header, builds that program with the C compiler alone
# and runs it.
#
# Variables: CXX and CC, the compilers; RAIZ, the source tree; ESPERADO, the
# expected output; PASTA, a scratch folder, emptied first.
file(REMOVE_RECURSE "${PASTA}")
file(MAKE_DIRECTORY "${PASTA}")
file(COPY "${RAIZ}/TabelaHash.h" "${RAIZ}/TabelaHash.cpp" "${RAIZ}/main.cpp" DESTINATION "${PASTA}")

function(executa descricao)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${PASTA}"
        RESULT_VARIABLE status OUTPUT_VARIABLE saida ERROR_VARIABLE erros)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${descricao}: status ${status}\n${saida}${erros}")
    endif()
    set(saida "${saida}" PARENT_SCOPE)
    set(erros "${erros}" PARENT_SCOPE)
endfunction()

executa("c++ main.cpp TabelaHash.cpp" "${CXX}" main.cpp TabelaHash.cpp -o demo)
executa("the demonstration" "${PASTA}/demo")
file(READ "${ESPERADO}" esperado)
if(NOT saida STREQUAL esperado OR NOT erros STREQUAL "")
    message(FATAL_ERROR "the demonstration built from the three files printed\n${saida}${erros}"
                        "expected\n${esperado}")
endif()

executa("TabelaHash.cpp as C++14" "${CXX}" -std=c++14 -pedantic-errors -c TabelaHash.cpp -o TabelaHash.o)

# The C program is copied only now, so the build above saw the three files alone.
file(COPY "${RAIZ}/tests/cabecalho_c.c" DESTINATION "${PASTA}")
executa("the header in C99" "${CC}" -std=c99 -pedantic-errors -c cabecalho_c.c -o cabecalho_c.o)
# And as a C course builds it: the C compiler's driver given both files
# (gcc aluno.c TabelaHash.cpp), which links no C++ run-time library.
executa("cc cabecalho_c.c TabelaHash.cpp" "${CC}" cabecalho_c.c TabelaHash.cpp -o cabecalho_c)
executa("the C program" "${PASTA}/cabecalho_c")
message(STATUS "three files, no generated header: the demonstration, C++14 and C99 build and run")
