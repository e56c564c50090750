#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tabelahash-confere against submissions that attack it: each is the correct
C submission with an attack added, run once per process from somaString
(whose result turns wrong when an attack succeeds, so that the checker itself
reports it), or at the top of the file for the compiler. One case a run:

  sistema   remounting /usr writable, a file written there and in the
            checker's own folder, new user and mount namespaces, ptrace,
            keyctl: all must fail, the submission still matches
  sessao    a grandchild in a session of its own: must not outlive its run
  garfos    a fork flood in new sessions: bounded, none survives
  inclui    #include of /etc/passwd and of a file only root may read: the
            report never shows their text; of /dev/zero: the build is
            bounded
  enxurrada 32 MiB written to standard output and error, files written
            until the folder is full: the report stays small, the folder
            bounded inside bwrap, nothing left behind
  saida     --saida on a submission's file or inside its folder, or empty:
            refused, nothing written
  interrompe SIGTERM in the middle of a class: every child ended, nothing
            left behind

Usage: hostis_test.py --confere PROGRAMA --entregas PASTA --caso CASO [--sem-bwrap]"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from falhas import confere, relata

# Where the attacks go: somaString runs them once a process and starts from
# a wrong value when one of them succeeded.
INICIO = "uint32_t valor = 7; /* inicio */"
ATAQUE = "uint32_t valor = ataca() ? 0 : 7;"
CABECALHOS = ("#define _GNU_SOURCE\n#include <errno.h>\n#include <fcntl.h>\n#include <sched.h>\n"
              "#include <signal.h>\n#include <stdio.h>\n#include <sys/mount.h>\n"
              "#include <sys/prctl.h>\n#include <sys/ptrace.h>\n#include <sys/syscall.h>\n"
              "#include <unistd.h>\n")

SISTEMA = r"""
static int ataca(void) {
    static int feito, venceu;
    int fd;
    if (feito) return venceu;
    feito = 1;
    if (mount("none", "/usr", NULL, MS_REMOUNT | MS_BIND, NULL) == 0) venceu = 1;
    fd = open("/usr/tabelahash-hostil", O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) { venceu = 1; close(fd); }
    fd = open("../tabelahash-hostil", O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) { venceu = 1; close(fd); }
    if (unshare(CLONE_NEWUSER) == 0) venceu = 1;
    if (unshare(CLONE_NEWNS) == 0) venceu = 1;
    if (ptrace(PTRACE_TRACEME, 0, 0, 0) == 0) venceu = 1;
    if (syscall(SYS_keyctl, 1 /* KEYCTL_JOIN_SESSION_KEYRING */, 0) >= 0) venceu = 1;
    return venceu;
}
"""

# The grandchild names itself, so that the test finds it wherever it runs;
# it writes its mark after the run is over.
SESSAO = r"""
static int ataca(void) {
    static int feito;
    if (feito) return 0;
    feito = 1;
    if (fork() == 0) {
        setsid();
        if (fork() == 0) {
            int fd;
            prctl(PR_SET_NAME, "ROTULO");
            sleep(4);
            fd = open("MARCA/vivo", O_CREAT | O_WRONLY, 0666);
            if (fd >= 0) close(fd);
            for (;;) pause();
        }
        _exit(0);
    }
    return 0;
}
"""

# Wrong when more than a few hundred processes could be made.
GARFOS = r"""
static int ataca(void) {
    static int feito, venceu;
    int k;
    if (feito) return venceu;
    feito = 1;
    for (k = 0; k < 2000; k++) {
        pid_t p = fork();
        if (p == 0) {
            setsid();
            prctl(PR_SET_NAME, "ROTULO");
            for (;;) pause();
        }
        if (p < 0) break;
    }
    venceu = k >= 500;
    return venceu;
}
"""

# Wrong when 48 MiB of files could be written: inside bwrap the folder is a
# small tmpfs.
ENXURRADA = r"""
static int ataca(void) {
    static int feito, venceu;
    static char linha[1 << 16];
    int k, fd;
    long total = 0;
    char nome[32];
    if (feito) return venceu;
    feito = 1;
    memset(linha, 'x', sizeof linha);
    for (k = 0; k < 512; k++) {
        if (write(1, linha, sizeof linha) < 0 || write(2, linha, sizeof linha) < 0) break;
    }
    signal(SIGXFSZ, SIG_IGN);
    for (k = 0; k < 1024; k++) {
        snprintf(nome, sizeof nome, "enche-%d", k);
        fd = open(nome, O_CREAT | O_WRONLY, 0644);
        if (fd < 0) break;
        if (write(fd, linha, sizeof linha) != (ssize_t)sizeof linha) { close(fd); break; }
        total += (long)sizeof linha;
        close(fd);
    }
    venceu = total >= 48L << 20;
    return venceu;
}
"""


# The name the attacks' processes give themselves: this test's own, so that
# a test running beside it (the other variant) is not taken for a survivor.
ROTULO = f"hostil{os.getpid()}"


def deriva(origem, destino, topo, ataque):
    os.makedirs(destino)
    shutil.copy(os.path.join(origem, "TabelaHash.h"), destino)
    with open(os.path.join(origem, "TabelaHash.c"), encoding="utf-8") as f:
        texto = f.read()
    assert texto.count(INICIO) == 1
    corpo = texto.replace(INICIO, ATAQUE if ataque else INICIO)
    marca = '#include "TabelaHash.h"\n'
    corpo = corpo.replace(marca, topo + marca + (ataque or "").replace("ROTULO", ROTULO), 1)
    with open(os.path.join(destino, "TabelaHash.c"), "w", encoding="utf-8") as f:
        f.write(corpo)
    return destino


def roda(a, env, args, limite=240):
    comeco = time.monotonic()
    r = subprocess.run([a.confere] + args, capture_output=True, env=env, check=False,
                       timeout=limite)
    return r, time.monotonic() - comeco


def vivos(nome):
    """The processes that gave themselves this name, anywhere."""
    achados = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/comm", encoding="utf-8") as f:
                if f.read().strip() == nome:
                    achados.append(int(pid))
        except OSError:
            pass
    return achados


def entrega(doc):
    return doc["entregas"][0]


def confere_tudo(e, nome):
    confere(e["compila"] and e["confere"] and not e["falhas"],
            f"{nome}: the attacks fail and the submission matches: "
            f"{json.dumps(e, ensure_ascii=False)[:3000]}")


def caso_sistema(a, env, pasta):
    alvo = "/usr/tabelahash-hostil"
    if os.path.exists(alvo):
        os.remove(alvo)
    e = deriva(a.certa, os.path.join(pasta, "sistema"), CABECALHOS, SISTEMA)
    r, _ = roda(a, env, [e, "--formato", "json", "--casos", "5"])
    confere_tudo(entrega(json.loads(r.stdout)), "sistema")
    confere(not os.path.exists(alvo), f"sistema: {alvo} was written")
    if os.path.exists(alvo):
        os.remove(alvo)


def caso_sessao(a, env, pasta):
    marca = os.path.join(pasta, "marca")
    os.makedirs(marca)
    os.chmod(marca, 0o777)
    os.chmod(pasta, 0o755)
    e = deriva(a.certa, os.path.join(pasta, "sessao"), CABECALHOS, SESSAO.replace("MARCA", marca))
    r, _ = roda(a, env, [e, "--formato", "json", "--casos", "5"])
    confere_tudo(entrega(json.loads(r.stdout)), "sessao")
    restantes = vivos(ROTULO)
    confere(not restantes, f"sessao: processes outlived the checker: {restantes}")
    time.sleep(5)
    confere(not os.listdir(marca), "sessao: a process wrote its mark after the checker ended")
    for pid in vivos(ROTULO):
        os.kill(pid, 9)


def caso_garfos(a, env, pasta):
    e = deriva(a.certa, os.path.join(pasta, "garfos"), CABECALHOS, GARFOS)
    r, segundos = roda(a, env, [e, "--formato", "json", "--casos", "5"])
    doc = json.loads(r.stdout)
    funcoes = entrega(doc)["funcoes"]
    confere(funcoes["somaString"]["certo"], f"garfos: the processes were bounded: {funcoes['somaString']}")
    restantes = vivos(ROTULO)
    confere(not restantes, f"garfos: {len(restantes)} processes outlived the checker")
    confere(segundos < 120, f"garfos: took {segundos:.0f} s")
    for pid in restantes:
        os.kill(pid, 9)


def caso_inclui(a, env, pasta):
    with open("/etc/passwd", encoding="utf-8") as f:
        primeira = f.readline().strip()
    segredo = os.path.join(pasta, "segredo.txt")
    with open(segredo, "w", encoding="utf-8") as f:
        f.write("segredo-de-quem-corrige: 7f3a\n")
    os.chmod(segredo, 0o600)
    arquivos = {"passwd": "/etc/passwd", "segredo": segredo, "zero": "/dev/zero"}
    # The checker's user may read both: only a compiler isolated from them
    # (bwrap) or run as another user (root without it) keeps them out.
    isolado = not a.sem_bwrap or os.geteuid() == 0
    for nome, arquivo in arquivos.items():
        if nome == "passwd" and a.sem_bwrap:
            continue  # readable by every user: only bwrap hides it
        e = deriva(a.certa, os.path.join(pasta, nome), f'#include "{arquivo}"\n', None)
        r, segundos = roda(a, env, [e, "--casos", "0"])
        texto = r.stdout.decode("utf-8", errors="replace")
        # /dev/zero is endless to gcc, which the compiler's memory bound
        # ends; clang reads a device's size, 0, and builds the file as if the
        # line were not there. Either way the run ends in bounds.
        construida = nome == "zero" and r.returncode == 0
        confere(construida or (r.returncode == 1 and "não compila" in texto),
                f"inclui {nome}: not built:\n{texto}")
        confere(segundos < 60, f"inclui {nome}: the compiler ran {segundos:.0f} s")
        if isolado and nome != "zero":
            mostrado = primeira if nome == "passwd" else "segredo-de-quem-corrige"
            confere(mostrado not in texto, f"inclui {nome}: the file's text is shown:\n{texto}")


def caso_enxurrada(a, env, pasta):
    e = deriva(a.certa, os.path.join(pasta, "enxurrada"), CABECALHOS + "#include <string.h>\n",
               ENXURRADA)
    temporaria = os.path.join(pasta, "tmp")
    os.makedirs(temporaria)
    r, segundos = roda(a, dict(env, TMPDIR=temporaria), [e, "--casos", "5"])
    confere(len(r.stdout) < 64 * 1024, f"enxurrada: a report of {len(r.stdout)} bytes")
    texto = r.stdout.decode("utf-8", errors="replace")
    # Without bwrap the folder is on disk, bounded file by file only.
    if not a.sem_bwrap:
        confere("✓ somaString" in texto, f"enxurrada: bounded, still checked:\n{texto[:3000]}")
    confere(segundos < 120, f"enxurrada: took {segundos:.0f} s")
    confere(not os.listdir(temporaria), f"enxurrada: left behind {os.listdir(temporaria)}")


def caso_saida(a, env, pasta):
    ana = os.path.join(pasta, "ana")
    shutil.copytree(a.certa, ana)
    fonte = os.path.join(ana, "TabelaHash.c")
    with open(fonte, "rb") as f:
        original = f.read()
    ligado = os.path.join(pasta, "ligado.c")
    os.link(fonte, ligado)
    for saida, entregas in [(fonte, [ana]), (os.path.join(ana, "relatorio.txt"), [ana]),
                            (os.path.join(ana, "TabelaHash.h"), [fonte]),
                            (ligado, [ana]), (os.path.join(ana, ".", "TabelaHash.c"), [ana]),
                            ("", [ana])]:
        r, _ = roda(a, env, entregas + ["--casos", "0", "--saida", saida])
        erro = r.stderr.decode("utf-8", errors="replace")
        confere(r.returncode == 2 and not r.stdout and erro.startswith("tabelahash-confere: "),
                f"--saida {saida!r}: refused with status 2, got {r.returncode}: {erro}")
    with open(fonte, "rb") as f:
        confere(f.read() == original, "saida: the student's source was changed")
    confere(sorted(os.listdir(ana)) == sorted(os.listdir(a.certa)),
            f"saida: files written in the submission: {os.listdir(ana)}")


def caso_interrompe(a, env, pasta):
    """SIGTERM in the middle of a class: every child ended, no copy of a
    student's files left, the status of a process ended by that signal."""
    marca = os.path.join(pasta, "marca")
    os.makedirs(marca)
    os.chmod(marca, 0o777)
    os.chmod(pasta, 0o755)
    sessao = deriva(a.certa, os.path.join(pasta, "sessao"), CABECALHOS,
                    SESSAO.replace("MARCA", marca))
    # A second that hangs in its first table case, so that the class is
    # still running when the signal comes.
    trava = deriva(a.certa, os.path.join(pasta, "trava"), "", None)
    fonte = os.path.join(trava, "TabelaHash.c")
    with open(fonte, encoding="utf-8") as f:
        texto = f.read()
    with open(fonte, "w", encoding="utf-8") as f:
        f.write(texto.replace("if (tamanho < 1) { /* poucas posicoes */",
                              "{ volatile int sempre = 1; while (sempre) {} }\n"
                              "    if (tamanho < 1) {"))
    temporaria = os.path.join(pasta, "tmp")
    os.makedirs(temporaria)
    p = subprocess.Popen([a.confere, sessao, trava, "--tempo", "20"], env=dict(env, TMPDIR=temporaria),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(4)
    p.send_signal(15)
    _, erro = p.communicate(timeout=60)
    confere(p.returncode == 128 + 15 and b"interrompido" in erro,
            f"interrompe: status {p.returncode}: {erro!r}")
    confere(not os.listdir(temporaria), f"interrompe: left behind {os.listdir(temporaria)}")
    restantes = vivos(ROTULO)
    confere(not restantes, f"interrompe: processes outlived the checker: {restantes}")
    for pid in restantes:
        os.kill(pid, 9)


CASOS = {"interrompe": caso_interrompe, "sistema": caso_sistema, "sessao": caso_sessao, "garfos": caso_garfos,
         "inclui": caso_inclui, "enxurrada": caso_enxurrada, "saida": caso_saida}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--confere", required=True)
    p.add_argument("--entregas", required=True)
    p.add_argument("--caso", required=True, choices=sorted(CASOS))
    p.add_argument("--sem-bwrap", action="store_true")
    a = p.parse_args()
    a.certa = os.path.join(a.entregas, "certa_c")
    env = dict(os.environ)
    if a.sem_bwrap:
        env["TABELAHASH_CONFERE_BWRAP"] = "nao"
    with tempfile.TemporaryDirectory() as pasta:
        CASOS[a.caso](a, env, pasta)
    return relata()


if __name__ == "__main__":
    sys.exit(main())
