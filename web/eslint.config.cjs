// SPDX-License-Identifier: MIT
// eslint for the page's scripts: its recommended rules, with the globals
// each kind of script has. Run as CI runs it:
//   cd web && eslint -c eslint.config.cjs .
// eslint and the globals list are installed beside each other (CI puts
// them in a build folder), so they are loaded from where eslint itself is.
'use strict';
const {createRequire} = require('module');
const junto = createRequire(require.resolve(process.argv[1]));
const js = junto('@eslint/js');
const globals = junto('globals');

module.exports = [
    {ignores: ['terceiros/**']},
    js.configs.recommended,
    {
        // The page's classic scripts share Lab (comum.js) and Desenho
        // (desenho.js), which they set on self.
        files: ['pagina/**/*.js'],
        ignores: ['pagina/trabalhador.js'],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'script',
            globals: {...globals.browser, Lab: 'readonly', Desenho: 'readonly'},
        },
    },
    {
        // The Worker's script, joined after the module that defines criaTabelaHash.
        files: ['pagina/trabalhador.js'],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'script',
            globals: {...globals.worker, criaTabelaHash: 'readonly'},
        },
    },
    {
        files: ['embute.js', 'eslint.config.cjs'],
        languageOptions: {ecmaVersion: 2022, sourceType: 'commonjs', globals: globals.node},
    },
];
