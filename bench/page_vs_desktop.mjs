// Whether a seed plays the same round in the page as on the desktop: for each seed, the round line of the
// page's autoplay (headless Chromium, a fresh store) against the desktop program's headless autoplay (a
// fresh data folder), both without a database (a port nothing answers on). Prints both lines where they
// differ, and how many seeds agree.
//   node --experimental-websocket bench/page_vs_desktop.mjs [--tree build-web] [--game build/kalabalik] [SEEDS...]

import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { Browser } from '../tests/web/devtools.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const options = { tree: join(here, '../build-web'), game: join(here, '../build/kalabalik') };
const seeds = [];
const words = process.argv.slice(2);
for (let i = 0; i < words.length; ++i) {
    if (words[i].startsWith('--')) {
        options[words[i].slice(2)] = words[++i];
    } else {
        seeds.push(words[i]);
    }
}
if (seeds.length === 0) {
    seeds.push('1', '2', '3', '4', '5');
}
const NO_DATABASE = 'http://127.0.0.1:9/';
const isRoundLine = (text) => text.startsWith('{"round":');

function desktopLine(seed) {
    const folder = mkdtempSync(join(tmpdir(), 'kalabalik-compare-'));
    try {
        const run = spawnSync(options.game, ['--headless', '--autoplay', '--rounds', '1', '--seed', seed, '--report', 'json',
                                             '--data-dir', folder, '--db-url', NO_DATABASE], { encoding: 'utf8' });
        return run.stdout.split('\n').find(isRoundLine);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const server = spawn('python3', [join(here, '../web/serve.py'), options.tree], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => createInterface({ input: server.stdout }).once('line', resolve));
let same = 0;
try {
    for (const seed of seeds) {
        const browser = await Browser.start({ soundWithoutGesture: true });
        let page;
        try {
            await browser.load(`${url}?autoplay&rounds=1&report=json&seed=${seed}&db-url=${NO_DATABASE}`);
            page = await browser.line(isRoundLine, `seed ${seed}'s round line`);
        } finally {
            await browser.close();
        }
        const desktop = desktopLine(seed);
        const agree = JSON.stringify(JSON.parse(page)) === JSON.stringify(JSON.parse(desktop));
        same += agree ? 1 : 0;
        console.log(agree ? `seed ${seed}: the same line ${desktop}` : `seed ${seed} differs:\n  page    ${page}\n  desktop ${desktop}`);
    }
} finally {
    process.kill(server.pid, 'SIGTERM');
}
console.log(`${same} of ${seeds.length} seeds play the same round in the page as on the desktop`);
