/* SPDX-License-Identifier: MIT */
// Drawing only: the grid of cells, the heat map of a large table, and the
// clusters figure, from what the WebAssembly module answered. Nothing here
// computes a key, a probe or a placement.
'use strict';
(function () {
    const svgNS = 'http://www.w3.org/2000/svg';
    // Okabe-Ito colours, told apart by readers with the common colour-vision
    // deficiencies; the marks also differ in shape.
    const cores = {azul: '#0072B2', laranja: '#E69F00', verde: '#009E73', vermelhao: '#D55E00'};

    // Occupancy from 0 to 1 as one hue from white to dark blue: a sequential
    // scale reads the same without colour vision.
    function corDaFracao(f) {
        const de = [255, 255, 255];
        const ate = [8, 48, 107];
        const c = de.map((v, k) => Math.round(v + (ate[k] - v) * f));
        return `rgb(${c[0]},${c[1]},${c[2]})`;
    }

    function escapa(t) {
        return String(t).replace(/[&<>"']/g, (c) => ({
            '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', '\'': '&#39;'}[c]));
    }

    // A slot's list, with separate chaining: its first records, one a
    // line, and "+k" for the others. During a trace the record compared
    // (m.lugar, from 0) is marked, on a line of its own when it lies past
    // those shown; an insert's record stays out until its trace ends
    // (m.semUltimo), and a removal's stays in its place (m.devolvido).
    const NA_CELULA = 3; // lines a cell of the grid holds at its narrowest
    function linhasDaLista(c, m) {
        const lista = c.lista.slice();
        let total = c.total;
        if (m && m.semUltimo) {
            total--;
            lista.length = Math.min(lista.length, total);
        }
        if (m && m.devolvido) {
            if (m.devolvido.lugar <= lista.length) lista.splice(m.devolvido.lugar, 0, m.devolvido.registro);
            total++;
        }
        const lugar = m && m.lugar !== undefined ? m.lugar : -1;
        const marca = m && m.final ? '✔ ' : '▶ ';
        const quem = (r) => r.matricula + (r.nome ? ' ' + r.nome : '');
        const mostrados = lista.slice(0, NA_CELULA);
        const linhas = mostrados.map((r, j) => (j === lugar ? marca : '') + quem(r));
        let resto = total - mostrados.length;
        if (lugar >= NA_CELULA && m.comparado) {
            linhas.push(`${marca}${lugar + 1}º: ${quem(m.comparado)}`);
            resto--;
        }
        if (resto > 0) linhas.push(`+${resto}`);
        return {linhas, total, visiveis: mostrados.map((r) => r.matricula)};
    }

    // The marks of a cell: its classes, the badge and the label read aloud.
    function marcaDaCelula(pos, c, m) {
        const lapide = c && c.lapide;
        const classes = ['celula', lapide ? 'lapide' : c ? 'ocupada' : 'livre'];
        let marca = '';
        if (m && (m.ordens.length || m.final || m.ausente)) {
            classes.push('sondada');
            if (m.atual) classes.push('atual');
            if (m.final) classes.push('final');
            if (m.ausente) classes.push('ausente');
            marca = (m.final ? '✔ ' : m.ausente ? '✖ ' : m.atual ? '▶ ' : '') + m.ordens.map((o) => '#' + o).join(' ');
        }
        // The practice mode's tables show keys without names.
        const nome = c && c.nome ? ', ' + c.nome : '';
        const lista = c && c.lista ? linhasDaLista(c, m) : null;
        const rotulo = lista ? `posição ${pos}: lista de ${lista.total}: ${lista.linhas.join('; ')}` :
            lapide ? `posição ${pos}: removido, lápide de ${c.matricula}${nome}` :
                c ? `posição ${pos}: ${c.matricula}${nome}` : `posição ${pos}: livre`;
        return {classe: classes.join(' '), marca, lista, rotulo: rotulo + (marca ? ', sondagem ' + marca : '')};
    }
    // A cell of the grid: its index, enrollment number and name, and the
    // badge of its probes, each a text that changes in place.
    function novaCelula() {
        const no = document.createElement('div');
        no.setAttribute('role', 'listitem');
        for (const [tipo, classe] of [['div', 'indice'], ['div', 'matricula'], ['div', 'nome'], ['span', 'marca'],
            ['div', 'lista']]) {
            const parte = document.createElement(tipo);
            parte.className = classe;
            parte.appendChild(document.createTextNode(''));
            no.appendChild(parte);
        }
        return no;
    }
    // Writes only what differs: a cell that stays as it was is not laid out
    // or painted again.
    function poeTexto(parte, texto) {
        if (parte.firstChild.data !== texto) parte.firstChild.data = texto;
    }
    function poeAtributo(no, nome, valor) {
        if (valor === null) no.removeAttribute(nome);
        else if (no.getAttribute(nome) !== valor) no.setAttribute(nome, valor);
    }
    // A free cell shows "livre" where the name goes; its enrollment number
    // is empty, which takes no room.
    function preencheCelula(no, pos, c, m) {
        if (m && m.livre) c = null; // taken by the insert traced, not reached yet
        if (m && m.comoEra) c = m.comoEra; // emptied by the removal traced, not reached yet
        // A list emptied by the removal traced, or started by the insert
        // traced, until the trace ends.
        if (!c && m && m.devolvido) c = {lista: [], total: 0};
        if (c && c.lista && m && m.semUltimo && c.total === 1) c = null;
        const d = marcaDaCelula(pos, c, m);
        if (no.className !== d.classe) no.className = d.classe;
        poeAtributo(no, 'data-posicao', String(pos));
        // A tombstone holds no record: the key it held is data-lapide.
        const primeiro = d.lista ? d.lista.visiveis[0] : c && !c.lapide ? c.matricula : undefined;
        poeAtributo(no, 'data-matricula', primeiro === undefined ? null : String(primeiro));
        poeAtributo(no, 'data-lapide', c && c.lapide ? String(c.matricula) : null);
        poeAtributo(no, 'aria-label', d.rotulo);
        // A list's records, those shown, and how many it holds.
        poeAtributo(no, 'data-lista', d.lista ? d.lista.visiveis.join(' ') : null);
        poeAtributo(no, 'data-total', d.lista ? String(d.lista.total) : null);
        const [indice, matricula, nome, marca, lista] = no.children;
        poeTexto(indice, String(pos));
        poeTexto(matricula, c && !d.lista ? String(c.matricula) : '');
        poeTexto(nome, d.lista ? '' : c && c.lapide ? 'removido' : c ? c.nome : 'livre');
        poeTexto(marca, d.marca);
        poeTexto(lista, d.lista ? d.lista.linhas.join('\n') : '');
    }
    // What each grid element shows: {chave, inicio, celulas, marcas, faltam},
    // faltam being the cells of the window not written yet.
    const grades = new WeakMap();
    const marcaIgual = (a, b) => (!a && !b) || (a && b && a.atual === b.atual && a.final === b.final &&
        a.ausente === b.ausente && a.livre === b.livre && a.comoEra === b.comoEra && a.ordens.join() === b.ordens.join() &&
        a.lugar === b.lugar && a.semUltimo === b.semUltimo && a.devolvido === b.devolvido);

    // The cells, among nos, that the window shows now (the grid is laid
    // out: reading where they are costs no second layout).
    function celulasNaTela(nos) {
        const alto = window.innerHeight;
        const r = [];
        for (let k = 0; k < nos.length; k++) {
            const caixa = nos[k].getBoundingClientRect();
            if (caixa.bottom >= 0 && caixa.top <= alto) r.push(k);
        }
        return r;
    }
    // Writes the cells of the last window that were left for later; returns
    // how many.
    function completaGrade(elemento) {
        const g = grades.get(elemento);
        if (!g) return 0;
        const nos = elemento.children;
        for (const k of g.faltam) preencheCelula(nos[k], g.inicio + k, g.celulas[k], g.marcas.get(g.inicio + k));
        const feitas = g.faltam.size;
        g.faltam.clear();
        return feitas;
    }

    // celulas: a record or null per slot, from inicio; marcas: slot ->
    // {ordens: [probe numbers], atual, final}; chave names the table and
    // window the cells belong to: while it stays the same only the cells
    // whose marks changed are written. The cells' elements are kept from
    // one window to the next and only their texts change. Laying out the
    // texts of a new window is most of what drawing it costs, so only the
    // cells on screen and the marked ones are written at once (all of them
    // with todas); the function returns how many it left for completaGrade,
    // to be called in a later frame.
    function grade(elemento, inicio, celulas, marcas, chave, todas = false) {
        const antes = grades.get(elemento);
        const nos = elemento.children;
        if (antes && antes.chave === chave) {
            for (const pos of new Set([...antes.marcas.keys(), ...marcas.keys()])) {
                const k = pos - inicio;
                if (k >= 0 && k < celulas.length && !marcaIgual(antes.marcas.get(pos), marcas.get(pos))) {
                    preencheCelula(nos[k], pos, celulas[k], marcas.get(pos));
                    antes.faltam.delete(k);
                }
            }
            antes.marcas = marcas;
            return antes.faltam.size;
        }
        while (nos.length > celulas.length) elemento.lastElementChild.remove();
        if (nos.length < celulas.length) {
            const novas = document.createDocumentFragment();
            for (let k = nos.length; k < celulas.length; k++) novas.appendChild(novaCelula());
            elemento.appendChild(novas);
        }
        const g = {chave, inicio, celulas, marcas, faltam: new Set(celulas.keys())};
        grades.set(elemento, g);
        const agora = new Set(todas ? celulas.keys() : celulasNaTela(nos));
        for (const pos of marcas.keys()) agora.add(pos - inicio);
        for (const k of agora) {
            if (!g.faltam.delete(k)) continue;
            preencheCelula(nos[k], inicio + k, celulas[k], marcas.get(inicio + k));
        }
        return g.faltam.size;
    }

    // The layout of n bins on the canvas: about four times as wide as tall.
    function disposicao(n, largura) {
        const colunas = Math.max(1, Math.min(256, Math.ceil(Math.sqrt(n * 4))));
        const lado = Math.max(1, Math.floor(largura / colunas));
        return {colunas, lado, linhas: Math.ceil(n / colunas)};
    }

    // fracao: occupied share per bin; marcas: bin -> {atual, final, ausente}.
    // Each mark is drawn over a white halo, so that it stands out from the
    // lightest and the darkest bins alike, and is kept inside the canvas.
    function mapa(canvas, fracao, marcas) {
        const d = disposicao(fracao.length, 1024);
        canvas.width = d.colunas * d.lado;
        canvas.height = Math.max(d.lado, d.linhas * d.lado);
        const g = canvas.getContext('2d');
        g.fillStyle = '#fff';
        g.fillRect(0, 0, canvas.width, canvas.height);
        for (let b = 0; b < fracao.length; b++) {
            g.fillStyle = corDaFracao(fracao[b]);
            g.fillRect((b % d.colunas) * d.lado, Math.floor(b / d.colunas) * d.lado, d.lado, d.lado);
        }
        // Marks at least 8 canvas pixels across whatever the bins' size: the
        // canvas is about 1,024 pixels wide, shown at the page's width.
        const raio = Math.max(8, d.lado);
        const margem = raio + 6; // the largest mark's reach from its centre, halo included
        const dentro = (v, ate) => Math.max(margem, Math.min(ate - margem, v));
        for (const [b, m] of marcas) {
            const x = dentro((b % d.colunas) * d.lado + d.lado / 2, canvas.width);
            const y = dentro(Math.floor(b / d.colunas) * d.lado + d.lado / 2, canvas.height);
            g.beginPath();
            if (m.final || m.ausente) { // a circle
                g.arc(x, y, raio + 2, 0, 2 * Math.PI);
            } else if (m.atual) { // a cross
                g.moveTo(x - raio, y - raio); g.lineTo(x + raio, y + raio);
                g.moveTo(x + raio, y - raio); g.lineTo(x - raio, y + raio);
            } else { // a square
                g.rect(x - raio / 2 - 1, y - raio / 2 - 1, raio + 2, raio + 2);
            }
            g.lineWidth = 8;
            g.strokeStyle = '#fff';
            g.stroke();
            g.lineWidth = 4;
            g.strokeStyle = m.final ? cores.verde : m.ausente || m.atual ? cores.vermelhao : '#000';
            if (m.ausente) g.setLineDash([4, 3]);
            g.stroke();
            g.setLineDash([]);
        }
        return d;
    }

    // The bin under a point of the canvas (client coordinates), or -1.
    function binNoPonto(canvas, n, x, y) {
        const d = disposicao(n, 1024);
        const r = canvas.getBoundingClientRect();
        const cx = Math.floor((x - r.left) * canvas.width / r.width / d.lado);
        const cy = Math.floor((y - r.top) * canvas.height / r.height / d.lado);
        const b = cy * d.colunas + cx;
        return cx >= 0 && cx < d.colunas && b >= 0 && b < n ? b : -1;
    }

    // A round step between axis labels (1, 2 or 5 times a power of ten) for
    // about divisoes steps up to maximo; whole numbers only, the axes count.
    function passoRedondo(maximo, divisoes) {
        const bruto = Math.max(maximo / divisoes, 1);
        const potencia = Math.pow(10, Math.floor(Math.log10(bruto)));
        for (const f of [1, 2, 5]) {
            if (bruto <= f * potencia) return f * potencia;
        }
        return 10 * potencia;
    }

    // The clusters figure: a bar per run length, its height the number of
    // runs of that length, from the module's counts. Labels only: round
    // values on both axes, the y axis ending on a labelled line.
    function agrupamentosSvg(comprimentos, titulo) {
        const L = 900, A = 420, esq = 80, dir = 20, topo = 50, base = 70;
        const maiorC = comprimentos.reduce((a, c) => Math.max(a, c.comprimento), 1);
        const maiorQ = comprimentos.reduce((a, c) => Math.max(a, c.quantidade), 1);
        const passoQ = passoRedondo(maiorQ, 4);
        const topoQ = Math.ceil(maiorQ / passoQ) * passoQ;
        const passoC = passoRedondo(maiorC, 5);
        const larg = (L - esq - dir) / maiorC;
        const alt = (q) => (A - topo - base) * q / topoQ;
        const o = [`<svg xmlns="${svgNS}" width="${L}" height="${A}" viewBox="0 0 ${L} ${A}" font-family="sans-serif">`,
            `<rect width="100%" height="100%" fill="white"/>`,
            `<text x="${L / 2}" y="28" font-size="20" text-anchor="middle">${escapa(titulo)}</text>`];
        for (const c of comprimentos) {
            const h = alt(c.quantidade);
            o.push(`<rect x="${(esq + (c.comprimento - 1) * larg).toFixed(1)}" y="${(A - base - h).toFixed(1)}" ` +
                `width="${Math.max(larg - 1, 0.8).toFixed(1)}" height="${h.toFixed(1)}" fill="${cores.azul}">` +
                `<title>${c.quantidade} agrupamentos de ${c.comprimento}</title></rect>`);
        }
        o.push(`<line x1="${esq}" y1="${A - base}" x2="${L - dir}" y2="${A - base}" stroke="black" stroke-width="2"/>`,
            `<line x1="${esq}" y1="${topo}" x2="${esq}" y2="${A - base}" stroke="black" stroke-width="2"/>`);
        for (let q = 0; q <= topoQ; q += passoQ) {
            const y = A - base - alt(q);
            o.push(`<text x="${esq - 8}" y="${(y + 6).toFixed(1)}" font-size="16" text-anchor="end">${q}</text>`);
        }
        // Lengths start at 1: label 1, then the multiples of the step, each
        // under the middle of its bar.
        for (let comp = passoC; comp <= maiorC; comp += passoC) {
            if (comp === 1) continue;
            o.push(`<text x="${(esq + (comp - 0.5) * larg).toFixed(1)}" y="${A - base + 24}" font-size="16" text-anchor="middle">${comp}</text>`);
        }
        o.push(`<text x="${(esq + 0.5 * larg).toFixed(1)}" y="${A - base + 24}" font-size="16" text-anchor="middle">1</text>`);
        o.push(`<text x="${(esq + L - dir) / 2}" y="${A - 20}" font-size="18" text-anchor="middle">comprimento do agrupamento (posições ocupadas seguidas)</text>`,
            `<text x="20" y="${(topo + A - base) / 2}" font-size="18" text-anchor="middle" transform="rotate(-90 20 ${(topo + A - base) / 2})">agrupamentos</text>`,
            '</svg>');
        return o.join('\n');
    }

    self.Desenho = {grade, completaGrade, mapa, binNoPonto, agrupamentosSvg, corDaFracao};
})();
