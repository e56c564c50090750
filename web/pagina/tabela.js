/* SPDX-License-Identifier: MIT */
// A table as the page draws it: a window of its slots, shown as labelled
// cells when narrow and as the heat map when wide, with the marks of the
// trace it shows, and the zoom over it. The cells come from the Worker in
// blocks, kept until the table changes. Each Tabela draws into the
// elements it is given, so that more than one can be on the page.
'use strict';
(function () {
    const {LIMITE_GRADE, poeTexto, poeHtml, mostra, fmt} = Lab;
    const BINS_MAPA = 16384; // bins of the heat map (256 x 64 at most)
    const REGIOES_DO_MAPA = 8; // regions the heat map's text alternative describes
    // A step of a trace, or a window over slots already seen, asks the
    // Worker nothing and is drawn in the same task; the blocks a trace's
    // steps show are asked for when the trace arrives.
    const BLOCO = 64; // slots per block: a window of the grid spans at most two
    const MAIS_BLOCOS = 1024; // blocks kept (65,536 cells), the least recently used dropped
    const BLOCOS_ADIANTE = 16; // blocks asked ahead of the steps: 1,024 cells, a small answer

    function blocosDaJanela(inicio, fim) {
        const r = [];
        for (let b = Math.floor(inicio / BLOCO); b * BLOCO < fim; b++) r.push(b);
        return r;
    }
    const LEGENDA_GRADE = 'Cada célula: índice, matrícula e nome. Contorno tracejado: posição sondada (#ordem); ' +
        'contorno grosso e ▶: sondagem atual; contorno duplo e ✔: onde a chave ficou ou foi achada; ' +
        'contorno pontilhado e ✖: a posição livre onde a busca parou, chave ausente. ' +
        '<span class="legenda-lapide">†</span> Quadriculado, borda tracejada e matrícula riscada: ' +
        'lápide, a posição de um registro removido; a busca passa por ela e a inserção a reaproveita.';
    const LEGENDA_LISTA = ' Com encadeamento separado, cada célula mostra a lista da posição: os primeiros registros, ' +
        'um por linha, e +k para os demais; ▶ marca o registro comparado e ✔ o inserido ou achado.';

    class Tabela {
        // el: {resumo, grade, mapa, mapaTexto, legenda, janela, zoom: {mais,
        // menos, esquerda, direita, tudo, ir} or null}, the elements it
        // draws into; nome: the module's table it shows, 'a' or 'b'.
        constructor(el, nome = 'a') {
            this.el = el;
            this.nome = nome;
            this.resumo = null; // the module's summary of the table shown
            this.vista = {inicio: 0, fim: 1}; // the window shown, slots [inicio, fim)
            this.rastreio = null; // {r: answer, passo, tipo, gravado, ...} of the trace shown
            this.versao = 0; // counts the changes of the table; blocks of an older one are dropped
            this.versaoBlocos = 0;
            this.blocos = new Map(); // block index -> its cells, least recently used first
            this.adiantando = false;
            this.completando = false;
            this.desenhoAtual = 0;
        }
        // The table changed (resumo: its new summary): no trace, the whole
        // table in view, and no cell kept.
        mudou(resumo) {
            this.resumo = resumo;
            this.versao++;
            this.rastreio = null;
            this.vistaInteira();
            this.escreveResumo();
        }
        // The table changed by a trace, which is about to be shown.
        mudouPor(resumo) {
            this.resumo = resumo;
            this.versao++;
            this.escreveResumo();
        }
        escreveResumo() {
            const r = this.resumo;
            const nomes = Lab.nomesBonitos;
            const carga = r.carga.toLocaleString('pt-BR', {maximumFractionDigits: 3});
            poeTexto(this.el.resumo, `M = ${fmt(r.m)} posições; ${fmt(r.n)} registros, ` +
                `${fmt(r.colocadas)} colocados, ${fmt(r.sem_posicao)} sem posição; ` +
                `fator de carga ${carga}. Chave: ${nomes[r.chave]}, método ${nomes[r.metodo]}, ` +
                (r.disciplina === 'casa' ? Lab.nomeDaDisciplina('casa') : Lab.ehLista(r) ? nomes[r.sondagem] :
                    `sondagem ${nomes[r.sondagem]}`) + '.' +
                (r.lapides ? ` ${fmt(r.lapides)} ${r.lapides === 1 ? 'lápide' : 'lápides'} de registros removidos.` : ''));
        }

        // The marks of the trace shown on the slots [inicio, fim) (marcas.js).
        marcasDoRastreio(inicio, fim) {
            return Lab.marcas.doRastreio(this.rastreio, inicio, fim);
        }

        // ---- Cells, asked for in blocks and kept ---------------------------
        blocoGuardado(b) {
            if (this.versaoBlocos !== this.versao) {
                this.blocos.clear();
                this.versaoBlocos = this.versao;
            }
            const c = this.blocos.get(b);
            if (c) { // now the most recently used
                this.blocos.delete(b);
                this.blocos.set(b, c);
            }
            return c;
        }
        // The cells of the slots [inicio, fim) when all their blocks are kept.
        celulasGuardadas(inicio, fim) {
            const partes = [];
            for (const b of blocosDaJanela(inicio, fim)) {
                const c = this.blocoGuardado(b);
                if (!c) return null;
                partes.push(c);
            }
            const base = Math.floor(inicio / BLOCO) * BLOCO;
            return [].concat(...partes).slice(inicio - base, fim - base);
        }
        // Asks for the blocks of a list that are not kept yet and keeps the
        // answers if the table is still the one they were asked of; true
        // when all succeeded.
        async buscaBlocos(lista) {
            const m = this.resumo.m;
            const faltam = [...new Set(lista)].filter((b) => !this.blocoGuardado(b));
            if (!faltam.length) return true;
            const versao = this.versao;
            const respostas = await Lab.pede(faltam.map((b) =>
                ({op: 'celulas', tabela: this.nome, inicio: b * BLOCO, fim: Math.min(m, (b + 1) * BLOCO)})));
            if (versao === this.versao) {
                this.blocoGuardado(-1); // drops the blocks of an older table
                faltam.forEach((b, k) => {
                    if (respostas[k] && respostas[k].ok) this.blocos.set(b, respostas[k].celulas);
                });
                while (this.blocos.size > MAIS_BLOCOS) this.blocos.delete(this.blocos.keys().next().value);
            }
            const falha = respostas.find((r) => !r.ok);
            if (falha) Lab.mostraMensagem(falha.erro, true);
            return !falha;
        }
        // The window a step shows its probe in, from the window shown
        // before: that one while the probe is in it and it is drawn as
        // cells, else the cells around the probe.
        janelaDoPasso(vista, pos) {
            const foraDaGrade = vista.fim - vista.inicio > LIMITE_GRADE;
            if (this.resumo.m > LIMITE_GRADE && (foraDaGrade || pos < vista.inicio || pos >= vista.fim)) {
                return this.janelaEm(pos, LIMITE_GRADE);
            }
            return vista;
        }
        // The blocks that steps de, de + 1, ... of a trace show when stepped
        // forward from the window vista (at most about quantos blocks).
        blocosDosPassos(passos, de, vista, quantos = BLOCOS_ADIANTE) {
            const lista = new Set();
            for (let k = de; k < passos.length && lista.size < quantos; k++) {
                vista = this.janelaDoPasso(vista, passos[k].posicao);
                for (const b of blocosDaJanela(vista.inicio, vista.fim)) lista.add(b);
            }
            return [...lista];
        }
        // Asks, in the background, for the blocks of the steps after the
        // current one that are not kept, one request at a time; with them,
        // those of the step before, of the first and of the last, where the
        // other keys go, however long the trace.
        adianta() {
            const t = this.rastreio;
            if (!t || this.adiantando) return;
            const passos = t.r.passos;
            const lista = this.blocosDosPassos(passos, t.passo + 1, this.vista);
            for (const k of [t.passo - 1, 0, passos.length - 1]) {
                if (k < 0) continue;
                const j = this.janelaDoPasso(this.vista, passos[k].posicao);
                lista.push(...blocosDaJanela(j.inicio, j.fim));
            }
            if (lista.every((b) => this.blocoGuardado(b))) return;
            this.adiantando = true;
            // Once the answer is in, what the step shown by then needs.
            this.buscaBlocos(lista).finally(() => { this.adiantando = false; this.adianta(); });
        }

        // ---- Drawing -------------------------------------------------------
        // The grid is put out of sight rather than out of the page (see
        // .recolhida), so that showing it again after the heat map lays out
        // only the cells that changed.
        mostraGrade(visivel) {
            const g = this.el.grade;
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
        preparaJanela(janela) {
            const {inicio, fim} = janela;
            const g = this.el.grade;
            const celulas = this.celulasGuardadas(inicio, fim);
            if (this.vista.fim - this.vista.inicio <= LIMITE_GRADE || fim - inicio > LIMITE_GRADE || !celulas ||
                !g.classList.contains('recolhida')) {
                return false;
            }
            g.classList.replace('recolhida', 'preparando');
            Desenho.grade(g, inicio, celulas, new Map(), `${this.versao}:${inicio}:${fim}`, true);
            return true;
        }
        // The cells of a new window off screen are written after the frame
        // that shows the ones on screen, and drawn by the next.
        completaDepois() {
            if (this.completando) return;
            this.completando = true;
            Lab.pendencia(1);
            requestAnimationFrame(() => Lab.aoFimDoQuadro(() => Lab.aoFimDoQuadro(() => {
                this.completando = false;
                const t0 = performance.now();
                if (Desenho.completaGrade(this.el.grade)) {
                    const escrita = performance.now() - t0;
                    Lab.medidas.restos++;
                    Lab.medeQuadro((quadro) => Lab.medidas.resto_ms.push(escrita + quadro));
                }
                Lab.pendencia(-1);
            })));
        }
        // Draws the visible window: labelled cells when it is small, else
        // the heat map. Resolves when drawn; cells already kept are drawn
        // before it returns.
        async desenha() {
            const meu = ++this.desenhoAtual;
            const {inicio, fim} = this.vista;
            const largura = fim - inicio;
            const marcas = this.marcasDoRastreio(inicio, fim);
            const el = this.el;
            // A table drawn whole as cells has no zoom: said beside the buttons it disables.
            poeTexto(el.janela, `posições ${fmt(inicio)} a ${fmt(fim - 1)}` + (this.resumo && this.resumo.m <= LIMITE_GRADE ?
                `: a tabela inteira (o zoom serve às de mais de ${LIMITE_GRADE} posições)` : ''));
            this.habilitaZoom();
            if (largura <= LIMITE_GRADE) {
                let celulas = this.celulasGuardadas(inicio, fim);
                if (!celulas) {
                    const ok = await this.buscaBlocos(blocosDaJanela(inicio, fim));
                    if (meu !== this.desenhoAtual || !ok) return;
                    celulas = this.celulasGuardadas(inicio, fim);
                    // The table changed while its cells were on their way:
                    // the change draws it again.
                    if (!celulas) return;
                }
                mostra(el.mapa, false);
                this.mostraGrade(true);
                if (Desenho.grade(el.grade, inicio, celulas, marcas, `${this.versao}:${inicio}:${fim}`)) {
                    this.completaDepois();
                }
                poeHtml(el.legenda, LEGENDA_GRADE + (this.resumo && Lab.ehLista(this.resumo) ? LEGENDA_LISTA : ''));
                mostra(el.mapaTexto, false);
                return;
            }
            const colunas = Math.min(largura, BINS_MAPA);
            const [r, regioes] = await Lab.pede([{op: 'mapa', tabela: this.nome, inicio, fim, colunas},
                {op: 'mapa', tabela: this.nome, inicio, fim, colunas: REGIOES_DO_MAPA, limites: true}]);
            if (meu !== this.desenhoAtual) return;
            if (!r.ok) { Lab.mostraMensagem(r.erro, true); return; }
            if (!regioes || !regioes.ok) { Lab.mostraMensagem((regioes || r).erro, true); return; }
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
            this.mostraGrade(false);
            mostra(el.mapa, true);
            const d = Desenho.mapa(el.mapa, r.fracao, marcasBin);
            const porBin = largura / B;
            const porLinha = d.colunas * porBin;
            poeHtml(el.legenda, `Mapa de ocupação: cada quadrado reúne ${porBin <= 1 ? '1 posição' :
                '≈ ' + fmt(Math.round(porBin)) + ' posições'}, da esquerda para a direita e de cima para baixo; ` +
                `cada linha tem ${d.colunas} quadrados (${porBin <= 1 ? fmt(d.colunas) : '≈ ' + fmt(Math.round(porLinha))} posições), ` +
                `a primeira começando na posição ${fmt(inicio)}.` +
                `<span class="amostra" style="background:${Desenho.corDaFracao(0)}"></span>livre` +
                `<span class="amostra" style="background:${Desenho.corDaFracao(0.5)}"></span>metade ocupada` +
                `<span class="amostra" style="background:${Desenho.corDaFracao(1)}"></span>ocupada. ` +
                'Marcas da sondagem: quadrado preto, sondada; ✕ vermelho, atual; círculo verde, final; ' +
                'círculo vermelho tracejado, posição livre de uma busca sem a chave. Clique para aproximar.');
            this.escreveTextoDoMapa(regioes, atual);
        }
        // The heat map in words, for whoever cannot see it: the occupied
        // share of each of at most eight regions of the window, and the
        // current probe.
        escreveTextoDoMapa(regioes, atual) {
            const partes = regioes.fracao.map((f, k) => `posições ${fmt(regioes.limites[k])} a ` +
                `${fmt(regioes.limites[k + 1] - 1)}: ${fmt(Math.round(100 * f))}% ocupadas`);
            const texto = `O mapa mostra as posições ${fmt(regioes.inicio)} a ${fmt(regioes.fim - 1)}. ` +
                partes.join('; ') + '.' + (atual >= 0 ? ` Sondagem atual na posição ${fmt(atual)}.` : '');
            poeTexto(this.el.mapaTexto, texto);
            mostra(this.el.mapaTexto, true);
        }
        // The current probe's cell in view below the window's top acima
        // pixels (what lies over the page there): the page scrolls only when
        // the cell is not wholly in view, and as little as it takes, with a
        // small margin.
        rolaAteACelula(acima) {
            const c = this.el.grade.querySelector('.celula.atual');
            if (!c) return;
            const r = c.getBoundingClientRect();
            const margem = 8;
            if (r.top < acima) scrollBy(0, r.top - acima - margem);
            else if (r.bottom > innerHeight) scrollBy(0, Math.min(r.top - acima - margem, r.bottom - innerHeight + margem));
        }

        // ---- Zoom ----------------------------------------------------------
        // The zoom buttons that would change the window, enabled; the others
        // (all of them for a table drawn whole as cells) disabled.
        habilitaZoom() {
            const m = this.resumo ? this.resumo.m : 1;
            const {inicio, fim} = this.vista;
            const largura = fim - inicio;
            const z = this.el.zoom;
            if (!z) return;
            const estados = [[z.mais, largura > LIMITE_GRADE], [z.menos, largura < m], [z.esquerda, inicio > 0],
                [z.direita, fim < m], [z.tudo, largura < m], [z.ir, m > LIMITE_GRADE]];
            for (const [botao, ativo] of estados) if (botao.disabled === ativo) botao.disabled = !ativo;
        }
        vistaInteira() {
            this.vista = {inicio: 0, fim: this.resumo ? this.resumo.m : 1};
        }
        // A window of the given width around a slot, inside the table.
        janelaEm(centro, largura) {
            const m = this.resumo.m;
            largura = Math.max(1, Math.min(m, Math.round(largura)));
            let inicio = Math.round(centro - largura / 2);
            inicio = Math.max(0, Math.min(m - largura, inicio));
            return {inicio, fim: inicio + largura};
        }
        vistaEm(centro, largura) {
            this.vista = this.janelaEm(centro, largura);
        }
        zoom(fator) {
            const {inicio, fim} = this.vista;
            const largura = fim - inicio;
            let nova = largura / fator;
            // Zooming in from the heat map lands on the cells at once when close.
            if (fator > 1 && nova < LIMITE_GRADE * 2) nova = Math.min(largura, LIMITE_GRADE);
            this.vistaEm((inicio + fim) / 2, nova);
            return this.desenha();
        }
        desloca(sentido) {
            const {inicio, fim} = this.vista;
            const largura = fim - inicio;
            this.vistaEm((inicio + fim) / 2 + sentido * largura, largura);
            return this.desenha();
        }
        // A click on the heat map (client coordinates) zooms in around the
        // bin under it.
        aproximaNoPonto(x, y) {
            const {inicio, fim} = this.vista;
            const largura = fim - inicio;
            const B = Math.min(largura, BINS_MAPA);
            const b = Desenho.binNoPonto(this.el.mapa, B, x, y);
            if (b < 0) return;
            const centro = inicio + Math.floor(b * largura / B);
            let nova = largura / 8;
            if (nova < LIMITE_GRADE * 2) nova = LIMITE_GRADE;
            this.vistaEm(centro, nova);
            this.desenha();
        }
    }
    Lab.Tabela = Tabela;
})();
