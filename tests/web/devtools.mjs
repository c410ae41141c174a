// A small client of the DevTools protocol for the browser tests: starts headless Chromium itself (the
// real program, not Debian's wrapper script, so its process is the one this ends), speaks to it over the
// protocol's WebSocket (Node 20: --experimental-websocket), and closes it with Browser.close, then ends
// its own process, by its id, if it is still there.

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const CHROMIUM = '/usr/lib/chromium/chromium-headless-shell';

/// One WebSocket to the browser or a page: numbered calls and their answers, events to listeners.
class Connection {
    constructor(socket) {
        this.socket = socket;
        this.next = 1;
        this.waiting = new Map();
        this.listeners = new Map();
        socket.addEventListener('message', (message) => this.receive(JSON.parse(message.data)));
        socket.addEventListener('close', () => {
            for (const { fail } of this.waiting.values()) {
                fail(new Error('the DevTools connection closed'));
            }
            this.waiting.clear();
        });
    }

    static open(url) {
        return new Promise((resolve, reject) => {
            const socket = new WebSocket(url);
            socket.addEventListener('open', () => resolve(new Connection(socket)), { once: true });
            socket.addEventListener('error', () => reject(new Error(`cannot reach DevTools at ${url}`)), { once: true });
        });
    }

    receive(message) {
        if (message.id !== undefined) {
            const call = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (call) {
                message.error ? call.fail(new Error(`${call.method}: ${message.error.message}`)) : call.done(message.result);
            }
            return;
        }
        for (const listener of this.listeners.get(message.method) ?? []) {
            listener(message.params);
        }
    }

    call(method, params = {}) {
        const id = this.next++;
        return new Promise((done, fail) => {
            this.waiting.set(id, { method, done, fail });
            this.socket.send(JSON.stringify({ id, method, params }));
        });
    }

    on(method, listener) {
        if (!this.listeners.has(method)) {
            this.listeners.set(method, []);
        }
        this.listeners.get(method).push(listener);
    }

    close() {
        this.socket.close();
    }
}

/// Waits until CONDITION() is true, looking every 50 ms, for at most LIMIT_MS (a guard against a hang,
/// generous for a slow machine); WHAT names it in the error.
export async function waitFor(condition, what, limitMs = 600000) {
    const start = Date.now();
    for (;;) {
        const value = await condition();
        if (value) {
            return value;
        }
        if (Date.now() - start > limitMs) {
            throw new Error(`gave up waiting for ${what}`);
        }
        await sleep(50);
    }
}

/// A headless Chromium of its own (a fresh profile each time) and one page in it.
export class Browser {
    /// SOUND_WITHOUT_GESTURE: the browser lets the page's sound run before any touch or key (an autoplayed
    /// page gets none; its sounds would otherwise wait, every one of them, for a gesture that never comes).
    static async start({ width = 540, height = 960, soundWithoutGesture = false } = {}) {
        const profile = mkdtempSync(join(tmpdir(), 'kalabalik-chromium-'));
        const child = spawn(CHROMIUM, [
            '--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--headless',
            '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
            ...(soundWithoutGesture ? ['--autoplay-policy=no-user-gesture-required'] : []),
            `--window-size=${width},${height}`,
            `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
        ], { stdio: ['ignore', 'ignore', 'pipe'] });
        let errors = '';
        child.stderr.on('data', (chunk) => { errors += chunk; });
        const portFile = join(profile, 'DevToolsActivePort');
        try {
            await waitFor(() => existsSync(portFile) && readFileSync(portFile, 'utf8').includes('\n') ||
                                child.exitCode !== null, 'Chromium to open its DevTools port', 60000);
            if (child.exitCode !== null) {
                throw new Error(`Chromium ended at once (${child.exitCode}): ${errors}`);
            }
            const [port, path] = readFileSync(portFile, 'utf8').trim().split('\n');
            const browser = new Browser(child, profile, port, await Connection.open(`ws://127.0.0.1:${port}${path}`));
            await browser.openPage();
            return browser;
        } catch (error) {
            child.kill('SIGKILL');
            rmSync(profile, { recursive: true, force: true });
            throw error;
        }
    }

    constructor(child, profile, port, connection) {
        this.child = child;
        this.profile = profile;
        this.port = port;
        this.connection = connection;
        this.console = []; // every console line of the page, in order: { type, text }
    }

    async openPage() {
        const targets = await (await fetch(`http://127.0.0.1:${this.port}/json/list`)).json();
        const page = targets.find((target) => target.type === 'page');
        this.page = await Connection.open(page.webSocketDebuggerUrl);
        this.page.on('Runtime.consoleAPICalled', ({ type, args }) => {
            const text = args.map((arg) => arg.value ?? arg.description ?? '').join(' ');
            for (const line of text.split('\n')) {
                this.console.push({ type, text: line });
            }
        });
        // An exception nothing caught stops the game's frames: it goes to the console list too, so a test
        // waiting for a line says why the line never came.
        this.page.on('Runtime.exceptionThrown', ({ exceptionDetails }) => {
            const text = exceptionDetails.exception?.description ?? exceptionDetails.text;
            this.console.push({ type: 'exception', text });
            console.log(`page: uncaught ${text.split('\n')[0]}`);
        });
        await this.page.call('Runtime.enable');
        await this.page.call('Page.enable');
    }

    /// Evaluates EXPRESSION in the page; its value (awaited when it is a promise).
    async evaluate(expression) {
        // A page stuck in a loop never answers: the call gives up after a while (a guard against a hang).
        const answer = this.page.call('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
        const { result, exceptionDetails } = await Promise.race([answer, sleep(120000).then(() => {
            throw new Error(`the page did not answer ${expression.slice(0, 60)} (is it stuck in a loop?)`);
        })]);
        if (exceptionDetails) {
            throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
        }
        return result.value;
    }

    /// Loads URL and waits until the page has loaded (the game then starts on its own).
    async load(url) {
        let loads = 0;
        this.page.on('Page.loadEventFired', () => { ++loads; });
        const { errorText } = await this.page.call('Page.navigate', { url });
        if (errorText) {
            throw new Error(`the browser did not load ${url}: ${errorText}`);
        }
        await waitFor(() => loads > 0, `${url} to load`, 120000);
        const shown = await this.evaluate('location.href');
        if (shown !== url) {
            throw new Error(`the browser shows ${shown}, not ${url}`);
        }
    }

    /// The first console line from index FROM on that MATCHES (a predicate on the text), once it comes.
    async line(matches, what, from = 0) {
        return waitFor(() => this.console.slice(from).find((line) => matches(line.text))?.text, what);
    }

    /// The page as shown, as PNG bytes.
    async screenshot() {
        const { data } = await this.page.call('Page.captureScreenshot', { format: 'png' });
        return Buffer.from(data, 'base64');
    }

    async close() {
        try {
            this.page?.close();
            await Promise.race([this.connection.call('Browser.close'), sleep(10000)]);
        } catch {
            // the browser went away first
        }
        this.connection.close();
        if (this.child.exitCode === null) {
            await Promise.race([new Promise((resolve) => this.child.once('exit', resolve)), sleep(10000)]);
        }
        if (this.child.exitCode === null && this.child.signalCode === null) {
            process.kill(this.child.pid, 'SIGKILL');
        }
        rmSync(this.profile, { recursive: true, force: true });
    }
}
