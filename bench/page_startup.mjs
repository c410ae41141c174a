// The page's start-up against the desktop's, in one run on one machine: from loading the page (served on
// loopback by web/serve.py, fresh browser and store each time) to its first frame shown in headless
// Chromium, against the desktop program's whole offscreen run that draws its first frame and writes it out
// (build/kalabalik --offscreen --screenshot F --at 0: start, first frame, picture and exit). Five of each;
// medians and their ratio.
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

const desktop = [];
for (let i = 0; i < RUNS; ++i) {
    const folder = mkdtempSync(join(tmpdir(), 'kalabalik-startup-'));
    const start = process.hrtime.bigint();
    const run = spawnSync(options.game, ['--offscreen', '--data-dir', folder, '--db-url', 'http://127.0.0.1:9/',
                                         '--screenshot', join(folder, 'first.png'), '--at', '0'], { stdio: 'ignore' });
    desktop.push(Number(process.hrtime.bigint() - start) / 1e6);
    rmSync(folder, { recursive: true, force: true });
    if (run.status !== 0) {
        throw new Error(`${options.game} failed (${run.status})`);
    }
}

const server = spawn('python3', [join(here, '../web/serve.py'), options.tree], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => createInterface({ input: server.stdout }).once('line', resolve));
const page = [];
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
} finally {
    process.kill(server.pid, 'SIGTERM');
}
console.log(`desktop offscreen start to first frame written and exit, ms: ${desktop.map((t) => t.toFixed(0)).join(' ')}`);
console.log(`page load to first frame shown, ms: ${page.map((t) => t.toFixed(0)).join(' ')}`);
console.log(`page start-up / desktop start-up (medians): ${(median(page) / median(desktop)).toFixed(2)}`);
