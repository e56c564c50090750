/* SPDX-License-Identifier: MIT */
// The practice mode's events: it asks the Worker for an exercise (its
// questions, drawn from a seed and the choices), shows one question at a
// time over the exercise's small table, and sends each answer to the Worker,
// which checks it with the library and sends back the right answer and the
// lines of arithmetic that give it. The page never holds the answers.
'use strict';
(function () {
    const $ = (id) => document.getElementById(id);
    // The link's names of the exercise's choices, and the form's fields.
    const CAMPOS = {pratica: 'p-semente', pm: 'p-m', pmetodo: 'p-metodo', psondagem: 'p-sondagem', pquantos: 'p-quantos',
        plapides: 'p-lapides'};
    // The exercise under way: {escolhas, perguntas, atual, respondida}.
    let exercicio = null;

    function parametros() {
        return exercicio ? Object.entries(exercicio.escolhas) : [];
    }

    function escolhasDoFormulario() {
        const e = {};
        for (const [k, id] of Object.entries(CAMPOS)) e[k] = $(id).value.trim();
        return e;
    }
    async function comeca(escolhas) {
        const r = await Lab.pedeUm({op: 'exercicio', semente: escolhas.pratica, m: escolhas.pm,
            metodo: escolhas.pmetodo, sondagem: escolhas.psondagem, quantos: escolhas.pquantos,
            lapides: escolhas.plapides}, 'Preparando o exercício');
        if (!r.ok) {
            Lab.mostraMensagem('exercício: ' + r.erro, true);
            return false;
        }
        Lab.mostraMensagem('', false);
        exercicio = {escolhas, perguntas: r.exercicio.perguntas, sondagem: r.exercicio.sondagem, atual: 0,
            respondida: false};
        $('p-exercicio').hidden = false;
        $('p-placar').textContent = '';
        mostraPergunta();
        Lab.atualizaLink();
        return true;
    }
    function mostraPergunta() {
        const q = exercicio.perguntas[exercicio.atual];
        $('p-enunciado').textContent = `Pergunta ${q.numero} de ${exercicio.perguntas.length}: ${q.enunciado}`;
        // A slot holds a key, a tombstone ({lapide: key}) or nothing; with
        // chaining, a list of keys.
        const celulas = q.tabela.map((m) => (m === null ? null : Array.isArray(m) ? (m.length ?
            {matricula: m[0], nome: '', lista: m.map((x) => ({matricula: x, nome: ''})), total: m.length} : null) :
            typeof m === 'object' ? {lapide: true, matricula: m.lapide, nome: ''} : {matricula: m, nome: ''}));
        Desenho.grade($('p-grade'), 0, celulas, new Map(), `pratica:${exercicio.escolhas.pratica}:${q.numero}`, true);
        const sondagens = q.tipo === 'sondagens';
        $('p-rotulo-posicao').hidden = sondagens;
        $('p-rotulo-sondagens').hidden = !sondagens;
        $('p-rotulo-encontrada').hidden = !sondagens;
        // With chaining a new key's place in its list is asked too, and a
        // search's cost is in keys compared.
        const listas = exercicio.sondagem === 'encadeamento';
        $('p-rotulo-lugar').hidden = q.tipo !== 'posicao' || !listas;
        $('p-nome-sondagens').textContent = listas ? 'Comparações' : 'Sondagens';
        for (const id of ['p-posicao', 'p-sondagens', 'p-lugar']) $(id).value = '';
        $('p-veredito').textContent = '';
        $('p-veredito').className = 'desfecho';
        $('p-linhas').hidden = true;
        $('p-linhas').textContent = '';
        $('p-responder').disabled = false;
        $('p-proxima').hidden = true;
        exercicio.respondida = false;
    }
    async function responde() {
        if (!exercicio || exercicio.respondida) return;
        const q = exercicio.perguntas[exercicio.atual];
        const pedido = {op: 'responde', numero: String(q.numero)};
        if (q.tipo === 'sondagens') {
            pedido.sondagens = $('p-sondagens').value.trim();
            pedido.encontrada = $('p-encontrada').value === 'sim';
        } else {
            pedido.posicao = $('p-posicao').value.trim();
            if (!$('p-rotulo-lugar').hidden) pedido.lugar = $('p-lugar').value.trim();
        }
        const r = await Lab.pedeUm(pedido);
        if (!r.ok) {
            Lab.mostraMensagem(r.erro, true);
            return;
        }
        Lab.mostraMensagem('', false);
        exercicio.respondida = true;
        const v = $('p-veredito');
        v.textContent = r.certo ? 'Certo: ' + r.resposta.texto : 'Errado: a resposta é ' + r.resposta.texto;
        v.className = 'desfecho ' + (r.certo ? 'sucesso' : 'fracasso');
        // When wrong, the library's lines that give the right answer.
        const linhas = $('p-linhas');
        linhas.textContent = '';
        if (!r.certo) {
            for (const l of r.linhas) {
                const li = document.createElement('li');
                li.textContent = l;
                linhas.appendChild(li);
            }
        }
        linhas.hidden = r.certo;
        $('p-responder').disabled = true;
        const ultima = exercicio.atual === exercicio.perguntas.length - 1;
        if (ultima) {
            $('p-placar').textContent = `Fim do exercício: ${r.certas} de ${r.respondidas} certas.`;
        } else {
            $('p-proxima').hidden = false;
            $('p-proxima').focus();
        }
    }

    $('form-pratica').addEventListener('submit', (ev) => {
        ev.preventDefault();
        comeca(escolhasDoFormulario());
    });
    $('p-form-resposta').addEventListener('submit', (ev) => {
        ev.preventDefault();
        responde();
    });
    $('p-proxima').addEventListener('click', () => {
        exercicio.atual++;
        mostraPergunta();
        ($('p-rotulo-posicao').hidden ? $('p-sondagens') : $('p-posicao')).focus();
    });
    // A click on a slot of the exercise's table answers "that slot".
    $('p-grade').addEventListener('click', (ev) => {
        const c = ev.target.closest('.celula');
        if (!c || !exercicio || exercicio.respondida || $('p-rotulo-posicao').hidden) return;
        $('p-posicao').value = c.dataset.posicao;
        // The place in the list is still to be typed.
        if (!$('p-rotulo-lugar').hidden) $('p-lugar').focus();
        else responde();
    });

    // The exercise a link holds starts at once; a link without one puts
    // away the exercise under way.
    function doLink(p) {
        if (!p.has('pratica')) {
            exercicio = null;
            $('p-exercicio').hidden = true;
            return;
        }
        for (const [k, id] of Object.entries(CAMPOS)) if (p.has(k)) $(id).value = p.get(k);
        comeca(escolhasDoFormulario()).then((ok) => { if (ok) $('pratica').scrollIntoView(); });
    }
    Lab.pratica = {parametros, doLink};
})();
