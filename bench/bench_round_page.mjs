// bench_round in headless Chromium: serves a built browser tree (web/serve.py), loads bench_round.html
// with the follower counts given (default 2000), and prints the benchmark's console lines as they come.
//   node --experimental-websocket bench/bench_round_page.mjs [--tree build-web] [COUNTS...]
// Compare its "round frame ms at 2000 followers" with the desktop's build/bench/bench_round 2000 of the
// same run on the same machine.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { Browser } from '../tests/web/devtools.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const words = process.argv.slice(2);
let tree = join(here, '../build-web');
if (words[0] === '--tree') {
    tree = words[1];
    words.splice(0, 2);
}
const counts = words.length > 0 ? words : ['2000'];

const server = spawn('python3', [join(here, '../web/serve.py'), tree], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => createInterface({ input: server.stdout }).once('line', resolve));
const browser = await Browser.start();
try {
    await browser.load(`${url}bench_round.html?${counts.join('&')}`);
    let shown = 0;
    await browser.line((text) => {
        while (shown < browser.console.length) {
            console.log(browser.console[shown++].text);
        }
        return text.startsWith('round frame ms at') || text.startsWith('round per-follower cost');
    }, 'the benchmark\'s last line');
    while (shown < browser.console.length) {
        console.log(browser.console[shown++].text);
    }
} finally {
    await browser.close();
    process.kill(server.pid, 'SIGTERM');
}
