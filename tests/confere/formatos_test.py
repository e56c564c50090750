#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tabelahash-confere's reports for autograders, and the autograders in docs/:

  junit       JUnit XML: a test suite a submission, a test case a function
              and one for the demonstration, a failure holding the first
              difference; a submission that does not build fails everywhere
  gradescope  results.json: a test a function with its points from --pesos
              (1 each by default), the total; wrong --pesos refused
  workflow    the GitHub Actions workflow's checking command, run here on a
              correct submission and on a wrong one
  autograder  the Gradescope run_autograder script on a sample submission

Usage: formatos_test.py --confere PROGRAMA --entregas PASTA --docs PASTA --caso CASO"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from falhas import confere, relata

FUNCOES = ["criaHash", "liberaHash", "insereHash", "buscaHash", "insereHash_EnderAberto",
           "buscaHash_EnderAberto", "somaString", "chaveDivisao_Matricula", "chaveDivisao_Nome",
           "chaveDobra_Matricula", "chaveDobra_Nome", "chaveMultiplicacao_Matricula",
           "chaveMultiplicacao_Nome", "sondagemLinear", "sondagemQuadratica", "duploHashing"]

def deriva(a, pasta, nome, antes, depois):
    destino = os.path.join(pasta, nome)
    shutil.copytree(os.path.join(a.entregas, "certa_c"), destino)
    fonte = os.path.join(destino, "TabelaHash.c")
    with open(fonte, encoding="utf-8") as f:
        texto = f.read()
    assert texto.count(antes) == 1
    with open(fonte, "w", encoding="utf-8") as f:
        f.write(texto.replace(antes, depois))
    return destino


def dobra_ou(a, pasta):
    return deriva(a, pasta, "dobra_ou", "return parte1 ^ parte2; /* dobra */",
                  "return parte1 | parte2;")


def sintaxe(a, pasta):
    return deriva(a, pasta, "sintaxe", "ha->qtd++;\n    return 1;\n}", "ha->qtd++\n    return 1;\n}")


def roda(a, args, env=None):
    return subprocess.run([a.confere] + args, capture_output=True, check=False, env=env)


def caso_junit(a, pasta):
    certa = os.path.join(a.entregas, "certa_c")
    r = roda(a, [certa, dobra_ou(a, pasta), sintaxe(a, pasta), "--formato", "junit",
                 "--casos", "5"])
    confere(r.returncode == 1, f"junit: status {r.returncode}")
    raiz = ET.fromstring(r.stdout)
    suites = raiz.findall("testsuite")
    confere(raiz.tag == "testsuites" and len(suites) == 3, f"junit: three suites: {r.stdout[:500]}")
    if len(suites) != 3:
        return
    por_suite = []
    for s in suites:
        casos = {c.get("name"): c for c in s.findall("testcase")}
        por_suite.append(casos)
        confere(list(casos)[:16] == FUNCOES and "demonstração" in casos
                and s.get("tests") == str(len(casos)), f"junit: the cases of {s.get('name')}")
    confere(all(c.find("failure") is None for c in por_suite[0].values())
            and suites[0].get("failures") == "0", "junit: the correct submission passes")
    erradas = {n for n, c in por_suite[1].items() if c.find("failure") is not None}
    confere({"chaveDobra_Matricula", "chaveDobra_Nome"} <= erradas
            and not erradas & {"criaHash", "somaString", "sondagemLinear"},
            f"junit: the folding functions fail: {erradas}")
    falha = por_suite[1]["chaveDobra_Matricula"].find("failure")
    confere(falha is not None and "chamada:  chaveDobra_Matricula(" in falha.text
            and "esperado: " in falha.text, "junit: the failure holds the first difference")
    confere(all(c.find("failure") is not None and "não compila" in c.find("failure").text
                for c in por_suite[2].values()), "junit: a build that fails fails everywhere")


def caso_gradescope(a, pasta):
    certa = os.path.join(a.entregas, "certa_c")
    pesos = os.path.join(pasta, "pesos.csv")
    with open(pesos, "w", encoding="utf-8") as f:
        f.write("funcao,pontos\nchaveDobra_Matricula,5\ndemonstracao,2\nremoveHash,3\n")
    r = roda(a, [certa, "--formato", "gradescope", "--casos", "5", "--pesos", pesos])
    doc = json.loads(r.stdout)
    testes = {t["name"]: t for t in doc["tests"]}
    # 15 functions at 1, the folding one at 5, the demonstration at 2, and
    # removeHash, which this header does not declare, 0 of 3.
    confere(r.returncode == 0 and doc["score"] == 22, f"gradescope, correct: score {doc['score']}")
    confere(testes["chaveDobra_Matricula"]["max_score"] == 5
            and testes["removeHash"]["score"] == 0 and testes["removeHash"]["max_score"] == 3
            and "não está declarada" in testes["removeHash"]["output"]
            and testes["demonstração (main.cpp)"]["score"] == 2
            and all(t["visibility"] == "visible" for t in doc["tests"]), f"gradescope: {testes}")
    # Without --pesos every function is worth 1 and the demonstration 0:
    # the two folding functions lose theirs.
    r = roda(a, [dobra_ou(a, pasta), "--formato", "gradescope", "--casos", "5"])
    doc = json.loads(r.stdout)
    testes = {t["name"]: t for t in doc["tests"]}
    confere(r.returncode == 1 and doc["score"] == 14 and len(testes) == 17
            and testes["chaveDobra_Nome"]["score"] == 0
            and "chamada:  chaveDobra_Nome(" in testes["chaveDobra_Nome"]["output"],
            f"gradescope, wrong: {doc}")
    for conteudo, extra in [("funcao,pontos\nchaveNenhuma,2\n", []), ("somaString,-1\n", []),
                            ("somaString,x\n", []), ("somaString,1\n", ["--formato", "texto"])]:
        with open(pesos, "w", encoding="utf-8") as f:
            f.write(conteudo)
        r = roda(a, [certa, "--pesos", pesos, "--casos", "0"] +
                 (extra or ["--formato", "gradescope"]))
        confere(r.returncode == 2 and not r.stdout and b"--pesos" in r.stderr,
                f"--pesos {conteudo!r} {extra}: refused: {r.returncode} {r.stderr!r}")


def caso_workflow(a, pasta):
    with open(os.path.join(a.docs, "confere.yml"), encoding="utf-8") as f:
        texto = f.read()
    comando = re.search(r"- name: confere\n\s+run: (.+)\n", texto)
    confere(comando is not None, "workflow: its checking step")
    if comando is None:
        return
    temporaria = os.path.join(pasta, "runner")
    os.makedirs(temporaria)
    env = dict(os.environ, RUNNER_TEMP=temporaria,
               PATH=os.path.dirname(os.path.abspath(a.confere)) + os.pathsep + os.environ["PATH"])
    for nome, pasta_entrega, status in [("certa", os.path.join(a.entregas, "certa_c"), 0),
                                        ("errada", dobra_ou(a, pasta), 1)]:
        trabalho = os.path.join(pasta, "repo-" + nome)
        shutil.copytree(pasta_entrega, os.path.join(trabalho, "entrega"))
        r = subprocess.run(["bash", "-e", "-c", comando.group(1)], cwd=trabalho, env=env,
                           capture_output=True, check=False)
        relatorio = os.path.join(temporaria, "confere.xml")
        confere(r.returncode == status and os.path.exists(relatorio),
                f"workflow, {nome}: status {r.returncode}: {r.stderr!r}")
        if os.path.exists(relatorio):
            ET.parse(relatorio)
            os.remove(relatorio)


def caso_autograder(a, pasta):
    raiz = os.path.join(pasta, "autograder")
    submissao = os.path.join(raiz, "submission")
    resultados = os.path.join(raiz, "results")
    shutil.copytree(dobra_ou(a, pasta), submissao)
    env = dict(os.environ, SUBMISSAO=submissao, RESULTADOS=resultados,
               PESOS=os.path.join(a.docs, "pesos.csv"),
               PATH=os.path.dirname(os.path.abspath(a.confere)) + os.pathsep + os.environ["PATH"])
    r = subprocess.run([os.path.join(a.docs, "run_autograder")], env=env, capture_output=True,
                       check=False)
    with open(os.path.join(resultados, "results.json"), encoding="utf-8") as f:
        doc = json.load(f)
    testes = {t["name"]: t for t in doc["tests"]}
    # docs/autograder/pesos.csv: 20 points for the functions (the four
    # inserts and searches at 2), 2 for the demonstration; the two folding
    # functions, at 1 each, are lost.
    total = sum(t["max_score"] for t in doc["tests"])
    confere(r.returncode == 0 and total == 22 and testes["chaveDobra_Nome"]["score"] == 0
            and doc["score"] == 20 - 2 + (2 if testes["demonstração (main.cpp)"]["score"] else 0),
            f"run_autograder: {r.returncode}, {doc['score']} of {total}")
    # A checker that cannot run: the results say so, the script still ends well.
    env["PATH"] = "/usr/bin:/bin"
    r = subprocess.run([os.path.join(a.docs, "run_autograder")], env=env, capture_output=True,
                       check=False)
    with open(os.path.join(resultados, "results.json"), encoding="utf-8") as f:
        doc = json.load(f)
    confere(r.returncode == 0 and doc["score"] == 0 and "não rodou" in doc["output"],
            f"run_autograder without the checker: {doc}")


CASOS = {"junit": caso_junit, "gradescope": caso_gradescope, "workflow": caso_workflow,
         "autograder": caso_autograder}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--confere", required=True)
    p.add_argument("--entregas", required=True)
    p.add_argument("--docs", required=True)
    p.add_argument("--caso", required=True, choices=sorted(CASOS))
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as pasta:
        CASOS[a.caso](a, pasta)
    return relata()


if __name__ == "__main__":
    sys.exit(main())
