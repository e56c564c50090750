#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the library's section 3 manual pages from TabelaHash.h itself, so
that the pages say what the header says: tabelahash.3 (the banner, the
record, the handle, the version macros, the list of functions and an
example) and one page per function, named after it (criaHash.3).

What is read is the header's layout, not its words: the first block comment
that is not a licence line is the banner; a declaration's documentation is
the comment that ends right above it (blank lines between them allowed), in
/* */ or // form; a struct member's is the comment on its line. A
function declared without a comment is an error: its page would be empty.

Usage: paginasBiblioteca.py --cabecalho TabelaHash.h --exemplo exemplo.c
       --saida PASTA
Every *.3 page in PASTA is written anew; pages of functions no longer
declared are removed.
"""
import argparse
import pathlib
import re
import sys
import textwrap

# The pages' own text lines stay this short in the roff source; man fills
# them again to the reader's width.
LARGURA_FONTE = 78


class ErroCabecalho(Exception):
    pass


def sem_comentarios(texto, comentarios):
    """The text with every comment blanked out, offsets kept, so that a
    declaration is found in code only and its position still points into
    the original text."""
    partes = list(texto)
    for inicio, fim, _ in comentarios:
        for i in range(inicio, fim):
            if partes[i] != "\n":
                partes[i] = " "
    return "".join(partes)


def comentarios_de(texto):
    """Every comment as (start, end, text), a run of // lines on consecutive
    lines joined into one. String and character literals are skipped, so
    that a "/*" inside one starts no comment."""
    blocos = []  # [start, end, raw lines, whether the comment is // lines]
    i = 0
    n = len(texto)
    while i < n:
        c = texto[i]
        if c in "\"'":
            fim = i + 1
            while fim < n and texto[fim] != c:
                fim += 2 if texto[fim] == "\\" else 1
            i = fim + 1
        elif texto.startswith("/*", i):
            fim = texto.find("*/", i + 2)
            if fim < 0:
                raise ErroCabecalho("a comment is never closed")
            linhas = [re.sub(r"^\s*\*(?!/)", "", l) for l in texto[i + 2 : fim].split("\n")]
            blocos.append([i, fim + 2, linhas, False])
            i = fim + 2
        elif texto.startswith("//", i):
            fim = texto.find("\n", i)
            fim = n if fim < 0 else fim
            entre = texto[blocos[-1][1] : i] if blocos else ""
            if blocos and blocos[-1][3] and entre.strip() == "" and entre.count("\n") == 1:
                blocos[-1][1] = fim
                blocos[-1][2].append(texto[i + 2 : fim])
            else:
                blocos.append([i, fim, [texto[i + 2 : fim]], True])
            i = fim
        else:
            i += 1
    return [(inicio, fim, paragrafos_de(linhas)) for inicio, fim, linhas, _ in blocos]


def paragrafos_de(linhas):
    """A comment's paragraphs: its lines stripped and joined, an empty line
    between paragraphs."""
    paragrafos = []
    atual = []
    for linha in linhas:
        linha = linha.strip()
        if linha:
            atual.append(linha)
        elif atual:
            paragrafos.append(" ".join(atual))
            atual = []
    if atual:
        paragrafos.append(" ".join(atual))
    return "\n\n".join(paragrafos)


def comentario_acima(texto, comentarios, posicao):
    """The comment that ends right above posicao, with nothing but blank
    space between; None when there is none."""
    for inicio, fim, corpo in reversed(comentarios):
        if fim <= posicao:
            if texto[fim:posicao].strip() == "" and corpo:
                return corpo
            return None
    return None


FUNCAO = re.compile(
    r"\bTABELAHASH_API\s+(?P<tipo>[^;(){}]*?)\s*\b(?P<nome>\w+)\s*\((?P<parametros>[^)]*)\)\s*;"
)
REGISTRO = re.compile(
    r"\btypedef\s+struct\s+(?P<etiqueta>\w+)\s*\{(?P<corpo>[^}]*)\}\s*(?P<nome>\w+)\s*;"
)
ALCA = re.compile(r"\btypedef\s+struct\s+(?P<etiqueta>\w+)\s+(?P<nome>\w+)\s*;")
VERSAO = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(TABELAHASH_VERSION\w*)\b", re.M)


def le_cabecalho(texto):
    comentarios = comentarios_de(texto)
    codigo = sem_comentarios(texto, comentarios)
    cabecalho = {}

    banner = [c for c in comentarios if c[2] and not c[2].startswith("SPDX-License-Identifier")]
    if not banner or banner[0][1] > codigo.find("#"):
        raise ErroCabecalho("the header opens with no banner comment")
    cabecalho["banner"] = banner[0][2]

    funcoes = []
    for m in FUNCAO.finditer(codigo):
        # The macro's own definition, "#define TABELAHASH_API ...", declares nothing.
        if codigo[codigo.rfind("\n", 0, m.start()) + 1 : m.start()].lstrip().startswith("#"):
            continue
        nome = m.group("nome")
        doc = comentario_acima(texto, comentarios, m.start())
        if doc is None:
            raise ErroCabecalho(f"{nome} is declared without a comment above it")
        tipo = " ".join(m.group("tipo").split())
        parametros = [" ".join(p.split()) for p in m.group("parametros").split(",") if p.strip()]
        if parametros == ["void"]:
            parametros = []
        funcoes.append({"nome": nome, "tipo": tipo, "parametros": parametros, "doc": doc})
    if not funcoes:
        raise ErroCabecalho("the header declares no TABELAHASH_API function")
    cabecalho["funcoes"] = funcoes

    m = REGISTRO.search(codigo)
    if m is None:
        raise ErroCabecalho("the header defines no record (typedef struct ... { ... } name;)")
    membros = []
    inicio_corpo = m.start("corpo")
    for linha in re.finditer(r"[^\n]+", m.group("corpo")):
        declaracao = " ".join(linha.group().split())
        if not declaracao:
            continue
        a, b = inicio_corpo + linha.start(), inicio_corpo + linha.end()
        nota = " ".join(c[2] for c in comentarios if a <= c[0] < b)
        membros.append((declaracao, nota))
    cabecalho["registro"] = {
        "etiqueta": m.group("etiqueta"),
        "nome": m.group("nome"),
        "membros": membros,
        "doc": comentario_acima(texto, comentarios, m.start()) or "",
    }

    m = ALCA.search(codigo)
    if m is None:
        raise ErroCabecalho("the header declares no handle (typedef struct tag Name;)")
    cabecalho["alca"] = {
        "etiqueta": m.group("etiqueta"),
        "nome": m.group("nome"),
        "doc": comentario_acima(texto, comentarios, m.start()) or "",
    }

    macros = list(VERSAO.finditer(codigo))
    if not macros:
        raise ErroCabecalho("the header defines no TABELAHASH_VERSION macro")
    cabecalho["versao"] = {
        "macros": [v.group(1) for v in macros],
        "doc": comentario_acima(texto, comentarios, macros[0].start()) or "",
    }
    m = re.search(r'#\s*define\s+TABELAHASH_VERSION_STRING\s+"([^"]+)"', codigo)
    if m is None:
        raise ErroCabecalho("the header defines no TABELAHASH_VERSION_STRING")
    cabecalho["numero"] = m.group(1)
    return cabecalho


# Roff. A backslash is written \e; a minus sign (before a digit, or alone
# between spaces, as in "TABLE_SIZE - 1") \-, while a hyphen inside a word
# stays one; a line that would start with a control character starts with
# the zero-width \& instead.
def roff(texto):
    texto = texto.replace("\\", "\\e")
    texto = re.sub(r"(?<![\w)\]])-(?=[\d\s])", r"\\-", texto)
    return texto


def linhas_roff(texto):
    linhas = textwrap.wrap(texto, LARGURA_FONTE, break_long_words=False, break_on_hyphens=False)
    return "".join(("\\&" + l if l[:1] in ".'" else l) + "\n" for l in linhas)


def identificador(palavra):
    """A name from the code is never hyphenated at a line's end: \\% before
    it, when it has an underscore or a capital after its first letter."""
    if "_" in palavra or any(c.isupper() for c in palavra[1:]):
        return "\\%" + palavra
    return palavra


def realca(texto, nomes_negrito, nomes_italico=()):
    """Function names in bold, the parameters of the page's own function in
    italics, as a manual page marks them; everything else is plain."""

    def troca(m):
        palavra = identificador(m.group(0))
        if m.group(0) in nomes_negrito:
            return "\\fB" + palavra + "\\fP"
        if m.group(0) in nomes_italico:
            return "\\fI" + palavra + "\\fP"
        return palavra

    return re.sub(r"\b[A-Za-z_]\w*\b", troca, texto)


def paragrafos(doc, nomes_negrito, nomes_italico=()):
    saida = []
    for p in doc.split("\n\n"):
        saida.append(".PP\n" + linhas_roff(realca(roff(p), nomes_negrito, nomes_italico)))
    return "".join(saida)


def resumo(doc):
    """The whatis line: the comment's first sentence up to its first comma
    or semicolon outside parentheses (and without a colon's short tail, as
    in "an integer: 7"), starting in lower case."""
    primeiro = doc.split("\n\n")[0]
    m = re.match(r"(.+?[.!?])(?:\s+[A-Z(]|$)", primeiro)
    frase = m.group(1) if m else primeiro
    profundidade = 0
    for i, c in enumerate(frase):
        profundidade += {"(": 1, "[": 1, ")": -1, "]": -1}.get(c, 0)
        if profundidade == 0 and frase.startswith((", ", "; "), i):
            frase = frase[:i]
            break
    frase = frase.rstrip(".!? ")
    antes, dois_pontos, depois = frase.rpartition(": ")
    if dois_pontos and len(depois.split()) < 3 and "(" not in depois:
        frase = antes
    if len(frase) > 1 and not frase[1].isupper():
        frase = frase[0].lower() + frase[1:]
    return frase


def nome_e_parametro(parametro):
    """Splits "const char* nome" into ("const char* ", "nome")."""
    m = re.match(r"(.*?)(\w+)(\s*\[[^\]]*\])?$", parametro)
    if m is None or not m.group(1).strip():
        return parametro, ""
    return m.group(1), m.group(2) + (m.group(3) or "")


def prototipo(f):
    """The declaration in the SYNOPSIS: types in bold, parameters in italics."""
    partes = []
    for p in f["parametros"]:
        tipo, nome = nome_e_parametro(p)
        partes.append("\\fB" + roff(tipo) + "\\fP" + ("\\fI" + nome + "\\fP" if nome else ""))
    lista = "\\fB, \\fP".join(partes) if partes else "\\fBvoid\\fP"
    return "\\fB" + roff(f["tipo"]) + " " + f["nome"] + "(\\fP" + lista + "\\fB);\\fP\n"


def cabecalho_pagina(titulo, numero, nome, descricao):
    return (
        f'.TH {titulo} 3 "" "TabelaHash {numero}" "TabelaHash"\n'
        ".SH NAME\n"
        f"{nome} \\- {roff(descricao)}\n"
        ".SH LIBRARY\n"
        "TabelaHash (\\fIlibtabelahash\\fP, \\fI\\-ltabelahash\\fP;\n"
        "\\fBpkg\\-config \\-\\-cflags \\-\\-libs tabelahash\\fP)\n"
    )


AVISO = ".\\\" Written from TabelaHash.h by paginasBiblioteca.py: edit the header, not this page.\n"


def pagina_funcao(f, cabecalho):
    nomes = {g["nome"] for g in cabecalho["funcoes"]}
    parametros = {nome_e_parametro(p)[1] for p in f["parametros"]} - {""}
    # SEE ALSO: the overview, then the functions this one's comment names.
    citadas = [
        g["nome"]
        for g in cabecalho["funcoes"]
        if g["nome"] != f["nome"] and re.search(r"\b" + g["nome"] + r"\b", f["doc"])
    ]
    veja = ["tabelahash"] + citadas
    return (
        AVISO
        + cabecalho_pagina(f["nome"], cabecalho["numero"], f["nome"], resumo(f["doc"]))
        + ".SH SYNOPSIS\n.nf\n.B #include <TabelaHash.h>\n.PP\n"
        + prototipo(f)
        + ".fi\n.SH DESCRIPTION\n"
        + paragrafos(f["doc"], nomes, parametros)
        + ".SH SEE ALSO\n"
        + ",\n".join(f".BR {identificador(v)} (3)" for v in veja)
        + "\n"
    )


def pagina_principal(cabecalho, exemplo):
    nomes = {g["nome"] for g in cabecalho["funcoes"]}
    banner = cabecalho["banner"]
    # "TabelaHash: a fixed-size hash table..." names the library, then says
    # what it is: the whatis line takes what it is.
    primeiro = banner.split("\n\n")[0]
    descricao = resumo(re.sub(r"^\w+:\s+", "", primeiro))
    registro = cabecalho["registro"]
    alca = cabecalho["alca"]
    versao = cabecalho["versao"]

    saida = [AVISO, cabecalho_pagina("TABELAHASH", cabecalho["numero"], "tabelahash", descricao)]
    saida.append(".SH SYNOPSIS\n.nf\n.B #include <TabelaHash.h>\n.PP\n")
    saida += [prototipo(f) for f in cabecalho["funcoes"]]
    saida.append(".fi\n.SH DESCRIPTION\n")
    saida.append(paragrafos(banner, nomes))

    saida.append(f".SS The record: {registro['nome']}\n.PP\n.nf\n.RS\n")
    saida.append(f"typedef struct {registro['etiqueta']} {{\n")
    for declaracao, nota in registro["membros"]:
        saida.append(f"    {roff(declaracao)}" + (f"  /* {roff(nota)} */" if nota else "") + "\n")
    saida.append(f"}} {registro['nome']};\n.RE\n.fi\n")
    if registro["doc"]:
        saida.append(paragrafos(registro["doc"], nomes))

    saida.append(f".SS The handle: {alca['nome']}\n.PP\n.nf\n.RS\n")
    saida.append(f"typedef struct {alca['etiqueta']} {alca['nome']};\n.RE\n.fi\n")
    if alca["doc"]:
        saida.append(paragrafos(alca["doc"], nomes))

    saida.append(".SS The version\n.PP\n.nf\n.RS\n")
    saida += [f"{m}\n" for m in versao["macros"]]
    saida.append(".RE\n.fi\n")
    if versao["doc"]:
        saida.append(paragrafos(versao["doc"], nomes))

    saida.append(".SS Functions\n")
    for f in cabecalho["funcoes"]:
        saida.append(f".TP\n.BR {identificador(f['nome'])} (3)\n")
        saida.append(linhas_roff(realca(roff(resumo(f["doc"])), nomes)))

    saida.append(".SH EXAMPLES\n.PP\n.nf\n.RS\n")
    for linha in exemplo.rstrip("\n").split("\n"):
        linha = roff(linha.rstrip())
        saida.append(("\\&" + linha if linha[:1] in ".'" else linha) + "\n")
    saida.append(".RE\n.fi\n")

    saida.append(".SH SEE ALSO\n")
    saida.append(",\n".join(f".BR {identificador(f['nome'])} (3)" for f in cabecalho["funcoes"]))
    saida.append(",\n.BR pkg\\-config (1),\n.BR tabelahash\\-analise (1)\n")
    return "".join(saida)


def sem_licenca(exemplo):
    """The example as a reader would type it: without its licence line."""
    return re.sub(r"\A\s*/\*\s*SPDX-License-Identifier:[^*]*\*/\s*\n", "", exemplo)


def main():
    args = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    args.add_argument("--cabecalho", required=True, type=pathlib.Path)
    args.add_argument("--exemplo", required=True, type=pathlib.Path)
    args.add_argument("--saida", required=True, type=pathlib.Path)
    opcoes = args.parse_args()
    try:
        cabecalho = le_cabecalho(opcoes.cabecalho.read_text(encoding="utf-8"))
    except ErroCabecalho as e:
        sys.exit(f"{opcoes.cabecalho}: {e}")
    exemplo = sem_licenca(opcoes.exemplo.read_text(encoding="utf-8"))

    opcoes.saida.mkdir(parents=True, exist_ok=True)
    for velha in opcoes.saida.glob("*.3"):
        velha.unlink()
    paginas = {"tabelahash": pagina_principal(cabecalho, exemplo)}
    for f in cabecalho["funcoes"]:
        paginas[f["nome"]] = pagina_funcao(f, cabecalho)
    for nome, texto in paginas.items():
        (opcoes.saida / f"{nome}.3").write_text(texto, encoding="utf-8")


if __name__ == "__main__":
    main()
