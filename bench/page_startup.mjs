// The page's start-up against the desktop's, in one run on one machine: from loading the page (served on
// loopback by web/serve.py, fresh browser and store each time) to its first frame shown in headless
// Chromium, against the desktop program's whole offscreen run that draws its first frame and writes it out
// (build/kalabalik --offscreen --screenshot F --at 0: start, first frame, picture and exit). Five of each;
// medians and their ratio. Then the same warm, as a player's second visit: the desktop on a data folder
// one run has filled (its cache of the sound bank and the navmesh), the page reloaded in one browser
// after a first load has stored its folder.
//   node --experimental-websocket bench/page_startup.mjs [--tree build-web] [--game build/kalabalik]

import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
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
desktopRun(warmFolder);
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
        await waitFor(() => browser.evaluate("Module.kalabalikStore !== undefined && Module.kalabalikStore.copied > 0 && " +
                                             "!Module.kalabalikStore.copying"), 'the page to store its folder');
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
