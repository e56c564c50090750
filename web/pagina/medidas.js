/* SPDX-License-Identifier: MIT */
// Timings for the browser tests and the curious (milliseconds), and what
// the page still has to do, which the tests wait for. Nothing here changes
// what the page shows.
'use strict';
(function () {
    // progresso: what the Worker reported, in order: {etapa, fracao}.
    // passos_ms: each step, from its start until the page's DOM shows it;
    // passos_quadro_ms: the same plus the work of the frame that draws it;
    // rastreio_ms: from asking for a trace until its first step is on screen;
    // primeiros: the indices in passos_ms of the first step of each trace;
    // resto_ms: the frame that writes the cells a new window left for later
    // (those off screen), from their writing to the end of that frame;
    // preparo_ms: the frame that lays out the cells of a trace's first
    // window before its first step, the same way.
    const medidas = {progresso: [], passos_ms: [], passos_quadro_ms: [], rastreio_ms: [], primeiros: [],
        resto_ms: [], restos: 0, preparo_ms: []};
    self.tabelaHashMedidas = medidas;
    Lab.medidas = medidas;

    // What the page still has to do: requests to the Worker, grids with
    // cells left for the next frame, a trace waiting for the frame that
    // prepares its first step. The tests wait for none pending.
    let pendentes = 0;
    Lab.pendencia = (delta) => {
        pendentes += delta;
        document.body.dataset.pendentes = pendentes;
    };

    // The work of the next frame (style, layout, paint), as the page sees
    // it: from the frame's animation callback until a message posted there
    // is handled, which is only after that frame's work. ate(ms) receives it.
    const canalDoQuadro = new MessageChannel();
    const depoisDoQuadro = [];
    canalDoQuadro.port1.onmessage = () => {
        const agora = performance.now();
        for (const f of depoisDoQuadro.splice(0)) f(agora);
    };
    Lab.aoFimDoQuadro = (f) => {
        depoisDoQuadro.push(f);
        canalDoQuadro.port2.postMessage(0);
    };
    Lab.medeQuadro = (ate) => {
        requestAnimationFrame(() => {
            const inicio = performance.now();
            Lab.aoFimDoQuadro((fim) => ate(fim - inicio));
        });
    };
    Lab.proximoQuadro = () => new Promise((pronto) => Lab.medeQuadro(pronto));
})();
