/* SPDX-License-Identifier: MIT */
// The figures: the spread of the keys, the probes as the table fills, the
// clusters, and the removals, as the module computed them, with their
// numbers, downloads and an enlarged view.
'use strict';
(function () {
    const {$, poeTexto} = Lab;
    let figuras = null; // {chaves, sondagens, curva, agrupamentos}: {svg, csv} of each
    let remocoes = null; // the removals figure: {svg, csv}

    // Figures of a table that has changed since are put away.
    function esconde() {
        figuras = null;
        remocoes = null;
        for (const nome of ['chaves', 'sondagens', 'agrupamentos', 'remocoes']) $('fig-' + nome).hidden = true;
    }
    // A figure is shown no smaller than makes its smallest text as large as
    // the page's small text (and never under 14 px, see .svg svg in the
    // style sheet): the figure tells how many of its widths one unit of its
    // smallest font is, and the style sheet multiplies. Its box scrolls
    // sideways when the screen is narrower than that.
    function ajusta(svg) {
        const largura = svg.viewBox.baseVal.width;
        const menor = Math.min(...[...svg.querySelectorAll('text')].map((t) => Number(t.getAttribute('font-size')) || 16));
        svg.style.setProperty('--larguras-por-fonte', String(largura / menor));
        svg.removeAttribute('width');
        svg.removeAttribute('height');
    }
    function mostra(nome, svg) {
        const fig = $('fig-' + nome);
        fig.hidden = false;
        const caixa = fig.querySelector('.svg');
        caixa.innerHTML = svg;
        ajusta(caixa.querySelector('svg'));
    }
    // The numbers as tabelahash-analise writes them for the same records.
    function mostraNumeros(nome, texto) {
        $('fig-' + nome).querySelector('.numeros').textContent = texto;
    }

    $('calcular-figuras').addEventListener('click', async () => {
        const t0 = performance.now();
        const r = await Lab.pedeUm({op: 'figuras'}, 'Calculando as figuras');
        if (!Lab.confere([r])) return;
        Lab.medidas.figuras_ms = performance.now() - t0;
        const titulo = `Agrupamentos da sondagem linear (método ${Lab.nomesBonitos[r.resumo.metodo]}, ` +
            `M = ${r.resumo.m}, n = ${r.resumo.n})`;
        figuras = {
            chaves: {svg: r.chaves.svg, csv: r.chaves.csv},
            sondagens: {svg: r.sondagens.svg, csv: r.sondagens.csv},
            curva: {csv: r.curva.csv},
            agrupamentos: {svg: Desenho.agrupamentosSvg(r.agrupamentos.comprimentos, titulo), csv: r.agrupamentos.csv},
        };
        for (const nome of ['chaves', 'sondagens', 'agrupamentos']) mostra(nome, figuras[nome].svg);
        mostraNumeros('chaves', r.chaves.texto);
        mostraNumeros('sondagens', r.sondagens.texto);
    });
    // The removals figure has its own button: its turns, searched again in
    // a rebuilt table at every point, take far longer than the others.
    $('form-remocoes').addEventListener('submit', async (ev) => {
        ev.preventDefault();
        const r = await Lab.pedeUm({op: 'remocoes', trocas: $('trocas').value.trim()}, 'Calculando a figura das remoções');
        if (!Lab.confere([r])) return;
        remocoes = {svg: r.svg, csv: r.csv};
        mostra('remocoes', r.svg);
        mostraNumeros('remocoes', r.texto);
    });

    // A click (or Enter) on a figure shows it enlarged, over the page.
    function amplia(caixa) {
        const svg = caixa.querySelector('svg');
        if (!svg) return;
        const d = $('ampliada');
        const conteudo = d.querySelector('.ampliada-figura');
        conteudo.innerHTML = '';
        conteudo.appendChild(svg.cloneNode(true));
        poeTexto(d.querySelector('.ampliada-titulo'), caixa.closest('figure').querySelector('figcaption').textContent);
        d.showModal();
    }
    document.querySelectorAll('figure .svg').forEach((caixa) => {
        caixa.addEventListener('click', () => amplia(caixa));
        caixa.addEventListener('keydown', (ev) => {
            if (ev.key === 'Enter') { ev.preventDefault(); amplia(caixa); }
        });
    });
    $('fechar-ampliada').addEventListener('click', () => $('ampliada').close());
    document.querySelectorAll('[data-baixar]').forEach((b) => b.addEventListener('click', () => {
        const f = b.dataset.baixar === 'remocoes' ? remocoes : figuras && figuras[b.dataset.baixar];
        if (!f) return;
        const tipo = b.dataset.tipo;
        Lab.baixa(`${b.dataset.baixar}.${tipo}`, f[tipo], tipo === 'svg' ? 'image/svg+xml' : 'text/csv;charset=utf-8');
    }));

    Lab.figuras = {esconde};
})();
