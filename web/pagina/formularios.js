/* SPDX-License-Identifier: MIT */
// The page's forms and controls: the table's choices, the records
// (generated, pasted or from a file), the key to insert, search or remove,
// the rebuild, the zoom, the keyboard, and the link's copy. They send what
// the user chose and hand the answers to the concerns that draw them.
'use strict';
(function () {
    const {$, estado, mostra, poeTexto, mostraMensagem} = Lab;
    const CAMPOS_DAS_ESCOLHAS = ['m', 'chave', 'metodo', 'sondagem', 'disciplina'];
    // New choices whose placement the module foresees at this many probes
    // or more are said to be long before they run: 2^20 slots and 500,000
    // keys under multiplicação, 1.06e11 probes, took 151 s, so this is some
    // three seconds; an ordinary table of that size takes under 10^6.
    const SONDAGENS_DEMORADAS = 2e9;

    const tabela = new Lab.Tabela({
        resumo: $('resumo'), grade: $('grade'), mapa: $('mapa'), mapaTexto: $('mapa-texto'), legenda: $('legenda'),
        janela: $('janela'), zoom: {mais: $('zoom-mais'), menos: $('zoom-menos'), esquerda: $('zoom-esquerda'),
            direita: $('zoom-direita'), tudo: $('zoom-tudo'), ir: $('ir-posicao')},
    });
    Lab.tabela = tabela;

    // ---- The table's choices ---------------------------------------------
    function pedidoDasEscolhas() {
        const e = {};
        for (const k of CAMPOS_DAS_ESCOLHAS) e[k] = $(k).value.trim();
        return e;
    }
    function mostraEscolhas(e) {
        for (const k of CAMPOS_DAS_ESCOLHAS) $(k).value = e[k];
        marcaPendencia();
    }
    // The form says when it differs from the table shown: a choice changed
    // and not applied yet.
    function marcaPendencia() {
        const f = pedidoDasEscolhas();
        const pendente = Object.keys(f).some((k) => f[k] !== String(estado.escolhas[k])) || Lab.comparacao.pendente();
        mostra($('pendente'), pendente);
        $('sondagem').disabled = $('disciplina').value === 'casa';
    }
    $('form-escolhas').addEventListener('input', marcaPendencia);
    $('form-escolhas').addEventListener('change', marcaPendencia);
    $('form-escolhas').addEventListener('submit', async (ev) => {
        ev.preventDefault();
        const e = pedidoDasEscolhas();
        // When comparing, table B is made afresh from A's records under its
        // own choices, after A's.
        const b = Lab.comparacao.escolhasDoFormulario();
        const previsto = await Lab.pedeUm(Object.assign({op: 'previsao'}, e));
        // B's choices read before anything is placed, so that a slip in
        // them leaves both tables as they were.
        const deB = b && await Lab.pedeUm(Object.assign(Lab.comparacao.feitaDeA(b), {op: 'previsao'}));
        if (deB && !deB.ok) {
            mostraMensagem(`tabela B: ${deB.erro} (nada foi alterado)`, true);
            return;
        }
        const pedidos = [Object.assign({op: 'configura'}, e)];
        if (b) pedidos.push(Lab.comparacao.feitaDeA(b));
        const feito = Lab.muda(pedidos, 'Montando a tabela', () => {
            Lab.aplicou(e);
            estado.comparar = b;
            estado.bdesde = estado.insercoes.length;
        }, true);
        // The first of the two placements foreseen to be long is told.
        const longo = [previsto, deB].find((p) => p && p.ok && p.sondagens >= SONDAGENS_DEMORADAS);
        if (longo) {
            Lab.avisaDemora(`Isto vai demorar: com estas escolhas${longo === deB ? ' da tabela B' : ''}, as ` +
                `${Lab.fmt(longo.n)} chaves formam um agrupamento de ${Lab.fmt(longo.maior_agrupamento)} posições, e ` +
                `colocá-las custa cerca de ${Lab.fmt(Number(longo.sondagens.toPrecision(2)))} sondagens. ` +
                'Cancelar volta à tabela de antes.');
        }
        await feito;
        marcaPendencia();
    });

    // ---- The records -----------------------------------------------------
    // The interval is read only by the pattern with a fixed interval.
    function habilitaIntervalo() {
        $('passo').disabled = $('padrao').value !== 'passo';
    }
    $('padrao').addEventListener('change', habilitaIntervalo);
    function mostraGeracao(dados) {
        $('gerar-n').value = dados.n;
        const passo = /^passo:(.*)$/.exec(dados.padrao);
        $('padrao').value = passo ? 'passo' : dados.padrao;
        if (passo) $('passo').value = passo[1];
        $('semente').value = dados.semente;
    }
    function pedidoDeGeracao() {
        const padrao = $('padrao').value === 'passo' ? 'passo:' + $('passo').value.trim() : $('padrao').value;
        return {n: $('gerar-n').value.trim(), padrao, semente: $('semente').value.trim()};
    }
    $('form-gerar').addEventListener('submit', (ev) => {
        ev.preventDefault();
        const g = pedidoDeGeracao();
        Lab.muda([Object.assign({op: 'gera'}, g)], 'Gerando', () => Lab.novosDados(Object.assign({tipo: 'gerar'}, g)));
    });
    $('limpar').addEventListener('click', () => {
        Lab.muda([{op: 'limpa'}], 'Esvaziando', () => Lab.novosDados(null));
    });

    async function carregaCsv(nome, bytes) {
        let avisos = [];
        const ok = await Lab.muda([{op: 'csv', nome, bytes: bytes.buffer}], 'Lendo o CSV', (respostas) => {
            Lab.novosDados(Lab.dadosDoCsv(nome, bytes));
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
        // The bytes as they are: the module checks the encoding, not the
        // browser. Reading them is work under way too, until the request
        // that takes them is sent.
        Lab.pendencia(1);
        let bytes;
        try {
            bytes = new Uint8Array(await arquivo.arrayBuffer());
        } finally {
            Lab.pendencia(-1);
        }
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
    $('baixar-registros').addEventListener('click', async () => {
        const r = await Lab.pedeUm({op: 'registros'});
        if (Lab.confere([r])) Lab.baixa('registros.csv', r.csv, 'text/csv;charset=utf-8');
    });

    // ---- A key inserted, searched or removed, and the rebuild ------------------
    // The key typed, or null after asking for what is missing: an insert
    // needs the matrícula of its record, a search or a removal the field the
    // key is.
    const verbos = {busca: ' a buscar', insere: ' a inserir', remove: ' a remover'};
    function chaveDigitada(tipo) {
        const matricula = $('op-matricula').value.trim();
        const nome = $('op-nome').value;
        const pelaNome = tabela.resumo && tabela.resumo.chave === 'nome';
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
    function rastreia(tipo) {
        const chave = chaveDigitada(tipo);
        if (!chave) return;
        Lab.passos.rastreia(tabela, tipo, chave, () => {
            Lab.figuras.esconde();
            escondeReconstrucao();
            Lab.redimensiona.esconde();
            estado.insercoes.push(tipo === 'remove' ? ['remover', chave.matricula, chave.nome] : [chave.matricula, chave.nome]);
            Lab.atualizaLink();
        });
    }
    $('form-chave').addEventListener('submit', (ev) => { ev.preventDefault(); rastreia('insere'); });
    $('buscar').addEventListener('click', () => rastreia('busca'));
    $('remover').addEventListener('click', () => rastreia('remove'));

    function escondeReconstrucao() {
        $('reconstrucao').hidden = true;
    }
    const media = (v) => v.toLocaleString('pt-BR', {minimumFractionDigits: 3, maximumFractionDigits: 3});
    function mostraReconstrucao(rc) {
        const lapides = rc.lapides_antes === 1 ? '1 lápide' : `${rc.lapides_antes.toLocaleString('pt-BR')} lápides`;
        // A miss is the mean over a sample of absent keys (none with home
        // slots only, where every search makes its one look).
        const semSucesso = (m) => `${media(m.fracasso)} por busca sem sucesso` +
            (m.ausentes ? ` (média de ${Lab.fmt(m.ausentes)} chaves ausentes)` : '');
        // With chaining a search's cost is the keys it compares.
        const custo = Lab.ehLista(tabela.resumo) ? 'comparações' : 'sondagens';
        poeTexto($('reconstrucao-antes'), `Antes (${lapides}): ${media(rc.antes.sucesso)} ${custo} por busca com ` +
            `sucesso, ${semSucesso(rc.antes)}.`);
        poeTexto($('reconstrucao-depois'), `Depois (tabela nova, sem lápides): ${media(rc.depois.sucesso)} ${custo} ` +
            `por busca com sucesso, ${semSucesso(rc.depois)}.`);
        $('reconstrucao').hidden = false;
    }
    $('reconstruir').addEventListener('click', () => {
        let rc = null;
        Lab.muda([{op: 'reconstroi'}], 'Reconstruindo', (respostas) => {
            rc = respostas[0].reconstrucao;
            estado.insercoes.push(['reconstruir']);
        }).then((ok) => { if (ok && rc) mostraReconstrucao(rc); });
    });

    // ---- The steps, the zoom and the keyboard ----------------------------
    $('velocidade').addEventListener('change', () => {
        Lab.passos.mudouVelocidade();
        Lab.atualizaLink();
    });
    $('passo-inicio').addEventListener('click', () => Lab.passos.anda(tabela, -Infinity));
    $('passo-anterior').addEventListener('click', () => Lab.passos.anda(tabela, -1));
    $('passo-proximo').addEventListener('click', () => Lab.passos.anda(tabela, 1));
    $('passo-fim').addEventListener('click', () => Lab.passos.anda(tabela, Infinity));
    $('passo-tocar').addEventListener('click', () => Lab.passos.tocaOuPara(tabela));

    $('zoom-mais').addEventListener('click', () => tabela.zoom(8));
    $('zoom-menos').addEventListener('click', () => tabela.zoom(1 / 8));
    $('zoom-esquerda').addEventListener('click', () => tabela.desloca(-1));
    $('zoom-direita').addEventListener('click', () => tabela.desloca(1));
    $('zoom-tudo').addEventListener('click', () => { tabela.vistaInteira(); tabela.desenha(); });
    $('ir-posicao').addEventListener('keydown', (ev) => {
        if (ev.key !== 'Enter') return;
        ev.preventDefault();
        const texto = $('ir-posicao').value.trim();
        // The rule of every whole number of the page (M among them): decimal
        // digits after an optional sign, so "1e3" and an empty field are not
        // numbers.
        const p = /^\+?[0-9]+$/.test(texto) ? Number(texto) : -1;
        if (p < 0 || p >= tabela.resumo.m) {
            mostraMensagem(`posição "${texto}": use um inteiro de 0 a ${tabela.resumo.m - 1}`, true);
            return;
        }
        mostraMensagem('', false);
        tabela.vistaEm(p, Lab.LIMITE_GRADE);
        tabela.desenha();
    });
    $('mapa').addEventListener('keydown', async (ev) => {
        if (ev.key !== 'Enter') return;
        ev.preventDefault();
        await tabela.zoom(8);
        // Zoomed down to the cells, the map is gone: the focus goes to them.
        if ($('mapa').hidden) $('grade').focus();
    });
    $('mapa').addEventListener('click', (ev) => tabela.aproximaNoPonto(ev.clientX, ev.clientY));

    document.addEventListener('keydown', (ev) => {
        const alvo = ev.target;
        if (alvo && /^(INPUT|TEXTAREA|SELECT)$/.test(alvo.tagName) || ev.ctrlKey || ev.metaKey || ev.altKey) return;
        const acoes = {
            ArrowRight: () => Lab.passos.anda(tabela, 1),
            ArrowLeft: () => Lab.passos.anda(tabela, -1),
            Home: () => Lab.passos.anda(tabela, -Infinity),
            End: () => Lab.passos.anda(tabela, Infinity),
            ' ': () => Lab.passos.tocaOuPara(tabela),
            '+': () => tabela.zoom(8),
            '-': () => tabela.zoom(1 / 8),
            '[': () => tabela.desloca(-1),
            ']': () => tabela.desloca(1),
        };
        const acao = acoes[ev.key];
        if (!acao) return;
        if (['ArrowRight', 'ArrowLeft', 'Home', 'End', ' '].includes(ev.key) && !tabela.rastreio) return;
        // Space plays even from the step buttons, where a trace leaves the
        // focus, as the hint beside them says; on any other button it is
        // that button's own click.
        if (ev.key === ' ' && alvo && alvo.tagName === 'BUTTON' && !alvo.closest('#rastreio')) return;
        ev.preventDefault();
        acao();
    });
    // On a phone the table lies below every control: one button away.
    $('ir-tabela').addEventListener('click', () => {
        $('tabela').scrollIntoView({block: 'start'});
        ($('mapa').hidden ? $('grade') : $('mapa')).focus({preventScroll: true});
    });

    $('cancelar').addEventListener('click', Lab.cancelaERestaura);

    // ---- The link ------------------------------------------------------------
    $('copiar-link').addEventListener('click', async () => {
        const link = $('link').value;
        const d = estado.dados;
        const fora = d && d.tipo === 'csv' && d.base64 === null;
        if (fora || link.length > Lab.MAIOR_LINK) {
            const limite = `um navegador não abre mais de ${Lab.fmt(Lab.MAIOR_LINK)} caracteres`;
            mostraMensagem((fora ? `a turma "${d.nome}" não cabe num link (${limite}), e este não a leva. ` :
                `o link tem ${Lab.fmt(link.length)} caracteres, longo demais: ${limite}. `) + 'Envie a turma como ' +
                'arquivo: "Baixar os registros (CSV)" a salva, e "Abrir arquivo CSV" a carrega de volta.', true);
            $('baixar-registros').focus();
            return;
        }
        $('link').select();
        try {
            await navigator.clipboard.writeText(link);
            mostraMensagem('link copiado', false);
        } catch {
            // The older way, which some browsers still allow when the
            // clipboard is refused.
            let copiado = false;
            try { copiado = document.execCommand('copy'); } catch { copiado = false; }
            if (copiado) mostraMensagem('link copiado', false);
            else mostraMensagem('o navegador não deixou copiar: o link está selecionado, copie-o com Ctrl+C', true);
        }
    });

    Lab.formularios = {mostraEscolhas, mostraGeracao, marcaPendencia, habilitaIntervalo, escondeReconstrucao};
    Lab.inicia();
})();
