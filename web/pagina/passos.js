/* SPDX-License-Identifier: MIT */
// The trace player: an insert, search or removal traced by the module,
// shown one probe at a time on the table it was traced on, with the line
// of arithmetic of each probe, playing at a chosen speed.
'use strict';
(function () {
    const {$, poeTexto, medidas} = Lab;
    // The most lines of probes the list holds: the current one and those
    // before it, far more than its box shows, and few enough that any jump
    // in a trace of thousands of probes writes them within a frame.
    const LINHAS_NA_LISTA = 64;
    let tocando = null; // the interval that plays, and the table it plays on
    let tabelaTocada = null;

    // What the library's own removal did beyond the textbook's tombstone
    // (the binding's report, on tables the library holds): the tombstones it
    // emptied because an empty slot followed, and a rebuild with the records
    // it moved. The grid keeps the textbook's tombstones, which is said too.
    function notaDaBiblioteca(b) {
        if (!b) return '';
        const posicoes = (l) => l.length === 1 ? `a posição ${l[0]}` : `as posições ${l.join(', ')}`;
        const partes = [];
        if (b.esvaziadas.length) {
            partes.push(`A biblioteca esvaziou ${posicoes(b.esvaziadas)}, pois a posição seguinte estava vazia`);
        }
        if (b.reconstruiu) {
            const mostrados = b.movidos.slice(0, 10).map(([de, para]) => `${de} → ${para}`).join(', ');
            const resto = b.movidos.length > 10 ? ` e mais ${b.movidos.length - 10}` : '';
            partes.push('A biblioteca reconstruiu a tabela, pois as lápides passaram do limite' +
                (b.movidos.length ? `; registros movidos: ${mostrados}${resto}` : '; nenhum registro mudou de posição'));
        }
        if (!partes.length) return '';
        if (!b.completo) partes.push('(relato incompleto: faltou memória para guardá-lo)');
        return partes.join('. ') + '. A grade mostra as lápides como no livro.';
    }

    // Traces pedido (op rastreia, insere or remove) on tabela. An insert or
    // a removal is made at once, as the library would make it (a trace left
    // halfway loses nothing); an insert's slot is drawn free and a
    // removal's with its record until the steps reach it. aoGravar(r) runs
    // when a table changed. When comparing, the same on table B, whose
    // steps go with tabela's.
    async function rastreia(tabela, tipo, chave, aoGravar) {
        const t0 = performance.now();
        const busca = tipo === 'busca';
        const pedido = Object.assign({op: busca ? 'rastreia' : tipo, busca}, chave);
        const pedidos = Lab.estado.comparar ? [pedido, Object.assign({tabela: 'b'}, pedido)] : [pedido];
        const respostas = await Lab.pede(pedidos, {busca: 'Buscando', insere: 'Rastreando', remove: 'Removendo'}[tipo]);
        if (!Lab.confere(respostas, pedidos.length)) return;
        const r = respostas[0];
        const gravado = !busca && r.rastreio.sucesso;
        if (gravado) tabela.mudouPor(r.resumo);
        if (respostas[1]) await Lab.comparacao.recebeRastreio(respostas[1], tipo, chave);
        if (gravado || (respostas[1] && Lab.comparacao.tabela.rastreio.gravado)) {
            aoGravar(r);
            medidas.gravacao_ms = performance.now() - t0;
        }
        // The cells of the first steps, before the first is drawn.
        if (r.rastreio.passos.length &&
            !await tabela.buscaBlocos(tabela.blocosDosPassos(r.rastreio.passos, 0, tabela.vista))) {
            return;
        }
        paraDeTocar();
        const t = {r: r.rastreio, passo: 0, linhasDe: 0, chave, busca, tipo, gravado};
        tabela.rastreio = t;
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
            tabela.preparaJanela(tabela.janelaDoPasso(tabela.vista, r.rastreio.passos[0].posicao));
        if (preparaPainel || preparaGrade) {
            const escrita = performance.now() - t0Preparo;
            Lab.pendencia(1);
            const quadro = await Lab.proximoQuadro();
            Lab.pendencia(-1);
            medidas.preparo_ms.push(escrita + quadro);
            if (tabela.rastreio !== t) return;
        }
        const t1 = performance.now();
        if (!preparaPainel) escrevePainel(t);
        medidas.primeiros.push(medidas.passos_ms.length);
        await mostraPasso(tabela, 0, t1, () => { if (total(t)) $('passo-proximo').focus({preventScroll: true}); });
        Lab.medeQuadro(() => medidas.rastreio_ms.push(performance.now() - t0));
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
        for (const b of document.querySelectorAll('#rastreio button')) b.disabled = !total(t);
    }
    function esconde() {
        paraDeTocar();
        $('rastreio').hidden = true;
    }
    // The room the player takes at the top of the window once stuck there
    // (and it is, whenever the grid is scrolled to), kept for what is
    // scrolled into view.
    const alturaDoPainel = () => ($('rastreio').hidden ? 0 : $('rastreio').getBoundingClientRect().height);
    new ResizeObserver(() => {
        document.documentElement.style.setProperty('--altura-do-painel', alturaDoPainel() + 'px');
    }).observe($('rastreio'));

    // A probe's line as the native trace writes it. With home slots only
    // there is one look, at the home slot, and no probe sequence.
    function textoDoPasso(t, p) {
        // With chaining, a record of the list compared (a search) or passed
        // (an insert), as the native trace says it.
        if (Lab.ehLista(t.r)) {
            return `registro ${p.tentativa + 1} da lista: ${p.ocupante.matricula} (${p.ocupante.nome}): ${p.conta}` +
                (t.busca || !p.mesma_chave ? '' : ', a mesma chave');
        }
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
    // The current line in view inside its list, and the list inside the
    // player (below its controls, which stay at its top), without
    // scrolling the page. It reads the layout, so it comes after every
    // change of the step.
    function rolaAteALinha(t) {
        const lista = $('contas-passos');
        const atual = t.linhaAtual;
        if (!atual) return;
        if (atual.offsetTop < lista.scrollTop ||
            atual.offsetTop + atual.offsetHeight > lista.scrollTop + lista.clientHeight) {
            lista.scrollTop = atual.offsetTop - lista.clientHeight + atual.offsetHeight;
        }
        // At the last step the outcome below the line too, when both fit.
        const painel = $('rastreio');
        const caixa = painel.getBoundingClientRect();
        const linha = atual.getBoundingClientRect();
        const desfecho = $('desfecho');
        const fim = desfecho.textContent ? desfecho.getBoundingClientRect().bottom : linha.bottom;
        const topo = painel.querySelector('.linha-campos').getBoundingClientRect().bottom;
        const ate = fim - linha.top <= caixa.bottom - topo ? fim : linha.bottom;
        if (ate > caixa.bottom) painel.scrollTop += ate - caixa.bottom + 4;
        else if (linha.top < topo) painel.scrollTop -= topo - linha.top + 4;
    }

    // The player's steps: the trace's, or when comparing the longer of the
    // two traces', table B staying at its last step once it has ended.
    const total = (t) => Math.max(t.r.passos.length, Lab.comparacao.comprimento());

    // Shows step k of tabela's trace: its line, its slot on the table, and
    // at the last step the outcome. t0: when the step began, for its
    // timing; antesDeMedir: what the caller does once the step is drawn,
    // timed with it.
    async function mostraPasso(tabela, k, t0 = performance.now(), antesDeMedir = null) {
        const t = tabela.rastreio;
        if (!t) return;
        t.geral = Math.max(0, Math.min(total(t) - 1, k));
        const doPar = Lab.comparacao.mostraPasso(t.geral);
        const ultimo = t.r.passos.length - 1;
        const painel = $('rastreio');
        if (painel.classList.contains('preparando')) painel.classList.remove('preparando');
        // An insert into a full table probes nothing; with chaining, an
        // empty list has no key to compare, and its slot is shown.
        if (ultimo < 0) {
            $('nota-biblioteca').hidden = true;
            $('passo-contagem').textContent = Lab.ehLista(t.r) ? 'nenhuma comparação: a lista está vazia' : 'nenhuma sondagem';
            $('desfecho').textContent = t.r.desfecho;
            $('desfecho').className = 'desfecho ' + (t.r.sucesso ? 'sucesso' : 'fracasso');
            poeTexto($('anuncio'), t.r.desfecho);
            if (t.r.posicao_final >= 0) tabela.vista = tabela.janelaDoPasso(tabela.vista, t.r.posicao_final);
            await Promise.all([tabela.desenha(), doPar]); // without the marks of the trace before
            if (antesDeMedir) antesDeMedir();
            return;
        }
        t.passo = Math.min(ultimo, t.geral);
        mostraLinhas(t);
        const omitidas = t.r.passos_omitidos ? ` (mais ${t.r.passos_omitidos} não mostradas)` : '';
        poeTexto($('passo-contagem'), t.r.disciplina === 'casa' ? 'uma só olhada, na posição inicial' :
            `${Lab.ehLista(t.r) ? 'comparação' : 'sondagem'} ${t.passo + 1} de ${t.r.passos.length}${omitidas}`);
        const d = $('desfecho');
        const fim = t.passo === ultimo;
        poeTexto(d, fim ? t.r.desfecho : '');
        const classe = fim ? 'desfecho ' + (t.r.sucesso ? 'sucesso' : 'fracasso') : 'desfecho';
        if (d.className !== classe) d.className = classe;
        const nota = fim ? notaDaBiblioteca(t.r.biblioteca) : '';
        poeTexto($('nota-biblioteca'), nota);
        $('nota-biblioteca').hidden = !nota;
        // What a screen reader hears: the step's own line, and at the end the outcome.
        // When comparing, table B's step after it.
        const deB = [$('contagem-b'), $('linha-b'), $('desfecho-b')].map((e) => e.textContent).filter((x) => x);
        poeTexto($('anuncio'), t.linhaAtual.textContent + (fim ? '. ' + t.r.desfecho : '') +
            (nota ? '. ' + nota : '') + (deB.length ? '. ' + deB.join('. ') : ''));
        tabela.vista = tabela.janelaDoPasso(tabela.vista, t.r.passos[t.passo].posicao);
        await Promise.all([tabela.desenha(), doPar]);
        if (tabela.rastreio !== t) return;
        rolaAteALinha(t);
        tabela.rolaAteACelula(alturaDoPainel());
        if (antesDeMedir) antesDeMedir();
        const passo = performance.now() - t0;
        medidas.passos_ms.push(passo);
        Lab.medeQuadro((quadro) => medidas.passos_quadro_ms.push(passo + quadro));
        tabela.adianta();
    }
    function paraDeTocar() {
        if (tocando) clearInterval(tocando);
        tocando = null;
        tabelaTocada = null;
        $('passo-tocar').textContent = '▶▶ Reproduzir';
    }
    // The delay between probes when playing, from the speed control; at
    // "instantânea" the play goes to the last step at once.
    const velocidade = () => Number($('velocidade').value);
    function tocaOuPara(tabela) {
        const t = tabela.rastreio;
        if (!t || !total(t)) return;
        if (tocando) { paraDeTocar(); return; }
        if (velocidade() === 0) { mostraPasso(tabela, Infinity); return; }
        if (t.geral >= total(t) - 1) mostraPasso(tabela, 0);
        $('passo-tocar').textContent = '|| Pausar';
        tabelaTocada = tabela;
        tocando = setInterval(() => {
            const atual = tabela.rastreio;
            if (!atual || atual.geral >= total(atual) - 1) {
                paraDeTocar();
                return;
            }
            mostraPasso(tabela, atual.geral + 1);
        }, velocidade());
    }
    // A new speed while playing plays on at it.
    function mudouVelocidade() {
        if (!tocando) return;
        const tabela = tabelaTocada;
        paraDeTocar();
        tocaOuPara(tabela);
    }
    // Moves tabela's trace by a step (+1, -1), or to the first (-Infinity)
    // or last (Infinity).
    function anda(tabela, quanto) {
        const t = tabela.rastreio;
        if (!t) return;
        const k = Math.abs(quanto) === Infinity ? quanto : t.geral + quanto;
        mostraPasso(tabela, k === -Infinity ? 0 : k);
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
        for (let k = 0; k < Lab.LIMITE_GRADE; k++) celulas.push(k % 3 ? {matricula: 20260000 + k, nome: 'Nome Sobrenome'} : null);
        const marcas = new Map([[1, {ordens: [1], atual: false, final: false}],
            [2, {ordens: [2], atual: true, final: false}], [3, {ordens: [3, 4], atual: true, final: true}]]);
        Desenho.grade(grade, 0, celulas, marcas, 'ensaio', true);
        ensaio.append(painel, grade);
        $('tabela').appendChild(ensaio);
        void ensaio.offsetHeight;
        ensaio.remove();
    }

    Lab.passos = {rastreia, mostraPasso, anda, tocaOuPara, paraDeTocar, mudouVelocidade, esconde, ensaiaPrimeiroPasso,
        textoDoPasso};
})();
