# SPDX-License-Identifier: MIT
# The dynamic symbols that the shared library defines must be exactly the
# functions that the header declares with TABELAHASH_API.
execute_process(COMMAND "${NM}" -D --defined-only "${BIBLIOTECA}"
    RESULT_VARIABLE status OUTPUT_VARIABLE saida)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "nm failed on ${BIBLIOTECA}")
endif()
string(REGEX MATCHALL "[^\n]+" linhas "${saida}")
set(exportados "")
foreach(linha IN LISTS linhas)
    if(linha MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
        list(APPEND exportados "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(SORT exportados)

file(READ "${CABECALHO}" cabecalho)
string(REGEX MATCHALL "TABELAHASH_API [A-Za-z0-9_]+\\*? ([A-Za-z0-9_]+)\\(" declaracoes "${cabecalho}")
set(declarados "")
foreach(d IN LISTS declaracoes)
    string(REGEX REPLACE ".* \\**([A-Za-z0-9_]+)\\($" "\\1" nome "${d}")
    list(APPEND declarados "${nome}")
endforeach()
list(SORT declarados)
list(LENGTH declarados n)

if(NOT n EQUAL 18)
    message(FATAL_ERROR "the header declares ${n} functions, expected 18: ${declarados}")
endif()
if(NOT exportados STREQUAL declarados)
    message(FATAL_ERROR "exported: ${exportados}\ndeclared: ${declarados}")
endif()
