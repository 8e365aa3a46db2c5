// Debian's chromium, headless, drawing with its software rasteriser, on the web build served
// from 127.0.0.1: what the browser test and the browser benchmark share.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../../scripts/serve-web.mjs';

// Generous: a software rasteriser on a shared machine is slow, and only a hang should fail.
export const LOAD_MS = 240000;
export const STEP_MS = 60000;

function findChromium() {
  if (process.env.SKYGUARD_CHROMIUM) return process.env.SKYGUARD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/deps-web installs it; SKYGUARD_CHROMIUM names another)');
}

// The server and the browser, with a fresh profile; close() ends both.
export async function startBrowser(webDir, { quiet = false } = {}) {
  const server = await serve(webDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skyguard-chromium-'));
  const args = [
    // This machine's network is closed: no background traffic, no updates, no sign-in.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720',
  ];
  // Chromium's sandbox refuses to start as root; users' runs keep it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, userDataDir: profile, protocolTimeout: LOAD_MS,
  });

  // A page of the game; query is the command line ("--level&3"). A page `apart` has storage of
  // its own, as another browser profile would: it runs beside the others without sharing
  // their stored files.
  async function open(query, { apart = false } = {}) {
    const page = await (apart ? await browser.createBrowserContext() : browser).newPage();
    // A screen that takes touches too, as a phone's or a tablet's does.
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    if (!quiet) {
      page.on('console', (m) => console.log('  [page] ' + m.text().slice(0, 400)));
      page.on('pageerror', (e) => console.log('  [page error] ' + e.message));
    }
    // The page's file system, for tests that look into the data folder: window.skyguardFS.
    await page.evaluateOnNewDocument(() => {
      window.skyguardBeforeStart = (FS) => (window.skyguardFS = FS);
    });
    await page.goto(base + (query ? '?' + query : ''), { waitUntil: 'load', timeout: LOAD_MS });
    return new GamePage(page);
  }
  async function close() {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  // A bare page, for what the game's own pages do not cover (`apart` as for open).
  const newPage = async ({ apart = false } = {}) => (apart ? await browser.createBrowserContext() : browser).newPage();
  return { open, close, newPage, base };
}

export class GamePage {
  constructor(page) {
    this.page = page;
  }
  // Runs one command of the scenario language in the page: "ok", or why not.
  // A command that starts the program again (WATCH REPLAY) leaves the call by the runtime's
  // "unwind" and the page goes to its new address: that is its "ok".
  command(line) {
    return this.page.evaluate((l) => {
      try {
        return Module.ccall('skyguard_command', 'string', ['string'], [l]);
      } catch (e) {
        if (e === 'unwind') return 'ok';
        throw e;
      }
    }, line);
  }
  async must(line) {
    const answer = await this.command(line);
    if (answer !== 'ok') throw new Error(`${line}: ${answer}`);
  }
  // Tries a command once a frame until it passes.
  async until(line, ms = STEP_MS) {
    const end = Date.now() + ms;
    let answer;
    while (Date.now() < end) {
      answer = await this.command(line);
      if (answer === 'ok') return;
      await this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    }
    throw new Error(`${line}: not within ${ms / 1000} s (${answer})`);
  }
  frames() {
    return this.page.evaluate(() => Module.skyguardFrames || 0);
  }
  async started() {
    await this.page.waitForFunction(() => (Module.skyguardFrames || 0) > 3, { timeout: LOAD_MS, polling: 250 });
  }
  // Frames a second over a stretch of real time.
  async frameRate(seconds) {
    const a = await this.frames();
    const t = Date.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    return ((await this.frames()) - a) / ((Date.now() - t) / 1000);
  }
  sound() {
    return this.page.evaluate(() => {
      if (typeof AL == 'undefined' || !AL.currentCtx) return { state: 'none', time: 0, sources: 0 };
      const c = AL.currentCtx.audioCtx;
      return { state: c.state, time: c.currentTime, sources: Object.keys(AL.currentCtx.sources).length };
    });
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
