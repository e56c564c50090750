#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The section 3 pages written from a header: one per declared function and
tabelahash.3, on the project's header and on one laid out differently (//
comments, no column of asterisks, a wrapped prototype); a function without
a comment stops the build; the README shows the pages' example as it is.
TABELAHASH_RAIZ is the source tree."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

RAIZ = pathlib.Path(os.environ.get("TABELAHASH_RAIZ", pathlib.Path(__file__).resolve().parents[1]))
GERADOR = RAIZ / "cmake" / "paginasBiblioteca.py"
EXEMPLO = RAIZ / "docs" / "exemplo.c"

OUTRO_LEIAUTE = """\
/* SPDX-License-Identifier: MIT */
/**
 * Tabela: a small table of records.
 *
 * Removals leave a mark behind.
 */
#ifndef T_H
#define T_H
#define TABELAHASH_VERSION_STRING "9.8.7"
#define TABELAHASH_API

/* A record. */
typedef struct aluno {
    int32_t matricula; /* the key */
    char nome[30];
} aluno;

// The handle.
typedef struct hash Hash;

// Makes a table of n slots; the count is fixed.
// Returns null when n is below 1.
TABELAHASH_API Hash* criaHash(int32_t n);

/*
   Counts the records of ha, which may be null.
   Returns 0 for null.
*/
TABELAHASH_API int32_t
contaHash(const Hash* ha,
          int32_t limite);
#endif
"""


def gera(cabecalho, saida):
    return subprocess.run(
        [sys.executable, str(GERADOR), "--cabecalho", str(cabecalho), "--exemplo", str(EXEMPLO),
         "--saida", str(saida)],
        capture_output=True, text=True)


def mostra(pagina):
    """The page as man shows it, and man's warnings; None without man."""
    if shutil.which("man") is None:
        return None
    r = subprocess.run(["man", "--warnings=all", "-l", str(pagina)], capture_output=True,
                       text=True, env={**os.environ, "MANWIDTH": "200", "MAN_KEEP_FORMATTING": ""})
    return r.stdout, r.stderr


def secao(texto, nome):
    m = re.search(r"^" + nome + r"\n(.*?)(?=^\S|\Z)", texto, re.M | re.S)
    return " ".join(m.group(1).split()) if m else ""


class Paginas(unittest.TestCase):
    def setUp(self):
        self.pasta = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.pasta)

    def test_cabecalhoDoProjeto(self):
        cabecalho = RAIZ / "TabelaHash.h"
        r = gera(cabecalho, self.pasta)
        self.assertEqual(r.returncode, 0, r.stderr)
        # One page per exported function, found by a plain look at each line.
        funcoes = set()
        for linha in cabecalho.read_text(encoding="utf-8").splitlines():
            m = re.match(r"TABELAHASH_API .*?(\w+)\(", linha)
            if m:
                funcoes.add(m.group(1))
        self.assertGreaterEqual(len(funcoes), 18)
        self.assertEqual({p.stem for p in self.pasta.glob("*.3")}, funcoes | {"tabelahash"})
        for pagina in sorted(self.pasta.glob("*.3")):
            visto = mostra(pagina)
            if visto is None:
                self.skipTest("man is not installed")
            texto, avisos = visto
            self.assertEqual(avisos, "", pagina.name)
            self.assertRegex(secao(texto, "NAME"), r"^" + pagina.stem + r" - \S", pagina.name)
            self.assertIn("#include <TabelaHash.h>", secao(texto, "SYNOPSIS"), pagina.name)
        principal = mostra(self.pasta / "tabelahash.3")[0]
        for funcao in funcoes:
            self.assertIn(funcao + "(3)", secao(principal, "SEE ALSO"))
        # The example as typed: its backslashes and its blank lines kept.
        exemplo = re.search(r"^EXAMPLES\n(.*?)^\S", principal, re.M | re.S).group(1)
        self.assertIn('printf("%s, %d\\n", achado.nome, achado.matricula);', exemplo)
        self.assertIn("return 1;\n\n", exemplo)
        self.assertNotIn("SPDX", principal)

    def test_exemploDoReadme(self):
        # The README's example is docs/exemplo.c, as the manual shows it.
        readme = (RAIZ / "README.md").read_text(encoding="utf-8")
        m = re.search(r"^## Example\n.*?^```c\n(.*?)^```$", readme, re.M | re.S)
        self.assertIsNotNone(m, "the README has no example")
        exemplo = EXEMPLO.read_text(encoding="utf-8")
        self.assertEqual(m.group(1), exemplo.split("*/\n", 1)[1])

    def test_outroLeiaute(self):
        cabecalho = self.pasta / "T.h"
        cabecalho.write_text(OUTRO_LEIAUTE, encoding="utf-8")
        saida = self.pasta / "paginas"
        saida.mkdir()
        (saida / "apagada.3").write_text(".TH apagada 3\n", encoding="utf-8")
        r = gera(cabecalho, saida)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(p.name for p in saida.glob("*.3")),
                         ["contaHash.3", "criaHash.3", "tabelahash.3"])
        cria = (saida / "criaHash.3").read_text(encoding="utf-8")
        self.assertIn("criaHash \\- makes a table of n slots\n", cria)
        self.assertIn('"TabelaHash 9.8.7"', cria)
        conta = (saida / "contaHash.3").read_text(encoding="utf-8")
        self.assertIn("contaHash \\- counts the records of ha\n", conta)
        self.assertIn("\\fBint32_t contaHash(\\fP\\fBconst Hash* \\fP\\fIha\\fP\\fB, \\fP"
                      "\\fBint32_t \\fP\\fIlimite\\fP\\fB);\\fP\n", conta)
        self.assertIn("Counts the records of \\fIha\\fP, which may be null. Returns 0 for null.",
                      conta)
        principal = (saida / "tabelahash.3").read_text(encoding="utf-8")
        self.assertIn("tabelahash \\- a small table of records\n", principal)
        self.assertIn("Removals leave a mark behind.", principal)
        self.assertIn("int32_t matricula;  /* the key */", principal)
        self.assertIn("typedef struct hash Hash;\n.RE\n.fi\n.PP\nThe handle.\n", principal)
        visto = mostra(saida / "contaHash.3")
        if visto is not None:
            self.assertEqual(visto[1], "")
            self.assertIn("int32_t contaHash(const Hash* ha, int32_t limite);",
                          secao(visto[0], "SYNOPSIS"))

    def test_semComentario(self):
        cabecalho = self.pasta / "T.h"
        sem = OUTRO_LEIAUTE.replace("// Makes a table of n slots; the count is fixed.\n"
                                    "// Returns null when n is below 1.\n", "")
        cabecalho.write_text(sem, encoding="utf-8")
        r = gera(cabecalho, self.pasta / "paginas")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("criaHash is declared without a comment", r.stderr)


if __name__ == "__main__":
    unittest.main()
