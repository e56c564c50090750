/* SPDX-License-Identifier: MIT */
// The channel to the Worker, which runs the library compiled to
// WebAssembly: lists of requests sent in order, their answers, the
// progress bar while a labelled list runs, and Cancelar, which ends the
// Worker (the module cannot be stopped halfway through a request) and
// starts another.
'use strict';
(function () {
    const {$} = Lab;
    const codigo = URL.createObjectURL(new Blob([self.TABELAHASH_TRABALHADOR], {type: 'text/javascript'}));
    let trabalhador = null;
    let proximoId = 1;
    const espera = new Map(); // id -> {resolve, rotulo}
    let ocupados = 0; // labelled lists under way, which keep the bar shown

    const nomesDasEtapas = {
        configura: 'montando a tabela', gera: 'gerando e inserindo as chaves', csv: 'lendo o CSV',
        insere: 'inserindo', rastreia: 'rastreando', figuras: 'calculando as figuras', mapa: 'desenhando',
        remove: 'removendo', reconstroi: 'reconstruindo a tabela', remocoes: 'trocando os registros', limpa: 'esvaziando',
        redimensiona: 'redimensionando a tabela',
    };
    function mostraProgresso(rotulo, fracao, etapa) {
        $('estado-carga').hidden = false;
        $('progresso-rotulo').textContent = rotulo + (etapa && nomesDasEtapas[etapa] ? ': ' + nomesDasEtapas[etapa] : '') + '…';
        if (fracao > 0) $('progresso').value = fracao; else $('progresso').removeAttribute('value');
    }

    function recebe(ev) {
        const {id, progresso, etapa, respostas} = ev.data;
        const e = espera.get(id);
        if (!e) return;
        if (respostas === undefined) {
            Lab.medidas.progresso.push({etapa, fracao: progresso});
            if (e.rotulo) mostraProgresso(e.rotulo, progresso, etapa);
            return;
        }
        espera.delete(id);
        Lab.pendencia(-1);
        if (e.rotulo && --ocupados === 0) {
            $('estado-carga').hidden = true;
            Lab.avisaDemora('');
        }
        e.resolve(respostas);
    }
    function novoTrabalhador() {
        trabalhador = new Worker(codigo);
        trabalhador.onmessage = recebe;
        trabalhador.onerror = (ev) => {
            Lab.mostraMensagem('erro inesperado no trabalhador: ' + (ev.message || ev), true);
        };
    }
    novoTrabalhador();

    // Ends the Worker and every request it had, which answer as failed
    // with cancelado, and starts a new one, empty: depois() then sends what
    // rebuilds the state, ahead of anything those answers lead to.
    Lab.cancela = (depois) => {
        trabalhador.terminate();
        const abandonados = [...espera.values()];
        espera.clear();
        ocupados = 0;
        $('estado-carga').hidden = true;
        Lab.avisaDemora('');
        novoTrabalhador();
        depois();
        for (const e of abandonados) {
            Lab.pendencia(-1);
            e.resolve([{ok: false, cancelado: true, erro: 'cancelado'}]);
        }
    };
    // The note beside the bar while the request under way runs: what makes
    // it long, said before its answer.
    Lab.avisaDemora = (texto) => {
        $('aviso-demora').textContent = texto;
        $('aviso-demora').hidden = !texto;
    };

    // Sends a list of requests; resolves to their answers (the list stops at
    // the first failure). rotulo, when given, shows the progress bar.
    Lab.pede = (pedidos, rotulo) => new Promise((resolve) => {
        const id = proximoId++;
        espera.set(id, {resolve, rotulo});
        Lab.pendencia(1);
        if (rotulo) {
            ocupados++;
            mostraProgresso(rotulo, 0, pedidos[0].op);
        }
        trabalhador.postMessage({id, pedidos});
    });
    Lab.pedeUm = async (pedido, rotulo) => (await Lab.pede([pedido], rotulo))[0];
})();
