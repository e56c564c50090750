# SPDX-License-Identifier: MIT
# Runs the demonstration and compares its standard output byte for byte with
# the expected file; standard error must be empty and the status 0.
execute_process(COMMAND "${DEMO}" ignorado --argumentos
    RESULT_VARIABLE status
    OUTPUT_VARIABLE saida
    ERROR_VARIABLE erros)
file(READ "${ESPERADO}" esperado)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
if(NOT erros STREQUAL "")
    message(FATAL_ERROR "unexpected standard error:\n${erros}")
endif()
if(NOT saida STREQUAL esperado)
    message(FATAL_ERROR "standard output differs.\nexpected:\n${esperado}\ngot:\n${saida}")
endif()
