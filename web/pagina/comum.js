/* SPDX-License-Identifier: MIT */
// The page's one shared namespace, Lab, and what every concern uses: the
// elements by id, texts written only when they change, the message line,
// the names the page shows for the module's choices, and downloads. Each
// of the page's scripts adds its part to Lab; none of them computes a key,
// a probe or a placement (the Worker's module does).
'use strict';
(function () {
    const Lab = {};
    self.Lab = Lab;
    Lab.$ = (id) => document.getElementById(id);
    // At most this many slots are drawn as labelled cells; a wider window
    // is drawn as the heat map.
    Lab.LIMITE_GRADE = 64;

    // Text and markup changed only when they differ, so that a step does
    // not lay out again what it did not change.
    Lab.poeTexto = (elemento, texto) => {
        if (elemento.textContent !== texto) elemento.textContent = texto;
    };
    const htmlPosto = new WeakMap();
    Lab.poeHtml = (elemento, html) => {
        if (htmlPosto.get(elemento) === html) return;
        elemento.innerHTML = html;
        htmlPosto.set(elemento, html);
    };
    Lab.mostra = (elemento, visivel) => {
        if (elemento.hidden === visivel) elemento.hidden = !visivel;
    };

    Lab.mostraMensagem = (texto, erro) => {
        const m = Lab.$('mensagem');
        m.textContent = texto;
        m.className = texto ? (erro ? 'erro' : 'ok') : '';
    };
    // The first failed answer of a list, shown; true when all succeeded.
    Lab.confere = (respostas, quantos) => {
        const falha = respostas.find((r) => !r.ok);
        if (falha) {
            Lab.mostraMensagem(falha.erro + ' (nada foi alterado)', true);
            return false;
        }
        if (quantos !== undefined && respostas.length < quantos) return false;
        Lab.mostraMensagem('', false);
        return true;
    };

    Lab.nomeDaDisciplina = (d) => (d === 'casa' ? 'só a posição inicial' : 'endereçamento aberto');
    Lab.nomesBonitos = {
        divisao: 'divisão', dobra: 'dobra', multiplicacao: 'multiplicação', matricula: 'matrícula',
        nome: 'nome', linear: 'linear', quadratica: 'quadrática', duplo: 'duplo hashing',
        encadeamento: 'encadeamento separado',
    };
    // Whether a table (its summary) or a trace has separate chaining: a
    // list per slot rather than a probe sequence.
    Lab.ehLista = (r) => r.sondagem === 'encadeamento' && r.disciplina !== 'casa';
    Lab.fmt = (v) => v.toLocaleString('pt-BR');

    Lab.baixa = (nome, texto, tipo) => {
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([texto], {type: tipo}));
        a.download = nome;
        document.body.appendChild(a);
        a.click();
        setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    };
})();
