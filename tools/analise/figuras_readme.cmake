# SPDX-License-Identifier: MIT
# The README's pictures, made again by the commands the README shows beside
# them ("tabelahash-analise ... --svg docs/NAME.svg"). With REGENERA set
# they are written over the files in docs/; otherwise they are written under
# SAIDA and must equal the files in docs/ byte for byte, so that a picture
# cannot go stale.
#
#   cmake -DPROGRAMA=... -DRAIZ=<source dir> -DSAIDA=<scratch dir> [-DREGENERA=ON]
#         -P figuras_readme.cmake
foreach(v PROGRAMA RAIZ)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "figuras_readme.cmake: set ${v}")
    endif()
endforeach()
file(READ "${RAIZ}/README.md" readme)
string(REGEX MATCHALL "`tabelahash-analise [^`]*--svg docs/[A-Za-z0-9_.-]+\\.svg`" comandos
       "${readme}")
if(NOT comandos)
    message(FATAL_ERROR "README.md shows no command that makes a picture in docs/")
endif()
if(NOT REGENERA)
    file(REMOVE_RECURSE "${SAIDA}")
    file(MAKE_DIRECTORY "${SAIDA}")
endif()
set(diferentes "")
foreach(comando IN LISTS comandos)
    string(REPLACE "`" "" comando "${comando}")
    string(REPLACE "\n" " " comando "${comando}")
    separate_arguments(argumentos UNIX_COMMAND "${comando}")
    list(POP_FRONT argumentos)
    list(FIND argumentos "--svg" k)
    math(EXPR k "${k} + 1")
    list(GET argumentos ${k} figura)
    get_filename_component(nome "${figura}" NAME)
    if(REGENERA)
        set(destino "${RAIZ}/${figura}")
    else()
        set(destino "${SAIDA}/${nome}")
    endif()
    list(REMOVE_AT argumentos ${k})
    list(INSERT argumentos ${k} "${destino}")
    execute_process(COMMAND "${PROGRAMA}" ${argumentos} RESULT_VARIABLE status
                    OUTPUT_QUIET ERROR_VARIABLE erro)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${comando}: status ${status}: ${erro}")
    endif()
    if(REGENERA)
        message(STATUS "written: ${figura}")
        continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${destino}" "${RAIZ}/${figura}"
                    RESULT_VARIABLE diferente)
    if(diferente)
        list(APPEND diferentes "${figura}")
    endif()
endforeach()
if(diferentes)
    message(FATAL_ERROR "no longer made by the README's commands: ${diferentes}. Write them "
                        "again with: cmake --build <build dir> --target figuras")
endif()
if(NOT REGENERA)
    message(STATUS "the README's pictures match their commands")
endif()
