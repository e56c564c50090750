# SPDX-License-Identifier: MIT
"""The checker's test scripts' bookkeeping: each failed check is printed as
it happens and counted, and the script's status says whether any failed."""

falhas = []


def confere(cond, mensagem):
    if not cond:
        falhas.append(mensagem)
        print("FALHA: " + mensagem)


def relata():
    """Prints the count of failures, or "tudo certo"; returns the status."""
    if falhas:
        print(f"{len(falhas)} falha(s)")
        return 1
    print("tudo certo")
    return 0
