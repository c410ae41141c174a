// The page's start-up against the desktop's, in one run on one machine: from loading the page (served on
// loopback by web/serve.py, fresh browser and store each time) to its first frame shown in headless
// Chromium, against the desktop program's whole offscreen run that draws its first frame and writes it out
// (build/kalabalik --offscreen --screenshot F --at 0: start, first frame, picture and exit). Five of each;
// medians and their ratio. Then the same warm, as a player's second visit: the desktop on a data folder
// a few seconds' run has filled (its stored settings and its cache of the sound bank, made over the
// splash's frames), the page reloaded in one browser after a first load has stored the same.
//   node --experimental-websocket bench/page_startup.mjs [--tree build-web] [--game build/kalabalik]

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { Browser, waitFor } from '../tests/web/devtools.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const options = { tree: join(here, '../build-web'), game: join(here, '../build/kalabalik') };
const words = process.argv.slice(2);
for (let i = 0; i < words.length; i += 2) {
    options[words[i].replace(/^--/, '')] = words[i + 1];
}
const RUNS = 5;
// True once the page's storage (emscripten's IDBFS: a store named after the folder, files keyed by path)
// holds the sound bank the page keeps in its cache folder, that is once a second visit would read it.
const STORED_BANK = `new Promise((resolve) => {
    const request = indexedDB.open('/kalabalik');
    request.onerror = () => resolve(false);
    request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve(false);
            return;
        }
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').count('/kalabalik/cache/sound_bank.cache');
        get.onsuccess = () => { db.close(); resolve(get.result === 1); };
        get.onerror = () => { db.close(); resolve(false); };
    };
})`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One offscreen run to its first frame in FOLDER, in milliseconds.
function desktopRun(folder) {
    const start = process.hrtime.bigint();
    const run = spawnSync(options.game, ['--offscreen', '--data-dir', folder, '--db-url', 'http://127.0.0.1:9/',
                                         '--screenshot', join(folder, 'first.png'), '--at', '0'], { stdio: 'ignore' });
    if (run.status !== 0) {
        throw new Error(`${options.game} failed (${run.status})`);
    }
    return Number(process.hrtime.bigint() - start) / 1e6;
}

const desktop = [];
for (let i = 0; i < RUNS; ++i) {
    const folder = mkdtempSync(join(tmpdir(), 'kalabalik-startup-'));
    desktop.push(desktopRun(folder));
    rmSync(folder, { recursive: true, force: true });
}
const desktopWarm = [];
const warmFolder = mkdtempSync(join(tmpdir(), 'kalabalik-startup-'));
const filling = spawnSync(options.game, ['--headless', '--seconds', '3', '--data-dir', warmFolder,
                                         '--db-url', 'http://127.0.0.1:9/'], { stdio: 'ignore' });
if (filling.status !== 0 || !existsSync(join(warmFolder, 'cache', 'sound_bank.cache'))) {
    throw new Error(`${options.game} did not keep its sound bank in ${warmFolder} (${filling.status})`);
}
for (let i = 0; i < RUNS; ++i) {
    desktopWarm.push(desktopRun(warmFolder));
}
rmSync(warmFolder, { recursive: true, force: true });

const server = spawn('python3', [join(here, '../web/serve.py'), options.tree], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => createInterface({ input: server.stdout }).once('line', resolve));
const page = [];
const pageWarm = [];
try {
    for (let i = 0; i < RUNS; ++i) {
        const browser = await Browser.start();
        try {
            await browser.load(`${url}?db-url=http://127.0.0.1:9/`);
            page.push(await waitFor(() => browser.evaluate(
                "typeof Module !== 'undefined' ? Module.kalabalikFirstFrameMs : undefined"), 'the first frame'));
        } finally {
            await browser.close();
        }
    }
    const browser = await Browser.start();
    try {
        const firstFrame = () => waitFor(() => browser.evaluate(
            "typeof Module !== 'undefined' ? Module.kalabalikFirstFrameMs : undefined"), 'the first frame');
        await browser.load(`${url}?db-url=http://127.0.0.1:9/`);
        await firstFrame();
        await waitFor(() => browser.evaluate(STORED_BANK), 'the page to store its sound bank');
        for (let i = 0; i < RUNS; ++i) {
            await browser.load(`${url}?db-url=http://127.0.0.1:9/`);
            pageWarm.push(await firstFrame());
        }
    } finally {
        await browser.close();
    }
} finally {
    process.kill(server.pid, 'SIGTERM');
}
console.log(`desktop offscreen start to first frame written and exit, ms: ${desktop.map((t) => t.toFixed(0)).join(' ')}`);
console.log(`page load to first frame shown, ms: ${page.map((t) => t.toFixed(0)).join(' ')}`);
console.log(`page start-up / desktop start-up (medians): ${(median(page) / median(desktop)).toFixed(2)}`);
console.log(`warm: desktop ms: ${desktopWarm.map((t) => t.toFixed(0)).join(' ')}; page ms: ${pageWarm.map((t) => t.toFixed(0)).join(' ')}`);
console.log(`warm page start-up / warm desktop start-up (medians): ${(median(pageWarm) / median(desktopWarm)).toFixed(2)}`);
