/* SPDX-License-Identifier: MIT */
// The Worker: it holds the WebAssembly module (criaTabelaHash, joined before
// this script) and passes each request of the page to it. It computes
// nothing itself: it moves text and bytes in and out of the module.
'use strict';
const pronto = criaTabelaHash();
let fila = Promise.resolve();
// A generation and new choices are placed in parts, the module placing the
// next records each time, so that the bar shows how many are in; the table
// changes only after the last part. The first part has PRIMEIRA_PARTE
// records, each later one as many as the last placed in about QUADRO_MS:
// a record may take one probe or thousands (most keys in one cluster), so
// that the bar moves a few times a second however slow the records are.
const PRIMEIRA_PARTE = 5000;
const QUADRO_MS = 150;
const MAIOR_PARTE = 1000000;
const EM_PARTES = {gera: 'gera_inicio', configura: 'configura_inicio'};

function chama(modulo, pedido, avisa) {
    if (!EM_PARTES[pedido.op]) return executa(modulo, pedido);
    let r = executa(modulo, Object.assign({}, pedido, {op: EM_PARTES[pedido.op]}));
    let quantos = PRIMEIRA_PARTE;
    while (r.ok && !r.resumo) {
        avisa(r.feitos / r.total);
        const antes = r.feitos;
        const t0 = performance.now();
        r = executa(modulo, {op: 'gera_parte', quantos});
        const ms = Math.max(1, performance.now() - t0);
        if (r.ok && !r.resumo) {
            quantos = Math.max(1, Math.min(MAIOR_PARTE, Math.round((r.feitos - antes) * QUADRO_MS / ms)));
        }
    }
    return r;
}

function executa(modulo, pedido) {
    if (pedido.op === 'csv') {
        const bytes = new Uint8Array(pedido.bytes);
        const nomeTam = modulo.lengthBytesUTF8(pedido.nome) + 1;
        const nome = modulo._malloc(nomeTam);
        const dados = modulo._malloc(Math.max(1, bytes.length));
        if (!nome || !dados) {
            modulo._free(nome);
            modulo._free(dados);
            return {ok: false, erro: 'memória insuficiente: nada foi alterado'};
        }
        modulo.stringToUTF8(pedido.nome, nome, nomeTam);
        modulo.HEAPU8.set(bytes, dados);
        const r = modulo.UTF8ToString(modulo._th_csv(nome, dados, bytes.length));
        modulo._free(nome);
        modulo._free(dados);
        return JSON.parse(r);
    }
    const texto = JSON.stringify(pedido);
    const tam = modulo.lengthBytesUTF8(texto) + 1;
    const p = modulo._malloc(tam);
    if (!p) {
        return {ok: false, erro: 'memória insuficiente: nada foi alterado'};
    }
    modulo.stringToUTF8(texto, p, tam);
    const r = modulo.UTF8ToString(modulo._th_executa(p));
    modulo._free(p);
    return JSON.parse(r);
}

self.onmessage = (ev) => {
    const {id, pedidos} = ev.data;
    fila = fila.then(() => pronto).then((modulo) => {
        // A list of requests runs in order; the page hears how far it got,
        // and the first failure stops the rest.
        const respostas = [];
        for (let k = 0; k < pedidos.length; k++) {
            const etapa = pedidos[k].op;
            self.postMessage({id, progresso: k / pedidos.length, etapa});
            const r = chama(modulo, pedidos[k], (fracao) => {
                self.postMessage({id, progresso: (k + fracao) / pedidos.length, etapa});
            });
            respostas.push(r);
            if (!r.ok) {
                break;
            }
        }
        self.postMessage({id, respostas});
    }).catch((e) => {
        self.postMessage({id, respostas: [{ok: false, erro: 'erro inesperado: ' + e}]});
    });
};
