/* SPDX-License-Identifier: MIT */
// The state the page shows and its link: the applied choices, where the
// records came from, the changes made by hand, written into the address
// after each change and read back from it when the page opens.
'use strict';
(function () {
    const {$} = Lab;
    const VELOCIDADE_INICIAL = '700'; // milliseconds between probes when playing, "normal"
    const ESCOLHAS_INICIAIS = {m: '31', chave: 'matricula', metodo: 'divisao', sondagem: 'linear', disciplina: 'aberto'};
    const DADOS_INICIAIS = {tipo: 'gerar', n: '20', padrao: 'aleatorio', semente: '7'};
    const estado = {
        escolhas: Object.assign({}, ESCOLHAS_INICIAIS),
        dados: null, // {tipo: 'gerar', n, padrao, semente} or {tipo: 'csv', nome, base64}
        insercoes: [], // the changes made by hand, in order (see insercoesDoLink)
    };
    Lab.estado = estado;
    Lab.ESCOLHAS_INICIAIS = ESCOLHAS_INICIAIS;

    function codifica64(bytes) {
        let s = '';
        for (let k = 0; k < bytes.length; k += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
        return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    }
    function decodifica64(t) {
        const s = atob(t.replace(/-/g, '+').replace(/_/g, '/'));
        const b = new Uint8Array(s.length);
        for (let k = 0; k < s.length; k++) b[k] = s.charCodeAt(k);
        return b;
    }
    Lab.codifica64 = codifica64;

    function hashDoEstado() {
        const p = new URLSearchParams(estado.escolhas);
        const d = estado.dados;
        if (d && d.tipo === 'gerar') {
            p.set('gerar', d.n); p.set('padrao', d.padrao); p.set('semente', d.semente);
        } else if (d && d.tipo === 'csv') {
            p.set('csvnome', d.nome); p.set('csv', d.base64);
        }
        if (estado.insercoes.length) p.set('ins', JSON.stringify(estado.insercoes));
        if ($('velocidade').value !== VELOCIDADE_INICIAL) p.set('vel', $('velocidade').value);
        // The practice exercise under way: its seed and choices, never its answers.
        for (const [k, v] of Lab.pratica.parametros()) p.set(k, v);
        return p.toString();
    }
    Lab.atualizaLink = () => {
        const h = hashDoEstado();
        const base = location.href.split('#')[0];
        $('link').value = base + '#' + h;
        try { history.replaceState(null, '', '#' + h); } catch { /* a page from disk may refuse */ }
    };

    // The changes made by hand, in order, from the link's "ins": a list of
    // [matrícula, nome] pairs (inserts), ["remover", matrícula, nome]
    // (removals) and ["reconstruir"] (rebuilds); anything else is refused
    // with what is wrong.
    function insercoesDoLink(texto) {
        let lista;
        try {
            lista = JSON.parse(texto);
        } catch {
            throw new Error('as chaves inseridas (ins) não são uma lista legível; o link pode ter sido cortado');
        }
        const chave = (m, n) => (typeof m === 'string' || typeof m === 'number') && typeof n === 'string';
        const entrada = (x) => Array.isArray(x) && ((x.length === 2 && chave(x[0], x[1])) ||
            (x.length === 3 && x[0] === 'remover' && chave(x[1], x[2])) || (x.length === 1 && x[0] === 'reconstruir'));
        if (!Array.isArray(lista) || !lista.every(entrada)) {
            throw new Error('as chaves inseridas (ins) devem ser uma lista de pares [matrícula, nome], ' +
                '["remover", matrícula, nome] e ["reconstruir"]');
        }
        return lista.map((x) => x.length === 2 ? [String(x[0]), x[1]] : x.length === 3 ? ['remover', String(x[1]), x[2]] : x);
    }
    function pedidoDaEntrada(x) {
        if (x.length === 1) return {op: 'reconstroi'};
        if (x.length === 3) return {op: 'remove', matricula: x[1], nome: x[2]};
        return {op: 'insere', busca: false, matricula: x[0], nome: x[1]};
    }

    // Applies a list of requests that change the table; on success takes the
    // new summary, redraws, and runs depois(respostas).
    Lab.muda = async (pedidos, rotulo, depois) => {
        const t0 = performance.now();
        const respostas = await Lab.pede(pedidos, rotulo);
        if (!Lab.confere(respostas, pedidos.length)) {
            return false;
        }
        const t1 = performance.now();
        const tabela = Lab.tabela;
        Lab.figuras.esconde();
        Lab.formularios.escondeReconstrucao();
        if (depois) depois(respostas);
        Lab.passos.esconde();
        tabela.mudou(respostas[respostas.length - 1].resumo);
        await tabela.desenha();
        const t2 = performance.now();
        Lab.medidas.calculo_ms = t1 - t0;
        Lab.medidas.desenho_ms = t2 - t1;
        Lab.medidas.total_ms = t2 - t0;
        Lab.atualizaLink();
        return true;
    };

    // ---- Start: the state in the link, or a small example ------------------
    Lab.inicia = async () => {
        const comLink = location.hash.length > 1;
        const p = new URLSearchParams(location.hash.slice(1));
        const escolhas = Object.assign({}, estado.escolhas);
        for (const k of Object.keys(escolhas)) if (p.has(k)) escolhas[k] = p.get(k);
        const pedidos = [Object.assign({op: 'configura'}, escolhas)];
        let dados = Object.assign({}, DADOS_INICIAIS);
        let insercoes = [];
        let erroDoLink = '';
        if (p.has('gerar')) {
            dados = {tipo: 'gerar', n: p.get('gerar'), padrao: p.get('padrao') || 'aleatorio', semente: p.get('semente') || '1'};
        } else if (p.has('csv')) {
            let bytes = new Uint8Array();
            try { bytes = decodifica64(p.get('csv')); } catch { erroDoLink = 'a turma (csv) não está em base64; o link pode ter sido cortado'; }
            dados = {tipo: 'csv', nome: p.get('csvnome') || 'turma.csv', base64: p.get('csv')};
            pedidos.push({op: 'csv', nome: dados.nome, bytes: bytes.buffer});
        } else if (location.hash.length > 1) {
            dados = null;
        }
        if (dados && dados.tipo === 'gerar') pedidos.push(Object.assign({op: 'gera'}, dados));
        if (p.has('ins')) {
            try {
                insercoes = insercoesDoLink(p.get('ins'));
            } catch (e) {
                erroDoLink = erroDoLink || e.message;
            }
            for (const x of insercoes) pedidos.push(pedidoDaEntrada(x));
        }
        if (p.has('vel')) {
            if ([...$('velocidade').options].some((o) => o.value === p.get('vel'))) $('velocidade').value = p.get('vel');
            else erroDoLink = erroDoLink || `a velocidade (vel) "${p.get('vel')}" não é uma das da página`;
        }
        Lab.formularios.mostraEscolhas(escolhas);
        if (dados && dados.tipo === 'gerar') Lab.formularios.mostraGeracao(dados);
        const ok = !erroDoLink && await Lab.muda(pedidos, 'Restaurando o estado', () => {
            estado.escolhas = escolhas;
            estado.dados = dados;
            estado.insercoes = insercoes;
        });
        if (!ok) {
            // A bad link still leaves a usable page: the default table, with
            // no records, a form that shows it, and what was wrong.
            const erro = erroDoLink || $('mensagem').textContent.replace(/ \(nada foi alterado\)$/, '');
            estado.escolhas = Object.assign({}, ESCOLHAS_INICIAIS);
            await Lab.muda([Object.assign({op: 'configura'}, ESCOLHAS_INICIAIS), {op: 'limpa'}],
                'Montando a tabela', () => { estado.dados = null; estado.insercoes = []; });
            Lab.formularios.mostraEscolhas(ESCOLHAS_INICIAIS);
            Lab.formularios.mostraGeracao(DADOS_INICIAIS);
            Lab.mostraMensagem('o link não pôde ser restaurado: ' + erro, true);
        }
        Lab.formularios.habilitaIntervalo();
        Lab.formularios.marcaPendencia();
        $('comeco').hidden = comLink && ok;
        document.body.dataset.pronta = '1';
        // At most a second after loading, should the page not fall idle
        // before; a trace asked for sooner pays its first time as before.
        if (self.requestIdleCallback) requestIdleCallback(Lab.passos.ensaiaPrimeiroPasso, {timeout: 1000});
        else setTimeout(Lab.passos.ensaiaPrimeiroPasso, 0);
    };
})();
