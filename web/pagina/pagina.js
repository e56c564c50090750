/* SPDX-License-Identifier: MIT */
// The page's events: it sends what the user chose to the Worker, which runs
// the library compiled to WebAssembly, and draws the answers. It keeps only
// what it needs to draw and to write the state link.
'use strict';
(function () {
    const $ = (id) => document.getElementById(id);
    const LIMITE_GRADE = 64; // at most this many slots are drawn as labelled cells
    const BINS_MAPA = 16384; // bins of the heat map (256 x 64 at most)
    const PASSO_MS = 700; // delay between probes when playing

    // What the page remembers: the applied choices, where the records came
    // from, the keys inserted by hand, and the last answers.
    const estado = {
        escolhas: {m: '31', chave: 'matricula', metodo: 'divisao', sondagem: 'linear', disciplina: 'aberto'},
        dados: null, // {tipo: 'gerar', n, padrao, semente} or {tipo: 'csv', nome, base64}
        insercoes: [], // [matricula, nome] inserted by hand, in order
        resumo: null,
        vista: {inicio: 0, fim: 31},
        rastreio: null, // {r: answer, passo, chave: {matricula, nome}, gravado}
        tocando: null,
        figuras: null,
    };
    // Timings for the browser tests and the curious (milliseconds).
    // progresso: what the Worker reported, in order: {etapa, fracao}.
    // passos_ms: each step, from its start until the page's DOM shows it;
    // passos_quadro_ms: the same plus the work of the frame that draws it;
    // rastreio_ms: from asking for a trace until its first step is on screen;
    // primeiros: the indices in passos_ms of the first step of each trace.
    const medidas = {progresso: [], passos_ms: [], passos_quadro_ms: [], rastreio_ms: [], primeiros: []};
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
    function medeQuadro(ate) {
        requestAnimationFrame(() => {
            const inicio = performance.now();
            depoisDoQuadro.push((fim) => ate(fim - inicio));
            canalDoQuadro.port2.postMessage(0);
        });
    }

    // ---- The Worker ----------------------------------------------------
    const trabalhador = new Worker(URL.createObjectURL(
        new Blob([self.TABELAHASH_TRABALHADOR], {type: 'text/javascript'})));
    let proximoId = 1;
    const espera = new Map();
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
        document.body.dataset.pendentes = espera.size;
        if (e.rotulo && --ocupados === 0) $('estado-carga').hidden = true;
        e.resolve(respostas);
    };
    trabalhador.onerror = (ev) => {
        mostraMensagem('erro inesperado no trabalhador: ' + (ev.message || ev), true);
    };

    const nomesDasEtapas = {
        configura: 'montando a tabela', gera: 'gerando e inserindo as chaves', csv: 'lendo o CSV',
        insere: 'inserindo', rastreia: 'rastreando', figuras: 'calculando as figuras', mapa: 'desenhando',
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
            document.body.dataset.pendentes = espera.size;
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
            (r.disciplina === 'casa' ? nomeDaDisciplina('casa') : `sondagem ${nomesBonitos[r.sondagem]}`) + '.';
    }

    // Marks of the trace up to its current step: slot -> {ordens, atual, final}.
    function marcasDoRastreio() {
        const marcas = new Map();
        const t = estado.rastreio;
        if (!t) return marcas;
        const passos = t.r.passos;
        for (let k = 0; k <= t.passo && k < passos.length; k++) {
            const p = passos[k].posicao;
            const m = marcas.get(p) || {ordens: [], atual: false, final: false};
            m.ordens.push(k + 1);
            m.atual = k === t.passo;
            marcas.set(p, m);
        }
        if (t.passo === passos.length - 1 && t.r.posicao_final >= 0 && marcas.has(t.r.posicao_final)) {
            marcas.get(t.r.posicao_final).final = true;
        }
        return marcas;
    }

    let desenhoAtual = 0;
    let versaoTabela = 0; // counts the changes of the table, for the cache below
    let cacheCelulas = null;
    // Draws the visible window: labelled cells when it is small, else the
    // heat map. Resolves when drawn.
    async function desenhaTabela() {
        const meu = ++desenhoAtual;
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        const marcas = marcasDoRastreio();
        $('janela').textContent = `posições ${inicio.toLocaleString('pt-BR')} a ${(fim - 1).toLocaleString('pt-BR')}`;
        if (largura <= LIMITE_GRADE) {
            // Stepping a trace only moves the marks: the cells of the same
            // window of the same table are drawn again without asking.
            let r = cacheCelulas;
            if (!r || r.versao !== versaoTabela || r.inicio !== inicio || r.celulas.length !== largura) {
                r = await pedeUm({op: 'celulas', inicio, fim});
                if (meu !== desenhoAtual) return;
                if (!r.ok) { mostraMensagem(r.erro, true); return; }
                r.versao = versaoTabela;
                cacheCelulas = r;
            }
            $('mapa').hidden = true;
            $('grade').hidden = false;
            Desenho.grade($('grade'), r.inicio, r.celulas, marcas);
            $('legenda').innerHTML = 'Cada célula: índice, matrícula e nome. Contorno tracejado: posição sondada (#ordem); ' +
                'contorno grosso e ▶: sondagem atual; contorno duplo e ✔: onde a chave ficou ou foi achada.';
            return;
        }
        const colunas = Math.min(largura, BINS_MAPA);
        const r = await pedeUm({op: 'mapa', inicio, fim, colunas});
        if (meu !== desenhoAtual) return;
        if (!r.ok) { mostraMensagem(r.erro, true); return; }
        const B = r.fracao.length;
        // The bin holding each marked slot (bins as the module cut them).
        const marcasBin = new Map();
        for (const [pos, m] of marcas) {
            if (pos < inicio || pos >= fim) continue;
            const b = Math.floor(((pos - inicio + 1) * B - 1) / largura);
            const antes = marcasBin.get(b) || {};
            marcasBin.set(b, {atual: antes.atual || m.atual, final: antes.final || m.final});
        }
        $('grade').hidden = true;
        $('mapa').hidden = false;
        Desenho.mapa($('mapa'), r.fracao, marcasBin);
        const porBin = largura / B;
        $('legenda').innerHTML = `Mapa de ocupação: cada quadrado reúne ${porBin <= 1 ? '1 posição' :
            '≈ ' + Math.round(porBin).toLocaleString('pt-BR') + ' posições'}, da esquerda para a direita e de cima para baixo.` +
            `<span class="amostra" style="background:${Desenho.corDaFracao(0)}"></span>livre` +
            `<span class="amostra" style="background:${Desenho.corDaFracao(0.5)}"></span>metade ocupada` +
            `<span class="amostra" style="background:${Desenho.corDaFracao(1)}"></span>ocupada. ` +
            'Marcas da sondagem: quadrado laranja, sondada; ✕ vermelho, atual; círculo verde, final. Clique para aproximar.';
    }

    function vistaInteira() {
        const m = estado.resumo ? estado.resumo.m : 1;
        estado.vista = {inicio: 0, fim: m};
    }
    // A window of the given width around a slot, inside the table.
    function vistaEm(centro, largura) {
        const m = estado.resumo.m;
        largura = Math.max(1, Math.min(m, Math.round(largura)));
        let inicio = Math.round(centro - largura / 2);
        inicio = Math.max(0, Math.min(m - largura, inicio));
        estado.vista = {inicio, fim: inicio + largura};
    }
    function zoom(fator) {
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        let nova = largura / fator;
        // Zooming in from the heat map lands on the cells at once when close.
        if (fator > 1 && nova < LIMITE_GRADE * 2) nova = Math.min(largura, LIMITE_GRADE);
        vistaEm((inicio + fim) / 2, nova);
        desenhaTabela();
    }
    function desloca(sentido) {
        const {inicio, fim} = estado.vista;
        const largura = fim - inicio;
        vistaEm((inicio + fim) / 2 + sentido * largura, largura);
        desenhaTabela();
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
    }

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

    $('form-escolhas').addEventListener('submit', (ev) => {
        ev.preventDefault();
        const e = pedidoDasEscolhas();
        muda([Object.assign({op: 'configura'}, e)], 'Montando a tabela', () => { estado.escolhas = e; });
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
    function chaveDigitada() {
        return {matricula: $('op-matricula').value.trim() || '0', nome: $('op-nome').value};
    }
    async function rastreia(busca) {
        const t0 = performance.now();
        const chave = chaveDigitada();
        const r = await pedeUm(Object.assign({op: 'rastreia', busca}, chave), busca ? 'Buscando' : 'Rastreando');
        if (!confere([r])) return;
        paraDeTocar();
        estado.rastreio = {r: r.rastreio, passo: 0, chave, busca, gravado: false};
        $('rastreio').hidden = false;
        const casa = $('contas-casa');
        casa.innerHTML = '';
        for (const l of r.rastreio.casa) {
            const li = document.createElement('li');
            li.textContent = l;
            casa.appendChild(li);
        }
        const lista = $('contas-passos');
        lista.innerHTML = '';
        r.rastreio.passos.forEach((p) => {
            const li = document.createElement('li');
            const quem = p.ocupante ? `ocupada por ${p.ocupante.matricula} (${p.ocupante.nome})` : 'livre';
            li.textContent = `sondagem ${p.tentativa + 1}: ${p.conta} → posição ${p.posicao} ${quem}`;
            li.dataset.posicao = p.posicao;
            lista.appendChild(li);
        });
        medidas.primeiros.push(medidas.passos_ms.length);
        await mostraPasso(0);
        $('passo-proximo').focus();
        medeQuadro(() => medidas.rastreio_ms.push(performance.now() - t0));
    }
    $('form-chave').addEventListener('submit', (ev) => { ev.preventDefault(); rastreia(false); });
    $('buscar').addEventListener('click', () => rastreia(true));

    // Shows step k of the trace: its line, its slot on the table, and at the
    // last step the outcome (an insert is stored then, once).
    async function mostraPasso(k) {
        const t = estado.rastreio;
        if (!t) return;
        const t0 = performance.now();
        const ultimo = t.r.passos.length - 1;
        if (ultimo < 0) { // an insert into a full table probes nothing
            $('passo-contagem').textContent = 'nenhuma sondagem';
            $('desfecho').textContent = t.r.desfecho;
            $('desfecho').className = 'desfecho fracasso';
            return;
        }
        t.passo = Math.max(0, Math.min(ultimo, k));
        const itens = $('contas-passos').children;
        for (let i = 0; i < itens.length; i++) {
            itens[i].className = i < t.passo ? '' : i === t.passo ? 'atual' : 'futuro';
            itens[i].hidden = i > t.passo;
        }
        // The current line in view inside its list, without scrolling the page.
        const lista = $('contas-passos');
        const atual = itens[t.passo];
        if (atual && (atual.offsetTop < lista.scrollTop ||
                      atual.offsetTop + atual.offsetHeight > lista.scrollTop + lista.clientHeight)) {
            lista.scrollTop = atual.offsetTop - lista.clientHeight + atual.offsetHeight;
        }
        const omitidas = t.r.passos_omitidos ? ` (mais ${t.r.passos_omitidos} não mostradas)` : '';
        $('passo-contagem').textContent = `sondagem ${t.passo + 1} de ${t.r.passos.length}${omitidas}`;
        const d = $('desfecho');
        if (t.passo === ultimo) {
            d.textContent = t.r.desfecho;
            d.className = 'desfecho ' + (t.r.sucesso ? 'sucesso' : 'fracasso');
        } else {
            d.textContent = '';
            d.className = 'desfecho';
        }
        const pos = t.r.passos[t.passo].posicao;
        const m = estado.resumo.m;
        if (m > LIMITE_GRADE && (pos < estado.vista.inicio || pos >= estado.vista.fim ||
                                 estado.vista.fim - estado.vista.inicio > LIMITE_GRADE)) {
            vistaEm(pos, LIMITE_GRADE);
        }
        await desenhaTabela();
        const passo = performance.now() - t0;
        medidas.passos_ms.push(passo);
        medeQuadro((quadro) => medidas.passos_quadro_ms.push(passo + quadro));
        // At the last step an insert is stored, once, and the table redrawn
        // with the new record.
        if (t.passo === ultimo && !t.busca && !t.gravado && t.r.sucesso) {
            t.gravado = true;
            const t1 = performance.now();
            const r = await pedeUm(Object.assign({op: 'insere', busca: false}, t.chave), 'Inserindo');
            if (confere([r])) {
                estado.resumo = r.resumo;
                versaoTabela++;
                escondeFiguras();
                estado.insercoes.push([t.chave.matricula, t.chave.nome]);
                escreveResumo();
                atualizaLink();
                await desenhaTabela();
            }
            medidas.gravacao_ms = performance.now() - t1;
        }
    }
    function paraDeTocar() {
        if (estado.tocando) clearInterval(estado.tocando);
        estado.tocando = null;
        $('passo-tocar').textContent = '▶▶ Reproduzir';
    }
    function tocaOuPara() {
        const t = estado.rastreio;
        if (!t) return;
        if (estado.tocando) { paraDeTocar(); return; }
        if (t.passo >= t.r.passos.length - 1) mostraPasso(0);
        $('passo-tocar').textContent = '|| Pausar';
        estado.tocando = setInterval(() => {
            if (!estado.rastreio || estado.rastreio.passo >= estado.rastreio.r.passos.length - 1) {
                paraDeTocar();
                return;
            }
            mostraPasso(estado.rastreio.passo + 1);
        }, PASSO_MS);
    }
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
        const p = Number($('ir-posicao').value);
        if (!Number.isInteger(p) || p < 0 || p >= estado.resumo.m) {
            mostraMensagem(`posição "${$('ir-posicao').value}": use um inteiro de 0 a ${estado.resumo.m - 1}`, true);
            return;
        }
        vistaEm(p, LIMITE_GRADE);
        desenhaTabela();
    });
    $('mapa').addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter') { ev.preventDefault(); zoom(8); }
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
        for (const nome of ['chaves', 'sondagens', 'agrupamentos']) $('fig-' + nome).hidden = true;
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
        for (const nome of ['chaves', 'sondagens', 'agrupamentos']) {
            const fig = $('fig-' + nome);
            fig.hidden = false;
            fig.querySelector('.svg').innerHTML = estado.figuras[nome].svg;
        }
        $('fig-chaves').querySelector('.numeros').textContent = JSON.stringify(r.chaves.json, null, 2);
        $('fig-sondagens').querySelector('.numeros').textContent = JSON.stringify(r.sondagens.json, null, 2);
    });
    document.querySelectorAll('[data-baixar]').forEach((b) => b.addEventListener('click', () => {
        const f = estado.figuras && estado.figuras[b.dataset.baixar];
        if (!f) return;
        const tipo = b.dataset.tipo;
        baixa(`${b.dataset.baixar}.${tipo}`, f[tipo], tipo === 'svg' ? 'image/svg+xml' : 'text/csv;charset=utf-8');
    }));

    $('copiar-link').addEventListener('click', async () => {
        $('link').select();
        try {
            await navigator.clipboard.writeText($('link').value);
            mostraMensagem('link copiado', false);
        } catch (e) {
            document.execCommand && document.execCommand('copy');
        }
    });

    // ---- Start: the state in the link, or a small example ------------------
    async function inicia() {
        const p = new URLSearchParams(location.hash.slice(1));
        const escolhas = Object.assign({}, estado.escolhas);
        for (const k of Object.keys(escolhas)) if (p.has(k)) escolhas[k] = p.get(k);
        const pedidos = [Object.assign({op: 'configura'}, escolhas)];
        let dados = {tipo: 'gerar', n: '20', padrao: 'aleatorio', semente: '7'};
        let insercoes = [];
        if (p.has('gerar')) {
            dados = {tipo: 'gerar', n: p.get('gerar'), padrao: p.get('padrao') || 'aleatorio', semente: p.get('semente') || '1'};
        } else if (p.has('csv')) {
            let bytes;
            try { bytes = decodifica64(p.get('csv')); } catch (e) { bytes = new Uint8Array(); }
            dados = {tipo: 'csv', nome: p.get('csvnome') || 'turma.csv', base64: p.get('csv')};
            pedidos.push({op: 'csv', nome: dados.nome, bytes: bytes.buffer});
        } else if (location.hash.length > 1) {
            dados = null;
        }
        if (dados && dados.tipo === 'gerar') pedidos.push(Object.assign({op: 'gera'}, dados));
        if (p.has('ins')) {
            try { insercoes = JSON.parse(p.get('ins')); } catch (e) { insercoes = []; }
            for (const [matricula, nome] of insercoes) pedidos.push({op: 'insere', busca: false, matricula: String(matricula), nome: String(nome)});
        }
        formularioDasEscolhas(escolhas);
        if (dados && dados.tipo === 'gerar') {
            $('gerar-n').value = dados.n;
            const passo = /^passo:(.*)$/.exec(dados.padrao);
            $('padrao').value = passo ? 'passo' : dados.padrao;
            if (passo) $('passo').value = passo[1];
            $('semente').value = dados.semente;
        }
        const ok = await muda(pedidos, 'Restaurando o estado', () => {
            estado.escolhas = escolhas;
            estado.dados = dados;
            estado.insercoes = insercoes;
        });
        if (!ok) {
            // A bad link still leaves a usable page: the default table, with
            // the message of what was wrong.
            const erro = $('mensagem').textContent;
            await muda([{op: 'configura', m: '31', chave: 'matricula', metodo: 'divisao', sondagem: 'linear', disciplina: 'aberto'}],
                'Montando a tabela', () => { estado.dados = null; estado.insercoes = []; });
            mostraMensagem('o link não pôde ser restaurado: ' + erro, true);
        }
        document.body.dataset.pronta = '1';
    }
    inicia();
})();
