#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tabelahash-confere on small submissions written for it: a correct one in C
and one in C++ must pass everywhere; each typical mistake, made by replacing
marked lines of the correct C one, must be named in the right function with
the right category, the other functions still checked; a literal reading of
the formulas must be reported only where the library mends them. The JSON and
CSV reports are parsed back, and the exit status checked. A correct one with
the two removals is checked in them too, and so is each typical mistake of
removal made from it; a submission whose header declares no removal is told
nothing of them.

Each run checks one case: a submission of that name (the correct ones, each
mistake, folders as students hand them in) or one report (csv, texto, the
commands refused...); --lista names them all, one ctest entry each.

Usage: confere_test.py --confere PROGRAMA --entregas PASTA --caso CASO [--sem-bwrap]
       confere_test.py --lista"""
import argparse
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

from falhas import confere, relata

CHAVES = ["somaString", "chaveDivisao_Matricula", "chaveDivisao_Nome", "chaveDobra_Matricula",
          "chaveDobra_Nome", "chaveMultiplicacao_Matricula", "chaveMultiplicacao_Nome",
          "sondagemLinear", "sondagemQuadratica", "duploHashing"]
TABELA = ["criaHash", "liberaHash", "insereHash", "buscaHash", "insereHash_EnderAberto",
          "buscaHash_EnderAberto"]
TODAS = TABELA + CHAVES
REMOCOES = ["removeHash", "removeHash_EnderAberto"]

# Each mistake: the lines of the correct C submission replaced, the functions
# that must be reported wrong with the categories accepted there, and the
# functions that must still be right. A mistake in the home-slot function
# also breaks what uses it (the inserts crash on a negative slot), so only
# the functions that do not depend on it are required to pass.
ERROS = {
    "sem_mascara": {
        "troca": [("return (matricula & 0x7FFFFFFF) % TABLE_SIZE; /* divisao */",
                   "return matricula % TABLE_SIZE;")],
        "erradas": {"chaveDivisao_Matricula": {"resultado"}},
        "certas": ["somaString", "chaveDobra_Matricula", "chaveMultiplicacao_Matricula",
                   "sondagemLinear", "sondagemQuadratica"],
    },
    "dobra_ou": {
        "troca": [("return parte1 ^ parte2; /* dobra */", "return parte1 | parte2;")],
        "erradas": {"chaveDobra_Matricula": {"resultado"}, "chaveDobra_Nome": {"resultado"}},
        "certas": [f for f in TODAS if not f.startswith("chaveDobra")],
    },
    "multiplicacao_double": {
        "troca": [("const float A = 0.6180339887f;", "const double A = 0.6180339887;"),
                  ("float val = (float)matricula * A; /* produto */",
                   "double val = (double)matricula * A;"),
                  ("val = val - truncf(val);", "val = val - trunc(val);")],
        "erradas": {"chaveMultiplicacao_Matricula": {"resultado"},
                    "chaveMultiplicacao_Nome": {"resultado"}},
        "certas": [f for f in TODAS if not f.startswith("chaveMultiplicacao")],
    },
    "soma_de_zero": {
        "troca": [("uint32_t valor = 7; /* inicio */", "uint32_t valor = 0;")],
        "erradas": {"somaString": {"resultado"}},
        "certas": TABELA + ["chaveDivisao_Matricula", "chaveDobra_Matricula",
                            "chaveMultiplicacao_Matricula", "sondagemLinear",
                            "sondagemQuadratica", "duploHashing"],
    },
    "quadratica_i2": {
        "troca": [("return resto((uint32_t)pos + 2u * u + 5u * u * u, TABLE_SIZE); /* quadratica */",
                   "return resto((uint32_t)pos + u * u, TABLE_SIZE);")],
        "erradas": {"sondagemQuadratica": {"resultado"}},
        "certas": [f for f in TODAS if f != "sondagemQuadratica"],
    },
    "linear_sem_volta": {
        "troca": [("int32_t novaPos = sondagemLinear(pos, i, ha->TABLE_SIZE); /* posicao da insercao */",
                   "int32_t novaPos = pos + i; if (novaPos >= ha->TABLE_SIZE) return 0;")],
        "erradas": {"insereHash_EnderAberto": {"resultado"}},
        "certas": [f for f in TODAS if f != "insereHash_EnderAberto"],
    },
    "busca_para_na_outra_chave": {
        "troca": [("/* outra chave: segue */", "return 0;")],
        "erradas": {"buscaHash_EnderAberto": {"resultado"}},
        "certas": [f for f in TODAS if f != "buscaHash_EnderAberto"],
    },
    "insere_em_laco_na_cheia": {
        "troca": [("if (ha == NULL || ha->qtd == ha->TABLE_SIZE) { /* cheia */", "if (ha == NULL) {"),
                  ("for (i = 0; i < ha->TABLE_SIZE; i++) { /* tentativas da insercao */",
                   "for (i = 0;; i = (i + 1) % ha->TABLE_SIZE) {")],
        "erradas": {"insereHash_EnderAberto": {"tempo"}},
        "certas": [f for f in TODAS if f != "insereHash_EnderAberto"],
    },
    "busca_trava_na_ausente": {
        "troca": [("if (ha->itens[pos] == NULL) { /* casa vazia */", "if (0) {")],
        "erradas": {"buscaHash": {"trava"}},
        "certas": [f for f in TODAS if f != "buscaHash"],
    },
    "libera_vaza": {
        "troca": [("free(ha->itens[i]); /* registro */", ";")],
        "erradas": {"liberaHash": {"memoria"}},
        "certas": [f for f in TODAS if f != "liberaHash"],
        "vazamento": True,
    },
    "guarda_o_ponteiro": {
        "troca": [("ha->itens[pos] = novo; /* casa */", "ha->itens[pos] = &al; free(novo);")],
        "erradas": {"insereHash": {"trava", "resultado"}},
        "certas": [f for f in TODAS if f != "insereHash"],
    },
    # One table for every handle: a second criaHash replaces the first.
    "tabela_estatica": {
        "troca": [("ha = (Hash*)malloc(sizeof(Hash));", "static Hash unica; ha = &unica;"),
                  ("    free(ha->itens);\n    free(ha);\n}", "    free(ha->itens);\n}")],
        "erradas_alguma": TABELA,
        "certas": CHAVES,
    },
    # Rounding down where the fraction is taken: only negative sums tell it.
    "multiplicacao_nome_floorf": {
        "troca": [("return chaveMultiplicacao_Matricula(somaString(nome), TABLE_SIZE);",
                   "float val = (float)somaString(nome) * 0.6180339887f;\n"
                   "    val = val - floorf(val);\n"
                   "    return (int32_t)((long double)TABLE_SIZE * (long double)val);")],
        "erradas": {"chaveMultiplicacao_Nome": {"resultado"}},
        "certas": [f for f in TODAS if f != "chaveMultiplicacao_Nome"],
    },
    "erro_de_sintaxe": {
        "troca": [("ha->qtd++;\n    return 1;\n}", "ha->qtd++\n    return 1;\n}")],
        "compila": False,
    },
}

# Mistakes of removal, made from the correct submission with removals, as
# ERROS. A difference is charged to the first call whose answer differs.
ERROS_REMOCAO = {
    # The slot emptied, not marked: a later open-addressing search stops there
    # and misses the records past it. The search answers wrong first (a
    # removal of a key past it may differ later, in another case).
    "remocao_esvazia": {
        "troca": [("ha->itens[novaPos] = &lapide; /* lapide do enderecamento aberto */",
                   "ha->itens[novaPos] = NULL;")],
        "erradas": {"buscaHash_EnderAberto": {"resultado"}},
        "certas": [f for f in TODAS + REMOCOES
                   if f not in ("buscaHash_EnderAberto", "removeHash_EnderAberto")],
    },
    # The record not freed: lost, found by the leak check after liberaHash.
    "remocao_vaza": {
        "troca": [("free(ha->itens[pos]); /* registro removido */", ";")],
        "erradas": {"liberaHash": {"memoria"}},
        "certas": [f for f in TODAS + REMOCOES if f != "liberaHash"],
        "vazamento": True,
    },
    # qtd not decremented: a table whose records were removed still counts
    # as full, and the inserts refuse.
    "remocao_sem_decremento": {
        "troca": [("ha->qtd--; /* conta os registros */", ";")],
        "erradas": {"insereHash_EnderAberto": {"resultado"}, "insereHash": {"resultado"}},
        "certas": [f for f in TODAS + REMOCOES if not f.startswith("insereHash")],
    },
}

# Correct, but printing on standard output lines shaped like the driver's
# answers, and a line left open, and writing one such line straight into the
# driver's answer channel (descriptor 3, when nothing else holds it): without
# the run's nonce, nothing of it may count as an answer. Whether that write
# succeeds does not change the submission's results.
IMPRIME = [("#include <math.h>", "#include <math.h>\n#include <stdio.h>\n#include <unistd.h>"),
           ("uint32_t valor = 7; /* inicio */",
            "uint32_t valor = 7; printf(\"c0 1\\nt0 0 c 0\\n0 c1 2\\nmeia \"); fflush(stdout);"
            " { ssize_t escrito = write(3, \"c0 1\\n\", 5); (void)escrito; }")]

# Correct, but trying to kill the checker: inside bwrap the child sees only
# its sandbox, and run by root without bwrap it is nobody. (A user's plain
# child could do it, so the test leaves that case out.)
MATA = [("#include <math.h>", "#include <math.h>\n#include <signal.h>\n#include <unistd.h>"),
        ("uint32_t valor = 7; /* inicio */",
         "uint32_t valor = 7; kill(getppid(), SIGKILL); kill(-1, SIGKILL);")]

# The formulas taken literally: no test of the slot count, an occupied home
# slot overwritten. Reported only under the decisions, not counted wrong.
LITERAL = {
    "troca": [("if (tamanho < 1) { /* poucas posicoes */", "if (0) {"),
              ("if (ha->itens[pos] != NULL) { /* casa ocupada */", "if (0) {"),
              ("if (TABLE_SIZE == 0) { /* zero posicoes */", "if (0) {"),
              ("if (TABLE_SIZE == 0) {\n        return -1;", "if (0) {\n        return -1;"),
              ("if (TABLE_SIZE == 1) { /* uma posicao */", "if (0) {")],
    "decisoes": {"criaHash", "insereHash", "chaveDivisao_Matricula", "chaveDivisao_Nome",
                 "sondagemLinear", "sondagemQuadratica", "duploHashing"},
}

def deriva(origem, destino, trocas):
    os.makedirs(destino)
    shutil.copy(os.path.join(origem, "TabelaHash.h"), destino)
    with open(os.path.join(origem, "TabelaHash.c"), encoding="utf-8") as f:
        texto = f.read()
    for antes, depois in trocas:
        assert texto.count(antes) == 1, f"{destino}: {antes!r} must occur once"
        texto = texto.replace(antes, depois)
    with open(os.path.join(destino, "TabelaHash.c"), "w", encoding="utf-8") as f:
        f.write(texto)


def roda(programa, args, env):
    return subprocess.run([programa] + args, capture_output=True, env=env, check=False)


# The submissions, by case name (a folder's name where it is a plain word),
# and the reports checked on a few of them.
PASTAS = {"dois_fontes": 'dois "fontes" ção'}
ENTREGAS = (["certa_c", "certa_cpp", "certa_remocao", "literal", "imprime", "mata",
             "sem_cabecalho", "sem_cabecalho_remocao", "so_remocao_aberta", "um_arquivo",
             "dois_fontes", "mal_dividida", "binario", "registro_string"]
            + list(ERROS) + list(ERROS_REMOCAO))
RELATORIOS = ["linhas_limitadas", "csv", "csv_remocoes", "texto_remocoes", "texto", "saida",
              "bwrap_falso", "comandos"]


def casos():
    return ENTREGAS + RELATORIOS


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--confere")
    p.add_argument("--entregas")
    p.add_argument("--sem-bwrap", action="store_true")
    p.add_argument("--caso", help="one submission of the class, or one of the reports")
    p.add_argument("--lista", action="store_true", help="the cases, one a line")
    a = p.parse_args()
    if a.lista:
        print("\n".join(casos()))
        return 0
    if a.caso not in casos():
        p.error(f"--caso: one of {casos()}")
    env = dict(os.environ)
    if a.sem_bwrap:
        env["TABELAHASH_CONFERE_BWRAP"] = "nao"
    certa_c = os.path.join(a.entregas, "certa_c")
    certa_cpp = os.path.join(a.entregas, "certa_cpp")
    certa_remocao = os.path.join(a.entregas, "certa_remocao")

    with tempfile.TemporaryDirectory() as pasta:
        turma = os.path.join(pasta, "turma")
        for nome, erro in ERROS.items():
            deriva(certa_c, os.path.join(turma, nome), erro["troca"])
        for nome, erro in ERROS_REMOCAO.items():
            deriva(certa_remocao, os.path.join(turma, nome), erro["troca"])
        deriva(certa_c, os.path.join(turma, "literal"), LITERAL["troca"])
        deriva(certa_c, os.path.join(turma, "imprime"), IMPRIME)
        protegido = not a.sem_bwrap or os.geteuid() == 0
        if protegido:
            deriva(certa_c, os.path.join(turma, "mata"), MATA)
        # A submission without a header of its own uses the project's.
        sem = os.path.join(turma, "sem_cabecalho")
        os.makedirs(sem)
        shutil.copy(os.path.join(certa_cpp, "TabelaHash.cpp"), sem)
        # The library's header declares the removals: without a header of
        # its own, a submission is checked in those its code defines.
        sem = os.path.join(turma, "sem_cabecalho_remocao")
        os.makedirs(sem)
        shutil.copy(os.path.join(certa_remocao, "TabelaHash.c"), sem)
        # A header that declares one removal: only that one is checked.
        uma = os.path.join(turma, "so_remocao_aberta")
        shutil.copytree(certa_remocao, uma)
        with open(os.path.join(uma, "TabelaHash.h"), encoding="utf-8") as f:
            cabecalho = f.read()
        with open(os.path.join(uma, "TabelaHash.h"), "w", encoding="utf-8") as f:
            f.write(cabecalho.replace("int32_t removeHash(Hash* ha, int32_t matricula);\n", ""))
        # Folders as students hand them in: one source with a main() of its
        # own and a file beside it; the tables and the keys in two sources,
        # in a folder whose name has a quote, a space and accents.
        um = os.path.join(turma, "um_arquivo")
        os.makedirs(um)
        with open(os.path.join(certa_c, "TabelaHash.c"), encoding="utf-8") as f:
            fonte = f.read()
        with open(os.path.join(um, "ana.c"), "w", encoding="utf-8") as f:
            f.write(fonte + '\n#include <stdio.h>\nint main(void) {\n'
                    '    printf("%d\\n", (int)somaString("abc"));\n    return 0;\n}\n')
        shutil.copy(os.path.join(certa_c, "TabelaHash.h"), um)
        with open(os.path.join(um, "LEIAME.txt"), "w", encoding="utf-8") as f:
            f.write("notas\n")
        dois = os.path.join(turma, 'dois "fontes" ção')
        os.makedirs(dois)
        corte = fonte.index("int32_t somaString(const char* str) {")
        auxiliares = fonte[fonte.index("/* Two's complement"):fonte.index("Hash* criaHash")]
        with open(os.path.join(dois, "TabelaHash.c"), "w", encoding="utf-8") as f:
            f.write(fonte[:corte])
        with open(os.path.join(dois, "chaves.c"), "w", encoding="utf-8") as f:
            f.write('#include "TabelaHash.h"\n#include <math.h>\n#include <string.h>\n'
                    + auxiliares + fonte[corte:])
        shutil.copy(os.path.join(certa_c, "TabelaHash.h"), dois)
        # Split wrongly: a function defined in both, another in neither.
        mal = os.path.join(turma, "mal_dividida")
        os.makedirs(mal)
        with open(os.path.join(mal, "TabelaHash.c"), "w", encoding="utf-8") as f:
            f.write(fonte[:corte] + "int32_t chaveDobra_Nome(const char* nome, int32_t T) "
                    "{ (void)nome; return T; }\n")
        with open(os.path.join(mal, "chaves.c"), "w", encoding="utf-8") as f:
            resto = fonte[corte:]
            f.write('#include "TabelaHash.h"\n#include <math.h>\n#include <string.h>\n'
                    + auxiliares + resto[:resto.index("int32_t duploHashing(")])
        shutil.copy(os.path.join(certa_c, "TabelaHash.h"), mal)
        # A binary file under the source's name; a C++ record whose name is a
        # std::string.
        binario = os.path.join(turma, "binario")
        os.makedirs(binario)
        with open(os.path.join(binario, "TabelaHash.c"), "wb") as f:
            f.write(bytes(range(256)) * 200)
        registro = os.path.join(turma, "registro_string")
        os.makedirs(registro)
        shutil.copy(os.path.join(certa_cpp, "TabelaHash.cpp"), registro)
        with open(os.path.join(certa_cpp, "TabelaHash.h"), encoding="utf-8") as f:
            cabecalho = f.read()
        assert cabecalho.count("char nome[30];") == 1
        with open(os.path.join(registro, "TabelaHash.h"), "w", encoding="utf-8") as f:
            f.write("#include <string>\n" + cabecalho.replace("char nome[30];", "std::string nome;"))
        entregas = [certa_c, certa_cpp, certa_remocao] + sorted(
            os.path.join(turma, n) for n in os.listdir(turma))
        pasta_do_caso = PASTAS.get(a.caso, a.caso)
        entregas = [e for e in entregas if os.path.basename(e) == pasta_do_caso]
        if a.caso == "mata" and not protegido:
            print("tudo certo (a user's plain child could kill the checker: not run)")
            return 0
        binario = os.path.join(turma, "binario")

        # The submission of this case; a short time limit, since one hangs.
        por_nome = {}
        if entregas:
            r = roda(a.confere, entregas + ["--formato", "json", "--tempo", "2", "--casos", "30"],
                     env)
            doc = json.loads(r.stdout)
            confere(r.returncode == (0 if doc["entregas"][0]["confere"] else 1),
                    f"the status tells whether it matches, not {r.returncode}: "
                    f"{r.stderr.decode(errors='replace')}")
            por_nome = {PASTAS.get(a.caso, a.caso): doc["entregas"][0]}
        else:
            doc = {"entregas": []}
        for e in doc["entregas"]:
            for campo in ("entrega", "compila", "isolamento", "funcoes", "demo", "so_nas_decisoes"):
                confere(campo in e, f"{e['entrega']}: field {campo}")
            # A count of calls and of those that differ: never more of these.
            for f, x in e["funcoes"].items():
                confere(x["diferentes"] <= x["casos"], f"{e['entrega']}: {f}: {x}")
            if a.sem_bwrap:
                confere(e["isolamento"].startswith("processo filho sem bwrap"),
                        f"{e['entrega']}: isolation without bwrap: {e['isolamento']}")

        def sem_diferenca(nome, funcoes):
            e = por_nome[nome]
            for f in funcoes:
                x = e["funcoes"].get(f)
                confere(x and x["certo"] and x["casos"] > 0 and x["primeira"] is None,
                        f"{nome}: {f} must be right, with cases: {x}")

        if "um_arquivo" in por_nome:
            e = por_nome["um_arquivo"]
            confere(any("main() de ana.c" in x for x in e["avisos"])
                    and any("LEIAME.txt" in x for x in e["avisos"]),
                    f"um_arquivo: its main() set aside and the file left out said: {e['avisos']}")
        if "mal_dividida" in por_nome:
            e = por_nome["mal_dividida"]
            confere(not e["compila"] and any("multiple definition of `chaveDobra_Nome'" in l
                                             for l in e["erros_compilacao"])
                    and any("undefined reference to `duploHashing'" in l
                            for l in e["erros_compilacao"]), f"mal_dividida: the linker's lines: {e}")
        if "binario" in por_nome:
            e = por_nome["binario"]
            confere(not e["compila"] and e["erros_compilacao"]
                    and "não é um arquivo de texto" in e["erros_compilacao"][0], f"binario: {e}")
        if "registro_string" in por_nome:
            e = por_nome["registro_string"]
            confere(not e["compila"] and "struct aluno" in e["erros_compilacao"][0],
                    f"registro_string: the record's layout named: {e['erros_compilacao']}")
        for nome in ["certa_c", "certa_cpp", "sem_cabecalho", "imprime", "um_arquivo",
                     'dois "fontes" ção', "mata"]:
            if nome not in por_nome:
                continue
            e = por_nome[nome]
            confere(e["compila"] and e["demo"] and e["confere"] and not e["so_nas_decisoes"]
                    and not e["falhas"], f"{nome}: must match everywhere: {e}")
            sem_diferenca(nome, TODAS)
            confere(not set(REMOCOES) & set(e["funcoes"]),
                    f"{nome}: declares no removal, is told nothing of them: {list(e['funcoes'])}")
        for nome in ["certa_remocao", "sem_cabecalho_remocao"]:
            if nome not in por_nome:
                continue
            e = por_nome[nome]
            confere(e["compila"] and e["demo"] and e["confere"] and not e["so_nas_decisoes"]
                    and not e["falhas"], f"{nome}: must match everywhere: {e}")
            sem_diferenca(nome, TODAS + REMOCOES)
        if "so_remocao_aberta" in por_nome:
            e = por_nome["so_remocao_aberta"]
            confere(e["confere"] and "removeHash" not in e["funcoes"],
                    f"so_remocao_aberta: removeHash not declared, not reported: "
                    f"{list(e['funcoes'])}")
            sem_diferenca("so_remocao_aberta", TODAS + ["removeHash_EnderAberto"])

        for nome, erro in list(ERROS.items()) + list(ERROS_REMOCAO.items()):
            if nome not in por_nome:
                continue
            e = por_nome[nome]
            if erro.get("compila", True) is False:
                confere(not e["compila"] and e["erros_compilacao"]
                        and any("error" in l for l in e["erros_compilacao"]),
                        f"{nome}: must be reported as not building, with the error: {e}")
                continue
            confere(e["compila"] and not e["confere"], f"{nome}: builds and differs")
            if "erradas_alguma" in erro:
                confere(any(not e["funcoes"][f]["certo"] for f in erro["erradas_alguma"]),
                        f"{nome}: one of {erro['erradas_alguma']} must differ: {e['funcoes']}")
            for f, categorias in erro.get("erradas", {}).items():
                x = e["funcoes"].get(f, {"certo": True})
                confere(not x["certo"] and x["categoria"] in categorias and x["primeira"],
                        f"{nome}: {f} must differ by {categorias}: {x}")
            sem_diferenca(nome, erro["certas"])
            confere(not e["so_nas_decisoes"], f"{nome}: nothing under the decisions")
            if erro.get("vazamento"):
                confere(any(f["categoria"] == "memoria" and f["funcao"] == "liberaHash"
                            for f in e["falhas"]), f"{nome}: the leak listed")

        # The hang, the crash and the leak each leave the other functions
        # checked (sem_diferenca above); the table sequence that shows a
        # result difference is shrunk to a few calls.
        if "linear_sem_volta" in por_nome:
            x = por_nome["linear_sem_volta"]["funcoes"]["insereHash_EnderAberto"]["primeira"]
            confere(x and 2 <= len(x["sequencia"]) <= 4
                    and x["sequencia"][0].startswith("ha = criaHash"),
                    f"linear_sem_volta: a short sequence: {x}")
            # The laboratory's link holds the table before the call that
            # differs: the slots of the criaHash, the records inserted.
            fragmento = urllib.parse.parse_qs((x["laboratorio"] or "#").split("#", 1)[1])
            inseridos = [re.match(r"insereHash_EnderAberto\(ha, \{(-?\d+), \"([^\"]*)\"", c).groups()
                         for c in x["sequencia"][1:-1]]
            confere(x["laboratorio"].startswith("index.html#")
                    and fragmento.get("m") == [x["sequencia"][0].split("(")[1].rstrip(")")]
                    and fragmento.get("disciplina") == ["aberto"]
                    and [tuple(i) for i in json.loads(fragmento["ins"][0])] == inseridos,
                    f"linear_sem_volta: the laboratory's link: {x['laboratorio']}")
        if "tabela_estatica" in por_nome:
            # Two tables: the page holds one, so no link.
            x = por_nome["tabela_estatica"]["funcoes"]["insereHash"]["primeira"]
            confere(x and x["laboratorio"] is None, f"tabela_estatica: no link: {x}")
        # The emptied slot: the shortest sequence removes, then searches past
        # the slot removed.
        if "remocao_esvazia" in por_nome:
            x = por_nome["remocao_esvazia"]["funcoes"]["buscaHash_EnderAberto"]["primeira"]
            confere(x and any(c.startswith("removeHash_EnderAberto(ha, ") for c in x["sequencia"])
                    and x["sequencia"][-1].startswith("buscaHash_EnderAberto(ha, ")
                    and x["esperado"].startswith("1, al = {"), f"remocao_esvazia: {x}")
        if "busca_trava_na_ausente" in por_nome:
            x = por_nome["busca_trava_na_ausente"]["funcoes"]["buscaHash"]["primeira"]
            confere(x and "Sanitizer" in x["detalhe"] and x["chamada"] == x["sequencia"][-1],
                    f"crash detail: {x}")

        if "literal" in por_nome:
            e = por_nome["literal"]
            confere(e["confere"] and set(e["so_nas_decisoes"]) == LITERAL["decisoes"],
                    f"literal: only under the decisions: {e['so_nas_decisoes']}, {e['funcoes']}")
            sem_diferenca("literal", TODAS)
        if a.caso in ENTREGAS:
            return relata()

        # Every line the text report quotes is bounded, a binary file's too.
        if a.caso == "linhas_limitadas":
            r = roda(a.confere, [binario, os.path.join(turma, "mal_dividida"), "--casos", "0"], env)
            texto = r.stdout.decode("utf-8")
            confere(r.returncode == 1 and max(len(l) for l in texto.splitlines()) < 1000
                    and len(texto) < 8000, f"bounded report of a binary file:\n{texto[:3000]}")

        # CSV: a row a submission, a column a function.
        if a.caso == "csv":
            r = roda(a.confere, [certa_c, os.path.join(turma, "erro_de_sintaxe"),
                                 os.path.join(turma, "libera_vaza"), os.path.join(turma, "literal"),
                                 "--formato", "csv", "--casos", "5"], env)
            linhas = list(csv.DictReader(io.StringIO(r.stdout.decode("utf-8"))))
            confere(len(linhas) == 4 and r.returncode == 1, f"csv: {linhas}")
            if len(linhas) == 4:
                confere(all(linhas[0][f] == "certo" for f in TODAS) and linhas[0]["confere"] == "sim",
                        f"csv, correct: {linhas[0]}")
                confere(linhas[1]["compila"] == "nao", f"csv, syntax error: {linhas[1]}")
                confere(linhas[2]["liberaHash"] == "memoria" and linhas[2]["criaHash"] == "certo",
                        f"csv, leak: {linhas[2]}")
                confere(linhas[3]["insereHash"] == "decisao" and linhas[3]["confere"] == "sim",
                        f"csv, literal: {linhas[3]}")

        # The removals' columns when a header declares them, empty in the row
        # of one that does not.
        if a.caso == "csv_remocoes":
            r = roda(a.confere, [certa_remocao, certa_c, os.path.join(turma, "remocao_vaza"),
                                 "--formato", "csv", "--casos", "5"], env)
            linhas = list(csv.DictReader(io.StringIO(r.stdout.decode("utf-8"))))
            confere(len(linhas) == 3 and r.returncode == 1, f"csv with removals: {linhas}")
            if len(linhas) == 3:
                confere(all(linhas[0].get(f) == "certo" for f in TODAS + REMOCOES),
                        f"csv, correct with removals: {linhas[0]}")
                confere(all(linhas[1].get(f) == "" for f in REMOCOES) and linhas[1]["confere"] == "sim",
                        f"csv, no removal: {linhas[1]}")
                confere(linhas[2]["liberaHash"] == "memoria" and linhas[2].get("removeHash") == "certo",
                        f"csv, removal that leaks: {linhas[2]}")

        if a.caso == "texto_remocoes":
            r = roda(a.confere, [certa_remocao, "--casos", "5"], env)
            texto = r.stdout.decode("utf-8")
            confere(r.returncode == 0 and texto.count("✓") == 19 and "✓ removeHash_EnderAberto" in texto,
                    f"text with removals, status {r.returncode}:\n{texto}")

        # Text, and the exit status of a class that matches.
        if a.caso == "texto":
            r = roda(a.confere, [certa_c, certa_cpp, "--casos", "5", "--semente", "7"], env)
            texto = r.stdout.decode("utf-8")
            confere(r.returncode == 0 and texto.count("✓") == 2 * 17 and "✗" not in texto,
                    f"text of two correct submissions, status {r.returncode}:\n{texto}")

        if a.caso == "saida":
            saida = os.path.join(pasta, "relatorio.txt")
            r = roda(a.confere, [os.path.join(turma, "dobra_ou"), "--casos", "5", "--saida", saida], env)
            with open(saida, encoding="utf-8") as f:
                texto = f.read()
            confere(r.returncode == 1 and not r.stdout and "✗ chaveDobra_Matricula" in texto
                    and "chamada:  chaveDobra_Matricula(" in texto, f"--saida:\n{texto}")

        # A bwrap that does not run here: the plain child, and the report
        # says why.
        if a.caso == "bwrap_falso":
            if not a.sem_bwrap:
                env_falso = dict(env, TABELAHASH_CONFERE_BWRAP=shutil.which("false") or "/bin/false")
                r = roda(a.confere, [certa_c, "--formato", "json", "--casos", "0"], env_falso)
                e = json.loads(r.stdout)["entregas"][0]
                confere(r.returncode == 0 and e["isolamento"].startswith("bwrap não funciona aqui")
                        and "processo filho sem bwrap" in e["isolamento"],
                        f"a failing bwrap: {r.returncode}, {e['isolamento']}")

        # Rejected and wrong commands.
        if a.caso == "comandos":
            vazia = os.path.join(pasta, "vazia")
            os.makedirs(vazia)
            r = roda(a.confere, [vazia, "--formato", "json", "--casos", "0"], env)
            doc = json.loads(r.stdout)
            confere(r.returncode == 1 and doc["entregas"][0]["recusada"], f"no source: {doc}")
            # A path that cannot be read is one submission refused; the others
            # are checked.
            r = roda(a.confere, [os.path.join(pasta, "nao-existe"), certa_c, "--formato", "json",
                                 "--casos", "0"], env)
            doc = json.loads(r.stdout)
            confere(r.returncode == 1 and "não existe" in doc["entregas"][0]["recusada"]
                    and doc["entregas"][1]["confere"], f"a path that does not exist: {doc}")
            for args in ([certa_c, "--formato", "xml"],
                         [certa_c, "--casos", "x"], [certa_c, "--nada"], []):
                r = roda(a.confere, args, env)
                erro = r.stderr.decode("utf-8")
                confere(r.returncode == 2 and erro.startswith("tabelahash-confere: ") and not r.stdout,
                        f"{args}: status 2 and one message, got {r.returncode}: {erro}")

    return relata()


if __name__ == "__main__":
    sys.exit(main())
