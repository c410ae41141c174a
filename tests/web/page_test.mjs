// The game's page in a real browser (headless Chromium over its DevTools protocol, tests/web/devtools.mjs),
// served from a built browser tree by the page's own server (web/serve.py). One case per run:
//
//   node --experimental-websocket tests/web/page_test.mjs CASE --tree build-web [--db build/kalabalik-db] [--shots DIR]
//
//   rounds       the page autoplays a round from the splash (its round line read from the console), the
//                game's screenshots of the menu, the round and the end screen are drawn, and the page
//                shows the game; with its store cleared the same seed plays the same line again; after
//                a reload that keeps the store the coins are still there; and (with --db) a first visit's
//                round puts the player's tournament record in a local kalabalik-db.
//   touch        fingers play: the sound waits for the first touch, a tap takes the tutorial's button,
//                a drag on the joystick moves the leader, a second finger on the joystick meanwhile
//                neither takes nor turns it, and a mouse drag does the same; a hidden page stops game
//                time, goes silent and stores the progress, and plays on once shown.
//   no-webgl     a browser without WebGL 2 gets a readable message instead of a blank canvas.
//   no-storage   a page without persistent storage plays on memory and says so once on screen; a key
//                starts the sound.
//   damaged-store  a store damaged in the page's storage is moved aside, with one line, and the game
//                starts on a fresh one.
//
// Exit code 0 when every check held; each failed check prints one line. --shots DIR keeps the pictures.

import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { Browser, waitFor } from './devtools.mjs';
import { readPng } from './png.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const options = { tree: null, db: null, shots: null };
const [testCase, ...rest] = process.argv.slice(2);
for (let i = 0; i < rest.length; i += 2) {
    options[rest[i].replace(/^--/, '')] = rest[i + 1];
}

let failures = 0;
const started = Date.now();
function check(condition, what) {
    const seconds = ((Date.now() - started) / 1000).toFixed(0).padStart(4);
    console.log(`${condition ? 'ok  ' : 'FAIL'} ${seconds} s  ${what}`);
    failures += condition ? 0 : 1;
    return condition;
}

/// Starts PROGRAM with ARGUMENTS and resolves with it and the first line it prints that MATCHES, on its
/// standard output or, with FROM_ERRORS, its standard error (the local database says it listens there).
function startAndRead(program, argumentsList, matches, fromErrors = false) {
    const child = spawn(program, argumentsList,
                        { stdio: ['ignore', fromErrors ? 'ignore' : 'pipe', fromErrors ? 'pipe' : 'inherit'] });
    return new Promise((resolve, reject) => {
        const lines = createInterface({ input: fromErrors ? child.stderr : child.stdout });
        lines.on('line', (line) => {
            const found = line.match(matches);
            if (found) {
                resolve({ child, found });
            }
        });
        child.once('exit', (code) => reject(new Error(`${program} ended (${code}) before it was ready`)));
    });
}

function stop(child) {
    if (child && child.exitCode === null && child.signalCode === null) {
        process.kill(child.pid, 'SIGTERM');
    }
}

async function withServer(work) {
    const { child, found } = await startAndRead('python3', [join(here, '../../web/serve.py'), options.tree],
                                                /^(http:\/\/127\.0\.0\.1:\d+\/)$/);
    try {
        return await work(found[1]);
    } finally {
        stop(child);
    }
}

async function withBrowser(work, settings = {}) {
    const browser = await Browser.start(settings);
    try {
        return await work(browser);
    } finally {
        await browser.close();
    }
}

const NO_DATABASE = 'db-url=http://127.0.0.1:9/';
const isRoundLine = (text) => text.startsWith('{"round":');

/// Loads URL and waits for the run to end, its store copied out; the round line it printed.
async function playRound(browser, url) {
    const from = browser.console.length;
    await browser.load(url);
    const line = await browser.line(isRoundLine, 'the round line', from);
    await waitFor(() => browser.evaluate(
        'Module.kalabalikExit !== undefined && (!Module.kalabalikStore.lasting || !Module.kalabalikStore.copying)'),
        'the run to end and its store to be copied out');
    return JSON.parse(line);
}

// Share of PICTURE's pixels inside the box (fractions of the size) whose colour passes TEST.
function share(picture, [left, top, right, bottom], test) {
    let count = 0;
    let all = 0;
    for (let y = Math.floor(top * picture.height); y < Math.floor(bottom * picture.height); ++y) {
        for (let x = Math.floor(left * picture.width); x < Math.floor(right * picture.width); ++x) {
            count += test(...picture.at(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return count / all;
}
const orange = (r, g, b) => r > 200 && g > 100 && g < 180 && b < 80;
const green = (r, g, b) => g > 130 && g > r + 40 && g > b + 40;
const gold = (r, g, b) => r > 200 && g > 170 && b < 110;
const followerRed = (r, g, b) => r > 150 && g < 90 && b < 90;
const panelBlue = (r, g, b) => b > 50 && b > r + 15 && r < 60 && g < 70;

async function gameScreenshot(browser, file) {
    const base64 = await browser.evaluate(`(() => {
        const bytes = FS.readFile(${JSON.stringify(file)});
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(text);
    })()`);
    return Buffer.from(base64, 'base64');
}

function keep(name, bytes) {
    if (options.shots) {
        mkdirSync(options.shots, { recursive: true });
        writeFileSync(join(options.shots, name), bytes);
    }
}

// The moments of seed 4's first run from a fresh store: the menu under the first visit's name panel, the
// round with a big crowd, the end screen of the won round with its claim on offer.
const SHOTS = [['menu', 3.0], ['round', 110.0], ['end', 159.0]];

function checkShots(pictures) {
    const { menu, round, end } = pictures;
    check(share(menu, [0.05, 0.68, 0.45, 0.76], orange) > 0.2, 'the menu picture shows the name panel\'s orange button');
    check(share(menu, [0.55, 0.68, 0.95, 0.76], green) > 0.2, 'the menu picture shows the name panel\'s green button');
    check(share(round, [0, 0.1, 1, 1], followerRed) > 0.03, 'the round picture shows a big red crowd'); // hundreds: some 4 %
    check(share(round, [0, 0, 0.15, 0.06], gold) > 0.02, 'the round picture shows the coin counter');
    check(share(end, [0.1, 0.15, 0.9, 0.3], gold) > 0.05, 'the end picture shows the golden title');
    check(share(end, [0.1, 0.5, 0.9, 0.75], green) > 0.05 && share(end, [0.1, 0.5, 0.9, 0.75], orange) > 0.05,
          'the end picture shows its two claim buttons');
    check(share(end, [0.1, 0.3, 0.9, 0.5], panelBlue) > 0.2, 'the end picture shows the result panel');
}

async function rounds(url) {
    // No database: a port the browser refuses to reach, so every request fails at once.
    const seedQuery = `autoplay&seed=4&rounds=1&report=json&${NO_DATABASE}`;
    const shotQuery = SHOTS.map(([name, at]) => `&screenshot=/${name}.png&at=${at}`).join('');
    await withBrowser(async (browser) => {
        const first = await playRound(browser, `${url}?${seedQuery}${shotQuery}`);
        check(first.round === 1 && first.result !== undefined, `the page autoplays a round: ${JSON.stringify(first)}`);
        check(await browser.evaluate('Module.kalabalikExit') === 0, 'the run ends with exit code 0');
        const pictures = {};
        for (const [name] of SHOTS) {
            const bytes = await gameScreenshot(browser, `/${name}.png`);
            keep(`game-${name}.png`, bytes);
            pictures[name] = readPng(bytes);
        }
        check(pictures.menu.width === 540 && pictures.menu.height === 960, 'the game draws the whole 540 × 960 page');
        checkShots(pictures);
        const shown = await browser.screenshot();
        keep('page.png', shown);
        const page = readPng(shown);
        check(share(page, [0, 0, 1, 1], (r, g, b) => r + g + b > 60) > 0.5, 'the page shows the game, not a blank canvas');

        const origin = new URL(url).origin;
        await browser.page.call('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
        const again = await playRound(browser, `${url}?${seedQuery}`);
        check(JSON.stringify(again) === JSON.stringify(first), `the same seed plays the same round: ${JSON.stringify(again)}`);

        const third = await playRound(browser, `${url}?${seedQuery}`);
        check(third.coin - third.claimed === again.coin,
              `a reload keeps the coins: ${again.coin} before, ${third.coin} after claiming ${third.claimed}`);

        if (options.db && !existsSync(options.db)) {
            throw new Error(`${options.db} is missing: the desktop tree's local database (scripts/test builds it first)`);
        }
        const db = options.db ? await startAndRead(options.db, ['--port', '0', '--data', join(scratch, 'db.sqlite')],
                                                   /listening on (http:\/\/127\.0\.0\.1:\d+)/, true) : null;
        try {
            if (db) {
                // A new player's record is made when the name is given, on a first visit: from a fresh store.
                await browser.page.call('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
                const fourth = await playRound(browser, `${url}?autoplay&seed=4&rounds=1&report=json&db-url=${db.found[1]}`);
                // The record's write may still be on its way when the round's line is printed.
                const player = await waitFor(async () => {
                    const users = await (await fetch(`${db.found[1]}/Users.json`)).json();
                    return Object.values(users ?? {}).find((user) => user.point === fourth.points && user.username);
                }, 'the tournament record in the local database').catch((error) => {
                    // What the page said of its database is what a maintainer needs first.
                    browser.console.filter((line) => /database|tournament|Users/i.test(line.text))
                        .slice(-20).forEach((line) => console.log(`       page: ${line.text}`));
                    throw error;
                });
                check(player.username.length > 0,
                      `the round's tournament record reaches the local database: ${JSON.stringify(player)}`);
            }
        } finally {
            stop(db?.child);
        }
    }, { soundWithoutGesture: true });
}

/// The leader's position, [x, y, z], or null while there is none.
const leader = (browser) => browser.evaluate(
    "typeof Module !== 'undefined' && Module.calledRun ? JSON.parse(Module.ccall('kalabalik_leader_position', 'string')) : null");

const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
const along = (a, b, direction) => ((b[0] - a[0]) * direction[0] + (b[2] - a[2]) * direction[2]) /
                                   Math.hypot(direction[0], direction[2]);

/// How the page's sound stands: 'suspended' (held by the browser), 'running', or '' before it is made.
const soundState = (browser) => browser.evaluate(`(() => {
    const states = [];
    for (const id in (typeof AL === 'undefined' ? {} : AL.contexts)) {
        states.push(AL.contexts[id].audioCtx.state);
    }
    return states.join(',');
})()`);

/// Resolves once the page has shown COUNT more animation frames.
const animationFrames = (browser, count) => browser.evaluate(`new Promise((resolve) => {
    let left = ${count};
    const next = () => (--left <= 0 ? resolve(true) : requestAnimationFrame(next));
    requestAnimationFrame(next);
})`);

/// Sends one touch event of TYPE with the fingers POINTS ([id, x, y] in CSS pixels).
function touch(browser, type, points) {
    return browser.page.call('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
    });
}

/// Waits WHILE the page plays on: until the leader has gone LENGTH (world units) from START.
async function leaderGoes(browser, start, length, what) {
    return waitFor(async () => {
        const now = await leader(browser);
        return now && distance(start, now) >= length ? now : null;
    }, what, 120000);
}

async function touchCase(url) {
    await withBrowser(async (browser) => {
        await browser.page.call('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        await browser.load(`${url}?scene=Game_Scene&${NO_DATABASE}`);
        const start = await waitFor(() => leader(browser), 'the round to be built');
        check(await soundState(browser) === 'suspended', 'the browser holds the sound until a gesture');
        // The first visit's tutorial and the round's start panel, each taken by a tap on its button.
        for (const button of [[1, 270, 640], [1, 270, 580]]) {
            await animationFrames(browser, 10);
            await touch(browser, 'touchStart', [button]);
            await touch(browser, 'touchEnd', []);
        }
        check(await waitFor(async () => await soundState(browser) === 'running', 'the sound to start', 30000),
              'the first touch starts the sound');
        // One finger on the joystick's strip at the bottom, dragged up, and held there.
        const stick = [[2, 270, 860], [2, 270, 830], [2, 270, 800], [2, 270, 770]];
        await touch(browser, 'touchStart', [stick[0]]);
        for (const step of stick.slice(1)) {
            await touch(browser, 'touchMove', [step]);
        }
        const moved = await leaderGoes(browser, start, 3, 'the leader to follow the dragged joystick');
        check(distance(start, moved) >= 3, `a drag on the joystick moves the leader (from ${start} to ${moved})`);
        const heading = [moved[0] - start[0], 0, moved[2] - start[2]];

        // A second finger lands on the joystick's strip too and drags the other way: the stick stays the first's.
        const held = stick[stick.length - 1];
        await touch(browser, 'touchStart', [held, [3, 400, 880]]);
        for (const y of [900, 920, 940]) {
            await touch(browser, 'touchMove', [held, [3, 330, y]]);
        }
        const before = await leader(browser);
        const after = await leaderGoes(browser, before, 2, 'the leader to go on while a second finger drags');
        check(along(before, after, heading) > 0,
              `a second finger on the joystick neither takes nor turns it (${before} to ${after})`);
        // The protocol lifts a finger by leaving it out of the next event (a touchEnd lifts them all).
        await touch(browser, 'touchMove', [held]);
        const lifted = await leader(browser);
        const onward = await leaderGoes(browser, lifted, 2, 'the leader to go on after the second finger lifts');
        check(along(lifted, onward, heading) > 0, 'the first finger still drives once the second has lifted');
        await touch(browser, 'touchEnd', []);
        await animationFrames(browser, 10);
        const let_go = await leader(browser);
        await animationFrames(browser, 30);
        const still = await leader(browser);
        check(distance(let_go, still) < 0.5, `the leader stops once no finger holds the joystick (${let_go} to ${still})`);

        // On a computer the mouse does the same.
        const mouse = (type, x, y) => browser.page.call('Input.dispatchMouseEvent',
            { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
        await mouse('mousePressed', 270, 860);
        for (const y of [830, 800, 770]) {
            await mouse('mouseMoved', 270, y);
        }
        const pressed = await leader(browser);
        const dragged = await leaderGoes(browser, pressed, 2, 'the leader to follow the mouse');
        check(along(pressed, dragged, heading) > 0, `a mouse drag on the joystick moves the leader too (${pressed} to ${dragged})`);

        // The page hidden (another tab, the phone's home screen) while the mouse still holds the stick: game
        // time stops, the sound goes silent and the store is copied out; shown again, the sound comes back.
        const visibility = (hidden) => browser.evaluate(`(() => {
            Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true });
            Object.defineProperty(document, 'visibilityState', { value: '${hidden ? 'hidden' : 'visible'}', configurable: true });
            document.dispatchEvent(new Event('visibilitychange'));
            return true;
        })()`);
        const gain = () => browser.evaluate('AL.currentCtx.gain.gain.value');
        const copied = await browser.evaluate('Module.kalabalikStore.copied');
        await visibility(true);
        const hidden = await leader(browser);
        // Hiding lets go of what was held; a drag made while hidden would move the leader if time went on.
        await mouse('mouseReleased', 270, 770);
        await mouse('mousePressed', 270, 860);
        await animationFrames(browser, 5);
        await mouse('mouseMoved', 270, 770);
        await animationFrames(browser, 30);
        check(distance(hidden, await leader(browser)) === 0, 'a hidden page stops game time');
        check(await gain() === 0, 'a hidden page is silent');
        check(await waitFor(() => browser.evaluate(`Module.kalabalikStore.copied > ${copied}`), 'the store to be copied out'),
              'a hidden page stores the progress');
        await visibility(false);
        await animationFrames(browser, 5);
        check(await gain() > 0, 'shown again, the sound comes back');
        await animationFrames(browser, 5);
        await mouse('mouseMoved', 270, 700); // the stick pressed while hidden, dragged now
        const shown = await leaderGoes(browser, hidden, 2, 'the game to go on once shown');
        check(along(hidden, shown, heading) > 0, 'shown again, the game goes on');
        await mouse('mouseReleased', 270, 770);
    });
}

async function noWebgl(url) {
    await withBrowser(async (browser) => {
        await browser.page.call('Page.addScriptToEvaluateOnNewDocument', { source: `
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
            };` });
        await browser.load(url);
        const text = await waitFor(() => browser.evaluate(
            "(() => { const m = document.getElementById('message'); return m && !m.hidden ? m.textContent : null; })()"),
            'the page\'s message');
        check(text.includes('WebGL 2') && text.includes('tarayıcı'), `a browser without WebGL 2 is told so: ${text.split('\n')[0]}`);
        check(await browser.evaluate("document.getElementById('canvas').hidden"), 'no blank canvas is left showing');
        const page = readPng(await browser.screenshot());
        keep('no-webgl.png', await browser.screenshot());
        check(share(page, [0, 0, 1, 1], (r, g, b) => r > 200 && g > 200 && b > 200) > 0.002, 'the message is drawn on the page');
    });
}

async function noStorage(url) {
    await withBrowser(async (browser) => {
        await browser.page.call('Page.addScriptToEvaluateOnNewDocument', {
            source: "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });" });
        await browser.load(`${url}?${NO_DATABASE}`);
        const text = await waitFor(() => browser.evaluate(
            "(() => { const n = document.getElementById('notice'); return n && !n.hidden ? n.textContent : null; })()"),
            'the notice');
        check(text.includes('kalıcı depolama yok'), `a page without persistent storage says so: ${text}`);
        keep('no-storage.png', await browser.screenshot());
        await waitFor(async () => share(readPng(await browser.screenshot()), [0, 0, 1, 1], (r, g, b) => r + g + b > 60) > 0.3,
                      'the game to draw');
        check(await browser.evaluate('Module.kalabalikStore.lasting === false && Module.kalabalikStore.copied === 0'),
              'the game plays on memory and copies nothing out');
        const warnings = browser.console.filter((line) => line.text.includes('no persistent storage')).length;
        check(warnings === 1, `it says so once (${warnings} lines)`);
        check(await soundState(browser) === 'suspended', 'the sound waits for a gesture');
        await browser.page.call('Input.dispatchKeyEvent', { type: 'keyDown', code: 'Space', key: ' ', windowsVirtualKeyCode: 32 });
        await browser.page.call('Input.dispatchKeyEvent', { type: 'keyUp', code: 'Space', key: ' ', windowsVirtualKeyCode: 32 });
        check(await waitFor(async () => await soundState(browser) === 'running', 'the sound to start', 30000),
              'a key starts the sound');
    });
}

async function damagedStore(url) {
    await withBrowser(async (browser) => {
        const page = `${url}?${NO_DATABASE}`;
        // A short run that ends and closes its store, so the damage below is to a store at rest (as a
        // failing disk or a killed browser could leave it), not one a running game writes over.
        await browser.load(`${page}&autoplay&seconds=2`);
        await waitFor(() => browser.evaluate("typeof Module !== 'undefined' && Module.kalabalikExit === 0 && " +
                                             "Module.kalabalikStore !== undefined && !Module.kalabalikStore.copying"),
                      'the short run to end with its store copied out');
        await browser.evaluate(`new Promise((resolve, reject) => {
            FS.writeFile('/kalabalik/settings.db', 'not a database, '.repeat(512));
            for (const journal of ['/kalabalik/settings.db-wal', '/kalabalik/settings.db-shm']) {
                if (FS.analyzePath(journal).exists) {
                    FS.unlink(journal);
                }
            }
            FS.syncfs(false, (error) => (error ? reject(error) : resolve(true)));
        })`);
        const from = browser.console.length;
        await browser.load(page);
        const warning = await browser.line((text) => text.includes('settings.db.corrupt-'), 'the line that names the moved file', from);
        check(warning.length > 0, `a damaged store is moved aside with one line: ${warning}`);
        const files = await waitFor(() => browser.evaluate(
            "(() => { const f = FS.readdir('/kalabalik'); return f.includes('settings.db') ? f : null; })()"), 'a fresh store');
        check(files.some((name) => name.startsWith('settings.db.corrupt-')),
              `the damaged file is kept beside a fresh one: ${files.filter((name) => name.startsWith('settings')).join(', ')}`);
        check(await browser.evaluate('Module.kalabalikStore.lasting'), 'the game goes on with lasting storage');
    });
}

async function main() {
    if (!options.tree) {
        throw new Error('--tree BUILD_TREE is needed');
    }
    const cases = { rounds, touch: touchCase, 'no-webgl': noWebgl, 'no-storage': noStorage, 'damaged-store': damagedStore };
    if (!cases[testCase]) {
        throw new Error(`no case named ${testCase} (${Object.keys(cases).join(', ')})`);
    }
    await withServer(cases[testCase]);
}

const scratch = mkdtempSync(join(tmpdir(), 'kalabalik-page-test-'));
try {
    await main();
} catch (error) {
    check(false, error.message);
} finally {
    rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
