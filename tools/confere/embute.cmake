# SPDX-License-Identifier: MIT
# Writes SAIDA, a C++ source that holds the files the checker carries (the
# driver, the project's header and main.cpp) as character arrays, so that
# the installed program needs nothing beside it. Called with
# -DSAIDA=... -DPILOTO=... -DCABECALHO=... -DDEMO=...
set(conteudo "// Generated from the driver, TabelaHash.h and main.cpp by embute.cmake.\n")
string(APPEND conteudo "#include \"confere.h\"\n\nnamespace confere {\nnamespace {\n")
foreach(par IN ITEMS Piloto:PILOTO Cabecalho:CABECALHO Demo:DEMO)
    string(REPLACE ":" ";" par "${par}")
    list(GET par 0 nome)
    list(GET par 1 variavel)
    file(READ "${${variavel}}" bytes HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
    string(APPEND conteudo "const char dados${nome}[] = {${bytes}'\\0'};\n")
endforeach()
string(APPEND conteudo "} // namespace\n\n")
foreach(nome IN ITEMS Piloto Cabecalho Demo)
    string(APPEND conteudo "const char* const texto${nome} = dados${nome};\n")
endforeach()
string(APPEND conteudo "} // namespace confere\n")
file(WRITE "${SAIDA}.novo" "${conteudo}")
file(COPY_FILE "${SAIDA}.novo" "${SAIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SAIDA}.novo")
