// The game's page: sees that the browser can draw it (WebGL 2), turns the query string into the game's
// arguments (?autoplay&seed=4&rounds=1&report=json is --autoplay --seed 4 --rounds 1 --report json, read
// by the game's own rules), sends the game's lines to the console one line each (report lines as logs,
// warnings and errors as warnings), and loads the game (kalabalik.js, its wasm and packed assets).
(function () {
    'use strict';

    const loading = document.getElementById('loading');

    function showMessage(text) {
        const message = document.getElementById('message');
        message.textContent = text; // text, never markup
        message.hidden = false;
        loading.hidden = true;
        document.getElementById('canvas').hidden = true;
    }

    function canDrawWebGL2() {
        try {
            return document.createElement('canvas').getContext('webgl2') !== null;
        } catch (error) {
            return false;
        }
    }

    // Each key becomes an option and a non-empty value its value, in the order written; the game refuses
    // what it does not know, as the desktop program does.
    function argumentsOf(query) {
        const words = [];
        for (const [key, value] of new URLSearchParams(query)) {
            words.push('--' + key);
            if (value !== '') {
                words.push(value);
            }
        }
        return words;
    }

    if (!canDrawWebGL2()) {
        showMessage('Bu tarayıcı WebGL 2 ile çizemiyor: Kalabalık burada oynanamaz.\n' +
                    'Güncel bir tarayıcıyla (Chrome, Firefox, Safari, Edge) yeniden dene.\n\n' +
                    'This browser cannot draw with WebGL 2, so Kalabalık cannot run here.\n' +
                    'Please try again in an up-to-date browser.');
        return;
    }

    window.Module = {
        arguments: argumentsOf(window.location.search),
        canvas: document.getElementById('canvas'),
        print: function (line) { console.log(line); },
        printErr: function (line) { console.warn(line); },
        onRuntimeInitialized: function () { loading.hidden = true; },
        onAbort: function () {
            showMessage('Oyun durdu (ayrıntılar tarayıcının konsolunda). Sayfayı yenile.\n\n' +
                        'The game stopped (the browser\'s console says why). Please reload the page.');
        },
    };

    // The browser's first use of its storage on a first visit takes a while (it makes the store on disk):
    // opening the game's store now does that while the game downloads, instead of after it has started.
    // The game's own opening (emscripten's IDBFS, which names the store after the folder and makes its
    // tables at its own version) comes later and finds the store ready, or makes it; this one only closes.
    function openStoreEarly(query) {
        const folder = new URLSearchParams(query).get('data-dir') || '/kalabalik';
        try {
            if (typeof indexedDB === 'undefined' || indexedDB === null || !folder.startsWith('/')) {
                return;
            }
            const request = indexedDB.open(folder);
            request.onsuccess = function () { request.result.close(); };
        } catch (error) {
            // a page without storage: the game finds that out itself and says so
        }
    }
    openStoreEarly(window.location.search);

    const game = document.createElement('script');
    game.src = 'kalabalik.js';
    game.async = true;
    game.onerror = function () {
        showMessage('Oyun yüklenemedi. Bağlantını denetleyip sayfayı yenile.\n\n' +
                    'The game could not be loaded. Please check the connection and reload.');
    };
    document.body.appendChild(game);
}());
