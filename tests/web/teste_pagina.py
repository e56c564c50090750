#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page in headless Chromium, checked against the native tabelahash-analise
of the same commit: placements, the cells reached by zooming into the heat
map, the step-by-step trace stepped and played, the figures' numbers, rosters
dropped and pasted, bad CSV files and bad slot counts, the state link, the
layout at phone and projector widths, and the speed of a large table
(measured and printed, not asserted).

Usage: tests/web/teste_pagina.py --pagina build-web/web \
           --analise build/tools/analise/tabelahash-analise [--capturas DIR]
"""
import argparse
import concurrent.futures
import functools
import http.server
import json
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import JavascriptException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

ARGS = None
PREFIXO_ERRO = "tabelahash-analise: erro: "


def analise(*argumentos, cwd=None, falha=False):
    """Runs the native tool; returns its standard output, or with falha=True
    its one-line error message (without the program's prefix)."""
    r = subprocess.run([ARGS.analise, *map(str, argumentos)], capture_output=True, text=True,
                       cwd=cwd, check=False)
    if falha:
        assert r.returncode == 2, (argumentos, r.returncode, r.stdout)
        linha = r.stderr.strip()
        assert linha.startswith(PREFIXO_ERRO), linha
        return linha[len(PREFIXO_ERRO):]
    assert r.returncode == 0, (argumentos, r.stderr)
    return r.stdout


class Servidor:
    """The built folder served on 127.0.0.1 by a thread of this process."""

    def __init__(self, pasta):
        faltas = self.faltas = []  # paths asked for that were not found

        class Calado(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def send_error(self, code, *args, **kwargs):
                faltas.append((code, self.path))
                super().send_error(code, *args, **kwargs)

        manipulador = functools.partial(Calado, directory=pasta)
        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), manipulador)
        self.url = "http://127.0.0.1:%d/index.html" % self.http.server_address[1]
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def fecha(self):
        self.http.shutdown()


def navegador(downloads):
    o = Options()
    for a in ["--headless=new", "--disable-dev-shm-usage", "--window-size=1500,1100",
              "--disable-gpu", "--lang=pt-BR"]:
        o.add_argument(a)
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    o.add_experimental_option("prefs", {"download.default_directory": downloads,
                                        "download.prompt_for_download": False})
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)
    d.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return d


class Pagina(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.servidor = Servidor(ARGS.pagina)
        cls.temp = tempfile.TemporaryDirectory()
        cls.downloads = os.path.join(cls.temp.name, "baixados")
        os.makedirs(cls.downloads)
        cls.d = navegador(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.d.quit()
        cls.servidor.fecha()
        cls.temp.cleanup()

    # ---- helpers -------------------------------------------------------------
    def abre(self, url=None):
        self.d.get("about:blank")  # a new page, even when only the fragment differs
        self.d.get(url or self.servidor.url)
        self.espera(lambda: self.d.execute_script("return document.body.dataset.pronta") == "1")
        self.ociosa()

    def espera(self, condicao, limite=60):
        t = time.time()
        while time.time() - t < limite:
            if condicao():
                return
            time.sleep(0.02)
        self.fail("a página não respondeu a tempo")

    def ociosa(self):
        self.espera(lambda: self.d.execute_script(
            "return (document.body.dataset.pendentes || '0') === '0'"))

    def desenhada(self):
        """Waits until the frame of every step and trace shown has been drawn
        and timed, so that the next key falls in a frame of its own."""
        self.espera(lambda: self.d.execute_script(
            "const m = window.tabelaHashMedidas; return m.passos_quadro_ms.length === m.passos_ms.length"
            " && m.rastreio_ms.length === m.primeiros.length && m.resto_ms.length === m.restos"))

    def el(self, ident):
        return self.d.find_element(By.ID, ident)

    def escreve(self, ident, valor):
        e = self.el(ident)
        e.clear()
        e.send_keys(str(valor))

    def configura(self, m, chave="matricula", metodo="divisao", sondagem="linear",
                  disciplina="aberto"):
        self.escreve("m", m)
        for ident, valor in [("chave", chave), ("metodo", metodo), ("sondagem", sondagem),
                             ("disciplina", disciplina)]:
            Select(self.el(ident)).select_by_value(valor)
        self.el("aplicar").click()
        self.ociosa()

    def gera(self, n, padrao="aleatorio", semente=7, passo=None):
        self.escreve("gerar-n", n)
        Select(self.el("padrao")).select_by_value(padrao)
        if passo is not None:
            self.escreve("passo", passo)
        self.escreve("semente", semente)
        self.el("gerar").click()
        self.ociosa()

    def celulas(self, grade="grade"):
        """slot -> matricula (or None) of the cells drawn."""
        return self.d.execute_script("""
            const r = {};
            for (const c of document.querySelectorAll('#' + arguments[0] + ' .celula'))
                r[c.dataset.posicao] = c.dataset.matricula === undefined ? null : c.dataset.matricula;
            return r;""", grade)

    def mensagem(self):
        return self.el("mensagem").text

    def carrega_arquivo(self, caminho):
        self.el("csv-arquivo").send_keys(str(caminho))
        self.ociosa()

    def captura(self, arquivo, seletor, altura, largura=None):
        """A screenshot of the window made taller, from the element's top."""
        tamanho = self.d.get_window_size()
        self.d.set_window_size(largura or tamanho["width"], altura)
        self.d.execute_script("document.querySelector(arguments[0]).scrollIntoView()", seletor)
        self.d.save_screenshot(arquivo)
        self.d.set_window_size(tamanho["width"], tamanho["height"])

    def baixado(self, nome):
        caminho = os.path.join(self.downloads, nome)
        self.espera(lambda: os.path.exists(caminho) and not os.path.exists(caminho + ".crdownload"))
        time.sleep(0.1)
        with open(caminho, "rb") as f:
            dados = f.read()
        os.remove(caminho)
        return dados

    # ---- tests -------------------------------------------------------------
    def test_abre_do_disco(self):
        """From file:// the Worker made from a Blob runs the module and the grid is drawn."""
        self.abre(pathlib.Path(ARGS.pagina, "index.html").resolve().as_uri())
        self.assertEqual(self.mensagem(), "")
        self.assertEqual(len(self.celulas()), 31)

    def test_sem_rede_e_link_ruim(self):
        """Served, the page asks for nothing but its own files; a link that cannot
        be restored says why and leaves the default table, still usable."""
        self.abre(self.servidor.url + "#m=0&gerar=10")
        base = self.servidor.url.rsplit("/", 1)[0] + "/"
        recursos = self.d.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertTrue(recursos)
        for r in recursos:
            self.assertTrue(r.startswith(base) or r.startswith("blob:"), r)
        self.assertIn("o link não pôde ser restaurado: M = 0: deve ser ao menos 1", self.mensagem())
        self.assertEqual(len(self.celulas()), 31)
        self.gera(10)
        self.assertEqual(self.mensagem(), "")
        self.assertEqual(len([v for v in self.celulas().values() if v]), 10)

    def test_colocacoes_iguais_as_nativas(self):
        """Every record the page shows sits where the native search finds it, for
        each key method and probe sequence; as many are placed as natively."""
        self.abre()
        n, m, semente = 45, 64, 11
        geracao = ["--gerar", n, "--padrao", "aleatorio", "--semente", semente, "--tamanho", m]
        casos = [(metodo, sondagem, "matricula") for metodo in ("divisao", "dobra", "multiplicacao")
                 for sondagem in ("linear", "quadratica", "duplo")]
        casos.append(("multiplicacao", "duplo", "nome"))
        self.gera(n, semente=semente)
        for metodo, sondagem, chave in casos:
            with self.subTest(metodo=metodo, sondagem=sondagem, chave=chave):
                self.configura(m, chave=chave, metodo=metodo, sondagem=sondagem)
                celulas = self.celulas()
                self.assertEqual(len(celulas), m)
                nativo = json.loads(analise("sondagens", *geracao, "--metodo", metodo,
                                            "--chave", chave, "--formato", "json"))
                colocadas = next(s["colocadas"] for s in nativo["sondagens"]
                                 if s["sondagem"] == sondagem)
                ocupadas = {p: mat for p, mat in celulas.items() if mat is not None}
                self.assertEqual(len(ocupadas), colocadas)
                for posicao, matricula in ocupadas.items():
                    alvo = matricula if chave == "matricula" else "Aluno " + matricula
                    r = json.loads(analise("rastreio", alvo, "--busca", *geracao, "--metodo", metodo,
                                           "--sondagem", sondagem, "--chave", chave,
                                           "--formato", "json"))
                    self.assertTrue(r["sucesso"], (matricula, r["desfecho"]))
                    self.assertEqual(r["posicao_final"], int(posicao), matricula)

    def test_so_a_posicao_inicial(self):
        """With one record per home slot, each slot holds the first record, in
        order, whose key method lands there (attempt 0 of the native trace).
        The records the page downloads are, byte for byte, those the native
        tool generates and exports, for each of the generator's patterns."""
        self.abre()
        n, m, semente = 45, 64, 13
        pasta = pathlib.Path(self.temp.name)
        # The random records last: the rest of the test uses them.
        for padrao, passo in [("sequencial", None), ("passo", 1000), ("aleatorio", None)]:
            with self.subTest(padrao=padrao):
                geracao = ["--gerar", n, "--padrao", padrao if passo is None else f"passo:{passo}",
                           "--semente", semente, "--tamanho", m]
                self.gera(n, padrao=padrao, passo=passo, semente=semente)
                self.el("baixar-registros").click()
                (pasta / "registros.csv").write_bytes(self.baixado("registros.csv"))
                analise("chaves", *geracao, "--exportar", pasta / "exportados.csv")
                self.assertEqual((pasta / "registros.csv").read_bytes(),
                                 (pasta / "exportados.csv").read_bytes())
        por_csv = json.loads(analise("chaves", "--csv", "registros.csv", "--tamanho", m,
                                     "--formato", "json", cwd=pasta))
        gerado = json.loads(analise("chaves", *geracao, "--formato", "json"))
        self.assertEqual(por_csv["metodos"], gerado["metodos"])
        matriculas = [l.split(",")[0] for l in
                      (pasta / "registros.csv").read_text().splitlines()[1:]]
        self.assertEqual(len(matriculas), n)
        for metodo in ("divisao", "dobra", "multiplicacao"):
            with self.subTest(metodo=metodo):
                self.configura(m, metodo=metodo, disciplina="casa")
                esperado = {}
                for matricula in matriculas:
                    r = json.loads(analise("rastreio", matricula, *geracao, "--metodo", metodo,
                                           "--formato", "json"))
                    esperado.setdefault(str(r["passos"][0]["posicao"]), matricula)
                ocupadas = {p: mat for p, mat in self.celulas().items() if mat is not None}
                self.assertEqual(ocupadas, esperado)

    def rastreia_na_pagina(self, matricula, busca=False, capturar=None, botao=None):
        """Starts a trace (an insert, a search with busca, or the button
        botao) and steps it with the → key; returns the slot and line
        highlighted at each step, and the outcome."""
        self.escreve("op-matricula", matricula)
        self.escreve("op-nome", "Nova Aluna")
        self.el(botao or ("buscar" if busca else "inserir")).click()
        self.ociosa()
        vistos = []
        while True:
            atual = self.d.find_element(By.CSS_SELECTOR, "#grade .celula.atual")
            linha = self.d.find_element(By.CSS_SELECTOR, "#contas-passos li.atual").text
            vistos.append((int(atual.get_attribute("data-posicao")), linha))
            contagem = self.el("passo-contagem").text
            if contagem.startswith("uma só olhada"):  # home slots only
                k, total = 1, 1
            else:
                k, total = map(int, re.match(r"(?:sondagem|comparação) (\d+) de (\d+)", contagem).groups())
            if capturar and k == max(1, total - 1):  # mid-insert: one probe before the end
                self.captura(capturar, "main", 1900)
            self.assertEqual(k, len(vistos))
            if k == total:
                break
            self.d.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
            self.ociosa()
        self.desenhada()
        return vistos, self.el("desfecho").text, [li.text for li in
                                                   self.d.find_elements(By.CSS_SELECTOR, "#contas-casa li")]

    def test_rastreio_igual_ao_nativo(self):
        """A stepped insert highlights the native trace's slots, in order, with
        its lines of arithmetic (single-precision multiplication included) and
        its outcome; afterwards the key is in the table where the trace ended.
        A stepped search of it then finds it there."""
        self.abre()
        n, m, semente = 40, 64, 3
        geracao = ["--gerar", n, "--padrao", "aleatorio", "--semente", semente, "--tamanho", m]
        for metodo, sondagem, alvo in [("divisao", "linear", 20260032),
                                       ("multiplicacao", "quadratica", 123456789),
                                       ("dobra", "duplo", 987654)]:
            with self.subTest(metodo=metodo, sondagem=sondagem):
                self.configura(m, metodo=metodo, sondagem=sondagem)
                self.gera(n, semente=semente)
                nativo = json.loads(analise("rastreio", alvo, *geracao, "--metodo", metodo,
                                            "--sondagem", sondagem, "--formato", "json"))
                captura = None
                if ARGS.capturas and metodo == "divisao":
                    captura = os.path.join(ARGS.capturas, "pagina-rastreio.png")
                vistos, desfecho, casa = self.rastreia_na_pagina(alvo, capturar=captura)
                self.assertEqual([p for p, _ in vistos], [p["posicao"] for p in nativo["passos"]])
                for (_, linha), passo in zip(vistos, nativo["passos"]):
                    self.assertIn(passo["conta"], linha)
                self.assertEqual(casa, nativo["casa"])
                self.assertEqual(desfecho, nativo["desfecho"])
                if nativo["sucesso"]:
                    self.assertEqual(self.celulas()[str(nativo["posicao_final"])], str(alvo))
                    vistos, desfecho, _ = self.rastreia_na_pagina(alvo, busca=True)
                    self.assertEqual(vistos[-1][0], nativo["posicao_final"])
                else:
                    self.assertNotIn(str(alvo), self.celulas().values())

    # ---- removal: tombstones, the link, rebuilding --------------------------
    def carrega_turma(self, turma):
        self.escreve("csv-texto", "matricula,nome,n1,n2,n3\n" + turma)
        self.el("carregar-texto").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")

    def lapides(self):
        """slot -> the key of each tombstone drawn."""
        return self.d.execute_script("""
            const r = {};
            for (const c of document.querySelectorAll('#grade .celula.lapide')) r[c.dataset.posicao] = c.dataset.lapide;
            return r;""")

    # Worked out by hand, with M = 10 and the division method: 3, 13 and 23
    # share home slot 3 and sit in 3, 4 and 5 by linear probing; with home
    # slots only, 3 takes slot 3 and 14 slot 4.
    CASOS_DE_REMOCAO = [
        dict(disciplina="aberto", turma="3,Ana,0,0,0\n13,Bia,0,0,0\n23,Caio,0,0,0\n", remove=13,
             passos=[3, 4], pos=4,
             desfecho="removida da posição 4 após 2 sondagens: a posição fica marcada como lápide (removido)",
             # a search of 23 passes the tombstone to slot 5; of 13 it goes on to the empty slot 6
             buscas=[(23, [3, 4, 5], "encontrada na posição 5 após 3 sondagens"),
                     (13, [3, 4, 5, 6], "ausente: a posição 6 está livre, após 4 sondagens")],
             # an insert of 33 (home slot 3) takes the tombstone, the first free slot on its way
             insere=(33, [3, 4], "inserida na posição 4 após 2 sondagens, a lápide de 13")),
        dict(disciplina="casa", turma="3,Ana,0,0,0\n14,Bia,0,0,0\n", remove=3, passos=[3], pos=3,
             desfecho="removida da posição 3 após 1 sondagem: a posição fica marcada como lápide (removido)",
             buscas=[(3, [3], "ausente: a posição 3 é a lápide de 3")],
             insere=(13, [3], "inserida na posição 3, a lápide de 3")),
    ]

    def test_remocao_passo_a_passo(self):
        """A removal steps along the search's walk with the record in its slot
        until the last step, which leaves a tombstone, named as removed to a
        screen reader; searches pass the tombstone and an insert takes the
        first tombstone on its way, by open addressing with the same steps and
        outcome as the command's trace after the same removal."""
        self.abre()
        pasta = pathlib.Path(self.temp.name)
        for caso in self.CASOS_DE_REMOCAO:
            with self.subTest(disciplina=caso["disciplina"]):
                self.configura(10, disciplina=caso["disciplina"])
                self.carrega_turma(caso["turma"])
                (pasta / "remocao.csv").write_text(caso["turma"])
                vistos, desfecho, _ = self.rastreia_na_pagina(caso["remove"], botao="remover")
                self.assertEqual([p for p, _ in vistos], caso["passos"])
                self.assertEqual(desfecho, caso["desfecho"])
                pos = str(caso["pos"])
                self.assertEqual(self.lapides(), {pos: str(caso["remove"])})
                self.assertIsNone(self.celulas()[pos])
                celula = self.d.find_element(By.CSS_SELECTOR, f'#grade .celula[data-posicao="{pos}"]')
                self.assertIn("removido", celula.get_attribute("aria-label"))
                self.assertIn("removido", celula.text)
                self.assertIn("removida", self.el("anuncio").get_attribute("textContent"))
                self.assertIn("1 lápide de registros removidos", self.el("resumo").text)
                if len(vistos) > 1:  # back at the first step the record is still drawn
                    self.d.switch_to.active_element.send_keys(Keys.HOME)
                    self.ociosa()
                    self.assertEqual(self.celulas()[pos], str(caso["remove"]))
                    self.assertEqual(self.lapides(), {})
                    self.d.switch_to.active_element.send_keys(Keys.END)
                    self.ociosa()
                    self.assertEqual(self.lapides(), {pos: str(caso["remove"])})
                def nativo(chave, *busca):
                    """The command's trace of the same table after the same removal."""
                    return json.loads(analise("rastreio", chave, *busca, "--remover", caso["remove"],
                                              "--csv", pasta / "remocao.csv", "--tamanho", 10,
                                              "--formato", "json"))

                def confere_com_o_nativo(chave, vistos, desfecho, *busca):
                    if caso["disciplina"] != "aberto":
                        return
                    n = nativo(chave, *busca)
                    self.assertEqual(desfecho, n["desfecho"])
                    self.assertEqual([p for p, _ in vistos], [p["posicao"] for p in n["passos"]])
                    self.assertEqual([p["posicao"] for p in n["passos"] if "lapide" in p], [caso["pos"]])

                for chave, passos, esperado in caso["buscas"]:
                    vistos, desfecho, _ = self.rastreia_na_pagina(chave, busca=True)
                    self.assertEqual([p for p, _ in vistos], passos)
                    self.assertEqual(desfecho, esperado)
                    self.assertIn(f"lápide de {caso['remove']}", dict(vistos)[caso["pos"]])
                    confere_com_o_nativo(chave, vistos, desfecho, "--busca")
                chave, passos, esperado = caso["insere"]
                vistos, desfecho, _ = self.rastreia_na_pagina(chave)
                self.assertEqual([p for p, _ in vistos], passos)
                self.assertEqual(desfecho, esperado)
                confere_com_o_nativo(chave, vistos, desfecho)
                self.assertEqual(self.celulas()[pos], str(chave))
                self.assertEqual(self.lapides(), {})
                self.assertNotIn("lápide", self.el("resumo").text)

    def test_link_restaura_remocoes(self):
        """The link keeps removals and rebuilds in order with the inserts: the
        table restored from it has the same records and tombstones."""
        self.abre()
        self.configura(10)
        self.carrega_turma("3,Ana,0,0,0\n13,Bia,0,0,0\n23,Caio,0,0,0\n")
        for chave, botao in [(43, "inserir"), (13, "remover"), (53, "inserir"), (3, "remover"),
                             (None, "reconstruir"), (23, "remover"), (63, "inserir"), (43, "remover")]:
            if chave is None:
                self.el(botao).click()
                self.ociosa()
            else:
                self.rastreia_na_pagina(chave, botao=botao)
        # By hand: 43 to 6, 13 out (tombstone 4), 53 into 4, 3 out (tombstone
        # 3); rebuilt: 23, 43, 53 in 3, 4, 5; 23 out (tombstone 3), 63 into 3,
        # 43 out (tombstone 4).
        celulas, lapides = self.celulas(), self.lapides()
        self.assertEqual({p: v for p, v in celulas.items() if v}, {"3": "63", "5": "53"})
        self.assertEqual(lapides, {"4": "43"})
        link = self.el("link").get_attribute("value")
        self.assertIn("remover", link)
        self.abre(link)
        self.assertEqual(self.mensagem(), "")
        self.assertEqual(self.celulas(), celulas)
        self.assertEqual(self.lapides(), lapides)

    def test_remover_diz_o_que_a_biblioteca_fez(self):
        """On a table the library holds, Remover says what the library did
        beyond the textbook's tombstone: the slots it emptied, and a rebuild
        with the records it moved; the grid keeps the textbook's tombstones."""
        self.abre()
        self.configura(8)
        # Six keys of home slot 0 fill slots 0 to 5.
        self.carrega_turma("".join(f"{k},A{k},0,0,0\n" for k in (0, 8, 16, 24, 32, 40)))
        nota = lambda: self.el("nota-biblioteca").text if self.el("nota-biblioteca").is_displayed() else ""
        # By hand: 8 and 16 leave tombstones in slots 1 and 2 (each next slot
        # holds a record); 24's makes three tombstones of five free slots,
        # past 3/8 of them, and the library rebuilds: 32 and 40 move back from
        # slots 4 and 5 to 1 and 2, 0 stays in its home slot.
        self.rastreia_na_pagina(8, botao="remover")
        self.assertEqual(nota(), "")
        self.rastreia_na_pagina(16, botao="remover")
        self.assertEqual(nota(), "")
        self.rastreia_na_pagina(24, botao="remover")
        self.assertEqual(nota(), "A biblioteca reconstruiu a tabela, pois as lápides passaram do limite; "
                                 "registros movidos: 4 → 1, 5 → 2. A grade mostra as lápides como no livro.")
        self.assertEqual(self.lapides(), {"1": "8", "2": "16", "3": "24"})
        # In the library's table 40 is now in slot 2, before the empty slot
        # 3: its slot is emptied, not made a tombstone; the page's table,
        # the textbook's, still has 40 in slot 5 and draws its tombstone.
        self.rastreia_na_pagina(40, botao="remover")
        self.assertEqual(self.lapides(), {"1": "8", "2": "16", "3": "24", "5": "40"})
        self.assertEqual(nota(), "A biblioteca esvaziou a posição 2, pois a posição seguinte estava vazia. "
                                 "A grade mostra as lápides como no livro.")
        # A search leaves no such note.
        self.rastreia_na_pagina(0, busca=True)
        self.assertEqual(nota(), "")

    def test_reconstruir(self):
        """Rebuilding shows the mean probes before and after; after them the
        native sondagens' figures for the same records in a fresh table, and
        the tombstones are gone."""
        self.abre()
        self.configura(10)
        self.carrega_turma("3,Ana,0,0,0\n13,Bia,0,0,0\n23,Caio,0,0,0\n")
        self.rastreia_na_pagina(13, botao="remover")
        self.assertEqual(self.lapides(), {"4": "13"})
        self.el("reconstruir").click()
        self.ociosa()
        pasta = pathlib.Path(self.temp.name)
        (pasta / "restantes.csv").write_text("3,Ana,0,0,0\n23,Caio,0,0,0\n")
        nativo = json.loads(analise("sondagens", "--csv", pasta / "restantes.csv", "--tamanho", 10,
                                    "--formato", "json"))["sondagens"][0]
        self.assertEqual(nativo["sondagem"], "linear")
        antes, depois = self.el("reconstrucao-antes").text, self.el("reconstrucao-depois").text
        # Before: 3 in one probe, 23 in three past the tombstone.
        self.assertIn("Antes (1 lápide): 2,000 sondagens por busca com sucesso", antes)
        numero = lambda v: f"{v:.3f}".replace(".", ",")
        self.assertIn(f"{numero(nativo['sucesso']['media'])} sondagens por busca com sucesso, "
                      f"{numero(nativo['fracasso']['media'])} por busca sem sucesso "
                      "(média de 1.000 chaves ausentes)", depois)
        # A miss from slot 3 or 4 walks one slot more past the tombstone.
        fracasso_antes = float(re.search(r"([\d,]+) por busca sem sucesso", antes).group(1).replace(",", "."))
        self.assertGreater(fracasso_antes, nativo["fracasso"]["media"])
        self.assertEqual(self.lapides(), {})
        self.assertEqual({p: v for p, v in self.celulas().items() if v}, {"3": "3", "4": "23"})

    def test_figuras_iguais_as_nativas(self):
        """The figures' numbers are the text of chaves and sondagens for the same
        input; the SVG and CSV downloads equal the native files."""
        self.abre()
        m, n, semente = 1024, 700, 7
        self.configura(m, metodo="dobra")
        self.gera(n, semente=semente)
        self.el("calcular-figuras").click()
        self.ociosa()
        geracao = ["--gerar", n, "--padrao", "aleatorio", "--semente", semente, "--tamanho", m]
        pasta = self.temp.name
        chaves_svg = os.path.join(pasta, "chaves.svg")
        sondagens_svg = os.path.join(pasta, "sondagens.svg")
        nativo_chaves = analise("chaves", *geracao, "--svg", chaves_svg)
        nativo_sondagens = analise("sondagens", *geracao, "--metodo", "dobra", "--svg", sondagens_svg)
        numeros = lambda fig: self.d.find_element(
            By.CSS_SELECTOR, fig + " pre.numeros").get_attribute("textContent")
        self.assertEqual(numeros("#fig-chaves"), nativo_chaves)
        self.assertEqual(numeros("#fig-sondagens"), nativo_sondagens)
        for nome, arquivo, argumentos in [
                ("chaves", chaves_svg, ["chaves", *geracao, "--formato", "csv"]),
                ("sondagens", sondagens_svg, ["sondagens", *geracao, "--metodo", "dobra",
                                              "--formato", "csv"])]:
            self.d.find_element(By.CSS_SELECTOR, f'[data-baixar="{nome}"][data-tipo="svg"]').click()
            self.assertEqual(self.baixado(nome + ".svg"), pathlib.Path(arquivo).read_bytes())
            self.d.find_element(By.CSS_SELECTOR, f'[data-baixar="{nome}"][data-tipo="csv"]').click()
            self.assertEqual(self.baixado(nome + ".csv").decode(), analise(*argumentos))
        curva = os.path.join(pasta, "curva.csv")
        analise("sondagens", *geracao, "--metodo", "dobra", "--curva", curva)
        self.d.find_element(By.CSS_SELECTOR, '[data-baixar="curva"][data-tipo="csv"]').click()
        self.assertEqual(self.baixado("curva.csv"), pathlib.Path(curva).read_bytes())
        # The clusters: as many runs, as long on average, as the native report says.
        self.d.find_element(By.CSS_SELECTOR, '[data-baixar="agrupamentos"][data-tipo="csv"]').click()
        linhas = self.baixado("agrupamentos.csv").decode().splitlines()[1:]
        runs = [tuple(map(int, l.split(","))) for l in linhas]
        linear = json.loads(analise("sondagens", *geracao, "--metodo", "dobra", "--formato", "json"))
        grupos = next(s for s in linear["sondagens"] if s["sondagem"] == "linear")["agrupamentos"]
        self.assertEqual(sum(q for _, q in runs), grupos["quantidade"])
        self.assertEqual(max(c for c, _ in runs), grupos["maior"])
        self.assertAlmostEqual(sum(c * q for c, q in runs) / grupos["quantidade"],
                               grupos["tamanho_medio"])
        if ARGS.capturas:
            self.captura(os.path.join(ARGS.capturas, "pagina-figuras.png"), "#figuras", 5200, 1900)

    def test_figura_remocoes_igual_a_nativa(self):
        """The removals figure's numbers, SVG and CSV are those of sondagens
        --remocoes for the same records and choices; a bad count of turns is
        refused with a message and draws nothing."""
        self.abre()
        m, n, semente, trocas = 512, 300, 5, 1000
        self.configura(m, metodo="multiplicacao")
        self.gera(n, semente=semente)
        for ruim in ["0", "dez", "1000001"]:
            with self.subTest(trocas=ruim):
                self.escreve("trocas", ruim)
                self.el("calcular-remocoes").click()
                self.ociosa()
                self.assertIn("trocas", self.mensagem())
                self.assertFalse(self.el("fig-remocoes").is_displayed())
        self.escreve("trocas", trocas)
        self.el("calcular-remocoes").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        argumentos = ["sondagens", "--gerar", n, "--padrao", "aleatorio", "--semente", semente,
                      "--tamanho", m, "--metodo", "multiplicacao", "--remocoes", trocas]
        svg = os.path.join(self.temp.name, "remocoes.svg")
        nativo = json.loads(analise(*argumentos, "--formato", "json", "--svg", svg))
        self.assertEqual([s["sondagem"] for s in nativo["remocoes"]],
                         ["linear", "quadratica", "duplo", "encadeamento"])
        self.assertEqual(self.d.find_element(By.CSS_SELECTOR, "#fig-remocoes pre.numeros").get_attribute(
            "textContent"), analise(*argumentos))
        self.d.find_element(By.CSS_SELECTOR, '[data-baixar="remocoes"][data-tipo="svg"]').click()
        self.assertEqual(self.baixado("remocoes.svg"), pathlib.Path(svg).read_bytes())
        self.d.find_element(By.CSS_SELECTOR, '[data-baixar="remocoes"][data-tipo="csv"]').click()
        self.assertEqual(self.baixado("remocoes.csv").decode(), analise(*argumentos, "--formato", "csv"))
        # A new table puts the figure of the old one away.
        self.gera(n, semente=semente + 1)
        self.assertFalse(self.el("fig-remocoes").is_displayed())

    def test_csv_ruim_mostra_a_mensagem_do_cli(self):
        """A bad file shows the native tool's message and leaves the table as it
        was; a good file then loads and sits where the native tool puts it."""
        self.abre()
        self.configura(64)
        self.gera(25, semente=5)
        antes = (self.celulas(), self.el("resumo").text)
        pasta = pathlib.Path(self.temp.name)
        casos = {
            "campos.csv": b"matricula,nome,n1,n2,n3\n1,Ana,1,2,3\n2,Bia,1,2\n",
            "matricula.csv": b"12x,Ana,1,2,3\n",
            "grande.csv": b"2147483648,Ana,1,2,3\n",
            "nome.csv": b"1," + b"x" * 30 + b",1,2,3\n",
            "nota.csv": b"1,Ana,1,dez,3\n",
            "aspas.csv": b'1,"Ana,1,2,3\n',
            "vazio.csv": b"",
            "imagem.csv": b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x10",
        }
        for nome, conteudo in casos.items():
            with self.subTest(arquivo=nome):
                (pasta / nome).write_bytes(conteudo)
                esperado = analise("chaves", "--csv", nome, cwd=pasta, falha=True)
                self.carrega_arquivo(pasta / nome)
                self.assertIn(esperado, self.mensagem())
                self.assertEqual((self.celulas(), self.el("resumo").text), antes)
        with self.subTest(arquivo="latin1.csv"):
            # Not UTF-8: the native tool's message when it refuses the file,
            # else the page's own; nothing is loaded either way.
            (pasta / "latin1.csv").write_bytes(b"1,Jos\xe9,1,2,3\n")
            r = subprocess.run([ARGS.analise, "chaves", "--csv", "latin1.csv"], cwd=pasta,
                               capture_output=True, text=True, errors="replace", check=False)
            self.carrega_arquivo(pasta / "latin1.csv")
            if r.returncode == 2:
                self.assertIn(r.stderr.strip()[len(PREFIXO_ERRO):], self.mensagem())
            else:
                self.assertIn("latin1.csv, linha 1: o texto não está em UTF-8", self.mensagem())
            self.assertEqual((self.celulas(), self.el("resumo").text), antes)
        with self.subTest(arquivo="repetida.csv"):
            # Accepted with the reader's warning, in the command line's words.
            (pasta / "repetida.csv").write_bytes(b"7,Ana,1,2,3\n7,Bia,4,5,6\n")
            r = subprocess.run([ARGS.analise, "chaves", "--csv", "repetida.csv"], cwd=pasta,
                               capture_output=True, text=True, check=True)
            avisos = [l[len("tabelahash-analise: aviso: "):] for l in r.stderr.splitlines()
                      if l.startswith("tabelahash-analise: aviso: ")]
            self.assertTrue(avisos, r.stderr)
            self.carrega_arquivo(pasta / "repetida.csv")
            for aviso in avisos:
                self.assertIn(aviso, self.mensagem())
            self.assertIn("2 registros, 2 colocados", self.el("resumo").text)
        with self.subTest(arquivo="turma.csv"):
            turma = ('matricula,nome,n1,n2,n3\n12352,Pildo,9.5,7.8,8.5\n12416,"Zé, o ""Bom""",7,8,9\n'
                     '13376,Ângela,5,6,7\n-1,Ünal,1,2,3\n')
            (pasta / "turma.csv").write_text(turma, encoding="utf-8")
            self.carrega_arquivo(pasta / "turma.csv")
            self.assertEqual(self.mensagem(), "")
            ocupadas = {p: mat for p, mat in self.celulas().items() if mat is not None}
            self.assertEqual(len(ocupadas), 4)
            for posicao, matricula in ocupadas.items():
                r = json.loads(analise("rastreio", matricula, "--busca", "--csv", "turma.csv",
                                       "--tamanho", 64, "--formato", "json", cwd=pasta))
                self.assertEqual(r["posicao_final"], int(posicao))
            nomes = self.d.execute_script(
                "return [...document.querySelectorAll('#grade .celula.ocupada .nome')].map(e => e.textContent)")
            self.assertIn('Zé, o "Bom"', nomes)
            self.assertIn("Ângela", nomes)

    def solta_arquivo(self, nome, conteudo):
        """Drops a file onto the CSV area, as a drag from the desktop would:
        a drop event whose DataTransfer holds a File of these bytes."""
        self.d.execute_script("""
            const [nome, bytes] = arguments;
            const dt = new DataTransfer();
            dt.items.add(new File([new Uint8Array(bytes)], nome, {type: 'text/csv'}));
            const zona = document.getElementById('zona-csv');
            for (const tipo of ['dragenter', 'dragover', 'drop'])
                zona.dispatchEvent(new DragEvent(tipo, {dataTransfer: dt, bubbles: true, cancelable: true}));
            """, nome, list(conteudo))
        self.ociosa()

    def test_arquivo_solto(self):
        """A roster dropped onto the page loads as the same file opened by the
        native tool: every record sits where the native search finds it. A bad
        file dropped shows the native message, with the file's name, and
        changes nothing."""
        self.abre()
        m = 16
        self.configura(m, sondagem="quadratica")
        pasta = pathlib.Path(self.temp.name)
        # A spreadsheet's export: byte-order mark, accented header, ';' and
        # decimal commas; the keys 3, 19, 35 and 51 share home slot 3.
        turma = ("\ufeffmatrícula;nome;n1;n2;n3\n3;Ana;7,5;8;9\n19;Bruno;6;5,5;7\n"
                 "35;Cecília;9;9;9\n51;Davi;4;5;6\n12352;Éris;8;8;8\n7;Fábio;1;2;3\n")
        (pasta / "solta.csv").write_text(turma, encoding="utf-8")
        self.solta_arquivo("solta.csv", (pasta / "solta.csv").read_bytes())
        self.assertEqual(self.mensagem(), "")
        self.assertIn("6 registros, 6 colocados", self.el("resumo").text)
        ocupadas = {p: mat for p, mat in self.celulas().items() if mat is not None}
        self.assertEqual(sorted(ocupadas.values()), sorted(["3", "19", "35", "51", "12352", "7"]))
        for posicao, matricula in ocupadas.items():
            r = json.loads(analise("rastreio", matricula, "--busca", "--csv", "solta.csv",
                                   "--tamanho", m, "--sondagem", "quadratica", "--formato", "json",
                                   cwd=pasta))
            self.assertEqual(r["posicao_final"], int(posicao), matricula)
        antes = (self.celulas(), self.el("resumo").text)
        ruim = b"matricula,nome,n1,n2,n3\n1,Ana,1,2,3\n2,Bia,1,2\n"
        (pasta / "ruim solta.csv").write_bytes(ruim)
        esperado = analise("chaves", "--csv", "ruim solta.csv", cwd=pasta, falha=True)
        self.assertIn("ruim solta.csv", esperado)
        self.solta_arquivo("ruim solta.csv", ruim)
        self.assertIn(esperado, self.mensagem())
        self.assertEqual((self.celulas(), self.el("resumo").text), antes)

    def colocacao_nativa(self, dados, escolhas, pasta):
        """slot -> matricula of every record that the native tool finds by a
        search under these choices: the records generated or read (dados),
        exported, each searched."""
        analise("chaves", *dados, "--exportar", pasta / "nativos.csv")
        matriculas = [l.split(",")[0] for l in (pasta / "nativos.csv").read_text().splitlines()[1:]]
        busca = lambda mat: json.loads(analise("rastreio", mat, "--busca", *dados, *escolhas,
                                               "--formato", "json"))
        with concurrent.futures.ThreadPoolExecutor(8) as fila:
            buscas = list(fila.map(busca, matriculas))
        return {r["posicao_final"]: mat for mat, r in zip(matriculas, buscas) if r["sucesso"]}

    def tecla(self, tecla):
        """A key pressed with the focus on nothing in particular (the page's body)."""
        self.d.execute_script("document.activeElement && document.activeElement.blur()")
        ActionChains(self.d).send_keys(tecla).perform()
        self.ociosa()

    def janela(self):
        """The first and last slot of the window the page says it shows."""
        t = self.el("janela").text.replace(".", "")
        return tuple(map(int, re.fullmatch(r"posições (\d+) a (\d+)", t).groups()))

    def test_mapa_aproxima_ate_as_celulas(self):
        """M = 4096: the heat map zooms in by keyboard, Enter and click down to
        the cells, which hold exactly the records the native tool places
        there; [ and ] move one window, - zooms back out to the whole table."""
        self.abre()
        n, m, semente = 2500, 4096, 21
        geracao = ["--gerar", n, "--padrao", "aleatorio", "--semente", semente, "--tamanho", m]
        self.configura(m, metodo="dobra", sondagem="quadratica")
        self.gera(n, semente=semente)
        nativo = self.colocacao_nativa(geracao, ["--metodo", "dobra", "--sondagem", "quadratica"],
                                       pathlib.Path(self.temp.name))
        colocadas = next(s["colocadas"] for s in json.loads(analise(
            "sondagens", *geracao, "--metodo", "dobra", "--formato", "json"))["sondagens"]
            if s["sondagem"] == "quadratica")
        self.assertEqual(len(nativo), colocadas)  # no record lost to a repeated key
        self.assertIn(f"{colocadas:,} colocados".replace(",", "."), self.el("resumo").text)

        def mostra_o_mapa(inicio, fim):
            self.assertEqual(self.janela(), (inicio, fim))
            self.assertTrue(self.el("mapa").is_displayed())
            self.assertFalse(self.el("grade").is_displayed())

        def mostra_as_celulas(inicio, fim):
            self.assertEqual(self.janela(), (inicio, fim))
            self.assertFalse(self.el("mapa").is_displayed())
            self.assertEqual(self.celulas(), {str(p): nativo.get(p) for p in range(inicio, fim + 1)})

        mostra_o_mapa(0, 4095)
        # Each zoom keeps the middle and divides the width by 8; once below
        # two grids' worth (128) it lands on one grid of 64 cells.
        self.tecla("+")
        mostra_o_mapa(1792, 2303)
        self.el("mapa").send_keys(Keys.ENTER)
        self.ociosa()
        mostra_as_celulas(2016, 2079)
        self.tecla("]")
        mostra_as_celulas(2080, 2143)
        self.tecla("[")
        self.tecla("[")
        mostra_as_celulas(1952, 2015)
        self.tecla("-")
        mostra_o_mapa(1728, 2239)
        self.tecla("-")
        mostra_o_mapa(0, 4095)
        # Moving past either end stops at the end.
        self.tecla("+")
        for _ in range(4):
            self.tecla("[")
        mostra_o_mapa(0, 511)
        self.tecla("+")
        mostra_as_celulas(224, 287)
        for _ in range(64):
            self.tecla("]")
        mostra_as_celulas(4032, 4095)
        self.el("zoom-tudo").click()
        self.ociosa()
        mostra_o_mapa(0, 4095)
        # A click on the map zooms around the square clicked, also to the cells
        # in two clicks; the cells are the native ones wherever they land.
        for _ in range(2):
            ActionChains(self.d).move_to_element(self.el("mapa")).click().perform()
            self.ociosa()
        inicio, fim = self.janela()
        self.assertEqual(fim - inicio + 1, 64)
        mostra_as_celulas(inicio, fim)

    def test_reproduzir_e_espaco(self):
        """Space, from where the page leaves the focus, plays a stepped insert:
        each probe in turn, the native trace's slots in order, to the native
        outcome; space pauses it and resumes it. The lines and the table at
        the end are those of the same insert stepped by →."""
        n, m, semente, alvo = 40, 64, 3, 20260008
        geracao = ["--gerar", n, "--padrao", "aleatorio", "--semente", semente, "--tamanho", m]
        nativo = json.loads(analise("rastreio", alvo, *geracao, "--formato", "json"))
        total = len(nativo["passos"])
        self.assertGreaterEqual(total, 4)  # room to pause midway
        self.abre()
        self.configura(m)
        self.gera(n, semente=semente)
        _, desfecho, _ = self.rastreia_na_pagina(alvo)
        linhas = [li.text for li in self.d.find_elements(By.CSS_SELECTOR, "#contas-passos li")]
        tabela = self.celulas()
        self.assertEqual(desfecho, nativo["desfecho"])
        self.assertEqual(tabela[str(nativo["posicao_final"])], str(alvo))

        self.abre()
        self.configura(m)
        self.gera(n, semente=semente)
        self.escreve("op-matricula", alvo)
        self.escreve("op-nome", "Nova Aluna")
        self.el("inserir").click()
        self.ociosa()
        # The probe shown and the play button's label, read together.
        agora = lambda: tuple(self.d.execute_script("""
            const c = document.querySelector('#grade .celula.atual');
            return [+/sondagem (\\d+) de/.exec(document.getElementById('passo-contagem').textContent)[1],
                    c ? +c.dataset.posicao : null, document.getElementById('passo-tocar').textContent];"""))
        espaco = lambda: self.d.switch_to.active_element.send_keys(Keys.SPACE)
        vistos = {1: agora()[1]}

        def segue(ate):
            """Follows the playing until probe ate, noting each probe's slot."""
            inicio = time.time()
            while True:
                k, posicao, _ = agora()
                vistos.setdefault(k, posicao)
                if k >= ate or time.time() - inicio > 30:
                    return k
                time.sleep(0.02)

        espaco()
        self.assertEqual(agora()[2], "|| Pausar")
        segue(2)
        espaco()
        parado, _, rotulo = agora()
        self.assertEqual(rotulo, "▶▶ Reproduzir")
        time.sleep(1.6)  # more than two of the page's 700 ms steps
        self.assertEqual(agora()[0], parado)
        # Resumed from the play button itself: toggled once, not twice.
        self.el("passo-tocar").send_keys(Keys.SPACE)
        self.assertEqual(agora()[2], "|| Pausar")
        self.assertEqual(segue(total), total)
        self.espera(lambda: agora()[2] == "▶▶ Reproduzir")
        self.ociosa()
        self.assertEqual([vistos.get(k) for k in range(1, total + 1)],
                         [p["posicao"] for p in nativo["passos"]])
        self.assertEqual(self.el("desfecho").text, nativo["desfecho"])
        self.assertEqual([li.text for li in self.d.find_elements(By.CSS_SELECTOR, "#contas-passos li")],
                         linhas)
        self.assertEqual(self.celulas(), tabela)

    def test_texto_colado(self):
        """A roster pasted into the text box sits where the native tool puts
        the same file, slot for slot; a bad one shows the native message for a
        file of that name and changes nothing."""
        self.abre()
        m = 16
        self.configura(m)
        pasta = pathlib.Path(self.temp.name)
        # The keys 3, 19, 35 and 51 share home slot 3; a quoted name holds a
        # comma and quotes.
        turma = ('matricula,nome,n1,n2,n3\n3,Ana,7.5,8,9\n19,"Bruno, o ""Bom""",6,5.5,7\n'
                 '35,Cecília,9,9,9\n51,Davi,4,5,6\n12352,Éris,8,8,8\n')
        self.escreve("csv-texto", turma)
        self.el("carregar-texto").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        (pasta / "colada.csv").write_text(turma, encoding="utf-8")
        nativo = self.colocacao_nativa(["--csv", pasta / "colada.csv", "--tamanho", m], [], pasta)
        self.assertEqual(len(nativo), 5)
        self.assertEqual(self.celulas(), {str(p): nativo.get(p) for p in range(m)})
        nomes = self.d.execute_script(
            "return [...document.querySelectorAll('#grade .celula.ocupada .nome')].map(e => e.textContent)")
        self.assertIn('Bruno, o "Bom"', nomes)
        antes = (self.celulas(), self.el("resumo").text)
        ruim = "matricula,nome,n1,n2,n3\n1,Ana,1,2,3\n2,Bia,1,2\n"
        (pasta / "texto colado").write_text(ruim)  # the name the page gives pasted text
        esperado = analise("chaves", "--csv", "texto colado", cwd=pasta, falha=True)
        self.escreve("csv-texto", ruim)
        self.el("carregar-texto").click()
        self.ociosa()
        self.assertIn(esperado, self.mensagem())
        self.assertEqual((self.celulas(), self.el("resumo").text), antes)

    def test_link_com_turma_e_esvaziar(self):
        """A state link that holds a roster restores the same table, slot for
        slot as natively placed; Esvaziar empties the table, and the link then
        restores an empty table."""
        self.abre()
        m = 40
        self.configura(m, metodo="dobra", sondagem="duplo")
        pasta = pathlib.Path(self.temp.name)
        turma = ("matricula;nome;n1;n2;n3\n20260001;Ana Lúcia;7,5;8;9\n20260041;Bruno;6;5;7\n"
                 "20260081;Caio;9;9;9\n7;Davi;4;5;6\n123456789;Éris;8;8;8\n")
        arquivo = pasta / "Turma de Química.csv"
        arquivo.write_text(turma, encoding="utf-8")
        self.carrega_arquivo(arquivo)
        self.assertEqual(self.mensagem(), "")
        nativo = self.colocacao_nativa(["--csv", arquivo, "--tamanho", m],
                                       ["--metodo", "dobra", "--sondagem", "duplo"], pasta)
        self.assertEqual(len(nativo), 5)
        antes = (self.celulas(), self.el("resumo").text)
        self.assertEqual(antes[0], {str(p): nativo.get(p) for p in range(m)})
        self.abre(self.el("link").get_attribute("value"))
        self.assertEqual(self.mensagem(), "")
        self.assertEqual((self.celulas(), self.el("resumo").text), antes)
        self.el("limpar").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        self.assertEqual(self.celulas(), {str(p): None for p in range(m)})
        self.assertIn("0 registros, 0 colocados", self.el("resumo").text)
        vazia = (self.celulas(), self.el("resumo").text)
        self.abre(self.el("link").get_attribute("value"))
        self.assertEqual((self.celulas(), self.el("resumo").text), vazia)

    def fora_de_alcance(self):
        """The controls shown that cannot be reached: beyond the window's
        sides, or under something else once scrolled into view."""
        return self.d.execute_script("""
            const fora = [];
            for (const e of document.querySelectorAll('button, input, select, textarea, summary, canvas')) {
                if (!e.getClientRects().length) continue; // not shown
                e.scrollIntoView({block: 'center', inline: 'nearest'});
                const r = e.getBoundingClientRect();
                const h = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                const alcancado = h && (h === e || e.contains(h) || (h.tagName === 'LABEL' && h.contains(e)));
                if (r.width < 1 || r.left < 0 || r.right > innerWidth || !alcancado)
                    fora.push((e.id || e.textContent.trim() || e.outerHTML.slice(0, 60)) +
                              ` [${Math.round(r.left)}, ${Math.round(r.right)}]`);
            }
            window.scrollTo(0, 0);
            return fora;""")

    def test_telefone_e_projetor(self):
        """At a phone's 375 px the page never scrolls sideways and every
        control shown (the trace's, the figures', the map's) can be reached; at
        a projector's 1920 px the choices, the data and the trace sit beside
        the table, as the style sheet lays them out from 75rem."""
        tamanho = self.d.get_window_size()
        self.addCleanup(self.d.set_window_size, tamanho["width"], tamanho["height"])
        self.abre()
        self.configura(4096)
        self.gera(2000, semente=4)
        self.rastreia_na_pagina(20260032)
        self.el("calcular-figuras").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        self.d.set_window_size(375, 800)
        self.assertLessEqual(self.d.execute_script("return innerWidth"), 375)
        for vista, botao in [("o mapa", "zoom-tudo"), ("as células", "zoom-mais")]:
            with self.subTest(vista=vista):
                for _ in range(2 if botao == "zoom-mais" else 1):
                    self.el(botao).click()
                    self.ociosa()
                self.assertEqual(self.el("mapa").is_displayed(), vista == "o mapa")
                largura = self.d.execute_script(
                    "return [document.documentElement.scrollWidth, innerWidth]")
                self.assertLessEqual(largura[0], largura[1])
                self.assertEqual(self.fora_de_alcance(), [])
        self.d.set_window_size(1920, 1100)
        self.assertEqual(self.d.execute_script("return innerWidth"), 1920)
        caixas = self.d.execute_script("""
            const r = {};
            for (const id of ['escolhas', 'dados', 'operacao', 'tabela'])
                r[id] = document.getElementById(id).getBoundingClientRect().toJSON();
            return r;""")
        tabela = caixas.pop("tabela")
        for nome, caixa in caixas.items():
            with self.subTest(secao=nome):
                self.assertLessEqual(caixa["right"], tabela["left"])
        self.assertLess(tabela["top"], caixas["escolhas"]["bottom"])
        self.assertLessEqual(self.d.execute_script(
            "return document.documentElement.scrollWidth - innerWidth"), 0)
        self.assertEqual(self.fora_de_alcance(), [])

    def test_m_ruim_nao_muda_nada(self):
        """M below 1, not a number, above the page's limit or beyond the
        WebAssembly memory: a message, nothing changed, and the page still works."""
        self.abre()
        self.configura(64)
        self.gera(20, semente=9)
        antes = (self.celulas(), self.el("resumo").text)
        for m, trecho in [("0", "deve ser ao menos 1"), ("-3", "deve ser ao menos 1"),
                          ("abc", "não é um número inteiro"),
                          ("67108865", "acima do limite desta página"),
                          ("67108864", "não cabe na memória"),
                          ("99999999999999999999", "não é um número inteiro")]:
            with self.subTest(m=m):
                self.configura(m)
                self.assertIn(trecho, self.mensagem())
                self.assertEqual((self.celulas(), self.el("resumo").text), antes)
        self.configura(32)
        self.assertEqual(self.mensagem(), "")
        self.assertEqual(len(self.celulas()), 32)

    def test_link_restaura_a_tabela(self):
        """The state link rebuilds the same table: choices, generator, and the
        keys inserted by hand."""
        self.abre()
        self.configura(48, metodo="multiplicacao", sondagem="duplo")
        self.gera(30, padrao="passo", passo=7, semente=3)
        self.rastreia_na_pagina(555)
        self.d.switch_to.active_element.send_keys(Keys.END)
        self.ociosa()
        antes = self.celulas()
        self.assertIn("555", antes.values())
        link = self.el("link").get_attribute("value")
        self.abre(link)
        self.assertEqual(self.celulas(), antes)
        self.assertEqual(self.el("metodo").get_attribute("value"), "multiplicacao")
        self.assertEqual(self.el("sondagem").get_attribute("value"), "duplo")

    def test_velocidade(self):
        """M = 2^20 with 500,000 generated keys: the time to generate and insert
        them and to draw the table, and of one animation step. Printed."""
        self.abre()
        self.configura(1 << 20)
        self.assertEqual(self.mensagem(), "")
        self.escreve("gerar-n", 500000)
        Select(self.el("padrao")).select_by_value("aleatorio")
        self.escreve("semente", 1)
        self.d.execute_script("window.tabelaHashMedidas.progresso = []")
        inicio = time.time()
        self.el("gerar").click()
        self.ociosa()
        parede = time.time() - inicio
        self.assertEqual(self.mensagem(), "")
        medidas = self.d.execute_script("return window.tabelaHashMedidas")
        self.assertIn("500.000 registros, 500.000 colocados", self.el("resumo").text)
        # The one request reported its progress as the module placed the keys
        # in parts: 0 before, then after each part but the last, the first
        # of 5,000 keys and the others each growing to about 150 ms.
        fracoes = [round(p["fracao"], 6) for p in medidas["progresso"] if p["etapa"] == "gera"]
        self.assertEqual(fracoes[:3], [0, 0, 0.01])
        self.assertTrue(all(a < b for a, b in zip(fracoes[2:], fracoes[3:])), fracoes)
        self.assertLess(fracoes[-1], 1)
        # Keys whose insert makes several probes, found with the native tool:
        # the longest is inserted step by step, the others searched.
        candidatos = []
        for j in range(12):
            candidato = 20260000 + 7919 * j
            r = json.loads(analise("rastreio", candidato, "--gerar", 500000, "--semente", 1,
                                   "--tamanho", 1 << 20, "--formato", "json"))
            candidatos.append((len(r["passos"]), candidato))
        candidatos.sort(reverse=True)
        maior, alvo = candidatos[0]
        self.d.execute_script("const m = window.tabelaHashMedidas; m.passos_ms = [];"
                              " m.passos_quadro_ms = []; m.rastreio_ms = []; m.primeiros = []")
        vistos, _, _ = self.rastreia_na_pagina(alvo)
        self.assertEqual(len(vistos), maior)
        # More samples: back to the start and forward again, ten times.
        for _ in range(10):
            for tecla in [Keys.HOME] + [Keys.ARROW_RIGHT] * (len(vistos) - 1):
                self.d.switch_to.active_element.send_keys(tecla)
                self.ociosa()
                self.desenhada()
        # More first steps: searches of the other keys, each from the whole
        # table, so that each first step leaves the heat map for the cells.
        for _, chave in candidatos[1:7]:
            self.el("zoom-tudo").click()
            self.ociosa()
            self.assertFalse(self.el("mapa").get_attribute("hidden"))
            self.rastreia_na_pagina(chave, busca=True)
        m = self.d.execute_script("return window.tabelaHashMedidas")
        primeiros = set(m["primeiros"])
        self.assertEqual(len(primeiros), 7)

        def resumo(amostra):
            amostra = sorted(amostra)
            return f"mediana {amostra[len(amostra) // 2]:.1f} ms, pior {amostra[-1]:.1f} ms"

        def separa(lista):
            return ([v for k, v in enumerate(lista) if k in primeiros],
                    [v for k, v in enumerate(lista) if k not in primeiros])

        dom_1, dom = separa(m["passos_ms"])
        quadro_1, quadro = separa(m["passos_quadro_ms"])
        self.el("calcular-figuras").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        figuras = self.d.execute_script("return window.tabelaHashMedidas.figuras_ms")
        print(f"\nvelocidade: M = 2^20, 500000 chaves aleatórias: gerar e inserir "
              f"{medidas['calculo_ms']:.0f} ms, desenhar {medidas['desenho_ms']:.0f} ms, "
              f"total na página {medidas['total_ms']:.0f} ms (do clique ao fim, visto pelo teste: "
              f"{parede * 1000:.0f} ms)\n"
              f"  um passo da animação, até o DOM mostrá-lo / com o quadro que o desenha:\n"
              f"    o primeiro de cada rastreio ({len(dom_1)}): {resumo(dom_1)} / {resumo(quadro_1)} "
              f"(cada um: {', '.join('%.1f/%.1f' % p for p in zip(dom_1, quadro_1))})\n"
              f"    os demais ({len(dom)}): {resumo(dom)} / {resumo(quadro)}\n"
              f"  as células de uma janela nova fora da tela, no quadro seguinte ({len(m['resto_ms'])}): "
              f"{resumo(m['resto_ms']) if m['resto_ms'] else 'nenhuma'}\n"
              f"  as células da janela do primeiro passo, dispostas num quadro antes dele ({len(m['preparo_ms'])}): "
              f"{resumo(m['preparo_ms']) if m['preparo_ms'] else 'nenhuma'}\n"
              f"  do pedido do rastreio ao primeiro passo na tela: {resumo(m['rastreio_ms'])}\n"
              f"  guardar a chave inserida e redesenhar: {m['gravacao_ms']:.1f} ms; "
              f"as figuras: {figuras:.0f} ms",
              file=sys.stderr)

    # ---- what a class met: each fault with the case that showed it ----------
    def busca_no_mapa(self, matricula):
        """A search started over 3,000 keys in 4,096 slots (seed 2), its first
        probe shown on the heat map of the whole table."""
        self.abre()
        self.configura(4096)
        self.gera(3000, semente=2)
        self.escreve("op-matricula", matricula)
        self.el("buscar").click()
        self.ociosa()
        self.el("zoom-tudo").click()
        self.ociosa()

    def abre_sem_esperar(self, url):
        """Opens a page that may never get ready; returns whether it did."""
        self.d.get("about:blank")
        self.d.get(url)
        t = time.time()
        while time.time() - t < 10:
            if self.d.execute_script("return document.body && document.body.dataset.pronta") == "1":
                self.ociosa()
                return True
            time.sleep(0.05)
        return False

    def insere_sem_passos(self, matricula, nome="Nova Aluna"):
        self.escreve("op-matricula", matricula)
        self.escreve("op-nome", nome)
        self.el("inserir").click()
        self.ociosa()

    def test_insercao_na_tabela_cheia(self):
        """An insert into a full table shows and announces its outcome at once,
        clearing the marks of the trace before; a table filled by hand says it
        is full as the native tool does for the same records, and as the same
        table restored from its link says."""
        self.abre()
        self.configura(13)  # the example's 20 keys fill its 13 slots
        self.assertIn("13 colocados", self.el("resumo").text)
        painel = self.el("rastreio")
        for antes in ("nada", "uma busca"):
            with self.subTest(antes=antes):
                if antes == "uma busca":
                    presente = next(v for v in self.celulas().values() if v)
                    self.rastreia_na_pagina(presente, busca=True)
                    self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, "#grade .celula.sondada"))
                self.insere_sem_passos(40)
                self.assertEqual(self.d.execute_script(
                    "return getComputedStyle(arguments[0]).visibility", painel), "visible")
                self.assertTrue(painel.is_displayed())
                self.assertIn("a tabela está cheia (13 registros)", self.el("desfecho").text)
                self.assertIn("a tabela está cheia", self.el("anuncio").get_attribute("textContent"))
                self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, "#grade .celula.sondada"), [])
                self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, "#contas-passos li"), [])

        pasta = pathlib.Path(self.temp.name)
        (pasta / "tres.csv").write_text("1,Nova Aluna,0,0,0\n2,Nova Aluna,0,0,0\n3,Nova Aluna,0,0,0\n")
        nativo = json.loads(analise("rastreio", 4, "--csv", pasta / "tres.csv", "--tamanho", 3,
                                    "--formato", "json"))
        self.assertIn("a tabela está cheia", nativo["desfecho"])
        self.configura(3)
        self.el("limpar").click()
        self.ociosa()
        for k in (1, 2, 3):
            self.rastreia_na_pagina(k)
        self.insere_sem_passos(4)
        self.assertEqual(self.el("desfecho").text, nativo["desfecho"])
        self.abre(self.el("link").get_attribute("value"))
        self.insere_sem_passos(4)
        self.assertEqual(self.el("desfecho").text, nativo["desfecho"])

    def test_link_malformado(self):
        """Every malformed part of a link gives the message that it could not
        be restored, a usable default table of no records, and a form that
        shows that table."""
        casos = ["m=31&gerar=5&ins=5", 'm=31&gerar=5&ins={"a":1}', "m=31&gerar=5&ins=[[1]]",
                 'm=31&gerar=5&ins=[["1","Ana"]', "m=31&gerar=5&ins=abc",
                 'm=31&gerar=5&ins=[[1,"Ana"],[null,"Bia"]]', "m=99999999999&gerar=5",
                 "m=31&gerar=5&metodo=xyz", "m=31&gerar=5&padrao=passo:x",
                 'm=31&gerar=5&ins=[["remover","1"]]', 'm=31&gerar=5&ins=[["apagar","1","Ana"]]',
                 'm=31&gerar=5&ins=[["reconstruir",1]]', 'm=31&gerar=5&ins=[["remover",null,"Ana"]]']
        for fragmento in casos:
            with self.subTest(link=fragmento):
                self.assertTrue(self.abre_sem_esperar(self.servidor.url + "#" + fragmento),
                                "a página parou")
                self.assertIn("o link não pôde ser restaurado", self.mensagem())
                self.assertNotIn("--", self.mensagem())  # no command-line option quoted
                self.assertEqual(self.celulas(), {str(p): None for p in range(31)})
                self.assertIn("0 registros", self.el("resumo").text)
                self.assertEqual(self.el("m").get_attribute("value"), "31")
                self.assertEqual(self.el("metodo").get_attribute("value"), "divisao")
        # and the default table takes keys as usual
        self.rastreia_na_pagina(5)
        self.assertIn("5", self.celulas().values())

    def test_link_longo_demais(self):
        """A roster whose link would be longer than a browser opens stays out of
        the link: copying the link says so and offers the roster as a file, and
        the link opened says which file to open."""
        self.abre()
        pasta = pathlib.Path(self.temp.name)
        linhas = ["matricula,nome,n1,n2,n3"] + [f"{20260000 + k},Aluno {k},7,8,9" for k in range(60000)]
        (pasta / "grande.csv").write_text("\n".join(linhas) + "\n")
        self.assertGreater((pasta / "grande.csv").stat().st_size, 1600000)
        self.carrega_arquivo(pasta / "grande.csv")
        self.assertEqual(self.mensagem(), "")
        self.assertIn("60.000 registros", self.el("resumo").text)
        link = self.el("link").get_attribute("value")
        self.assertLess(len(link), 1000)
        self.assertIn("csvnome=grande.csv&csvfora=1", link)
        self.el("copiar-link").click()
        self.espera(lambda: self.mensagem() != "")
        self.assertIn('a turma "grande.csv" não cabe num link', self.mensagem())
        self.assertIn("Baixar os registros", self.mensagem())
        self.abre(link)
        self.assertIn('o link não pôde ser restaurado: a turma "grande.csv" era grande demais', self.mensagem())

    def test_rastreio_longo_nao_trava(self):
        """A search through a full table of 16,384 slots: Fim, Início and a
        step back from the end, three times over, take a couple of frames at
        most (the median; a frame is 16.7 ms, and a busy machine doubles the
        figures), whatever the trace's length, and the list holds only lines
        near the current one."""
        self.abre()
        self.configura(16384)
        self.gera(16384, padrao="sequencial")
        self.assertIn("16.384 colocados", self.el("resumo").text)
        self.escreve("op-matricula", 1)
        self.el("buscar").click()
        self.ociosa()
        self.desenhada()
        self.assertEqual(self.el("passo-contagem").text, "sondagem 1 de 16384")
        self.d.execute_script("window.tabelaHashMedidas.passos_quadro_ms = [];"
                              " window.tabelaHashMedidas.passos_ms = []")
        saltos = [(Keys.END, "sondagem 16384 de 16384"), (Keys.HOME, "sondagem 1 de 16384"),
                  (Keys.END, "sondagem 16384 de 16384"), (Keys.ARROW_LEFT, "sondagem 16383 de 16384")]
        for tecla, contagem in saltos * 3:
            inicio = time.time()
            self.d.switch_to.active_element.send_keys(tecla)
            self.ociosa()
            self.desenhada()
            self.assertLess(time.time() - inicio, 2)
            self.assertEqual(self.el("passo-contagem").text, contagem)
            self.assertLess(len(self.d.find_elements(By.CSS_SELECTOR, "#contas-passos li")), 1000)
        quadros = self.d.execute_script("return window.tabelaHashMedidas.passos_quadro_ms")
        print(f"\nrastreio de 16384 sondagens: Fim, Início, Fim, ← (três vezes): "
              f"{', '.join('%.1f' % q for q in quadros)} ms (com o quadro), mediana "
              f"{statistics.median(quadros):.1f} ms", file=sys.stderr)
        self.assertLess(statistics.median(quadros), 40)
        self.assertLess(max(quadros), 200)
        atual = self.d.find_element(By.CSS_SELECTOR, "#contas-passos li.atual").text
        self.assertTrue(atual.startswith("sondagem 16383:"), atual)

    def test_celula_atual_a_vista(self):
        """Stepping a trace whose probes are far apart in a large table keeps
        the current probe's cell, the current line and the step controls on
        one screen, the cell not under the player, at a laptop's
        1366 x 768, a projector's 1920 x 1080 and a phone's 375 x 667."""
        self.abre()
        self.configura(4096, sondagem="quadratica")
        self.gera(3500, semente=2)
        telas = [(1366, 768, False), (1920, 1080, False), (375, 667, True)]
        self.addCleanup(self.d.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        for largura, altura, telefone in telas:
            with self.subTest(largura=largura, altura=altura):
                self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": largura, "height": altura, "deviceScaleFactor": 2 if telefone else 1,
                    "mobile": telefone})
                self.d.execute_script("window.scrollTo(0, 0)")
                self.escreve("op-matricula", 99)  # nine probes, slots 99 to 435
                self.el("buscar").click()
                self.ociosa()
                total = int(re.match(r"sondagem \d+ de (\d+)", self.el("passo-contagem").text).group(1))
                self.assertEqual(total, 9)
                for k in range(total):
                    c = self.d.execute_script("""
                        const caixa = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
                        return {celula: caixa('#grade .celula.atual'), linha: caixa('#contas-passos li.atual'),
                                lista: caixa('#contas-passos'), proximo: caixa('#passo-proximo'),
                                controles: caixa('#rastreio > .linha-campos'),
                                painel: caixa('#rastreio'), altura: innerHeight, y: scrollY};""")
                    self.assertGreaterEqual(c["celula"]["top"], max(0, c["painel"]["bottom"]), (k, c))
                    self.assertLessEqual(c["celula"]["bottom"], c["altura"], k)
                    for nome in ("linha", "proximo"):
                        self.assertGreaterEqual(c[nome]["top"], 0, (k, nome))
                        self.assertLessEqual(c[nome]["bottom"], c["altura"], (k, nome))
                    # inside its list, and inside the player below its controls
                    self.assertGreaterEqual(c["linha"]["top"], c["lista"]["top"] - 1, (k, c))
                    self.assertLessEqual(c["linha"]["bottom"], c["lista"]["bottom"] + 1, k)
                    self.assertGreaterEqual(c["linha"]["top"], c["controles"]["bottom"], k)
                    self.assertLessEqual(c["linha"]["bottom"], c["painel"]["bottom"], k)
                    if k + 1 == total:
                        break
                    self.el("passo-proximo").click()
                    self.ociosa()

    def test_insercao_interrompida_fica_guardada(self):
        """A stepped insert left at its first step is stored all the same (its
        slot drawn free until the trace reaches it): a second insert then
        probes past it, and the link holds both."""
        self.abre()
        nativo = json.loads(analise("rastreio", 38, "--gerar", 20, "--semente", 7, "--tamanho", 31,
                                    "--formato", "json"))
        final = str(nativo["posicao_final"])
        self.insere_sem_passos(38)
        self.assertEqual(self.celulas()[final], None)  # not reached yet
        self.escreve("op-matricula", 69)
        self.el("inserir").click()
        self.ociosa()
        self.d.switch_to.active_element.send_keys(Keys.END)
        self.ociosa()
        celulas = self.celulas()
        self.assertEqual(celulas[final], "38")
        self.assertIn("69", celulas.values())
        self.abre(self.el("link").get_attribute("value"))
        self.assertEqual(self.celulas(), celulas)

    def test_chave_digitada_e_mensagens(self):
        """An empty matrícula asks for one; a bad typed key, a bad field of the
        form and a bad part of a link are each worded for where they came
        from, never as a file's line or a command-line option."""
        self.abre()
        antes = (self.celulas(), self.el("resumo").text)
        for matricula, trecho in [("", "digite a matrícula"), ("12x", '"12x"'), ("matricula", '"matricula"'),
                                  ("99999999999", '"99999999999"')]:
            with self.subTest(matricula=matricula):
                self.insere_sem_passos(matricula)
                self.assertIn(trecho, self.mensagem())
                for palavra in ("linha", "arquivo", "cabeçalho"):
                    self.assertNotIn(palavra, self.mensagem())
                self.assertEqual((self.celulas(), self.el("resumo").text), antes)
                self.assertFalse(self.el("rastreio").is_displayed())
        self.escreve("gerar-n", 5)
        Select(self.el("padrao")).select_by_value("passo")
        self.escreve("passo", "abc")
        self.el("gerar").click()
        self.ociosa()
        self.assertIn('intervalo "abc"', self.mensagem())
        self.assertNotIn("--", self.mensagem())

    def test_escolha_pendente(self):
        """A choice changed and not applied says so until applied."""
        self.abre()
        self.assertFalse(self.el("pendente").is_displayed())
        Select(self.el("metodo")).select_by_value("dobra")
        self.assertTrue(self.el("pendente").is_displayed())
        self.assertIn("Aplicar", self.el("pendente").text)
        Select(self.el("metodo")).select_by_value("divisao")
        self.assertFalse(self.el("pendente").is_displayed())
        self.escreve("m", 40)
        self.assertTrue(self.el("pendente").is_displayed())
        self.el("aplicar").click()
        self.ociosa()
        self.assertFalse(self.el("pendente").is_displayed())

    def test_ausente_tem_marca_propria(self):
        """A search that ends on a free slot marks it as absent, not with the
        found-or-stored mark, and the legend names that mark."""
        self.abre()
        vistos, desfecho, _ = self.rastreia_na_pagina(69, busca=True)
        self.assertTrue(desfecho.startswith("ausente"), desfecho)
        ultima = self.d.find_element(By.CSS_SELECTOR, f'#grade .celula[data-posicao="{vistos[-1][0]}"]')
        classes = ultima.get_attribute("class").split()
        self.assertIn("ausente", classes)
        self.assertNotIn("final", classes)
        self.assertNotIn("✔", ultima.text)
        self.assertIn("ausente", self.el("legenda").text)

    def test_ir_a_posicao_inteiros(self):
        """Ir à posição takes only whole numbers written as such, as M does,
        and a valid entry clears an earlier error."""
        self.abre()
        self.configura(4096)
        for valor in ["1e3", "", "0x10", "5x", "-1", "4096", "1.5"]:
            with self.subTest(valor=valor):
                self.escreve("ir-posicao", valor)
                self.el("ir-posicao").send_keys(Keys.ENTER)
                self.ociosa()
                self.assertIn("use um inteiro de 0 a 4095", self.mensagem())
        self.configura("1e3")
        self.assertIn("não é um número inteiro", self.mensagem())
        self.configura(4096)
        self.escreve("ir-posicao", "1000")
        self.el("ir-posicao").send_keys(Keys.ENTER)
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        self.assertIn("1000", self.celulas())

    def test_controles_sem_efeito(self):
        """Controls that would do nothing are disabled: zoom on a table drawn
        whole, the stride unless the pattern is by stride, the probe sequence
        with home slots only, the steps of an insert that made none; the
        stride is not called by the steps' word."""
        self.abre()
        for ident in ["zoom-mais", "zoom-menos", "zoom-esquerda", "zoom-direita", "zoom-tudo"]:
            self.assertFalse(self.el(ident).is_enabled(), ident)
        self.assertFalse(self.el("passo").is_enabled())
        Select(self.el("padrao")).select_by_value("passo")
        self.assertTrue(self.el("passo").is_enabled())
        rotulo = self.d.execute_script("return document.getElementById('passo').closest('label').textContent")
        self.assertNotIn("Passo", rotulo)
        Select(self.el("disciplina")).select_by_value("casa")
        self.assertFalse(self.el("sondagem").is_enabled())
        Select(self.el("disciplina")).select_by_value("aberto")
        self.assertTrue(self.el("sondagem").is_enabled())
        self.configura(4096)
        self.assertTrue(self.el("zoom-mais").is_enabled())
        # 97 slots are a heat map of single slots: its legend says where each row starts.
        self.configura(97)
        self.assertIn("cada linha tem 20 quadrados (20 posições), a primeira começando na posição 0",
                      self.el("legenda").text)
        self.configura(13)
        self.insere_sem_passos(40)
        for ident in ["passo-inicio", "passo-anterior", "passo-proximo", "passo-tocar", "passo-fim"]:
            self.assertFalse(self.el(ident).is_enabled(), ident)

    def test_copia_recusada_e_so_a_casa(self):
        """A refused clipboard says how to copy by hand; home-slot mode's one
        look is worded as that, not as a first probe of linear probing."""
        self.abre()
        self.d.execute_script("""
            navigator.clipboard.writeText = () => Promise.reject(new Error('recusado'));
            document.execCommand = () => false;""")
        self.el("copiar-link").click()
        self.espera(lambda: self.mensagem() != "")
        self.assertIn("Ctrl+C", self.mensagem())
        self.configura(31, disciplina="casa")
        self.insere_sem_passos(38)
        linhas = [li.text for li in self.d.find_elements(By.CSS_SELECTOR, "#contas-passos li")]
        self.assertEqual(len(linhas), 1)
        self.assertNotIn("sondagemLinear", linhas[0])
        self.assertIn("posição inicial", linhas[0])
        self.assertNotIn("sondagem 1 de 1", self.el("passo-contagem").text)

    def test_linhas_iguais_as_nativas(self):
        """Each probe's line is the native text's, ", a mesma chave" included:
        a search that finds its key, and an insert that passes a record with
        the same key."""
        self.abre()
        geracao = ["--gerar", 20, "--semente", 7, "--tamanho", 31]
        presente = next(v for v in self.celulas().values() if v)
        for alvo, busca in [(presente, True), (presente, False)]:
            with self.subTest(busca=busca):
                argumentos = ["rastreio", alvo, *geracao] + (["--busca"] if busca else [])
                nativas = [l.strip().replace(" -> ", " → ") for l in analise(*argumentos).splitlines()
                           if l.strip().startswith("sondagem ")]
                self.assertTrue(any(l.endswith(", a mesma chave") for l in nativas), nativas)
                _, desfecho, _ = self.rastreia_na_pagina(alvo, busca=busca)
                self.assertEqual([li.text for li in self.d.find_elements(By.CSS_SELECTOR, "#contas-passos li")],
                                 nativas)
                # what a screen reader hears at the last step: its line, then the outcome
                self.assertEqual(self.el("anuncio").get_attribute("textContent"), nativas[-1] + ". " + desfecho)
                self.abre()

    def test_console_limpo_e_sem_faltas(self):
        """Served, the page asks for no file it lacks (no icon) and writes
        nothing to the console."""
        # A browser of its own: one asks for a site's icon once a session.
        d = navegador(self.downloads)
        self.addCleanup(d.quit)
        del self.servidor.faltas[:]
        d.get(self.servidor.url)
        self.espera(lambda: d.execute_script("return document.body.dataset.pronta") == "1")
        d.find_element(By.ID, "op-matricula").send_keys("38")
        d.find_element(By.ID, "inserir").click()
        self.espera(lambda: d.find_element(By.ID, "passo-contagem").text != "")
        time.sleep(2)  # the browser asks for an icon some time after the page loads
        self.assertEqual(self.servidor.faltas, [])
        self.assertEqual(d.get_log("browser"), [])

    def test_zoom_sem_efeito_dito(self):
        """A table of at most 64 slots is drawn whole, its zoom buttons disabled,
        and the page says why beside them; a larger one has no such note."""
        self.abre()
        self.assertFalse(self.el("zoom-mais").is_enabled())
        self.assertEqual(self.el("janela").text,
                         "posições 0 a 30: a tabela inteira (o zoom serve às de mais de 64 posições)")
        self.configura(65)
        self.assertEqual(self.el("janela").text, "posições 0 a 64")

    def test_reconstruir_e_inserir_juntos(self):
        """Reconstruir and Inserir pressed in the same moment: both are done, in
        order, and nothing fails in the page's scripts."""
        self.abre()
        self.d.get_log("browser")  # what loading wrote
        self.escreve("op-matricula", 38)
        self.d.execute_script("document.getElementById('reconstruir').click(); "
                              "document.getElementById('inserir').click();")
        self.ociosa()
        self.assertEqual([e for e in self.d.get_log("browser") if e["level"] == "SEVERE"], [])
        self.el("passo-fim").click()
        self.ociosa()
        self.assertIn("38", self.celulas().values())
        self.assertIn(urllib.parse.quote('[["reconstruir"],["38",'), self.el("link").get_attribute("value"))

    # ---- accessibility -------------------------------------------------------
    def violacoes_axe(self):
        """axe-core's violations on the page as it is now, one line each."""
        with open(ARGS.axe, encoding="utf-8") as f:
            self.d.execute_script(f.read())
        return self.d.execute_async_script("""
            const feito = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ['violations']}).then((r) => feito(r.violations.map((v) =>
                `${v.id} (${v.impact}): ${v.help}: ` + v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', '))));""")

    def test_acessibilidade_axe(self):
        """axe-core finds no violation in ten states of the page (as loaded, a
        finished insert, a search stepped over the heat map, the figures with
        their numbers open, a figure enlarged, a message with a choice
        pending, a practice question answered, a tombstone, two tables side by
        side with chaining, a resize's moves), at a phone's and a laptop's
        width."""
        if not ARGS.axe:
            self.skipTest("sem --axe (o axe.min.js do axe-core)")
        tamanho = self.d.get_window_size()
        self.addCleanup(self.d.set_window_size, tamanho["width"], tamanho["height"])
        self.d.set_script_timeout(60)

        def carregada():
            self.abre()

        def insercao():
            self.abre()
            self.rastreia_na_pagina(38)

        def mapa():
            self.busca_no_mapa(99)
            self.assertTrue(self.el("mapa").is_displayed())

        def figuras():
            self.abre()
            self.el("calcular-figuras").click()
            self.ociosa()
            self.el("calcular-remocoes").click()
            self.ociosa()
            self.assertTrue(self.el("fig-chaves").is_displayed())
            self.assertTrue(self.el("fig-remocoes").is_displayed())
            for numeros in self.d.find_elements(By.CSS_SELECTOR, "figure details summary"):
                numeros.click()

        def ampliada():
            figuras()
            self.d.find_element(By.CSS_SELECTOR, "#fig-sondagens .svg").click()
            self.assertTrue(self.el("ampliada").is_displayed())

        def mensagem():
            self.abre()
            self.configura("abc")
            self.assertNotEqual(self.mensagem(), "")
            self.assertTrue(self.el("pendente").is_displayed())

        def lapide():  # a key removed, its tombstone on screen
            self.abre()
            presente = next(v for v in self.celulas().values() if v)
            self.rastreia_na_pagina(presente, botao="remover")
            self.assertTrue(self.lapides())

        def comparada():  # chaining beside linear probing, an insert stepped on both
            self.abre()
            self.configura(13, sondagem="encadeamento")
            self.compara(13, "linear")
            self.rastreia_na_pagina(20260016)
            self.assertTrue(self.listas())

        def redimensionada():  # a resize's list of moves
            self.abre()
            self.redimensiona()
            self.assertTrue(self.el("redimensionamento").is_displayed())

        def pratica():  # a question answered wrong, with its lines
            self.abre(self.servidor.url + "#pratica=3&pm=11")
            self.escreve("p-posicao", "nenhuma")
            self.el("p-responder").click()
            self.ociosa()
            self.assertTrue(self.el("p-linhas").is_displayed())

        for largura in (375, 1500):
            self.d.set_window_size(largura, 1000)
            for estado in (carregada, insercao, mapa, figuras, ampliada, mensagem, pratica, lapide, comparada,
                           redimensionada):
                with self.subTest(largura=largura, estado=estado.__name__):
                    estado()
                    self.assertEqual(self.violacoes_axe(), [])

    def test_escuro_e_cores_forcadas(self):
        """With a dark system setting the page is dark and axe-core finds no
        contrast or other violation (as loaded, a finished insert, a
        tombstone); in forced colours the tombstones keep a hatching."""
        self.addCleanup(self.d.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"features": []})
        self.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.abre()
        fundo = self.d.execute_script("return getComputedStyle(document.body).backgroundColor")
        self.assertEqual(fundo, "rgb(18, 18, 18)")
        presente = next(v for v in self.celulas().values() if v)
        self.rastreia_na_pagina(presente, botao="remover")
        self.assertTrue(self.lapides())
        if ARGS.axe:
            self.assertEqual(self.violacoes_axe(), [])
        self.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "forced-colors", "value": "active"}]})
        listras = self.d.execute_script(
            "return getComputedStyle(document.querySelector('#grade .celula.lapide'), '::after').backgroundImage")
        self.assertIn("repeating-linear-gradient", listras)

    @staticmethod
    def contraste(a, b):
        """WCAG's contrast ratio of two CSS rgb() colours."""
        def luminancia(cor):
            canais = [int(v) / 255 for v in re.findall(r"[\d.]+", cor)[:3]]
            c = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in canais]
            return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]
        claro, escuro = sorted([luminancia(a), luminancia(b)], reverse=True)
        return (claro + 0.05) / (escuro + 0.05)

    def test_contraste_das_marcas_e_do_foco(self):
        """The focus ring and every mark of a probed cell stand out at 3:1 from
        what they touch (white, a free cell's or a tombstone's stripes, an
        occupied cell), the cells' badges read at 4.5:1 on every kind of cell,
        and a tombstone's border stands out at 3:1 from its stripes and white."""
        self.abre()
        self.el("m").click()
        ActionChains(self.d).send_keys(Keys.TAB).perform()
        foco = self.d.execute_script("return getComputedStyle(document.activeElement).outlineColor")
        self.assertGreaterEqual(self.contraste(foco, "rgb(255, 255, 255)"), 3, foco)
        cores = self.d.execute_script("""
            const r = [];
            const grade = document.createElement('div');
            grade.className = 'grade';
            document.getElementById('tabela').appendChild(grade);
            for (const fundo of ['ocupada', 'livre', 'lapide'])
                for (const marca of ['sondada', 'sondada atual', 'sondada final', 'sondada ausente']) {
                    const c = document.createElement('div');
                    c.className = `celula ${fundo} ${marca}`;
                    c.innerHTML = '<span class="marca">#1</span>';
                    grade.appendChild(c);
                    const e = getComputedStyle(c);
                    r.push([fundo, marca, e.outlineColor, getComputedStyle(c.firstChild).color, e.borderTopColor]);
                }
            grade.remove();
            return r;""")
        fundos = {"ocupada": ["rgb(220, 235, 245)"], "livre": ["rgb(255, 255, 255)", "rgb(241, 241, 241)"],
                  "lapide": ["rgb(255, 255, 255)", "rgb(221, 216, 206)"]}
        for fundo, marca, contorno, texto, borda in cores:
            for cor in fundos[fundo]:
                with self.subTest(fundo=fundo, marca=marca, cor=cor):
                    self.assertGreaterEqual(self.contraste(contorno, cor), 3, contorno)
                    self.assertGreaterEqual(self.contraste(texto, cor), 4.5, texto)
                    if fundo == "lapide":
                        self.assertGreaterEqual(self.contraste(borda, cor), 3, borda)

    # ---- a projector, a phone, a screen reader -------------------------------
    def test_figuras_legiveis_e_ampliadas(self):
        """At a projector's 1920 x 1080 and a phone's 375 px, no text of a
        figure is smaller than the page's small text or than 14 px; at 1920
        each figure has its row; a click shows a figure enlarged."""
        tamanho = self.d.get_window_size()
        self.addCleanup(self.d.set_window_size, tamanho["width"], tamanho["height"])
        self.abre()
        self.el("calcular-figuras").click()
        self.ociosa()
        self.el("calcular-remocoes").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")
        for largura, altura in [(1920, 1080), (375, 800)]:
            with self.subTest(largura=largura):
                self.d.set_window_size(largura, altura)
                medidas = self.d.execute_script("""
                    const pequeno = parseFloat(getComputedStyle(document.querySelector('.dica')).fontSize);
                    const r = {pequeno, menores: {}, topos: []};
                    for (const fig of document.querySelectorAll('#figuras figure')) {
                        const svg = fig.querySelector('svg');
                        const escala = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
                        r.menores[fig.id] = Math.min(...[...svg.querySelectorAll('text')].map(
                            (t) => parseFloat(t.getAttribute('font-size')) * escala));
                        r.topos.push(fig.getBoundingClientRect().top);
                    }
                    r.largura = document.documentElement.scrollWidth - innerWidth;
                    return r;""")
                self.assertEqual(len(medidas["menores"]), 4)
                for fig, menor in medidas["menores"].items():
                    self.assertGreaterEqual(menor + 0.01, max(14, medidas["pequeno"]), fig)
                self.assertEqual(len(set(medidas["topos"])), 4)  # one a row
                self.assertLessEqual(medidas["largura"], 0)  # the page itself never scrolls sideways
        self.d.set_window_size(1500, 1000)
        self.d.find_element(By.CSS_SELECTOR, "#fig-sondagens .svg").click()
        dialogo = self.el("ampliada")
        self.assertTrue(dialogo.is_displayed())
        self.assertEqual(len(dialogo.find_elements(By.TAG_NAME, "svg")), 1)
        self.assertIn("Sondagens por busca", dialogo.text)
        ActionChains(self.d).send_keys(Keys.ESCAPE).perform()
        self.assertFalse(dialogo.is_displayed())

    def test_ordem_e_comeco(self):
        """Tab order follows the screen: each section, in the order the keyboard
        reaches it, lies below the one before or in a column to its right, at
        a phone's and a laptop's width. A page opened without a state says what
        to do first, and on a phone one button leads to the table."""
        tamanho = self.d.get_window_size()
        self.addCleanup(self.d.set_window_size, tamanho["width"], tamanho["height"])
        self.abre()
        self.assertTrue(self.el("comeco").is_displayed())
        for largura in (375, 1500):
            with self.subTest(largura=largura):
                self.d.set_window_size(largura, 1000)
                caixas = self.d.execute_script("""
                    return [...document.querySelectorAll('main > section')].map((e) =>
                        [e.id, e.getBoundingClientRect().toJSON()]);""")
                for (a, ca), (b, cb) in zip(caixas, caixas[1:]):
                    self.assertTrue(cb["top"] >= ca["bottom"] - 1 or cb["left"] >= ca["right"] - 1, (a, b))
        self.d.set_window_size(375, 800)
        self.el("ir-tabela").click()
        topo = self.d.execute_script("return document.getElementById('tabela').getBoundingClientRect().top")
        self.assertLess(abs(topo), 2)
        self.abre(self.servidor.url + "#m=31&gerar=5")
        self.assertFalse(self.el("comeco").is_displayed())

    def test_mapa_em_palavras_e_foco(self):
        """The heat map says in words what it shows (the occupied share of each
        region and the current probe), and Enter that zooms it down to the
        cells leaves the focus on them, not on the page."""
        self.busca_no_mapa(99)
        mapa = self.el("mapa")
        texto = self.el(mapa.get_attribute("aria-describedby")).get_attribute("textContent")
        self.assertIn("posições 0 a 511: ", texto)
        self.assertIn("% ocupadas", texto)
        self.assertIn("Sondagem atual na posição 99.", texto)
        self.assertEqual(texto.count("% ocupadas"), 8)
        for _ in range(2):
            mapa.send_keys(Keys.ENTER)
            self.ociosa()
        self.assertFalse(mapa.is_displayed())
        self.assertNotEqual(self.d.execute_script("return document.activeElement.tagName"), "BODY")
        self.assertEqual(self.d.execute_script("return document.activeElement.id"), "grade")

    def test_marca_do_mapa_inteira(self):
        """The current probe's cross on the heat map, on a square at the map's
        left edge, is drawn whole inside the canvas."""
        # Home slot 128 (4096128 mod 4096), the first of the map's second row of
        # 128 squares; the search makes 4 probes, so at the first the cross
        # is the current probe's.
        self.busca_no_mapa(4096128)
        caixa = self.d.execute_script("""
            const c = document.getElementById('mapa');
            const dados = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
            for (let y = 0; y < c.height; y++)
                for (let x = 0; x < c.width; x++) {
                    const k = 4 * (y * c.width + x);
                    // the vermilion of the cross (#D55E00), give or take its antialiased edges
                    if (dados[k] > 170 && dados[k + 1] < 130 && dados[k + 2] < 60) {
                        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
                    }
                }
            return [x0, y0, x1, y1];""")
        x0, y0, x1, y1 = caixa
        self.assertGreaterEqual(x1, 0, "nenhuma marca")
        self.assertGreater(x0, 2)  # not cut by the edge: the halo fits before it
        self.assertGreater(y0, 2)
        self.assertLessEqual(abs((x1 - x0) - (y1 - y0)), 1)  # a whole cross is as wide as tall

    def test_velocidade_no_link(self):
        """The play speed is a choice the link remembers; at "instantânea"
        playing goes to the outcome at once."""
        self.abre()
        self.rastreia_na_pagina(5)
        Select(self.el("velocidade")).select_by_value("250")
        link = self.el("link").get_attribute("value")
        self.assertIn("vel=250", link)
        self.abre(link)
        self.escreve("op-matricula", 38)
        self.el("inserir").click()
        self.ociosa()
        self.assertEqual(self.el("velocidade").get_attribute("value"), "250")
        Select(self.el("velocidade")).select_by_value("0")
        self.el("passo-tocar").click()
        self.ociosa()
        self.assertEqual(self.el("passo-contagem").text, "sondagem 5 de 5")
        self.assertIn("inserida na posição 11", self.el("desfecho").text)

    # ---- the link in class ------------------------------------------------------
    def mostrada(self):
        """The table drawn: slot -> matricula, "†" + key for a tombstone, or None."""
        lapides = self.lapides()
        return {p: ("†" + lapides[p] if p in lapides else m) for p, m in self.celulas().items()}

    def test_link_e_a_tabela_mostrada(self):
        """After any sequence of inserts, removals, Aplicar (the same choices
        or new ones), Reconstruir and new records, the link opens the very
        table shown, and the page restored from it goes on as the first did."""
        self.abre()
        self.configura(13)
        self.el("limpar").click()
        self.ociosa()

        def insere(k):
            self.rastreia_na_pagina(k)

        def remove(k):
            self.rastreia_na_pagina(k, botao="remover")

        def clica(botao):
            self.el(botao).click()
            self.ociosa()

        # Worked out by hand with the division method and linear probing:
        # 13, 26 and 39 all have home slot 0 in 13 slots; 39 has home slot 4
        # in 7, and 20 home slot 6.
        passos = [
            ("insere 13 e 26, remove 13", lambda: (insere(13), insere(26), remove(13)),
             {"0": "†13", "1": "26"}),
            ("Aplicar com as mesmas escolhas", lambda: self.configura(13), {"0": "26"}),
            ("insere 39", lambda: insere(39), {"0": "26", "1": "39"}),
            ("remove 26", lambda: remove(26), {"0": "†26", "1": "39"}),
            ("M = 7", lambda: self.configura(7), {"4": "39"}),
            ("insere 20, remove 39, Reconstruir", lambda: (insere(20), remove(39), clica("reconstruir")),
             {"6": "20"}),
            ("insere 27, outro método", lambda: (insere(27), self.configura(7, metodo="multiplicacao")), None),
            ("gera", lambda: self.gera(5, semente=3), None),
        ]
        for nome, faz, esperado in passos:
            with self.subTest(passo=nome):
                faz()
                self.assertEqual(self.mensagem(), "")
                antes = self.mostrada()
                if esperado is not None:
                    self.assertEqual({p: v for p, v in antes.items() if v}, esperado)
                self.abre(self.el("link").get_attribute("value"))
                self.assertEqual(self.mensagem(), "")
                self.assertEqual(self.mostrada(), antes)

    def test_outro_link_na_mesma_aba(self):
        """A second link opened in the same tab (only the part after # differs)
        shows its table, back and forward follow the links, and the next
        insert writes into the address the table shown."""
        url = self.servidor.url
        a, b = url + "#m=13&gerar=6&semente=2", url + "#m=17&metodo=dobra&gerar=9&semente=5"
        self.abre(b)
        tabela_b = self.mostrada()
        self.abre(a)
        tabela_a = self.mostrada()
        self.assertNotEqual(tabela_a, tabela_b)
        self.d.get(b)  # the same document: only the fragment changes
        self.espera(lambda: len(self.celulas()) == 17)
        self.ociosa()
        self.assertEqual(self.mostrada(), tabela_b)
        self.assertEqual(self.el("metodo").get_attribute("value"), "dobra")
        self.d.back()
        self.espera(lambda: len(self.celulas()) == 13)
        self.ociosa()
        self.assertEqual(self.mostrada(), tabela_a)
        self.d.forward()
        self.espera(lambda: len(self.celulas()) == 17)
        self.ociosa()
        self.rastreia_na_pagina(40)
        link = self.el("link").get_attribute("value")
        self.assertIn("m=17", link)
        self.assertIn("gerar=9", link)
        self.assertEqual(self.d.current_url, link)

    def progresso(self):
        return self.d.execute_script("return document.getElementById('progresso').value")

    def test_previsao_da_colocacao(self):
        """The probes a placement will take, foreseen before it runs: by hand, in
        10 slots by division with linear probing, 0 and 9 take their home
        slots, 19 probes 9, 0, 1 and 29 probes 9, 0, 1, 2: 1 + 1 + 3 + 4 = 9
        probes, and slots 9, 0, 1, 2 make one run of 4 round the end; with
        chaining, one step a record."""
        self.abre()
        self.configura(10, metodo="dobra")
        self.carrega_turma("9,A,0,0,0\n19,B,0,0,0\n29,C,0,0,0\n0,D,0,0,0\n")
        r = self.d.execute_async_script(
            "Lab.pedeUm({op: 'previsao', metodo: 'divisao'}).then(arguments[arguments.length - 1])")
        self.assertEqual((r["sondagens"], r["maior_agrupamento"], r["n"]), (9, 4, 4))
        # with chaining each record joins the end of its list: one step each
        r = self.d.execute_async_script("Lab.pedeUm({op: 'previsao', metodo: 'divisao', sondagem: 'encadeamento'})"
                                        ".then(arguments[arguments.length - 1])")
        self.assertEqual((r["sondagens"], r["maior_agrupamento"]), (4, 1))
        self.configura(10)
        self.assertFalse(self.el("aviso-demora").is_displayed())

    def test_cancelar_um_pedido_longo(self):
        """2^20 slots and 500,000 keys put under multiplicação take minutes to
        place: the bar moves while they are placed, Cancelar stops them within
        5 s, and the table is the one before, still answering."""
        self.abre()
        self.configura(1 << 20)
        self.gera(500000)
        antes = self.el("resumo").text
        Select(self.el("metodo")).select_by_value("multiplicacao")
        self.el("aplicar").click()
        self.espera(lambda: self.el("cancelar").is_displayed())
        self.espera(lambda: self.el("aviso-demora").is_displayed())
        self.assertIn("Isto vai demorar", self.el("aviso-demora").text)
        time.sleep(1)
        primeira = self.progresso()
        time.sleep(2)
        self.assertGreater(self.progresso(), primeira)
        self.assertEqual(self.d.execute_script("return document.body.dataset.pendentes"), "1")
        t = time.time()
        self.el("cancelar").click()
        self.ociosa()
        parada = time.time() - t
        print(f"\ncancelar: {parada:.2f} s até a tabela de antes (refeita num trabalhador novo)", end=" ", flush=True)
        self.assertLess(parada, 5)
        self.assertEqual(self.mensagem(), "cancelado: a tabela é a de antes do pedido")
        self.assertEqual(self.el("resumo").text, antes)
        self.assertIn("método divisão", antes)
        self.assertTrue(self.el("pendente").is_displayed())  # multiplicação is still only chosen
        _, desfecho, _ = self.rastreia_na_pagina(7, busca=True)
        self.assertTrue(desfecho)

    # ---- practice ------------------------------------------------------------
    def test_pratica_igual_ao_comando(self):
        """An exercise from a link asks, over the same table, the questions that
        tabelahash-analise exercicios writes for the same seed and choices; a
        slot clicked right is right, a wrong answer shows the command's right
        answer and lines, and the end gives the score. The link holds no answer.
        With tombstones too: the tables draw them, as the command lists them."""
        for lapides, opcao in [("nao", []), ("sim", ["--lapides"])]:
            with self.subTest(lapides=lapides):
                semente, m, quantos = 42, 13, 6
                escolhas = ["--semente", semente, "--tamanho", m, "--metodo", "dobra", "--sondagem", "quadratica",
                            "--quantos", quantos, *opcao]
                perguntas = json.loads(analise("exercicios", *escolhas, "--formato", "json"))["perguntas"]
                chave = json.loads(analise("exercicios", *escolhas, "--respostas", "--formato", "json"))["perguntas"]
                self.assertEqual([{k: v for k, v in q.items() if k not in ("resposta", "linhas")} for q in chave],
                                 perguntas)
                self.assertEqual([q["tipo"] for q in perguntas],
                                 ["posicao", "sondagens", "casa", "posicao", "sondagens", "casa"])
                self.assertEqual(any(isinstance(c, dict) for c in perguntas[0]["tabela"]), lapides == "sim")
                self.abre(self.servidor.url + f"#pratica={semente}&pm={m}&pmetodo=dobra&psondagem=quadratica"
                          f"&pquantos={quantos}&plapides={lapides}")
                self.assertEqual(self.mensagem(), "")
                certas = 0
                for k, (q, r) in enumerate(zip(perguntas, chave)):
                    with self.subTest(pergunta=k + 1):
                        self.assertEqual(self.el("p-enunciado").text,
                                         f"Pergunta {k + 1} de {quantos}: {q['enunciado']}")
                        celulas = self.d.execute_script("""
                            return [...document.querySelectorAll('#p-grade .celula')].map((c) =>
                                c.dataset.lapide !== undefined ? {lapide: +c.dataset.lapide} :
                                c.dataset.matricula === undefined ? null : +c.dataset.matricula);""")
                        self.assertEqual(celulas, q["tabela"])
                        acerta = k % 2 == 0
                        resposta = r["resposta"]
                        if q["tipo"] == "sondagens":
                            # A right count written with its sign, as the matrícula may be.
                            self.escreve("p-sondagens", f"+{resposta['sondagens']}" if acerta
                                         else resposta["sondagens"] + 1)
                            Select(self.el("p-encontrada")).select_by_value("sim" if resposta["encontrada"] else "nao")
                            self.el("p-responder").click()
                        elif acerta and resposta["posicao"] is not None:
                            self.d.find_element(By.CSS_SELECTOR,
                                                f'#p-grade .celula[data-posicao="{resposta["posicao"]}"]').click()
                        else:  # typed: "nenhuma" when right, a slot or "nenhuma" that is wrong
                            certa = "nenhuma" if resposta["posicao"] is None else str(resposta["posicao"])
                            self.escreve("p-posicao", certa if acerta else "0" if certa == "nenhuma" else "nenhuma")
                            self.el("p-responder").click()
                        self.ociosa()
                        veredito = self.el("p-veredito").text
                        if acerta:
                            certas += 1
                            self.assertEqual(veredito, "Certo: " + resposta["texto"])
                            self.assertFalse(self.el("p-linhas").is_displayed())
                        else:
                            self.assertEqual(veredito, "Errado: a resposta é " + resposta["texto"])
                            self.assertEqual([li.text for li in self.d.find_elements(By.CSS_SELECTOR, "#p-linhas li")],
                                             r["linhas"])
                        if k < quantos - 1:
                            self.el("p-proxima").click()
                self.assertEqual(self.el("p-placar").text, f"Fim do exercício: {certas} de {quantos} certas.")
                link = self.el("link").get_attribute("value")
                self.assertIn(f"pratica={semente}", link)
                self.assertIn(f"plapides={lapides}", link)
                self.assertNotIn("resposta", link)
        if ARGS.capturas:
            self.captura(os.path.join(ARGS.capturas, "pagina-pratica.png"), "#pratica", 1100, 1500)

    def descricao(self, ident):
        """The accessible name and description Chromium gives an element."""
        documento = self.d.execute_cdp_cmd("DOM.getDocument", {})
        no = self.d.execute_cdp_cmd("DOM.querySelector", {"nodeId": documento["root"]["nodeId"],
                                                         "selector": "#" + ident})
        arvore = self.d.execute_cdp_cmd("Accessibility.getPartialAXTree",
                                        {"nodeId": no["nodeId"], "fetchRelatives": False})
        proprio = arvore["nodes"][0]
        return proprio.get("name", {}).get("value", ""), proprio.get("description", {}).get("value", "")

    def test_pratica_dita_ao_leitor(self):
        """The answer box a question leaves the focus on is described by the
        question itself, and each new question is announced."""
        self.abre(self.servidor.url + "#pratica=3&pm=11&pquantos=3")
        for k in range(3):
            enunciado = self.el("p-enunciado").text
            campo = "p-sondagens" if self.el("p-rotulo-sondagens").is_displayed() else "p-posicao"
            _, descricao = self.descricao(campo)
            self.assertEqual(descricao, enunciado, k)
            self.assertEqual(self.el("p-enunciado").get_attribute("aria-live"), "polite")
            if k < 2:
                self.escreve(campo, 1)
                self.el("p-responder").click()
                self.ociosa()
                self.el("p-proxima").click()
                self.assertEqual(self.d.execute_script("return document.activeElement.id"),
                                 "p-sondagens" if self.el("p-rotulo-sondagens").is_displayed() else "p-posicao")

    def test_pratica_encontra_lapides(self):
        """With tombstones, at the default 11 slots and at 13, at least a third of
        the insert and of the search questions walk into or past a tombstone,
        as the lines of the answer show once the question is answered wrong."""
        for m in (11, 13):
            for semente in (1, 2):
                with self.subTest(m=m, semente=semente):
                    self.abre(self.servidor.url + f"#pratica={semente}&pm={m}&pquantos=10&plapides=sim")
                    contagem = {"posicao": [0, 0], "sondagens": [0, 0]}
                    for k in range(10):
                        tipo = "sondagens" if self.el("p-rotulo-sondagens").is_displayed() else "posicao"
                        casa = "Qual é a posição inicial" in self.el("p-enunciado").text
                        # a wrong answer, so that the lines of the right one are shown:
                        # no slot for an insert into a half-empty table, M probes that
                        # find the key (a search ends sooner), slot 0 (maybe right) for
                        # a home slot, which is not counted
                        self.escreve("p-sondagens" if tipo == "sondagens" else "p-posicao",
                                     m if tipo == "sondagens" else "0" if casa else "nenhuma")
                        Select(self.el("p-encontrada")).select_by_value("sim")
                        self.el("p-responder").click()
                        self.ociosa()
                        linhas = " ".join(li.text for li in self.d.find_elements(By.CSS_SELECTOR, "#p-linhas li"))
                        if not casa:
                            contagem[tipo][0] += 1
                            contagem[tipo][1] += "lápide de" in linhas
                        if k < 9:
                            self.el("p-proxima").click()
                    for tipo, (perguntas, com_lapide) in contagem.items():
                        self.assertGreaterEqual(3 * com_lapide, perguntas, (tipo, contagem))

    # ---- separate chaining ------------------------------------------------------
    def listas(self, grade="grade"):
        """slot -> (the records a list's cell shows, its length) of the cells drawn."""
        return self.d.execute_script("""
            const r = {};
            for (const c of document.querySelectorAll('#' + arguments[0] + ' .celula'))
                if (c.dataset.total !== undefined) r[c.dataset.posicao] = [c.dataset.lista, +c.dataset.total];
            return r;""", grade)

    def test_encadeamento_a_mao(self):
        """Worked out by hand, M = 10 and the division method: 3, 13 and 23 share
        list 3, 5 is alone in list 5. An insert of 33 passes the three and ends
        the list, drawn without it until the last step; a second 13 is kept,
        after the first; a removal of 13 from the middle of the list unlinks
        it, drawn in its place until the last step, with no tombstone, and a
        search then finds the second 13, fourth of the list; an empty list
        compares nothing. The link rebuilds the same lists."""
        self.abre()
        self.configura(10, sondagem="encadeamento")
        self.carrega_turma("3,Ana,0,0,0\n13,Bia,0,0,0\n23,Caio,0,0,0\n5,Davi,0,0,0\n")
        self.assertEqual(self.listas(), {"3": ["3 13 23", 3], "5": ["5", 1]})
        self.assertIn("encadeamento separado", self.el("resumo").text)
        celula3 = '#grade .celula[data-posicao="3"]'

        vistos, desfecho, casa = self.rastreia_na_pagina(33)
        self.assertEqual(vistos, [(3, "registro 1 da lista: 3 (Ana): passa por 3 até o fim da lista"),
                                  (3, "registro 2 da lista: 13 (Bia): passa por 13 até o fim da lista"),
                                  (3, "registro 3 da lista: 23 (Caio): passa por 23 até o fim da lista")])
        self.assertEqual(casa[-1], "a lista da posição 3 tem 3 registros")
        self.assertEqual(desfecho, "inserida na posição 3, no fim da lista, como o registro 4")
        self.assertEqual(self.listas()["3"], ["3 13 23", 4])
        # past the three shown, the record inserted on a line of its own
        self.assertIn("✔ 4º: 33 Nova Aluna", self.d.find_element(By.CSS_SELECTOR, celula3).text)
        self.d.switch_to.active_element.send_keys(Keys.HOME)
        self.ociosa()
        self.assertEqual(self.listas()["3"], ["3 13 23", 3])  # the new record not reached yet

        vistos, desfecho, _ = self.rastreia_na_pagina(13)
        self.assertEqual(len(vistos), 4)
        self.assertTrue(vistos[1][1].endswith(", a mesma chave"), vistos[1])
        self.assertIn("a chave já estava na lista", desfecho)
        self.assertEqual(self.listas()["3"], ["3 13 23", 5])

        vistos, desfecho, _ = self.rastreia_na_pagina(13, busca=True)
        self.assertEqual(desfecho, "encontrada na posição 3, o registro 2 da lista, após 2 comparações")
        self.assertEqual(vistos[1][1], "registro 2 da lista: 13 (Bia): 13 = 13")
        self.assertEqual(self.d.find_element(By.CSS_SELECTOR, celula3).text.split("\n")[2:],
                         ["3 Ana", "✔ 13 Bia", "23 Caio", "+2"])

        vistos, desfecho, _ = self.rastreia_na_pagina(13, botao="remover")
        self.assertEqual([p for p, _ in vistos], [3, 3])
        self.assertEqual(desfecho, "removida da lista da posição 3, onde era o registro 2, após 2 comparações: "
                                   "os outros seguem na ordem, sem lápide")
        self.assertEqual(self.listas()["3"], ["3 23 33", 4])
        self.assertEqual(self.lapides(), {})
        self.assertNotIn("lápide", self.el("resumo").text)
        self.d.switch_to.active_element.send_keys(Keys.HOME)
        self.ociosa()
        self.assertEqual(self.listas()["3"], ["3 13 23", 5])  # drawn in its place until the end
        self.d.switch_to.active_element.send_keys(Keys.END)
        self.ociosa()

        _, desfecho, _ = self.rastreia_na_pagina(13, busca=True)
        self.assertEqual(desfecho, "encontrada na posição 3, o registro 4 da lista, após 4 comparações")

        self.escreve("op-matricula", 7)
        self.el("buscar").click()
        self.ociosa()
        self.assertEqual(self.el("passo-contagem").text, "nenhuma comparação: a lista está vazia")
        self.assertEqual(self.el("desfecho").text,
                         "ausente: a lista da posição 7 está vazia, e a busca não compara nenhuma chave")
        self.assertIn("ausente", self.d.find_element(
            By.CSS_SELECTOR, '#grade .celula[data-posicao="7"]').get_attribute("class"))

        antes = self.listas()
        self.abre(self.el("link").get_attribute("value"))
        self.assertEqual(self.listas(), antes)
        self.assertEqual(Select(self.el("sondagem")).first_selected_option.get_attribute("value"),
                         "encadeamento")

    def test_encadeamento_igual_ao_nativo(self):
        """Every list the page draws holds, in order, the records the native
        insert trace passes in that slot; stepped inserts and searches show the
        native trace's lines and outcome, for each key method."""
        self.abre()
        n, m, semente = 30, 13, 3
        geracao = ["--gerar", n, "--padrao", "aleatorio", "--semente", semente, "--tamanho", m,
                   "--sondagem", "encadeamento"]
        self.configura(m, sondagem="encadeamento")
        self.gera(n, semente=semente)
        listas = self.listas()
        self.assertEqual(sum(t for _, t in listas.values()), n)
        for s in range(m):  # matrícula s < M has home slot s by division
            r = json.loads(analise("rastreio", s, *geracao, "--formato", "json"))
            nativa = [str(p["ocupante"]["matricula"]) for p in r["passos"]]
            self.assertEqual(listas.get(str(s), ["", 0]), [" ".join(nativa[:3]), len(nativa)], s)
        for metodo, alvo in [("divisao", 20260010), ("dobra", 987654), ("multiplicacao", 123456789)]:
            with self.subTest(metodo=metodo):
                self.configura(m, metodo=metodo, sondagem="encadeamento")
                self.gera(n, semente=semente)
                for busca in (["--busca"], []):  # the search first: the insert changes the table
                    texto = analise("rastreio", alvo, *busca, *geracao, "--metodo", metodo).splitlines()
                    nativo = json.loads(analise("rastreio", alvo, *busca, *geracao, "--metodo", metodo,
                                                "--formato", "json"))
                    if not nativo["passos"]:
                        continue
                    vistos, desfecho, casa = self.rastreia_na_pagina(alvo, busca=bool(busca))
                    self.assertEqual(casa, nativo["casa"])
                    self.assertEqual([p for p, _ in vistos], [p["posicao"] for p in nativo["passos"]])
                    linhas = [l.strip() for l in texto[1 + len(nativo["casa"]):-1]]
                    self.assertEqual([l.replace("Nova Aluna", "") for _, l in vistos], linhas)
                    self.assertEqual(desfecho, nativo["desfecho"])

    def test_pratica_com_encadeamento(self):
        """With chaining the exercise asks the slot and the place in the list,
        and the keys a search compares, as tabelahash-analise exercicios does;
        its tables draw the command's lists."""
        semente, m, quantos = 5, 11, 4
        escolhas = ["--semente", semente, "--tamanho", m, "--sondagem", "encadeamento", "--quantos", quantos]
        chave = json.loads(analise("exercicios", *escolhas, "--respostas", "--formato", "json"))["perguntas"]
        self.abre(self.servidor.url + f"#pratica={semente}&pm={m}&psondagem=encadeamento&pquantos={quantos}")
        for k, q in enumerate(chave):
            with self.subTest(pergunta=k + 1):
                self.assertEqual(self.el("p-enunciado").text, f"Pergunta {k + 1} de {quantos}: {q['enunciado']}")
                esperado = {str(s): [" ".join(map(str, l[:3])), len(l)] for s, l in enumerate(q["tabela"]) if l}
                self.assertEqual(self.listas("p-grade"), esperado)
                resposta = q["resposta"]
                acerta = k % 2 == 0
                if q["tipo"] == "sondagens":
                    self.assertEqual(self.el("p-nome-sondagens").text, "Comparações")
                    self.escreve("p-sondagens", resposta["sondagens"] + (0 if acerta else 1))
                    Select(self.el("p-encontrada")).select_by_value("sim" if resposta["encontrada"] else "nao")
                else:
                    self.assertEqual(self.el("p-rotulo-lugar").is_displayed(), q["tipo"] == "posicao")
                    self.escreve("p-posicao", resposta["posicao"])
                    if q["tipo"] == "posicao":  # the right slot, the place right or one off
                        self.escreve("p-lugar", resposta["lugar"] + (0 if acerta else 1))
                    elif not acerta:
                        self.escreve("p-posicao", (resposta["posicao"] + 1) % m)
                self.el("p-responder").click()
                self.ociosa()
                self.assertEqual(self.el("p-veredito").text, ("Certo: " if acerta else "Errado: a resposta é ") +
                                 resposta["texto"])
                if k < quantos - 1:
                    self.el("p-proxima").click()

    # ---- two tables side by side ------------------------------------------------
    def compara(self, m, sondagem, metodo="divisao"):
        """Compares the table shown with a table B of these choices."""
        if not self.el("comparar").is_selected():
            self.el("comparar").click()
        self.escreve("b-m", m)
        Select(self.el("b-metodo")).select_by_value(metodo)
        Select(self.el("b-sondagem")).select_by_value(sondagem)
        self.el("aplicar").click()
        self.ociosa()

    def atuais(self, botao, matricula):
        """Steps a trace of both tables to its end: at each step the current
        slot of table A and of table B, and both outcomes."""
        self.escreve("op-matricula", matricula)
        self.escreve("op-nome", "Nova Aluna")
        self.el(botao).click()
        self.ociosa()
        vistos = []
        while True:
            vistos.append(tuple(self.d.execute_script("""
                return ['#grade', '#grade-b'].map((g) => {
                    const c = document.querySelector(g + ' .celula.atual');
                    return c ? +c.dataset.posicao : null;
                });""")))
            if self.el("desfecho").text and self.el("desfecho-b").text:
                break
            self.d.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
            self.ociosa()
        return vistos, self.el("desfecho").text, self.el("desfecho-b").text

    def test_comparar_lado_a_lado(self):
        """Side by side, each table holds what a single table of its choices
        holds for the same records, before and after an insert and a removal
        made on both; the steps advance together, the shorter trace staying
        at its end; the link reopens both tables, and a link of one table
        still opens one."""
        n, semente = 12, 5
        casos = [((13, "linear"), (13, "quadratica"), 20260001), ((64, "linear"), (61, "linear"), 20260064),
                 ((13, "duplo"), (13, "encadeamento"), 20260016)]
        for (ma, sa), (mb, sb), alvo in casos:
            with self.subTest(a=(ma, sa), b=(mb, sb)):
                sozinhas = []
                for m, sondagem in [(ma, sa), (mb, sb)]:
                    self.abre()
                    self.configura(m, sondagem=sondagem)
                    self.gera(n, semente=semente)
                    insercao = self.rastreia_na_pagina(alvo)
                    depois = self.celulas()
                    remocao = self.rastreia_na_pagina(alvo, botao="remover")
                    sozinhas.append((insercao, depois, remocao, self.celulas(), self.listas()))
                self.abre()
                self.configura(ma, sondagem=sa)
                self.gera(n, semente=semente)
                self.compara(mb, sb)
                self.assertTrue(self.el("grade-b").is_displayed())
                self.assertIn(f"M = {mb} posições", self.el("resumo-b").text)
                for botao, k in [("inserir", 0), ("remover", 2)]:
                    vistos, desfecho_a, desfecho_b = self.atuais(botao, alvo)
                    passos_a = [p for p, _ in sozinhas[0][k][0]]
                    passos_b = [p for p, _ in sozinhas[1][k][0]]
                    self.assertEqual(len(vistos), max(len(passos_a), len(passos_b)))
                    for j, (a, b) in enumerate(vistos):
                        self.assertEqual((a, b), (passos_a[min(j, len(passos_a) - 1)],
                                                  passos_b[min(j, len(passos_b) - 1)]), j)
                    self.assertEqual((desfecho_a, desfecho_b), (sozinhas[0][k][1], sozinhas[1][k][1]))
                    if k == 0:
                        self.assertEqual(self.celulas(), sozinhas[0][1])
                        self.assertEqual(self.celulas("grade-b"), sozinhas[1][1])
                self.assertEqual((self.celulas(), self.listas()), sozinhas[0][3:])
                self.assertEqual((self.celulas("grade-b"), self.listas("grade-b")), sozinhas[1][3:])
                link = self.el("link").get_attribute("value")
                self.abre(link)
                self.assertEqual(self.mensagem(), "")
                self.assertEqual((self.celulas(), self.listas()), sozinhas[0][3:])
                self.assertEqual((self.celulas("grade-b"), self.listas("grade-b")), sozinhas[1][3:])
                self.assertTrue(self.el("comparar").is_selected())
                self.abre(link.split("&bm=")[0])  # the same link without table B
                self.assertFalse(self.el("grade-b").is_displayed())
                self.assertEqual(self.celulas(), sozinhas[0][3])
        # a slip in B's choices changes neither table
        self.compara(13, "linear")
        antes = (self.celulas(), self.celulas("grade-b"))
        self.compara("abc", "quadratica")
        self.assertIn("tabela B: M", self.mensagem())
        self.assertIn("(nada foi alterado)", self.mensagem())
        self.assertEqual((self.celulas(), self.celulas("grade-b")), antes)
        self.assertIn("M = 13 posições", self.el("resumo-b").text)
        self.el("comparar").click()  # comparing no more
        self.el("aplicar").click()
        self.ociosa()
        self.assertFalse(self.el("grade-b").is_displayed())
        self.assertNotIn("bm=", self.el("link").get_attribute("value"))

    def test_comparar_no_telefone_e_no_projetor(self):
        """Comparing, with a trace under way and a resize's moves shown: at a
        phone's 375 px nothing scrolls sideways and every control can be
        reached, table B below the first; at a projector's 1920 px the two
        grids sit side by side."""
        tamanho = self.d.get_window_size()
        self.addCleanup(self.d.set_window_size, tamanho["width"], tamanho["height"])
        self.abre()
        self.redimensiona()
        self.compara(64, "encadeamento")
        self.escreve("op-matricula", 20260016)
        self.el("inserir").click()
        self.ociosa()
        for largura, lado in [(375, False), (1920, True)]:
            with self.subTest(largura=largura):
                self.d.set_window_size(largura, 900)
                self.assertLessEqual(self.d.execute_script(
                    "return document.documentElement.scrollWidth - innerWidth"), 0)
                self.assertEqual(self.fora_de_alcance(), [])
                a, b = self.d.execute_script(
                    "return ['grade', 'grade-b'].map((g) => document.getElementById(g).getBoundingClientRect().toJSON())")
                self.assertEqual(b["left"] >= a["right"], lado, (a, b))
                self.assertEqual(b["top"] >= a["bottom"], not lado, (a, b))

    # ---- resizing ---------------------------------------------------------------
    def mudancas(self):
        return [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                for tr in self.d.find_elements(By.CSS_SELECTOR, "#redim-tabela tbody tr")]

    def redimensiona(self, m=""):
        self.escreve("redim-m", m)
        if not m:
            self.el("redim-m").clear()
        self.el("redimensionar").click()
        self.ociosa()
        self.assertEqual(self.mensagem(), "")

    def test_redimensionar(self):
        """Worked out by hand. In 10 slots by linear probing 3, 13, 23 and 46
        sit in 3 to 6; 13 removed leaves a tombstone in 4. The rehash reads
        the old slots in order (3, 23, 46) into the smallest prime above 20,
        23: 3 stays in 3, 23 goes to 0 and 46 past it to 1, 4 probes in all,
        the tombstone left behind. Into 5 slots, read again slot by slot (23,
        46, 3): 23 in 3, 46 in 1, 3 past 23 into 4. With chaining, 3, 13, 23
        and 5 rehashed into 4 lists: 13 and 5 in list 1, 3 and 23 in list 3,
        2 records passed. The link rebuilds the resized table."""
        self.abre()
        self.configura(10)
        self.carrega_turma("3,Ana,0,0,0\n13,Bia,0,0,0\n23,Caio,0,0,0\n46,Davi,0,0,0\n")
        self.rastreia_na_pagina(13, botao="remover")
        self.redimensiona()
        self.assertEqual(self.el("redim-resumo").text,
                         "De 10 para 23 posições: 10 posições antigas lidas, 3 registros inseridos de novo "
                         "com 4 sondagens ao todo, 1 lápide deixada para trás.")
        self.assertEqual(self.mudancas(), [["3", "Ana", "3", "3", "1"], ["23", "Caio", "5", "0", "1"],
                                           ["46", "Davi", "6", "1", "2"]])
        ocupadas = {"0": "23", "1": "46", "3": "3"}
        self.assertEqual({p: v for p, v in self.celulas().items() if v}, ocupadas)
        self.assertEqual(self.lapides(), {})
        self.assertEqual(self.el("m").get_attribute("value"), "23")
        self.assertFalse(self.el("pendente").is_displayed())
        self.abre(self.el("link").get_attribute("value"))
        self.assertEqual({p: v for p, v in self.celulas().items() if v}, ocupadas)
        self.redimensiona(5)
        self.assertEqual(self.mudancas(), [["23", "Caio", "0", "3", "1"], ["46", "Davi", "1", "1", "1"],
                                           ["3", "Ana", "3", "4", "2"]])
        self.assertEqual(self.celulas(), {"0": None, "1": "46", "2": None, "3": "23", "4": "3"})

        self.configura(10, sondagem="encadeamento")
        self.carrega_turma("3,Ana,0,0,0\n13,Bia,0,0,0\n23,Caio,0,0,0\n5,Davi,0,0,0\n")
        self.redimensiona(4)
        self.assertIn("com 2 registros passados ao todo.", self.el("redim-resumo").text)
        self.assertEqual([l[4] for l in self.mudancas()], ["0", "0", "1", "1"])
        self.assertEqual(self.listas(), {"1": ["13 5", 2], "3": ["3 23", 2]})


def main():
    global ARGS
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--pagina", required=True, help="the built folder (build-web/web)")
    p.add_argument("--analise", required=True, help="the native tabelahash-analise")
    p.add_argument("--capturas", help="folder for the screenshots (not taken without it)")
    p.add_argument("--axe", help="axe-core's axe.min.js (the accessibility test is skipped without it)")
    ARGS, resto = p.parse_known_args()
    ARGS.pagina = os.path.abspath(ARGS.pagina)
    ARGS.analise = os.path.abspath(ARGS.analise)
    if ARGS.axe:
        ARGS.axe = os.path.abspath(ARGS.axe)
    if ARGS.capturas:
        os.makedirs(ARGS.capturas, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *resto], verbosity=2)


if __name__ == "__main__":
    main()
