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
    // Chromium opens no address longer than 2 MiB (2,097,152 characters, as
    // measured: one more and the navigation is refused). A roster whose
    // text in the link would pass it stays out of the link: writing tens of
    // millions of characters into the address and the link's box took the
    // tab seconds and gigabytes, for a link no browser opens.
    Lab.MAIOR_LINK = 2 * 1024 * 1024;
    const CAMPOS_DAS_ESCOLHAS = Object.keys(ESCOLHAS_INICIAIS);
    const estado = {
        // The choices the records were first placed with (the link's m,
        // chave, ...), and those of the table shown, which an Aplicar after
        // changes made by hand set (an "aplicar" entry of insercoes).
        escolhasIniciais: Object.assign({}, ESCOLHAS_INICIAIS),
        escolhas: Object.assign({}, ESCOLHAS_INICIAIS),
        // {tipo: 'gerar', n, padrao, semente} or {tipo: 'csv', nome, bytes,
        // base64}, base64 null for a roster too large for a link.
        dados: null,
        insercoes: [], // the changes made by hand, in order (see insercoesDoLink)
        // Comparing: table B's choices (else null), and how many of the
        // changes by hand came before B was made from A's records.
        comparar: null,
        bdesde: 0,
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
    Lab.dadosDoCsv = (nome, bytes) => ({tipo: 'csv', nome, bytes,
        base64: Math.ceil(bytes.length / 3) * 4 <= Lab.MAIOR_LINK ? codifica64(bytes) : null});

    function hashDoEstado() {
        const p = new URLSearchParams(estado.escolhasIniciais);
        const d = estado.dados;
        if (d && d.tipo === 'gerar') {
            p.set('gerar', d.n); p.set('padrao', d.padrao); p.set('semente', d.semente);
        } else if (d && d.tipo === 'csv') {
            p.set('csvnome', d.nome);
            if (d.base64 !== null) p.set('csv', d.base64); else p.set('csvfora', '1');
        }
        if (estado.insercoes.length) p.set('ins', JSON.stringify(estado.insercoes));
        if (estado.comparar) {
            for (const k of CAMPOS_DAS_ESCOLHAS) p.set('b' + k, estado.comparar[k]);
            p.set('bdesde', String(estado.bdesde));
        }
        if ($('velocidade').value !== VELOCIDADE_INICIAL) p.set('vel', $('velocidade').value);
        // The practice exercise under way: its seed and choices, never its answers.
        for (const [k, v] of Lab.pratica.parametros()) p.set(k, v);
        return p.toString();
    }

    // The changes made by hand, in order, from the link's "ins": a list of
    // [matrícula, nome] pairs (inserts), ["remover", matrícula, nome]
    // (removals), ["reconstruir"] (rebuilds), ["redimensionar", m] (a
    // rehash into m slots) and ["aplicar", m, chave,
    // metodo, sondagem, disciplina] (new choices, which place the records
    // present afresh); anything else is refused with what is wrong.
    function insercoesDoLink(texto) {
        let lista;
        try {
            lista = JSON.parse(texto);
        } catch {
            throw new Error('as chaves inseridas (ins) não são uma lista legível; o link pode ter sido cortado');
        }
        const chave = (m, n) => (typeof m === 'string' || typeof m === 'number') && typeof n === 'string';
        const entrada = (x) => Array.isArray(x) && ((x.length === 2 && chave(x[0], x[1])) ||
            (x.length === 2 && x[0] === 'redimensionar' && typeof x[1] === 'string') ||
            (x.length === 3 && x[0] === 'remover' && chave(x[1], x[2])) || (x.length === 1 && x[0] === 'reconstruir') ||
            (x.length === 1 + CAMPOS_DAS_ESCOLHAS.length && x[0] === 'aplicar' &&
             x.slice(1).every((v) => typeof v === 'string' || typeof v === 'number')));
        if (!Array.isArray(lista) || !lista.every(entrada)) {
            throw new Error('as chaves inseridas (ins) devem ser uma lista de pares [matrícula, nome], ' +
                '["remover", matrícula, nome], ["reconstruir"], ["redimensionar", m] e ' +
                '["aplicar", m, chave, método, sondagem, disciplina]');
        }
        return lista.map((x) => x[0] === 'redimensionar' ? x : x.length === 2 ? [String(x[0]), x[1]] : x.length === 3 ? ['remover', String(x[1]), x[2]] :
            x[0] === 'aplicar' ? ['aplicar', ...x.slice(1).map(String)] : x);
    }
    function escolhasDaEntrada(x) {
        const e = {};
        CAMPOS_DAS_ESCOLHAS.forEach((k, i) => { e[k] = x[i + 1]; });
        return e;
    }
    // New choices applied: after changes made by hand they join them, in
    // order, since the records those changes left are placed afresh;
    // before any, they are the link's first choices.
    Lab.aplicou = (escolhas) => {
        if (estado.insercoes.length) estado.insercoes.push(['aplicar', ...CAMPOS_DAS_ESCOLHAS.map((k) => escolhas[k])]);
        else estado.escolhasIniciais = escolhas;
        estado.escolhas = escolhas;
    };
    // New records: the changes by hand start over from the choices shown.
    Lab.novosDados = (dados) => {
        estado.escolhasIniciais = estado.escolhas;
        estado.dados = dados;
        estado.insercoes = [];
        estado.bdesde = 0;
    };
    function pedidoDaEntrada(x) {
        if (x[0] === 'aplicar') return Object.assign({op: 'configura'}, escolhasDaEntrada(x));
        if (x[0] === 'redimensionar') return {op: 'redimensiona', m: x[1]};
        if (x.length === 1) return {op: 'reconstroi'};
        if (x.length === 3) return {op: 'remove', matricula: x[1], nome: x[2]};
        return {op: 'insere', busca: false, matricula: x[0], nome: x[1]};
    }

    // Applies a list of requests that change the table; on success takes the
    // new summary, redraws, and runs depois(respostas). When comparing, the
    // list gets what table B does beside it, unless comoEstao (a list that
    // already says what each table does).
    Lab.muda = async (pedidos, rotulo, depois, comoEstao = false) => {
        const t0 = performance.now();
        if (!comoEstao) pedidos = Lab.comparacao.espelha(pedidos, estado.comparar);
        const respostas = await Lab.pede(pedidos, rotulo);
        if (!Lab.confere(respostas, pedidos.length)) {
            return false;
        }
        const t1 = performance.now();
        const tabela = Lab.tabela;
        Lab.figuras.esconde();
        Lab.formularios.escondeReconstrucao();
        Lab.redimensiona.esconde();
        if (depois) depois(respostas);
        Lab.passos.esconde();
        tabela.mudou(respostas[pedidos.map((p) => p.tabela === 'b').lastIndexOf(false)].resumo);
        await Promise.all([tabela.desenha(), Lab.comparacao.mudou(pedidos, respostas)]);
        const t2 = performance.now();
        Lab.medidas.calculo_ms = t1 - t0;
        Lab.medidas.desenho_ms = t2 - t1;
        Lab.medidas.total_ms = t2 - t0;
        Lab.atualizaLink();
        return true;
    };

    // The requests that build a state from nothing: an empty table, its
    // first choices, its records and its changes in order.
    function pedidosDoEstado(s) {
        const pedidos = [{op: 'limpa'}, Object.assign({op: 'configura'}, s.escolhasIniciais)];
        const d = s.dados;
        if (d && d.tipo === 'gerar') pedidos.push({op: 'gera', n: d.n, padrao: d.padrao, semente: d.semente});
        if (d && d.tipo === 'csv') {
            pedidos.push({op: 'csv', nome: d.nome, bytes: (d.bytes || decodifica64(d.base64)).buffer});
        }
        for (const x of s.insercoes) pedidos.push(pedidoDaEntrada(x));
        return Lab.comparacao.pedidosDoEstado(pedidos, s);
    }
    Lab.pedidosDoEstado = () => pedidosDoEstado(estado);

    // The state a link describes, or {erro}.
    function estadoDoLink(hash) {
        const p = new URLSearchParams(hash);
        const escolhasIniciais = Object.assign({}, ESCOLHAS_INICIAIS);
        for (const k of Object.keys(escolhasIniciais)) if (p.has(k)) escolhasIniciais[k] = p.get(k);
        let dados = Object.assign({}, DADOS_INICIAIS);
        if (p.has('gerar')) {
            dados = {tipo: 'gerar', n: p.get('gerar'), padrao: p.get('padrao') || 'aleatorio', semente: p.get('semente') || '1'};
        } else if (p.has('csv')) {
            dados = {tipo: 'csv', nome: p.get('csvnome') || 'turma.csv', base64: p.get('csv')};
            try { decodifica64(dados.base64); } catch { return {erro: 'a turma (csv) não está em base64; o link pode ter sido cortado'}; }
        } else if (p.has('csvfora')) {
            return {erro: `a turma "${p.get('csvnome') || 'turma.csv'}" era grande demais para um link; ` +
                'abra o arquivo dela com "Abrir arquivo CSV"'};
        } else if (hash) {
            dados = null;
        }
        let insercoes = [];
        if (p.has('ins')) {
            try {
                insercoes = insercoesDoLink(p.get('ins'));
            } catch (e) {
                return {erro: e.message};
            }
        }
        let velocidade = VELOCIDADE_INICIAL;
        if (p.has('vel')) {
            velocidade = p.get('vel');
            if (![...$('velocidade').options].some((o) => o.value === velocidade)) {
                return {erro: `a velocidade (vel) "${velocidade}" não é uma das da página`};
            }
        }
        // The choices shown: the first ones, or those of the last Aplicar,
        // with the slot count of a later resize.
        let escolhas = Object.assign({}, escolhasIniciais);
        for (const x of insercoes) {
            if (x[0] === 'aplicar') escolhas = escolhasDaEntrada(x);
            if (x[0] === 'redimensionar') escolhas = Object.assign({}, escolhas, {m: x[1]});
        }
        // Table B, when the link compares two: its choices (those it leaves
        // out as the first table's defaults) and where it was made.
        let comparar = null;
        let bdesde = 0;
        if (p.has('bm')) {
            comparar = {};
            for (const k of CAMPOS_DAS_ESCOLHAS) comparar[k] = p.get('b' + k) || ESCOLHAS_INICIAIS[k];
            const desde = p.get('bdesde') || '0';
            bdesde = /^[0-9]+$/.test(desde) ? Number(desde) : -1;
            if (bdesde < 0 || bdesde > insercoes.length) {
                return {erro: `a tabela B (bdesde) "${desde}" deve ser um inteiro de 0 a ${insercoes.length}`};
            }
        }
        return {escolhasIniciais, escolhas, dados, insercoes, velocidade, comparar, bdesde};
    }

    // The hash the page last wrote or restored: a change to any other is a
    // link opened in this tab, or the way back or forward to one.
    let hashMostrado = null;
    Lab.atualizaLink = () => {
        const h = hashDoEstado();
        const base = location.href.split('#')[0];
        $('link').value = base + '#' + h;
        hashMostrado = h;
        try { history.replaceState(null, '', '#' + h); } catch { /* a page from disk may refuse */ }
    };

    // Shows the state the address holds: the one the page opened with, or
    // another link opened in the same tab.
    async function restaura() {
        const hash = location.hash.slice(1);
        hashMostrado = hash;
        const novo = estadoDoLink(hash);
        let ok = false;
        if (!novo.erro) {
            $('velocidade').value = novo.velocidade;
            Lab.comparacao.mostraEscolhas(novo.comparar);
            Lab.formularios.mostraEscolhas(novo.escolhas);
            if (novo.dados && novo.dados.tipo === 'gerar') Lab.formularios.mostraGeracao(novo.dados);
            ok = await Lab.muda(pedidosDoEstado(novo), 'Restaurando o estado', () => {
                estado.escolhasIniciais = novo.escolhasIniciais;
                estado.escolhas = novo.escolhas;
                estado.dados = novo.dados;
                estado.insercoes = novo.insercoes;
                estado.comparar = novo.comparar;
                estado.bdesde = novo.bdesde;
            }, true);
        }
        if (!ok) {
            // A bad link still leaves a usable page: the default table, with
            // no records, a form that shows it, and what was wrong.
            const erro = novo.erro || $('mensagem').textContent.replace(/ \(nada foi alterado\)$/, '');
            await Lab.muda([{op: 'limpa'}, Object.assign({op: 'configura'}, ESCOLHAS_INICIAIS)], 'Montando a tabela', () => {
                estado.escolhasIniciais = Object.assign({}, ESCOLHAS_INICIAIS);
                estado.escolhas = Object.assign({}, ESCOLHAS_INICIAIS);
                estado.dados = null;
                estado.insercoes = [];
                estado.comparar = null;
            }, true);
            Lab.comparacao.mostraEscolhas(null);
            Lab.formularios.mostraEscolhas(ESCOLHAS_INICIAIS);
            Lab.formularios.mostraGeracao(DADOS_INICIAIS);
            Lab.mostraMensagem('o link não pôde ser restaurado: ' + erro, true);
        }
        Lab.formularios.habilitaIntervalo();
        Lab.formularios.marcaPendencia();
        Lab.pratica.doLink(new URLSearchParams(hash));
        return ok;
    }
    addEventListener('hashchange', () => {
        if (location.hash.slice(1) !== hashMostrado) restaura();
    });

    // Cancelar: a new Worker, rebuilt to the state shown before the request
    // cancelled (its exercise, if one was under way, started again). Should
    // that rebuilding be cancelled too, the page falls back to the default
    // table with no records.
    let restaurando = false;
    Lab.cancelaERestaura = () => {
        const deNovo = restaurando;
        Lab.cancela(() => {
            restaurando = true;
            const pedidos = deNovo ? [Object.assign({op: 'configura'}, ESCOLHAS_INICIAIS)] : pedidosDoEstado(estado);
            Lab.muda(pedidos, 'Voltando à tabela de antes', () => {
                if (!deNovo) return;
                estado.escolhasIniciais = Object.assign({}, ESCOLHAS_INICIAIS);
                estado.escolhas = Object.assign({}, ESCOLHAS_INICIAIS);
                estado.dados = null;
                estado.insercoes = [];
                estado.comparar = null;
                Lab.comparacao.mostraEscolhas(null);
                Lab.formularios.mostraEscolhas(ESCOLHAS_INICIAIS);
            }, true).then((ok) => {
                restaurando = false;
                if (!ok) return;
                Lab.formularios.marcaPendencia();
                const pratica = Lab.pratica.parametros();
                if (pratica.length) Lab.pratica.doLink(new URLSearchParams(pratica));
                Lab.mostraMensagem(deNovo ? 'cancelado: a página voltou à tabela inicial, sem registros' :
                    'cancelado: a tabela é a de antes do pedido', false);
            });
        });
    };

    // ---- Start: the state in the link, or a small example ------------------
    Lab.inicia = async () => {
        const comLink = location.hash.length > 1;
        const ok = await restaura();
        $('comeco').hidden = comLink && ok;
        document.body.dataset.pronta = '1';
        // At most a second after loading, should the page not fall idle
        // before; a trace asked for sooner pays its first time as before.
        if (self.requestIdleCallback) requestIdleCallback(Lab.passos.ensaiaPrimeiroPasso, {timeout: 1000});
        else setTimeout(Lab.passos.ensaiaPrimeiroPasso, 0);
    };
})();
