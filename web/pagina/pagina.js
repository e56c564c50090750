/* SPDX-License-Identifier: MIT */
// The page's events: it sends what the user chose to the Worker, which runs
// the library compiled to WebAssembly, and draws the answers. It keeps only
// what it needs to draw and to write the state link.
'use strict';
(function () {
    const $ = (id) => document.getElementById(id);
    const LIMITE_GRADE = 64; // at most this many slots are drawn as labelled cells
    const BINS_MAPA = 16384; // bins of the heat map (256 x 64 at most)
    // The most lines of probes the list holds: the current one and those
    // before it, far more than its box shows, and few enough that any jump
    // in a trace of thousands of probes writes them within a frame.
    const LINHAS_NA_LISTA = 64;
    const REGIOES_DO_MAPA = 8; // regions the heat map's text alternative describes
    // Chromium opens no address longer than 2 MiB (2,097,152 characters, as
    // measured: one more and the navigation is refused).
    const MAIOR_LINK = 2 * 1024 * 1024;
    const VELOCIDADE_INICIAL = '700'; // milliseconds between probes when playing, "normal"
    const ESCOLHAS_INICIAIS = {m: '31', chave: 'matricula', metodo: 'divisao', sondagem: 'linear', disciplina: 'aberto'};

    // What the page remembers: the applied choices, where the records came
    // from, the keys inserted by hand, and the last answers.
    const estado = {
        escolhas: Object.assign({}, ESCOLHAS_INICIAIS),
        dados: null, // {tipo: 'gerar', n, padrao, semente} or {tipo: 'csv', nome, base64}
        insercoes: [], // [matricula, nome] inserted by hand, in order
        resumo: null,
        vista: {inicio: 0, fim: 31},
        rastreio: null, // {r: answer, passo, chave: {matricula, nome}, gravado}
        tocando: null,
        figuras: null,
        remocoes: null, // the removals figure: {svg, csv}
    };
    // Timings for the browser tests and the curious (milliseconds).
    // progresso: what the Worker reported, in order: {etapa, fracao}.
    // passos_ms: each step, from its start until the page's DOM shows it;
    // passos_quadro_ms: the same plus the work of the frame that draws it;
    // rastreio_ms: from asking for a trace until its first step is on screen;
    // primeiros: the indices in passos_ms of the first step of each trace;
    // resto_ms: the frame that writes the cells a new window left for later
    // (those off screen), from their writing to the end of that frame;
    // preparo_ms: the frame that lays out the cells of a trace's first
    // window before its first step (preparaJanela), the same way.
    const medidas = {progresso: [], passos_ms: [], passos_quadro_ms: [], rastreio_ms: [], primeiros: [],
        resto_ms: [], restos: 0, preparo_ms: []};
    self.tabelaHashMedidas = medidas;

    // The work of the next frame (style, layout, paint), as the page sees
    // it: from the frame's animation callback until a message posted there
    // is handled, which is only after that frame's work. ate(ms) receives it.
    const canalDoQuadro = new MessageChannel();
    const depoisDoQuadro = [];
    canalDoQuadro.port1.onmessage = () => {
        const agora = performance.now();
        for (const f of depoisDoQuadro.splice(0)) f(agora);
    };
    function aoFimDoQuadro(f) {
        depoisDoQuadro.push(f);
        canalDoQuadro.port2.postMessage(0);
    }
    function medeQuadro(ate) {
        requestAnimationFrame(() => {
            const inicio = performance.now();
            aoFimDoQuadro((fim) => ate(fim - inicio));
        });
    }

    // ---- The Worker ----------------------------------------------------
    const trabalhador = new Worker(URL.createObjectURL(
        new Blob([self.TABELAHASH_TRABALHADOR], {type: 'text/javascript'})));
    let proximoId = 1;
    const espera = new Map();
    // What the page still has to do: requests to the Worker, grids with
    // cells left for the next frame, and a trace waiting for the frame that
    // prepares its first step. The tests wait for nothing pending.
    let gradesPorCompletar = 0;
    let passosPorPreparar = 0;
    function marcaPendentes() {
        document.body.dataset.pendentes = espera.size + gradesPorCompletar + passosPorPreparar;
    }
    let ocupados = 0;
    trabalhador.onmessage = (ev) => {
        const {id, progresso, etapa, respostas} = ev.data;
        const e = espera.get(id);
        if (!e) return;
        if (respostas === undefined) {
            medidas.progresso.push({etapa, fracao: progresso});
            if (e.rotulo) mostraProgresso(e.rotulo, progresso, etapa);
            return;
        }
        espera.delete(id);
        marcaPendentes();
        if (e.rotulo && --ocupados === 0) $('estado-carga').hidden = true;
        e.resolve(respostas);
    };
    trabalhador.onerror = (ev) => {
        mostraMensagem('erro inesperado no trabalhador: ' + (ev.message || ev), true);
    };

    const nomesDasEtapas = {
        configura: 'montando a tabela', gera: 'gerando e inserindo as chaves', csv: 'lendo o CSV',
        insere: 'inserindo', rastreia: 'rastreando', figuras: 'calculando as figuras', mapa: 'desenhando',
        remove: 'removendo', reconstroi: 'reconstruindo a tabela', remocoes: 'trocando os registros',
    };
    function mostraProgresso(rotulo, fracao, etapa) {
        $('estado-carga').hidden = false;
        $('progresso-rotulo').textContent = rotulo + (etapa && nomesDasEtapas[etapa] ? ': ' + nomesDasEtapas[etapa] : '') + '…';
        if (fracao > 0) $('progresso').value = fracao; else $('progresso').removeAttribute('value');
    }

    // Sends a list of requests; resolves to their answers (the list stops at
    // the first failure). rotulo, when given, shows the progress bar.
    function pede(pedidos, rotulo) {
        return new Promise((resolve) => {
            const id = proximoId++;
            espera.set(id, {resolve, rotulo});
            marcaPendentes();
            if (rotulo) {
                ocupados++;
                mostraProgresso(rotulo, 0, pedidos[0].op);
            }
            trabalhador.postMessage({id, pedidos});
        });
    }
    async function pedeUm(pedido, rotulo) {
        return (await pede([pedido], rotulo))[0];
    }

    function mostraMensagem(texto, erro) {
        const m = $('mensagem');
        m.textContent = texto;
        m.className = texto ? (erro ? 'erro' : 'ok') : '';
    }
    // The first failed answer of a list, shown; true when all succeeded.
    function confere(respostas, quantos) {
        const falha = respostas.find((r) => !r.ok);
        if (falha) {
            mostraMensagem(falha.erro + ' (nada foi alterado)', true);
            return false;
        }
        if (quantos !== undefined && respostas.length < quantos) return false;
        mostraMensagem('', false);
        return true;
    }

    // ---- The table ----------------------------------------------------
    function nomeDaDisciplina(d) {
        return d === 'casa' ? 'só a posição inicial' : 'endereçamento aberto';
    }
    const nomesBonitos = {
        divisao: 'divisão', dobra: 'dobra', multiplicacao: 'multiplicação', matricula: 'matrícula',
        nome: 'nome', linear: 'linear', quadratica: 'quadrática', duplo: 'duplo hashing',
    };
    function escreveResumo() {
        const r = estado.resumo;
        if (!r) return;
        const carga = r.carga.toLocaleString('pt-BR', {maximumFractionDigits: 3});
        $('resumo').textContent = `M = ${r.m.toLocaleString('pt-BR')} posições; ${r.n.toLocaleString('pt-BR')} registros, ` +
            `${r.colocadas.toLocaleString('pt-BR')} colocados, ${r.sem_posicao.toLocaleString('pt-BR')} sem posição; ` +
            `fator de carga ${carga}. Chave: ${nomesBonitos[r.chave]}, método ${nomesBonitos[r.metodo]}, ` +
            (r.disciplina === 'casa' ? nomeDaDisciplina('casa') : `sondagem ${nomesBonitos[r.sondagem]}`) + '.' +
            (r.lapides ? ` ${r.lapides.toLocaleString('pt-BR')} ${r.lapides === 1 ? 'lápide' : 'lápides'} de registros removidos.` : '');
    }

    // Marks of the trace up to its current step on the slots [inicio, fim)
    // drawn: slot -> {ordens, atual, final, ausente, livre}. final: where
    // the key stayed or was found; ausente: the free slot that ended a search
    // in vain; livre: the slot a stored insert took, drawn free until its
    // trace reaches it. Only the window's slots get a mark, so that a step of
    // a long trace builds and compares the marks of the cells it shows, not
    // one per probe before it.
    function marcasDoRastreio(inicio, fim) {
        const marcas = new Map();
        const t = estado.rastreio;
        if (!t) return marcas;
        const passos = t.r.passos;
        const nova = () => ({ordens: [], atual: false, final: false, ausente: false, livre: false});
        for (let k = 0; k <= t.passo && k < passos.length; k++) {
            const p = passos[k].posicao;
            if (p < inicio || p >= fim) continue;
            const m = marcas.get(p) || nova();
            m.ordens.push(k + 1);
            m.atual = k === t.passo;
            marcas.set(p, m);
        }
        const ultimo = t.passo === passos.length - 1;
        if (ultimo && t.r.posicao_final >= 0 && marcas.has(t.r.posicao_final)) {
            marcas.get(t.r.posicao_final)[t.r.sucesso ? 'final' : 'ausente'] = true;
        }
        if (!ultimo && t.gravado && t.r.posicao_final >= inicio && t.r.posicao_final < fim) {
            const m = marcas.get(t.r.posicao_final) || nova();
            // A removal's slot keeps its record until the trace reaches it;
            // an insert's stays free (or a tombstone) until then.
            if (t.tipo === 'remove') m.comoEra = passos[passos.length - 1].ocupante;
            else m.livre = true;
            marcas.set(t.r.posicao_final, m);
        }
        return marcas;
    }

    // ---- Cells, asked for in blocks and kept -----------------------------
    // The grid draws cells the module sent in blocks of BLOCO slots, kept
    // until the table changes. A step of a trace, or a window over slots
    // already seen, asks the Worker nothing and is drawn in the same task;
    // the blocks a trace's steps show are asked for when the trace arrives.
    const BLOCO = 64; // slots per block: a window of the grid spans at most two
    const MAIS_BLOCOS = 1024; // blocks kept (65,536 cells), the least recently used dropped
    const BLOCOS_ADIANTE = 16; // blocks asked ahead of the steps: 1,024 cells, a small answer
    let versaoTabela = 0; // counts the changes of the table; blocks of an older one are dropped
    let versaoBlocos = 0;
    const blocos = new Map(); // block index -> its cells, least recently used first

    function blocosDaJanela(inicio, fim) {
        const r = [];
        for (let b = Math.floor(inicio / BLOCO); b * BLOCO < fim; b++) r.push(b);
        return r;
    }
    function blocoGuardado(b) {
        if (versaoBlocos !== versaoTabela) {
            blocos.clear();
            versaoBlocos = versaoTabela;
        }
        const c = blocos.get(b);
        if (c) { // now the most recently used
            blocos.delete(b);
            blocos.set(b, c);
        }
        return c;
    }
    // The cells of the slots [inicio, fim) when all their blocks are kept.
    function celulasGuardadas(inicio, fim) {
        const partes = [];
        for (const b of blocosDaJanela(inicio, fim)) {
            const c = blocoGuardado(b);
            if (!c) return null;
            partes.push(c);
        }
        const base = Math.floor(inicio / BLOCO) * BLOCO;
        return [].concat(...partes).slice(inicio - base, fim - base);
    }
    // The requests for the blocks of a list that are not kept yet (all of
    // them with todos, for a table about to change).
    function pedidosDeBlocos(lista, todos) {
        const m = estado.resumo.m;
        const faltam = [...new Set(lista)].filter((b) => todos || !blocoGuardado(b));
        return {faltam, pedidos: faltam.map((b) => ({op: 'celulas', inicio: b * BLOCO, fim: Math.min(m, (b + 1) * BLOCO)}))};
    }
    // Keeps the answers to those requests if the table is still the one
    // they were asked of; true when all succeeded.
    function guardaBlocos(faltam, respostas, versao) {
        if (versao === versaoTabela) {
            blocoGuardado(-1); // drops the blocks of an older table
            faltam.forEach((b, k) => {
                if (respostas[k] && respostas[k].ok) blocos.set(b, respostas[k].celulas);
            });
            while (blocos.size > MAIS_BLOCOS) blocos.delete(blocos.keys().next().value);
        }
        const falha = respostas.find((r) => !r.ok);
        if (falha) mostraMensagem(falha.erro, true);
        return !falha;
    }
    async function buscaBlocos(lista) {
        const {faltam, pedidos} = pedidosDeBlocos(lista);
        if (!pedidos.length) return true;
        const versao = versaoTabela;
        return guardaBlocos(faltam, await pede(pedidos), versao);
    }
    // The window a step shows its probe in, from the window shown before:
    // that one while the probe is in it and it is drawn as cells, else the
    // cells around the probe.
    function janelaDoPasso(vista, pos) {
        const foraDaGrade = vista.fim - vista.inicio > LIMITE_GRADE;
        if (estado.resumo.m > LIMITE_GRADE && (foraDaGrade || pos < vista.inicio || pos >= vista.fim)) {
            return janelaEm(pos, LIMITE_GRADE);
        }
        return vista;
    }
    // The blocks that steps de, de + 1, ... of a trace show when stepped
    // forward from the window vista (at most about quantos blocks).
    function blocosDosPassos(passos, de, vista, quantos) {
        const lista = new Set();
        for (let k = de; k < passos.length && lista.size < quantos; k++) {
            vista = janelaDoPasso(vista, passos[k].posicao);
            for (const b of blocosDaJanela(vista.inicio, vista.fim)) lista.add(b);
        }
        return [...lista];
    }
    // Asks, in the background, for the blocks of the steps after the current
    // one that are not kept, one request at a time; with them, those of the
    // step before, of the first and of the last, where the other keys go,
    // however long the trace.
    let adiantando = false;
    function adianta() {
        const t = estado.rastreio;
        if (!t || adiantando) return;
        const passos = t.r.passos;
        const lista = blocosDosPassos(passos, t.passo + 1, estado.vista, BLOCOS_ADIANTE);
        for (const k of [t.passo - 1, 0, passos.length - 1]) {
            if (k < 0) continue;
            const j = janelaDoPasso(estado.vista, passos[k].posicao);
            lista.push(...blocosDaJanela(j.inicio, j.fim));
        }
        if (!pedidosDeBlocos(lista).pedidos.length) return;
        adiantando = true;
        // Once the answer is in, what the step shown by then needs.
        buscaBlocos(lista).finally(() => { adiantando = false; adianta(); });
    }

    // Text and markup changed only when they differ, so that a step does
    // not lay out again what it did not change.
    function poeTexto(elemento, texto) {
        if (elemento.textContent !== texto) elemento.textContent = texto;
    }
    const htmlPosto = new WeakMap();
    function poeHtml(elemento, html) {
        if (htmlPosto.get(elemento) === html) return;
        elemento.innerHTML = html;
        htmlPosto.set(elemento, html);
    }
    function mostra(elemento, visivel) {
        if (elemento.hidden === visivel) elemento.hidden = !visivel;
    }
    // The grid is put out of sight rather than out of the page (see
    // .recolhida), so that showing it again after the heat map lays out
    // only the cells that changed.
    function mostraGrade(visivel) {
        const g = $('grade');
        const visto = !g.classList.contains('recolhida') && !g.classList.contains('preparando');
        if (visto === visivel) return;
        g.classList.remove('preparando');
        g.classList.toggle('recolhida', !visivel);
        if (visivel) g.removeAttribute('aria-hidden');
        else g.setAttribute('aria-hidden', 'true');
    }
    // Before a trace's first step leaves the heat map for the cells: the
    // cells of its window written out of sight (.preparando), to be laid
    // out in a frame of their own, so that the step only marks and shows
    // them. True when there was something to write.
    function preparaJanela(janela) {
        const {inicio, fim} = janela;
        const g = $('grade');
        const celulas = celulasGuardadas(inicio, fim);
        if (estado.vista.fim - estado.vista.inicio <= LIMITE_GRADE || fim - inicio > LIMITE_GRADE || !celulas ||
            !g.classList.contains('recolhida')) {
            return false;
        }
        g.classList.replace('recolhida', 'preparando');
        Desenho.grade(g, inicio, celulas, new Map(), `${versaoTabela}:${inicio}:${fim}`, true);
        return true;
    }
    function proximoQuadro() {
        return new Promise((pronto) => medeQuadro(pronto));
    }

    // The cells of a new window off screen are written after the frame that
    // shows the ones on screen, and drawn by the next.
    let completando = false;
    function completaDepois() {
        if (completando) return;
        completando = true;
        gradesPorCompletar++;
        marcaPendentes();
        requestAnimationFrame(() => aoFimDoQuadro(() => aoFimDoQuadro(() => {
            completando = false;
            const t0 = performance.now();
            if (Desenho.completaGrade($('grade'))) {
                const escrita = performance.now() - t0;
                medidas.restos++;
                medeQuadro((quadro) => medidas.resto_ms.push(escrita + quadro));
            }
            gradesPorCompletar--;
            marcaPendentes();
        })));
    }

    let desenhoAtual = 0;
    // Draws the visible window: labelled cells when it is small, else the
    // heat map. Resolves when drawn; cells already kept are drawn before
    // it returns.
    async function desenhaTabela() {
        const meu = ++desenhoAtual;
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        const marcas = marcasDoRastreio(inicio, fim);
        poeTexto($('janela'), `posições ${inicio.toLocaleString('pt-BR')} a ${(fim - 1).toLocaleString('pt-BR')}`);
        habilitaZoom();
        if (largura <= LIMITE_GRADE) {
            let celulas = celulasGuardadas(inicio, fim);
            if (!celulas) {
                const ok = await buscaBlocos(blocosDaJanela(inicio, fim));
                if (meu !== desenhoAtual || !ok) return;
                celulas = celulasGuardadas(inicio, fim);
            }
            mostra($('mapa'), false);
            mostraGrade(true);
            if (Desenho.grade($('grade'), inicio, celulas, marcas, `${versaoTabela}:${inicio}:${fim}`)) completaDepois();
            poeHtml($('legenda'), 'Cada célula: índice, matrícula e nome. Contorno tracejado: posição sondada (#ordem); ' +
                'contorno grosso e ▶: sondagem atual; contorno duplo e ✔: onde a chave ficou ou foi achada; ' +
                'contorno pontilhado e ✖: a posição livre onde a busca parou, chave ausente. ' +
                '<span class="legenda-lapide">†</span> Quadriculado, borda tracejada e matrícula riscada: ' +
                'lápide, a posição de um registro removido; a busca passa por ela e a inserção a reaproveita.');
            mostra($('mapa-texto'), false);
            return;
        }
        const colunas = Math.min(largura, BINS_MAPA);
        const [r, regioes] = await pede([{op: 'mapa', inicio, fim, colunas},
            {op: 'mapa', inicio, fim, colunas: REGIOES_DO_MAPA, limites: true}]);
        if (meu !== desenhoAtual) return;
        if (!r.ok) { mostraMensagem(r.erro, true); return; }
        if (!regioes || !regioes.ok) { mostraMensagem((regioes || r).erro, true); return; }
        const B = r.fracao.length;
        // The bin holding each marked slot (bins as the module cut them).
        const marcasBin = new Map();
        let atual = -1;
        for (const [pos, m] of marcas) {
            if (pos < inicio || pos >= fim || !m.ordens.length) continue;
            const b = Math.floor(((pos - inicio + 1) * B - 1) / largura);
            const antes = marcasBin.get(b) || {};
            marcasBin.set(b, {atual: antes.atual || m.atual, final: antes.final || m.final,
                ausente: antes.ausente || m.ausente});
            if (m.atual) atual = pos;
        }
        mostraGrade(false);
        mostra($('mapa'), true);
        const d = Desenho.mapa($('mapa'), r.fracao, marcasBin);
        const porBin = largura / B;
        const fmt = (v) => v.toLocaleString('pt-BR');
        const porLinha = d.colunas * porBin;
        poeHtml($('legenda'), `Mapa de ocupação: cada quadrado reúne ${porBin <= 1 ? '1 posição' :
            '≈ ' + fmt(Math.round(porBin)) + ' posições'}, da esquerda para a direita e de cima para baixo; ` +
            `cada linha tem ${d.colunas} quadrados (${porBin <= 1 ? fmt(d.colunas) : '≈ ' + fmt(Math.round(porLinha))} posições), ` +
            `a primeira começando na posição ${fmt(inicio)}.` +
            `<span class="amostra" style="background:${Desenho.corDaFracao(0)}"></span>livre` +
            `<span class="amostra" style="background:${Desenho.corDaFracao(0.5)}"></span>metade ocupada` +
            `<span class="amostra" style="background:${Desenho.corDaFracao(1)}"></span>ocupada. ` +
            'Marcas da sondagem: quadrado preto, sondada; ✕ vermelho, atual; círculo verde, final; ' +
            'círculo vermelho tracejado, posição livre de uma busca sem a chave. Clique para aproximar.');
        escreveTextoDoMapa(regioes, atual);
    }
    // The heat map in words, for whoever cannot see it: the occupied share
    // of each of at most eight regions of the window, and the current probe.
    function escreveTextoDoMapa(regioes, atual) {
        const fmt = (v) => v.toLocaleString('pt-BR');
        const partes = regioes.fracao.map((f, k) => `posições ${fmt(regioes.limites[k])} a ` +
            `${fmt(regioes.limites[k + 1] - 1)}: ${fmt(Math.round(100 * f))}% ocupadas`);
        const texto = `O mapa mostra as posições ${fmt(regioes.inicio)} a ${fmt(regioes.fim - 1)}. ` +
            partes.join('; ') + '.' +
            (atual >= 0 ? ` Sondagem atual na posição ${atual.toLocaleString('pt-BR')}.` : '');
        poeTexto($('mapa-texto'), texto);
        mostra($('mapa-texto'), true);
    }

    // The zoom buttons that would change the window, enabled; the others
    // (all of them for a table drawn whole as cells) disabled.
    function habilitaZoom() {
        const m = estado.resumo ? estado.resumo.m : 1;
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        const estados = {'zoom-mais': largura > LIMITE_GRADE, 'zoom-menos': largura < m,
            'zoom-esquerda': inicio > 0, 'zoom-direita': fim < m, 'zoom-tudo': largura < m};
        for (const [id, ativo] of Object.entries(estados)) if ($(id).disabled === ativo) $(id).disabled = !ativo;
        const ir = m > LIMITE_GRADE;
        if ($('ir-posicao').disabled === ir) $('ir-posicao').disabled = !ir;
    }
    function vistaInteira() {
        const m = estado.resumo ? estado.resumo.m : 1;
        estado.vista = {inicio: 0, fim: m};
    }
    // A window of the given width around a slot, inside the table.
    function janelaEm(centro, largura) {
        const m = estado.resumo.m;
        largura = Math.max(1, Math.min(m, Math.round(largura)));
        let inicio = Math.round(centro - largura / 2);
        inicio = Math.max(0, Math.min(m - largura, inicio));
        return {inicio, fim: inicio + largura};
    }
    function vistaEm(centro, largura) {
        estado.vista = janelaEm(centro, largura);
    }
    function zoom(fator) {
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        let nova = largura / fator;
        // Zooming in from the heat map lands on the cells at once when close.
        if (fator > 1 && nova < LIMITE_GRADE * 2) nova = Math.min(largura, LIMITE_GRADE);
        vistaEm((inicio + fim) / 2, nova);
        return desenhaTabela();
    }
    function desloca(sentido) {
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        vistaEm((inicio + fim) / 2 + sentido * largura, largura);
        return desenhaTabela();
    }

    // ---- State and link -------------------------------------------------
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
        if (self.TabelaHashPratica) for (const [k, v] of self.TabelaHashPratica.parametros()) p.set(k, v);
        return p.toString();
    }
    function atualizaLink() {
        const h = hashDoEstado();
        const base = location.href.split('#')[0];
        $('link').value = base + '#' + h;
        try { history.replaceState(null, '', '#' + h); } catch (e) { /* a page from disk may refuse */ }
    }
    function formularioDasEscolhas(e) {
        for (const k of ['m', 'chave', 'metodo', 'sondagem', 'disciplina']) $(k).value = e[k];
        marcaPendencia();
    }
    // The form says when it differs from the table shown: a choice changed
    // and not applied yet.
    function marcaPendencia() {
        const f = pedidoDasEscolhas();
        const pendente = Object.keys(f).some((k) => f[k] !== String(estado.escolhas[k]));
        mostra($('pendente'), pendente);
        $('sondagem').disabled = $('disciplina').value === 'casa';
    }
    $('form-escolhas').addEventListener('input', marcaPendencia);
    $('form-escolhas').addEventListener('change', marcaPendencia);
    // The interval is read only by the pattern with a fixed interval.
    function habilitaIntervalo() {
        $('passo').disabled = $('padrao').value !== 'passo';
    }
    $('padrao').addEventListener('change', habilitaIntervalo);

    // Applies a list of requests that change the table; on success takes the
    // new summary, redraws, and runs depois(respostas).
    async function muda(pedidos, rotulo, depois) {
        const t0 = performance.now();
        const respostas = await pede(pedidos, rotulo);
        if (!confere(respostas, pedidos.length)) {
            return false;
        }
        const t1 = performance.now();
        estado.resumo = respostas[respostas.length - 1].resumo;
        versaoTabela++;
        escondeFiguras();
        escondeReconstrucao();
        if (depois) depois(respostas);
        paraDeTocar();
        estado.rastreio = null;
        $('rastreio').hidden = true;
        vistaInteira();
        escreveResumo();
        await desenhaTabela();
        const t2 = performance.now();
        medidas.calculo_ms = t1 - t0;
        medidas.desenho_ms = t2 - t1;
        medidas.total_ms = t2 - t0;
        atualizaLink();
        return true;
    }

    function pedidoDasEscolhas() {
        const e = {};
        for (const k of ['m', 'chave', 'metodo', 'sondagem', 'disciplina']) e[k] = $(k).value.trim();
        return e;
    }

    $('form-escolhas').addEventListener('submit', async (ev) => {
        ev.preventDefault();
        const e = pedidoDasEscolhas();
        await muda([Object.assign({op: 'configura'}, e)], 'Montando a tabela', () => { estado.escolhas = e; });
        marcaPendencia();
    });

    function pedidoDeGeracao() {
        const padrao = $('padrao').value === 'passo' ? 'passo:' + $('passo').value.trim() : $('padrao').value;
        return {n: $('gerar-n').value.trim(), padrao, semente: $('semente').value.trim()};
    }
    $('form-gerar').addEventListener('submit', (ev) => {
        ev.preventDefault();
        const g = pedidoDeGeracao();
        muda([Object.assign({op: 'gera'}, g)], 'Gerando', () => {
            estado.dados = Object.assign({tipo: 'gerar'}, g);
            estado.insercoes = [];
        });
    });
    $('limpar').addEventListener('click', () => {
        muda([{op: 'limpa'}], 'Esvaziando', () => { estado.dados = null; estado.insercoes = []; });
    });

    async function carregaCsv(nome, bytes) {
        let avisos = [];
        const ok = await muda([{op: 'csv', nome, bytes: bytes.buffer}], 'Lendo o CSV', (respostas) => {
            estado.dados = {tipo: 'csv', nome, base64: codifica64(bytes)};
            estado.insercoes = [];
            avisos = respostas[0].avisos || [];
        });
        // What the reader accepts but finds odd (a repeated enrollment number),
        // in its own words.
        if (ok && avisos.length) mostraMensagem('aviso: ' + avisos.join('; aviso: '), false);
        return ok;
    }
    $('carregar-texto').addEventListener('click', () => {
        carregaCsv('texto colado', new TextEncoder().encode($('csv-texto').value));
    });
    async function carregaArquivo(arquivo) {
        if (!arquivo) return;
        // The bytes as they are: the module checks the encoding, not the browser.
        const bytes = new Uint8Array(await arquivo.arrayBuffer());
        await carregaCsv(arquivo.name, bytes);
    }
    $('csv-arquivo').addEventListener('change', (ev) => {
        carregaArquivo(ev.target.files[0]).then(() => { ev.target.value = ''; });
    });
    const zona = $('zona-csv');
    zona.addEventListener('dragover', (ev) => { ev.preventDefault(); zona.classList.add('solta'); });
    zona.addEventListener('dragleave', () => zona.classList.remove('solta'));
    zona.addEventListener('drop', (ev) => {
        ev.preventDefault();
        zona.classList.remove('solta');
        if (ev.dataTransfer.files.length) carregaArquivo(ev.dataTransfer.files[0]);
    });

    function baixa(nome, texto, tipo) {
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([texto], {type: tipo}));
        a.download = nome;
        document.body.appendChild(a);
        a.click();
        setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    }
    $('baixar-registros').addEventListener('click', async () => {
        const r = await pedeUm({op: 'registros'});
        if (confere([r])) baixa('registros.csv', r.csv, 'text/csv;charset=utf-8');
    });

    // ---- Step by step -------------------------------------------------------
    // The key typed, or null after asking for what is missing: an insert
    // needs the matrícula of its record, a search or a removal the field the
    // key is.
    const verbos = {busca: ' a buscar', insere: ' a inserir', remove: ' a remover'};
    function chaveDigitada(tipo) {
        const matricula = $('op-matricula').value.trim();
        const nome = $('op-nome').value;
        const pelaNome = estado.resumo && estado.resumo.chave === 'nome';
        const busca = tipo !== 'insere'; // a removal looks the key up as a search does
        if (!matricula && !(busca && pelaNome)) {
            mostraMensagem('digite a matrícula da chave' + verbos[tipo], true);
            $('op-matricula').focus();
            return null;
        }
        if (pelaNome && !nome.trim()) {
            mostraMensagem('a chave é o nome: digite o nome' + verbos[tipo], true);
            $('op-nome').focus();
            return null;
        }
        // A search by name compares names only; its matrícula is never read.
        return {matricula: matricula || '0', nome};
    }
    // Starts a trace (tipo: busca, insere or remove). An insert or a
    // removal is made at once, as the library would make it (a trace left
    // halfway loses nothing); an insert's slot is drawn free and a
    // removal's with its record until the steps reach it.
    async function rastreia(tipo) {
        const t0 = performance.now();
        const busca = tipo === 'busca';
        const chave = chaveDigitada(tipo);
        if (!chave) return;
        const r = await pedeUm(Object.assign({op: busca ? 'rastreia' : tipo, busca}, chave),
            {busca: 'Buscando', insere: 'Rastreando', remove: 'Removendo'}[tipo]);
        if (!confere([r])) return;
        const gravado = !busca && r.rastreio.sucesso;
        if (gravado) {
            estado.resumo = r.resumo;
            versaoTabela++;
            escondeFiguras();
            escondeReconstrucao();
            estado.insercoes.push(tipo === 'remove' ? ['remover', chave.matricula, chave.nome] : [chave.matricula, chave.nome]);
            escreveResumo();
            atualizaLink();
            medidas.gravacao_ms = performance.now() - t0;
        }
        // The cells of the first steps, before the first is drawn.
        if (r.rastreio.passos.length &&
            !await buscaBlocos(blocosDosPassos(r.rastreio.passos, 0, estado.vista, BLOCOS_ADIANTE))) {
            return;
        }
        paraDeTocar();
        const t = {r: r.rastreio, passo: 0, linhasDe: 0, chave, busca, tipo, gravado};
        estado.rastreio = t;
        // The first trace of the page shows the panel of the steps: it is
        // written and laid out out of sight first, like the cells of the
        // first window, in a frame before the first step.
        const painel = $('rastreio');
        const preparaPainel = painel.hidden;
        if (preparaPainel) {
            painel.classList.add('preparando');
            painel.hidden = false;
            escrevePainel(t);
        }
        const t0Preparo = performance.now();
        const preparaGrade = r.rastreio.passos.length > 0 &&
            preparaJanela(janelaDoPasso(estado.vista, r.rastreio.passos[0].posicao));
        if (preparaPainel || preparaGrade) {
            const escrita = performance.now() - t0Preparo;
            passosPorPreparar++;
            marcaPendentes();
            const quadro = await proximoQuadro();
            passosPorPreparar--;
            marcaPendentes();
            medidas.preparo_ms.push(escrita + quadro);
            if (estado.rastreio !== t) return;
        }
        const t1 = performance.now();
        if (!preparaPainel) escrevePainel(t);
        medidas.primeiros.push(medidas.passos_ms.length);
        await mostraPasso(0, t1, () => { if (t.r.passos.length) $('passo-proximo').focus({preventScroll: true}); });
        medeQuadro(() => medidas.rastreio_ms.push(performance.now() - t0));
    }
    // The lines of the home slot; those of the probes are written as the
    // steps reach them.
    function escrevePainel(t) {
        const casa = $('contas-casa');
        casa.innerHTML = '';
        for (const l of t.r.casa) {
            const li = document.createElement('li');
            li.textContent = l;
            casa.appendChild(li);
        }
        $('contas-passos').innerHTML = '';
        t.linhasDe = 0;
        t.linhaAtual = null;
        for (const b of document.querySelectorAll('#rastreio button')) b.disabled = !t.r.passos.length;
    }
    $('form-chave').addEventListener('submit', (ev) => { ev.preventDefault(); rastreia('insere'); });
    $('buscar').addEventListener('click', () => rastreia('busca'));
    $('remover').addEventListener('click', () => rastreia('remove'));

    // ---- Rebuilding: the same records in a fresh table, no tombstone ---------
    function escondeReconstrucao() {
        $('reconstrucao').hidden = true;
    }
    const media = (v) => v.toLocaleString('pt-BR', {minimumFractionDigits: 3, maximumFractionDigits: 3});
    function mostraReconstrucao(rc) {
        const lapides = rc.lapides_antes === 1 ? '1 lápide' : `${rc.lapides_antes.toLocaleString('pt-BR')} lápides`;
        poeTexto($('reconstrucao-antes'), `Antes (${lapides}): ${media(rc.antes.sucesso)} sondagens por busca com ` +
            `sucesso, ${media(rc.antes.fracasso)} por busca sem sucesso.`);
        poeTexto($('reconstrucao-depois'), `Depois (tabela nova, sem lápides): ${media(rc.depois.sucesso)} sondagens ` +
            `por busca com sucesso, ${media(rc.depois.fracasso)} por busca sem sucesso.`);
        $('reconstrucao').hidden = false;
    }
    $('reconstruir').addEventListener('click', () => {
        let rc = null;
        muda([{op: 'reconstroi'}], 'Reconstruindo', (respostas) => {
            rc = respostas[0].reconstrucao;
            estado.insercoes.push(['reconstruir']);
        }).then((ok) => { if (ok && rc) mostraReconstrucao(rc); });
    });

    // A probe's line as the native trace writes it. With home slots only
    // there is one look, at the home slot, and no probe sequence.
    function textoDoPasso(t, p) {
        const quem = (p.ocupante ? `ocupada por ${p.ocupante.matricula} (${p.ocupante.nome})` :
            p.lapide ? `lápide de ${p.lapide.matricula} (${p.lapide.nome}), removido` : 'livre') +
            (p.mesma_chave ? ', a mesma chave' : '');
        if (t.r.disciplina === 'casa') return `posição inicial ${p.posicao} ${quem}`;
        return `sondagem ${p.tentativa + 1}: ${p.conta} → posição ${p.posicao} ${quem}`;
    }
    function linhaDoPasso(t, k) {
        const li = document.createElement('li');
        li.textContent = textoDoPasso(t, t.r.passos[k]);
        li.dataset.posicao = t.r.passos[k].posicao;
        return li;
    }
    // The list holds the lines of the current step and of at most
    // LINHAS_NA_LISTA - 1 before it: a step forward or back adds or drops a
    // line at an end, a jump writes the list anew, so that no step of a long
    // trace writes or lays out more than those lines.
    function mostraLinhas(t) {
        const lista = $('contas-passos');
        const de = Math.max(0, t.passo - LINHAS_NA_LISTA + 1);
        const ate = t.passo + 1; // exclusive
        let a = t.linhasDe;
        let b = a + lista.children.length;
        if (de >= b || ate <= a) {
            lista.textContent = '';
            a = b = de;
        }
        while (a < de) { lista.firstElementChild.remove(); a++; }
        while (b > ate) { lista.lastElementChild.remove(); b--; }
        if (a > de) {
            const novas = document.createDocumentFragment();
            for (let i = de; i < a; i++) novas.appendChild(linhaDoPasso(t, i));
            lista.insertBefore(novas, lista.firstChild);
        }
        if (b < ate) {
            const novas = document.createDocumentFragment();
            for (let i = b; i < ate; i++) novas.appendChild(linhaDoPasso(t, i));
            lista.appendChild(novas);
        }
        t.linhasDe = de;
        if (lista.start !== de + 1) lista.start = de + 1;
        if (t.linhaAtual && t.linhaAtual !== lista.lastElementChild) t.linhaAtual.className = '';
        t.linhaAtual = lista.lastElementChild;
        t.linhaAtual.className = 'atual';
    }
    // The current line in view inside its list, without scrolling the page.
    // It reads the layout, so it comes after every change of the step.
    function rolaAteALinha(t) {
        const lista = $('contas-passos');
        const atual = t.linhaAtual;
        if (atual && (atual.offsetTop < lista.scrollTop ||
                      atual.offsetTop + atual.offsetHeight > lista.scrollTop + lista.clientHeight)) {
            lista.scrollTop = atual.offsetTop - lista.clientHeight + atual.offsetHeight;
        }
    }
    // The current probe's cell inside the window: the page scrolls as
    // little as it takes.
    function rolaAteACelula() {
        const c = document.querySelector('#grade .celula.atual');
        if (!c) return;
        const r = c.getBoundingClientRect();
        if (r.top < 0 || r.bottom > innerHeight) c.scrollIntoView({block: 'nearest'});
    }
    function anuncia(texto) {
        poeTexto($('anuncio'), texto);
    }

    // Shows step k of the trace: its line, its slot on the table, and at the
    // last step the outcome. t0: when the step began, for its timing;
    // antesDeMedir: what the caller does once the step is drawn, timed with it.
    async function mostraPasso(k, t0 = performance.now(), antesDeMedir = null) {
        const t = estado.rastreio;
        if (!t) return;
        const ultimo = t.r.passos.length - 1;
        const painel = $('rastreio');
        if (painel.classList.contains('preparando')) painel.classList.remove('preparando');
        if (ultimo < 0) { // an insert into a full table probes nothing
            $('passo-contagem').textContent = 'nenhuma sondagem';
            $('desfecho').textContent = t.r.desfecho;
            $('desfecho').className = 'desfecho fracasso';
            anuncia(t.r.desfecho);
            await desenhaTabela(); // without the marks of the trace before
            if (antesDeMedir) antesDeMedir();
            return;
        }
        t.passo = Math.max(0, Math.min(ultimo, k));
        mostraLinhas(t);
        const omitidas = t.r.passos_omitidos ? ` (mais ${t.r.passos_omitidos} não mostradas)` : '';
        poeTexto($('passo-contagem'), t.r.disciplina === 'casa' ? 'uma só olhada, na posição inicial' :
            `sondagem ${t.passo + 1} de ${t.r.passos.length}${omitidas}`);
        const d = $('desfecho');
        const fim = t.passo === ultimo;
        poeTexto(d, fim ? t.r.desfecho : '');
        const classe = fim ? 'desfecho ' + (t.r.sucesso ? 'sucesso' : 'fracasso') : 'desfecho';
        if (d.className !== classe) d.className = classe;
        anuncia(t.linhaAtual.textContent + (fim ? '. ' + t.r.desfecho : ''));
        estado.vista = janelaDoPasso(estado.vista, t.r.passos[t.passo].posicao);
        await desenhaTabela();
        if (estado.rastreio !== t) return;
        rolaAteALinha(t);
        rolaAteACelula();
        if (antesDeMedir) antesDeMedir();
        const passo = performance.now() - t0;
        medidas.passos_ms.push(passo);
        medeQuadro((quadro) => medidas.passos_quadro_ms.push(passo + quadro));
        adianta();
    }
    function paraDeTocar() {
        if (estado.tocando) clearInterval(estado.tocando);
        estado.tocando = null;
        $('passo-tocar').textContent = '▶▶ Reproduzir';
    }
    // The delay between probes when playing, from the speed control; at
    // "instantânea" the play goes to the last step at once.
    const velocidade = () => Number($('velocidade').value);
    function tocaOuPara() {
        const t = estado.rastreio;
        if (!t || !t.r.passos.length) return;
        if (estado.tocando) { paraDeTocar(); return; }
        if (velocidade() === 0) { mostraPasso(Infinity); return; }
        if (t.passo >= t.r.passos.length - 1) mostraPasso(0);
        $('passo-tocar').textContent = '|| Pausar';
        estado.tocando = setInterval(() => {
            if (!estado.rastreio || estado.rastreio.passo >= estado.rastreio.r.passos.length - 1) {
                paraDeTocar();
                return;
            }
            mostraPasso(estado.rastreio.passo + 1);
        }, velocidade());
    }
    $('velocidade').addEventListener('change', () => {
        if (estado.tocando) { paraDeTocar(); tocaOuPara(); }
        atualizaLink();
    });
    const passoAtual = () => (estado.rastreio ? estado.rastreio.passo : 0);
    $('passo-inicio').addEventListener('click', () => mostraPasso(0));
    $('passo-anterior').addEventListener('click', () => mostraPasso(passoAtual() - 1));
    $('passo-proximo').addEventListener('click', () => mostraPasso(passoAtual() + 1));
    $('passo-fim').addEventListener('click', () => mostraPasso(Infinity));
    $('passo-tocar').addEventListener('click', tocaOuPara);

    $('zoom-mais').addEventListener('click', () => zoom(8));
    $('zoom-menos').addEventListener('click', () => zoom(1 / 8));
    $('zoom-esquerda').addEventListener('click', () => desloca(-1));
    $('zoom-direita').addEventListener('click', () => desloca(1));
    $('zoom-tudo').addEventListener('click', () => { vistaInteira(); desenhaTabela(); });
    $('ir-posicao').addEventListener('keydown', (ev) => {
        if (ev.key !== 'Enter') return;
        ev.preventDefault();
        const texto = $('ir-posicao').value.trim();
        // The rule of every whole number of the page (M among them): decimal
        // digits only, so "1e3" and an empty field are not numbers.
        const p = /^[0-9]+$/.test(texto) ? Number(texto) : -1;
        if (p < 0 || p >= estado.resumo.m) {
            mostraMensagem(`posição "${texto}": use um inteiro de 0 a ${estado.resumo.m - 1}`, true);
            return;
        }
        mostraMensagem('', false);
        vistaEm(p, LIMITE_GRADE);
        desenhaTabela();
    });
    $('mapa').addEventListener('keydown', async (ev) => {
        if (ev.key !== 'Enter') return;
        ev.preventDefault();
        await zoom(8);
        // Zoomed down to the cells, the map is gone: the focus goes to them.
        if ($('mapa').hidden) $('grade').focus();
    });
    $('mapa').addEventListener('click', (ev) => {
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        const B = Math.min(largura, BINS_MAPA);
        const b = Desenho.binNoPonto($('mapa'), B, ev.clientX, ev.clientY);
        if (b < 0) return;
        const centro = inicio + Math.floor(b * largura / B);
        let nova = largura / 8;
        if (nova < LIMITE_GRADE * 2) nova = LIMITE_GRADE;
        vistaEm(centro, nova);
        desenhaTabela();
    });

    document.addEventListener('keydown', (ev) => {
        const alvo = ev.target;
        if (alvo && /^(INPUT|TEXTAREA|SELECT)$/.test(alvo.tagName) || ev.ctrlKey || ev.metaKey || ev.altKey) return;
        const acoes = {
            ArrowRight: () => mostraPasso(passoAtual() + 1),
            ArrowLeft: () => mostraPasso(passoAtual() - 1),
            Home: () => mostraPasso(0),
            End: () => mostraPasso(Infinity),
            ' ': tocaOuPara,
            '+': () => zoom(8),
            '-': () => zoom(1 / 8),
            '[': () => desloca(-1),
            ']': () => desloca(1),
        };
        const acao = acoes[ev.key];
        if (!acao) return;
        if (['ArrowRight', 'ArrowLeft', 'Home', 'End', ' '].includes(ev.key) && !estado.rastreio) return;
        // Space plays even from the step buttons, where a trace leaves the
        // focus, as the hint beside them says; on any other button it is
        // that button's own click.
        if (ev.key === ' ' && alvo && alvo.tagName === 'BUTTON' && !alvo.closest('#rastreio')) return;
        ev.preventDefault();
        acao();
    });

    // ---- Figures ---------------------------------------------------------
    // Figures of a table that has changed since are put away.
    function escondeFiguras() {
        estado.figuras = null;
        estado.remocoes = null;
        for (const nome of ['chaves', 'sondagens', 'agrupamentos', 'remocoes']) $('fig-' + nome).hidden = true;
    }
    function mostraFigura(nome, svg) {
        const fig = $('fig-' + nome);
        fig.hidden = false;
        const caixa = fig.querySelector('.svg');
        caixa.innerHTML = svg;
        ajustaFigura(caixa.querySelector('svg'));
    }
    $('calcular-figuras').addEventListener('click', async () => {
        const t0 = performance.now();
        const r = await pedeUm({op: 'figuras'}, 'Calculando as figuras');
        if (!confere([r])) return;
        medidas.figuras_ms = performance.now() - t0;
        const titulo = `Agrupamentos da sondagem linear (método ${nomesBonitos[r.resumo.metodo]}, ` +
            `M = ${r.resumo.m}, n = ${r.resumo.n})`;
        estado.figuras = {
            chaves: {svg: r.chaves.svg, csv: r.chaves.csv},
            sondagens: {svg: r.sondagens.svg, csv: r.sondagens.csv},
            curva: {csv: r.curva.csv},
            agrupamentos: {svg: Desenho.agrupamentosSvg(r.agrupamentos.comprimentos, titulo), csv: r.agrupamentos.csv},
        };
        for (const nome of ['chaves', 'sondagens', 'agrupamentos']) mostraFigura(nome, estado.figuras[nome].svg);
        $('fig-chaves').querySelector('.numeros').textContent = JSON.stringify(r.chaves.json, null, 2);
        $('fig-sondagens').querySelector('.numeros').textContent = JSON.stringify(r.sondagens.json, null, 2);
    });
    // The removals figure has its own button: its turns, searched again in
    // a rebuilt table at every point, take far longer than the others.
    $('form-remocoes').addEventListener('submit', async (ev) => {
        ev.preventDefault();
        const r = await pedeUm({op: 'remocoes', trocas: $('trocas').value.trim()}, 'Calculando a figura das remoções');
        if (!confere([r])) return;
        estado.remocoes = {svg: r.svg, csv: r.csv};
        mostraFigura('remocoes', r.svg);
        $('fig-remocoes').querySelector('.numeros').textContent = JSON.stringify(r.json, null, 2);
    });
    // A figure is shown no smaller than makes its smallest text as large as
    // the page's small text (and never under 14 px, see .svg svg in the
    // style sheet): the figure tells how many of its widths one unit of its
    // smallest font is, and the style sheet multiplies. Its box scrolls
    // sideways when the screen is narrower than that.
    function ajustaFigura(svg) {
        const largura = svg.viewBox.baseVal.width;
        const menor = Math.min(...[...svg.querySelectorAll('text')].map((t) => Number(t.getAttribute('font-size')) || 16));
        svg.style.setProperty('--larguras-por-fonte', String(largura / menor));
        svg.removeAttribute('width');
        svg.removeAttribute('height');
    }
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
    // On a phone the table lies below every control: one button away.
    $('ir-tabela').addEventListener('click', () => {
        $('tabela').scrollIntoView({block: 'start'});
        ($('mapa').hidden ? $('grade') : $('mapa')).focus({preventScroll: true});
    });
    document.querySelectorAll('[data-baixar]').forEach((b) => b.addEventListener('click', () => {
        const f = b.dataset.baixar === 'remocoes' ? estado.remocoes : estado.figuras && estado.figuras[b.dataset.baixar];
        if (!f) return;
        const tipo = b.dataset.tipo;
        baixa(`${b.dataset.baixar}.${tipo}`, f[tipo], tipo === 'svg' ? 'image/svg+xml' : 'text/csv;charset=utf-8');
    }));

    $('copiar-link').addEventListener('click', async () => {
        const link = $('link').value;
        if (link.length > MAIOR_LINK) {
            mostraMensagem(`o link tem ${link.length.toLocaleString('pt-BR')} caracteres, longo demais: ` +
                `um navegador não abre mais de ${MAIOR_LINK.toLocaleString('pt-BR')}. Envie a turma como arquivo: ` +
                '"Baixar os registros (CSV)" a salva, e "Abrir arquivo CSV" a carrega de volta.', true);
            $('baixar-registros').focus();
            return;
        }
        $('link').select();
        try {
            await navigator.clipboard.writeText(link);
            mostraMensagem('link copiado', false);
        } catch (e) {
            // The older way, which some browsers still allow when the
            // clipboard is refused.
            let copiado = false;
            try { copiado = document.execCommand('copy'); } catch (e2) { copiado = false; }
            if (copiado) mostraMensagem('link copiado', false);
            else mostraMensagem('o navegador não deixou copiar: o link está selecionado, copie-o com Ctrl+C', true);
        }
    });

    // ---- Start: the state in the link, or a small example ------------------
    // The changes made by hand, in order, from the link's "ins": a list of
    // [matrícula, nome] pairs (inserts), ["remover", matrícula, nome]
    // (removals) and ["reconstruir"] (rebuilds); anything else is refused
    // with what is wrong.
    function insercoesDoLink(texto) {
        let lista;
        try {
            lista = JSON.parse(texto);
        } catch (e) {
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
    async function inicia() {
        const comLink = location.hash.length > 1;
        const p = new URLSearchParams(location.hash.slice(1));
        const escolhas = Object.assign({}, estado.escolhas);
        for (const k of Object.keys(escolhas)) if (p.has(k)) escolhas[k] = p.get(k);
        const pedidos = [Object.assign({op: 'configura'}, escolhas)];
        let dados = {tipo: 'gerar', n: '20', padrao: 'aleatorio', semente: '7'};
        let insercoes = [];
        let erroDoLink = '';
        if (p.has('gerar')) {
            dados = {tipo: 'gerar', n: p.get('gerar'), padrao: p.get('padrao') || 'aleatorio', semente: p.get('semente') || '1'};
        } else if (p.has('csv')) {
            let bytes = new Uint8Array();
            try { bytes = decodifica64(p.get('csv')); } catch (e) { erroDoLink = 'a turma (csv) não está em base64; o link pode ter sido cortado'; }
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
        formularioDasEscolhas(escolhas);
        if (dados && dados.tipo === 'gerar') {
            $('gerar-n').value = dados.n;
            const passo = /^passo:(.*)$/.exec(dados.padrao);
            $('padrao').value = passo ? 'passo' : dados.padrao;
            if (passo) $('passo').value = passo[1];
            $('semente').value = dados.semente;
        }
        const ok = !erroDoLink && await muda(pedidos, 'Restaurando o estado', () => {
            estado.escolhas = escolhas;
            estado.dados = dados;
            estado.insercoes = insercoes;
        });
        if (!ok) {
            // A bad link still leaves a usable page: the default table, with
            // no records, a form that shows it, and what was wrong.
            const erro = erroDoLink || $('mensagem').textContent.replace(/ \(nada foi alterado\)$/, '');
            estado.escolhas = Object.assign({}, ESCOLHAS_INICIAIS);
            await muda([Object.assign({op: 'configura'}, ESCOLHAS_INICIAIS), {op: 'limpa'}],
                'Montando a tabela', () => { estado.dados = null; estado.insercoes = []; });
            formularioDasEscolhas(ESCOLHAS_INICIAIS);
            $('gerar-n').value = '20';
            $('padrao').value = 'aleatorio';
            $('semente').value = '7';
            mostraMensagem('o link não pôde ser restaurado: ' + erro, true);
        }
        habilitaIntervalo();
        marcaPendencia();
        $('comeco').hidden = comLink && ok;
        document.body.dataset.pronta = '1';
        // At most a second after loading, should the page not fall idle
        // before; a trace asked for sooner pays its first time as before.
        if (self.requestIdleCallback) requestIdleCallback(ensaiaPrimeiroPasso, {timeout: 1000});
        else setTimeout(ensaiaPrimeiroPasso, 0);
    }

    // The first step of the page's first trace would be the first time the
    // page lays out the panel of the steps and marked cells: fonts, weights
    // and glyphs (the badges' ▶ and ✔, the bold lines of the accounts) it
    // has not used yet. Once the page is idle, a copy of the panel and a grid
    // of marked cells, filled with texts shaped like a trace's, are laid out
    // out of sight and dropped, so that the first trace pays no more than
    // the later ones.
    function ensaiaPrimeiroPasso() {
        const ensaio = document.createElement('div');
        ensaio.className = 'ensaio';
        ensaio.setAttribute('aria-hidden', 'true');
        const painel = $('rastreio').cloneNode(true);
        for (const e of [painel, ...painel.querySelectorAll('[id]')]) e.removeAttribute('id');
        painel.hidden = false;
        const [casa, passos] = painel.querySelectorAll('.contas');
        for (const [lista, texto, classe] of [
            [casa, 'matrícula 20260000 → h(k) = 20260000 mod 1048576 = 335872', ''],
            [passos, 'sondagem 1: (335872 + 0) mod 1048576 → posição 335872 ocupada por 20260001 (Nome Sobrenome)', 'atual'],
            [passos, 'sondagem 2: (335872 + 1) mod 1048576 → posição 335873 livre', 'futuro']]) {
            const li = document.createElement('li');
            li.textContent = texto;
            li.className = classe;
            lista.appendChild(li);
        }
        painel.querySelector('.desfecho').classList.add('sucesso');
        painel.querySelector('.desfecho').textContent = 'inserida na posição 335873';
        const grade = document.createElement('div');
        grade.className = 'grade';
        const celulas = [];
        for (let k = 0; k < LIMITE_GRADE; k++) celulas.push(k % 3 ? {matricula: 20260000 + k, nome: 'Nome Sobrenome'} : null);
        const marcas = new Map([[1, {ordens: [1], atual: false, final: false}],
            [2, {ordens: [2], atual: true, final: false}], [3, {ordens: [3, 4], atual: true, final: true}]]);
        Desenho.grade(grade, 0, celulas, marcas, 'ensaio', true);
        ensaio.append(painel, grade);
        $('tabela').appendChild(ensaio);
        void ensaio.offsetHeight;
        ensaio.remove();
    }
    // What the practice mode (pratica.js) uses of the page.
    self.TabelaHashPagina = {pedeUm, mostraMensagem, atualizaLink};
    inicia();
})();
