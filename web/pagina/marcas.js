/* SPDX-License-Identifier: MIT */
// The marks a trace leaves on the slots a table shows, up to its current
// step: which slots were probed and in what order, the current one, where
// the key stayed or was found, and what the table looked like before an
// insert or a removal the trace has not reached yet.
'use strict';
(function () {
    // Marks of the trace up to its current step on the slots [inicio,
    // fim): slot -> {ordens, atual, final, ausente, livre, comoEra}.
    // final: where the key stayed or was found; ausente: the free slot
    // that ended a search in vain; livre: the slot a stored insert took,
    // drawn free until its trace reaches it; comoEra: the record a
    // removal's slot held until then. Only the window's slots get a
    // mark, so that a step of a long trace builds and compares the
    // marks of the cells it shows, not one per probe before it.
    function doRastreio(t, inicio, fim) {
        const marcas = new Map();
        if (!t) return marcas;
        if (Lab.ehLista(t.r)) return daLista(t, inicio, fim);
        const passos = t.r.passos;
        const nova = () => ({ordens: [], atual: false, final: false, ausente: false, livre: false});
        for (let k = 0; k <= t.passo && k < passos.length; k++) {
            const p = passos[k].posicao;
            if (p < inicio || p >= fim) continue;
            const m = marcas.get(p) || nova();
            m.ordens.push(k + 1);
            m.atual = k === t.passo;
            marcas.set(p, m);
        }
        const ultimo = t.passo === passos.length - 1;
        if (ultimo && t.r.posicao_final >= 0 && marcas.has(t.r.posicao_final)) {
            marcas.get(t.r.posicao_final)[t.r.sucesso ? 'final' : 'ausente'] = true;
        }
        if (!ultimo && t.gravado && t.r.posicao_final >= inicio && t.r.posicao_final < fim) {
            const m = marcas.get(t.r.posicao_final) || nova();
            if (t.tipo === 'remove') m.comoEra = passos[passos.length - 1].ocupante;
            else m.livre = true;
            marcas.set(t.r.posicao_final, m);
        }
        return marcas;
    }

    // With chaining every step is at the home slot: one mark there, on
    // the record compared (lugar, from 0; comparado, the step's record).
    // Until the trace ends, an insert's record is left out of the list
    // (semUltimo) and a removal's kept in it (devolvido); at the end,
    // the record inserted or found is marked, and the slot as a success
    // or a miss.
    function daLista(t, inicio, fim) {
        const marcas = new Map();
        const casa = t.r.posicao_final;
        if (casa < inicio || casa >= fim) return marcas;
        const passos = t.r.passos;
        const n = passos.length;
        const k = Math.min(t.passo, n - 1);
        const m = {ordens: n ? [k + 1] : [], atual: n > 0, final: false, ausente: false, livre: false};
        if (n) {
            m.lugar = k;
            m.comparado = passos[k].ocupante;
        }
        if (k === n - 1) {
            m[t.r.sucesso ? 'final' : 'ausente'] = true;
            if (t.tipo === 'insere' && t.gravado) {
                m.lugar = t.r.lugar_na_lista - 1;
                m.comparado = {matricula: t.chave.matricula, nome: t.chave.nome};
            } else if (!t.r.sucesso || t.tipo === 'remove') {
                delete m.lugar;
            }
        } else if (t.gravado && t.tipo === 'insere') {
            m.semUltimo = true;
        } else if (t.gravado && t.tipo === 'remove') {
            m.devolvido = {lugar: n - 1, registro: passos[n - 1].ocupante};
        }
        marcas.set(casa, m);
        return marcas;
    }

    Lab.marcas = {doRastreio};
})();
