#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The tab's memory with a large roster: the page opened afresh, M = 2^20,
then N records (900,000 unless told) either generated or read from a CSV
file; prints the proportional set size (PSS) of the renderer processes
before, at the peak (sampled every 50 ms) and a second after. A figure for
BENCHMARKS-style notes, not a test: run it by hand, once per way, each in
a browser of its own:

    tests/web/memoria_da_turma.py --pagina build-web/web --modo gerada
    tests/web/memoria_da_turma.py --pagina build-web/web --modo arquivo
"""
import argparse
import os
import pathlib
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import teste_pagina  # noqa: E402  (its browser and helpers)

ARGS = None


def descendentes(raiz):
    filhos = {}
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                with open(f"/proc/{p}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            filhos.setdefault(ppid, []).append(int(p))
    r, pilha = [], [raiz]
    while pilha:
        for f in filhos.get(pilha.pop(), []):
            r.append(f)
            pilha.append(f)
    return r


def pss_das_abas(pids):
    """Bytes of PSS of the renderer processes among pids (the tab and its
    Worker), from /proc/PID/smaps_rollup."""
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/cmdline", "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            with open(f"/proc/{p}/smaps_rollup") as f:
                total += sum(int(l.split()[1]) for l in f if l.startswith("Pss:"))
        except OSError:
            pass
    return total * 1024


class Memoria(teste_pagina.Pagina):
    def test_memoria(self):
        pasta = pathlib.Path(self.temp.name)
        if ARGS.modo == "arquivo":
            linhas = ["matricula,nome,n1,n2,n3"] + [f"{20260000 + k},Aluno {k},7,8,9" for k in range(ARGS.n)]
            (pasta / "turma.csv").write_text("\n".join(linhas) + "\n")
            acao = lambda: self.carrega_arquivo(pasta / "turma.csv")  # noqa: E731
        else:
            acao = lambda: self.gera(ARGS.n)  # noqa: E731
        self.abre()
        self.configura(1 << 20)
        raiz = self.d.service.process.pid
        antes = pss_das_abas(descendentes(raiz))
        pico = [antes]
        fim = threading.Event()

        def amostra():
            while not fim.is_set():
                pico[0] = max(pico[0], pss_das_abas(descendentes(raiz)))
                time.sleep(0.05)

        t = threading.Thread(target=amostra)
        t.start()
        t0 = time.time()
        acao()
        segundos = time.time() - t0
        time.sleep(1)
        fim.set()
        t.join()
        depois = pss_das_abas(descendentes(raiz))
        mib = lambda b: f"{b / 2**20:.0f} MiB"  # noqa: E731
        print(f"{ARGS.modo}: {self.el('resumo').text[:70]}; the tab before {mib(antes)}, "
              f"at its peak {mib(pico[0])}, a second after {mib(depois)}; {segundos:.1f} s")


def main():
    global ARGS
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--pagina", required=True, help="the built folder (build-web/web)")
    p.add_argument("--modo", choices=["gerada", "arquivo"], required=True)
    p.add_argument("--n", type=int, default=900000)
    ARGS = p.parse_args()
    teste_pagina.ARGS = argparse.Namespace(pagina=os.path.abspath(ARGS.pagina), analise=None,
                                           capturas=None, axe=None)
    unittest.main(argv=[sys.argv[0], "Memoria.test_memoria"], verbosity=1)


if __name__ == "__main__":
    main()
