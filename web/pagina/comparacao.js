/* SPDX-License-Identifier: MIT */
// Two tables side by side: table B, on the same records as the page's own
// table (A) with choices of its own. It is made from A's records when
// comparing starts, when its choices are applied and when new records
// arrive; from then on every insert, search, removal and rebuild runs on
// both, and the trace player steps both at once.
'use strict';
(function () {
    const {$, estado, mostra, poeTexto} = Lab;
    const CAMPOS = ['m', 'chave', 'metodo', 'sondagem', 'disciplina'];
    // The requests that change A and are made on B as well: the records
    // present are the same in both.
    const ESPELHADOS = ['insere', 'remove', 'reconstroi'];
    // The requests that give A new records, which B is then made from.
    const NOVOS_REGISTROS = ['gera', 'csv', 'limpa'];

    const tabela = new Lab.Tabela({
        resumo: $('resumo-b'), grade: $('grade-b'), mapa: $('mapa-b'), mapaTexto: $('mapa-texto-b'),
        legenda: $('legenda-b'), janela: $('janela-b'), zoom: null,
    }, 'b');
    // B's heat map zooms in as the first table's does, by a click or Enter.
    $('mapa-b').addEventListener('click', (ev) => tabela.aproximaNoPonto(ev.clientX, ev.clientY));
    $('mapa-b').addEventListener('keydown', async (ev) => {
        if (ev.key !== 'Enter') return;
        ev.preventDefault();
        await tabela.zoom(8);
        if ($('mapa-b').hidden) $('grade-b').focus();
    });

    // B's choices in its fields, and those fields shown when comparing.
    function escolhasDoFormulario() {
        if (!$('comparar').checked) return null;
        const e = {};
        for (const k of CAMPOS) e[k] = $('b-' + k).value.trim();
        return e;
    }
    function mostraEscolhas(e) {
        $('comparar').checked = !!e;
        if (e) for (const k of CAMPOS) $('b-' + k).value = e[k];
        mostraCampos();
    }
    function mostraCampos() {
        mostra($('escolhas-b'), $('comparar').checked);
        $('b-sondagem').disabled = $('b-disciplina').value === 'casa';
    }
    $('comparar').addEventListener('change', mostraCampos);
    $('b-disciplina').addEventListener('change', mostraCampos);
    // Whether B's fields differ from the table B shown (or its absence).
    function pendente() {
        const f = escolhasDoFormulario();
        const c = estado.comparar;
        if (!f || !c) return !f !== !c;
        return CAMPOS.some((k) => f[k] !== String(c[k]));
    }

    // B made afresh from A's records, under its choices e.
    const feitaDeA = (e) => Object.assign({op: 'configura', tabela: 'b', registros_de: 'a'}, e);
    // A list of requests for A, with what B must do beside them when
    // comparing under the choices c.
    function espelha(pedidos, c) {
        if (!c) return pedidos;
        const r = [];
        for (const p of pedidos) {
            r.push(p);
            if (ESPELHADOS.includes(p.op)) r.push(Object.assign({}, p, {tabela: 'b'}));
            if (NOVOS_REGISTROS.includes(p.op)) r.push(feitaDeA(c));
        }
        return r;
    }
    // The requests that build a state's two tables from A's: A's list up to
    // the change B was made after (desde of its changes by hand, behind
    // the requests that set its choices and records), B made from A's
    // records there, and every later change on both.
    function pedidosDoEstado(pedidosDeA, s) {
        if (!s.comparar) return pedidosDeA;
        const corte = pedidosDeA.length - s.insercoes.length + s.bdesde;
        return [...pedidosDeA.slice(0, corte), feitaDeA(s.comparar), ...espelha(pedidosDeA.slice(corte), s.comparar)];
    }

    // After a list of requests: B's summary from the last of B's answers,
    // and the table drawn; or put away when not comparing.
    async function mudou(pedidos, respostas) {
        const ativa = !!estado.comparar;
        mostra($('tabela-b'), ativa);
        mostra($('titulo-a'), ativa);
        $('lados').classList.toggle('comparando', ativa);
        tabela.rastreio = null;
        limpaPasso();
        if (!ativa) return;
        const k = pedidos.map((p) => p.tabela).lastIndexOf('b');
        if (k >= 0) tabela.mudou(respostas[k].resumo);
        await tabela.desenha();
    }

    // ---- The steps, in lockstep with A's ---------------------------------
    function limpaPasso() {
        for (const id of ['contagem-b', 'linha-b', 'desfecho-b']) poeTexto($(id), '');
    }
    // The trace of B answered beside A's: the table changed by it, and its
    // first cells asked for.
    async function recebeRastreio(r, tipo, chave) {
        const gravado = tipo !== 'busca' && r.rastreio.sucesso;
        if (gravado) tabela.mudouPor(r.resumo);
        tabela.rastreio = {r: r.rastreio, passo: 0, chave, busca: tipo === 'busca', tipo, gravado};
        if (r.rastreio.passos.length) await tabela.buscaBlocos(tabela.blocosDosPassos(r.rastreio.passos, 0, tabela.vista));
    }
    const comprimento = () => (estado.comparar && tabela.rastreio ? tabela.rastreio.r.passos.length : 0);
    // Step k of the player on B: B's own step k, or its last when its
    // trace is shorter, with its line, its count and at its end its outcome.
    async function mostraPasso(k) {
        const t = tabela.rastreio;
        if (!t || !estado.comparar) return;
        const n = t.r.passos.length;
        t.passo = Math.max(0, Math.min(n - 1, k));
        const nome = Lab.ehLista(t.r) ? 'comparação' : 'sondagem';
        poeTexto($('contagem-b'), 'Tabela B: ' + (n === 0 ? (Lab.ehLista(t.r) ? 'nenhuma comparação: a lista está vazia' :
            'nenhuma sondagem') : t.r.disciplina === 'casa' ? 'uma só olhada, na posição inicial' :
            `${nome} ${t.passo + 1} de ${n}`));
        poeTexto($('linha-b'), n ? Lab.passos.textoDoPasso(t, t.r.passos[t.passo]) : '');
        const fim = k >= n - 1;
        poeTexto($('desfecho-b'), fim ? t.r.desfecho : '');
        const classe = fim ? 'desfecho ' + (t.r.sucesso ? 'sucesso' : 'fracasso') : 'desfecho';
        if ($('desfecho-b').className !== classe) $('desfecho-b').className = classe;
        const pos = n ? t.r.passos[t.passo].posicao : t.r.posicao_final;
        if (pos >= 0) tabela.vista = tabela.janelaDoPasso(tabela.vista, pos);
        await tabela.desenha();
        if (n) tabela.adianta();
    }

    Lab.comparacao = {tabela, escolhasDoFormulario, mostraEscolhas, pendente, espelha, pedidosDoEstado, mudou,
        recebeRastreio, comprimento, mostraPasso, feitaDeA};
})();
