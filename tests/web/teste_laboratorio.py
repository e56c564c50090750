#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""tabelahash-confere's laboratory links opened in headless Chromium: for two
submissions with a mistake in a table function (an insert that does not wrap
round, a removal that empties its slot), the link the report gives opens the
page on the table the library holds just before the call that differs. That
table is worked out here from the calls the report lists, by the library's
rules on a table of M slots: home slot (k & 0x7FFFFFFF) mod M, linear
probing, an insert into the first empty or removed slot, a removal marking
its slot.

Usage: tests/web/teste_laboratorio.py --pagina build-web/web \
           --confere build/tools/confere/tabelahash-confere --entregas tests/confere/entregas
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from teste_pagina import Servidor, navegador  # noqa: E402

ARGS = None

# The mistakes, made from the correct submissions, and the function whose
# first difference carries the link.
ERROS = {
    "linear_sem_volta": ("certa_c", "insereHash_EnderAberto",
                         "int32_t novaPos = sondagemLinear(pos, i, ha->TABLE_SIZE); /* posicao da insercao */",
                         "int32_t novaPos = pos + i; if (novaPos >= ha->TABLE_SIZE) return 0;"),
    "remocao_esvazia": ("certa_remocao", "buscaHash_EnderAberto",
                        "ha->itens[novaPos] = &lapide; /* lapide do enderecamento aberto */",
                        "ha->itens[novaPos] = NULL;"),
}


def tabela_da_biblioteca(sequencia):
    """slot -> key, and slot -> removed key, after every call but the last."""
    m = int(re.fullmatch(r"ha = criaHash\((\d+)\)", sequencia[0]).group(1))
    chaves, lapides = {}, {}

    def sondagem(k):
        casa = (k & 0x7FFFFFFF) % m
        return [(casa + i) % m for i in range(m)]

    for chamada in sequencia[1:-1]:
        inserida = re.match(r"insereHash_EnderAberto\(ha, \{(-?\d+),", chamada)
        removida = re.fullmatch(r"removeHash_EnderAberto\(ha, (-?\d+)\)", chamada)
        if inserida:
            k = int(inserida.group(1))
            for p in sondagem(k):
                if p not in chaves:
                    chaves[p] = str(k)
                    lapides.pop(p, None)
                    break
        elif removida:
            k = int(removida.group(1))
            for p in sondagem(k):
                if p not in chaves and p not in lapides:
                    break
                if chaves.get(p) == str(k):
                    lapides[p] = chaves.pop(p)
                    break
        else:
            assert chamada.startswith("buscaHash_EnderAberto(ha, "), chamada
    return m, chaves, lapides


class Laboratorio(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.servidor = Servidor(ARGS.pagina)
        cls.temp = tempfile.TemporaryDirectory()
        cls.d = navegador(cls.temp.name)

    @classmethod
    def tearDownClass(cls):
        cls.d.quit()
        cls.servidor.fecha()
        cls.temp.cleanup()

    def espera(self, condicao, limite=60):
        comeco = time.monotonic()
        while time.monotonic() - comeco < limite:
            if condicao():
                return
            time.sleep(0.02)
        self.fail("a página não respondeu a tempo")

    def test_link_abre_a_tabela_da_biblioteca(self):
        for nome, (origem, funcao, antes, depois) in ERROS.items():
            with self.subTest(nome=nome):
                pasta = os.path.join(self.temp.name, nome)
                shutil.copytree(os.path.join(ARGS.entregas, origem), pasta)
                fonte = os.path.join(pasta, "TabelaHash.c")
                with open(fonte, encoding="utf-8") as f:
                    texto = f.read()
                self.assertEqual(texto.count(antes), 1)
                with open(fonte, "w", encoding="utf-8") as f:
                    f.write(texto.replace(antes, depois))
                r = subprocess.run([ARGS.confere, pasta, "--formato", "json", "--casos", "10",
                                    "--laboratorio", self.servidor.url],
                                   capture_output=True, check=False)
                self.assertEqual(r.returncode, 1, r.stderr)
                primeira = json.loads(r.stdout)["entregas"][0]["funcoes"][funcao]["primeira"]
                link = primeira["laboratorio"]
                self.assertTrue(link and link.startswith(self.servidor.url + "#"), primeira)
                m, chaves, lapides = tabela_da_biblioteca(primeira["sequencia"])

                self.d.get("about:blank")
                self.d.get(link)
                self.espera(lambda: self.d.execute_script(
                    "return document.body.dataset.pronta === '1' &&"
                    " (document.body.dataset.pendentes || '0') === '0'"))
                self.assertEqual(self.d.execute_script(
                    "return document.getElementById('mensagem').textContent"), "")
                celulas = self.d.execute_script("""
                    const r = {};
                    for (const c of document.querySelectorAll('#grade .celula'))
                        r[c.dataset.posicao] = c.dataset.matricula === undefined ? null : c.dataset.matricula;
                    return r;""")
                marcadas = self.d.execute_script("""
                    const r = {};
                    for (const c of document.querySelectorAll('#grade .celula.lapide'))
                        r[c.dataset.posicao] = c.dataset.lapide;
                    return r;""")
                self.assertEqual(len(celulas), m)
                self.assertEqual({int(p): v for p, v in celulas.items() if v}, chaves)
                self.assertEqual({int(p): v for p, v in marcadas.items()}, lapides)


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--pagina", required=True)
    p.add_argument("--confere", required=True)
    p.add_argument("--entregas", required=True)
    ARGS, resto = p.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + resto, verbosity=2)


if __name__ == "__main__":
    main()
