/* SPDX-License-Identifier: MIT */
// Redimensionar: the table rebuilt into other slots as the textbook's
// rehash, and what it did, told as a list of each record's move and the
// cost, all from the module's answer.
'use strict';
(function () {
    const {$, estado, poeTexto, fmt} = Lab;

    function mostra(rd, listas) {
        const custo = listas ? 'registros passados' : 'sondagens';
        const lapides = rd.lapides_antes ? `, ${fmt(rd.lapides_antes)} ${rd.lapides_antes === 1 ? 'lápide deixada' :
            'lápides deixadas'} para trás` : '';
        poeTexto($('redim-resumo'), `De ${fmt(rd.m_antes)} para ${fmt(rd.m_depois)} posições: ${fmt(rd.m_antes)} ` +
            `posições antigas lidas, ${fmt(rd.registros)} ${rd.registros === 1 ? 'registro inserido' : 'registros inseridos'} ` +
            `de novo com ${fmt(rd.sondagens)} ${custo} ao todo${lapides}.` +
            (rd.registros > rd.mudancas.length ? ` A lista mostra os primeiros ${fmt(rd.mudancas.length)}.` : ''));
        poeTexto($('redim-custo'), listas ? 'Registros passados' : 'Sondagens');
        const corpo = $('redim-tabela').tBodies[0];
        corpo.textContent = '';
        for (const m of rd.mudancas) {
            const tr = corpo.insertRow();
            for (const v of [m.matricula, m.nome, m.de < 0 ? 'nenhuma' : m.de, m.para < 0 ? 'nenhuma' : m.para, m.sondagens]) {
                tr.insertCell().textContent = String(v);
            }
        }
        $('redimensionamento').hidden = false;
    }
    function esconde() {
        $('redimensionamento').hidden = true;
    }

    $('form-redimensionar').addEventListener('submit', (ev) => {
        ev.preventDefault();
        let rd = null;
        let resumo = null;
        Lab.muda([{op: 'redimensiona', m: $('redim-m').value.trim()}], 'Redimensionando', (respostas) => {
            rd = respostas[0].redimensionamento;
            resumo = respostas[0].resumo;
            const m = String(rd.m_depois);
            estado.insercoes.push(['redimensionar', m]);
            estado.escolhas = Object.assign({}, estado.escolhas, {m});
            Lab.formularios.mostraEscolhas(estado.escolhas);
        }).then((ok) => { if (ok && rd) mostra(rd, Lab.ehLista(resumo)); });
    });

    Lab.redimensiona = {esconde};
})();
