# SPDX-License-Identifier: MIT
# Runs the demonstration with each of its three allocations made to fail in
# turn: the table header, the slot array, and the one block that holds every
# record of a table of 1024 slots, which the insert of 12352, the first,
# allocates. Each run must exit 1 with one line on standard error naming what
# failed, and print no record it did not find.
set(valores "valor = 64\nvalor = 726\nvalor = 173\nvalor = 379\n")
set(casos
    "1|erro: nao foi possivel criar a tabela de 1024 posicoes\n|"
    "2|erro: nao foi possivel criar a tabela de 1024 posicoes\n|"
    "3|erro: nao foi possivel inserir a matricula 12352\n|${valores}")
foreach(caso IN LISTS casos)
    string(REPLACE "|" ";" partes "${caso}")
    list(GET partes 0 n)
    list(GET partes 1 erroEsperado)
    list(LENGTH partes tamanho)
    set(saidaEsperada "")
    if(tamanho GREATER 2)
        list(GET partes 2 saidaEsperada)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TABELAHASH_FALHA_ALOCACAO=${n} "${DEMO}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE saida
        ERROR_VARIABLE erros)
    if(NOT status STREQUAL "1")
        message(FATAL_ERROR "allocation ${n} failing: exit status ${status}, expected 1")
    endif()
    if(NOT erros STREQUAL erroEsperado)
        message(FATAL_ERROR "allocation ${n} failing: standard error\n${erros}\nexpected\n${erroEsperado}")
    endif()
    if(NOT saida STREQUAL saidaEsperada)
        message(FATAL_ERROR "allocation ${n} failing: standard output\n${saida}\nexpected\n${saidaEsperada}")
    endif()
endforeach()

# With a fourth allocation armed, none fails: the normal nine lines, status 0.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TABELAHASH_FALHA_ALOCACAO=4 "${DEMO}"
    RESULT_VARIABLE status OUTPUT_VARIABLE saida ERROR_VARIABLE erros)
if(NOT status STREQUAL "0" OR NOT erros STREQUAL "")
    message(FATAL_ERROR "no allocation failing: status ${status}, standard error '${erros}'")
endif()
