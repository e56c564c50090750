# SPDX-License-Identifier: MIT
# Writes a program's manual page from its own help, so that the page and
# --help never disagree: help2man makes the page from --help and --version,
# with the sections of INCLUDE; then each subcommand's --help becomes a
# section of its own, its options as a list, and every example block is set
# one command a line (help2man would run them into one paragraph).
#
# Variables: HELP2MAN, the help2man program; PROGRAMA, the program; INCLUDE,
# help2man's include file; SAIDA, the page to write; SUBCOMANDOS, a list of
# the program's subcommands separated by commas, each with its own --help
# (may be empty).
cmake_minimum_required(VERSION 3.21)

# The help is UTF-8, which help2man reads as such only in a UTF-8 locale;
# C.UTF-8 exists on every Debian system.
set(ENV{LC_ALL} C.UTF-8)
execute_process(
    COMMAND "${HELP2MAN}" --locale=C.UTF-8 --no-info --section=1 "--include=${INCLUDE}"
            "--output=${SAIDA}.tmp" "${PROGRAMA}"
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "help2man failed on ${PROGRAMA}: ${status}")
endif()
file(READ "${SAIDA}.tmp" pagina)
file(REMOVE "${SAIDA}.tmp")

# Text for roff: a backslash is written \e, a hyphen \- (a minus sign the
# reader can copy into a shell), and a line that would start with a control
# character starts with the zero-width \& instead.
function(roff texto saida)
    string(REPLACE "\\" "\\e" texto "${texto}")
    string(REPLACE "-" "\\-" texto "${texto}")
    if(texto MATCHES "^[.']")
        set(texto "\\&${texto}")
    endif()
    set(${saida} "${texto}" PARENT_SCOPE)
endfunction()

# An example block that help2man made: ".SS "Exemplos:"" (or "Exemplo:")
# and an .IP paragraph of one command a line. It becomes a block without
# filling, one command a line, as typed.
function(exemplos_linha_a_linha entrada saida)
    string(REGEX REPLACE "(\\.SS \"Exemplos?:\"\n)\\.IP\n([^.][^\n]*\n(([^.][^\n]*\n)*))"
                         "\\1.PP\n.nf\n\\2.fi\n" entrada "${entrada}")
    set(${saida} "${entrada}" PARENT_SCOPE)
endfunction()
exemplos_linha_a_linha("${pagina}" pagina)

# The help's "Uso:" line follows its description with no blank line between,
# and help2man, which knows only the English "Usage:", would run the two
# into one paragraph: the line opens a paragraph of its own.
string(REGEX REPLACE "\n([^.\n][^\n]*)\n(Uso: )" "\n\\1\n.PP\n\\2" pagina "${pagina}")

# One section a subcommand, from its --help: the first line says what it
# does, "Uso:" how it is called, "Opções:" (and "Argumentos:") list one
# item a line (the option and its argument, two spaces or more, the
# description), and "Exemplo:" or "Exemplos:" the commands.
set(secoes "")
string(REPLACE "," ";" SUBCOMANDOS "${SUBCOMANDOS}")
foreach(sub IN LISTS SUBCOMANDOS)
    execute_process(COMMAND "${PROGRAMA}" ${sub} --help
        RESULT_VARIABLE status OUTPUT_VARIABLE ajuda ERROR_VARIABLE erros)
    if(NOT status STREQUAL "0" OR ajuda STREQUAL "")
        message(FATAL_ERROR "${PROGRAMA} ${sub} --help failed: ${status}\n${erros}")
    endif()
    set(secao ".SH \"SUBCOMANDO ${sub}\"\n")
    set(onde texto)
    # Line by line with string(FIND): a CMake list would join the lines
    # between an opening and a closing bracket.
    while(NOT ajuda STREQUAL "")
        string(FIND "${ajuda}" "\n" quebra)
        if(quebra LESS 0)
            set(linha "${ajuda}")
            set(ajuda "")
        else()
            string(SUBSTRING "${ajuda}" 0 ${quebra} linha)
            math(EXPR quebra "${quebra} + 1")
            string(SUBSTRING "${ajuda}" ${quebra} -1 ajuda)
        endif()
        if(linha STREQUAL "")
            continue()
        elseif(linha MATCHES "^(Exemplos?):$")
            string(APPEND secao ".SS \"${CMAKE_MATCH_1}\"\n.PP\n.nf\n")
            set(onde exemplos)
        elseif(linha MATCHES "^([^ ].*):$")
            # Opções:, Argumentos: and the like: a list of items.
            string(APPEND secao ".SS \"${CMAKE_MATCH_1}\"\n")
            set(onde opcoes)
        elseif(onde STREQUAL "opcoes" AND linha MATCHES "^  +([^ ].*[^ ]|[^ ])   *([^ ].*)$")
            # The option's names in bold, its argument, if any, in italics.
            set(descricao "${CMAKE_MATCH_2}")
            string(REGEX MATCH "^([^ ]+)( (.*))?$" opcao "${CMAKE_MATCH_1}")
            string(STRIP "${CMAKE_MATCH_3}" argumento)
            roff("${CMAKE_MATCH_1}" opcao)
            roff("${descricao}" descricao)
            if(argumento STREQUAL "")
                string(APPEND secao ".TP\n\\fB${opcao}\\fR\n${descricao}\n")
            else()
                roff("${argumento}" argumento)
                string(APPEND secao ".TP\n\\fB${opcao}\\fR \\fI${argumento}\\fR\n${descricao}\n")
            endif()
        elseif(onde STREQUAL "exemplos")
            string(STRIP "${linha}" linha)
            roff("${linha}" linha)
            string(APPEND secao "${linha}\n")
        else()
            string(STRIP "${linha}" linha)
            roff("${linha}" linha)
            string(APPEND secao ".PP\n${linha}\n")
        endif()
    endwhile()
    if(onde STREQUAL "exemplos")
        string(APPEND secao ".fi\n")
    endif()
    string(APPEND secoes "${secao}")
endforeach()

# The subcommands' sections go before SEE ALSO, or at the end without it.
string(FIND "${pagina}" ".SH \"SEE ALSO\"" fim)
if(fim LESS 0)
    string(APPEND pagina "${secoes}")
else()
    string(SUBSTRING "${pagina}" 0 ${fim} antes)
    string(SUBSTRING "${pagina}" ${fim} -1 depois)
    set(pagina "${antes}${secoes}${depois}")
endif()
file(WRITE "${SAIDA}" "${pagina}")
