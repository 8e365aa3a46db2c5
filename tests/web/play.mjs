// The web build in a real browser: Debian's chromium, headless, drawing with its software
// rasteriser, loads the page from a local server and plays through the first minutes of a
// fresh install, checking each step with the scenario language the desktop tests use.
//   node tests/web/play.mjs WEB_DIR OUT_DIR
// Prints what it does; the last line says how it went. Screenshots go to OUT_DIR.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../../scripts/serve-web.mjs';

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node tests/web/play.mjs WEB_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// Generous: a software rasteriser on a shared machine is slow, and only a hang should fail.
const LOAD_MS = 240000;
const STEP_MS = 60000;

function findChromium() {
  if (process.env.SKYGUARD_CHROMIUM) return process.env.SKYGUARD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/deps-web installs it; SKYGUARD_CHROMIUM names another)');
}

const started = Date.now();
const since = () => ((Date.now() - started) / 1000).toFixed(1) + ' s';
const log = (text) => console.log(`[${since()}] ${text}`);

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

let page;
let failures = 0;
const results = [];
function check(name, ok, detail = '') {
  results.push(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

async function open(query) {
  const p = await browser.newPage();
  await p.setViewport({ width: 1280, height: 720 });
  p.on('console', (m) => {
    const t = m.text();
    if (!/^Downloading data/.test(t)) console.log('  [page] ' + t.slice(0, 400));
  });
  p.on('pageerror', (e) => console.log('  [page error] ' + e.message));
  await p.goto(base + (query ? '?' + query : ''), { waitUntil: 'load', timeout: LOAD_MS });
  return p;
}

// Runs one scenario command in the page; "ok" or why not.
const command = (line) => page.evaluate((l) => Module.ccall('skyguard_command', 'string', ['string'], [l]), line);
async function must(line) {
  const answer = await command(line);
  if (answer !== 'ok') throw new Error(`${line}: ${answer}`);
}
// Waits, a frame at a time, until a command passes.
async function until(line, ms = STEP_MS) {
  const end = Date.now() + ms;
  let answer;
  while (Date.now() < end) {
    answer = await command(line);
    if (answer === 'ok') return;
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  throw new Error(`${line}: not within ${ms / 1000} s (${answer})`);
}
const frames = () => page.evaluate(() => Module.skyguardFrames || 0);
async function waitStarted() {
  await page.waitForFunction(() => (Module.skyguardFrames || 0) > 3, { timeout: LOAD_MS, polling: 250 });
}
async function shot(name) {
  const file = path.join(outDir, name + '.png');
  await page.screenshot({ path: file });
  log(`screenshot ${file}`);
}
const sound = () => page.evaluate(() => {
  if (typeof AL == 'undefined' || !AL.currentCtx) return { state: 'none', time: 0, sources: 0 };
  const c = AL.currentCtx.audioCtx;
  return { state: c.state, time: c.currentTime, sources: Object.keys(AL.currentCtx.sources).length };
});
// Frames a second over a stretch of real time.
async function frameRate(seconds) {
  const a = await frames();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (await frames() - a) / seconds;
}

try {
  // 1. A scenario file drives the page as it drives the desktop game.
  page = await open('--script&/scenarios/boot_main_menu.scn&--seed&1');
  const verdict = await page.waitForFunction(() => Module.skyguardVerdict, { timeout: LOAD_MS, polling: 250 })
    .then((h) => h.jsonValue());
  check('a scenario runs in the page', /passed/.test(verdict.message) && verdict.code === 0, verdict.message);
  await page.close();

  // 2. A fresh install: consent, the daily reward, the welcome bonus, the main menu.
  const loadStart = Date.now();
  page = await open('--seed&1');
  await waitStarted();
  await until('expect-active @ConsentScript.dilog', LOAD_MS);
  check('the consent dialog shows', true, `${((Date.now() - loadStart) / 1000).toFixed(1)} s after the page was asked for`);
  // A real click on the page, which browsers require before sound may start.
  await page.mouse.click(640, 20);
  await must('click button:ConsentScript.Yes');
  await until('expect-active @MainMenuHandler.dailyReward');
  await must('click button:DailyAwardHandler.ClaimAwardClicked');
  await must('click button:MainMenuHandler.collectWelcomeBonus');
  await until('expect-active @GameManager.mainMenu');
  check('the main menu shows', true, `${((Date.now() - loadStart) / 1000).toFixed(1)} s after the page was asked for`);
  await until('expect-pref coins 1500');
  await new Promise((r) => setTimeout(r, 1500));
  await shot('main-menu');
  const s = await sound();
  await new Promise((r) => setTimeout(r, 1000));
  const s2 = await sound();
  check('sound runs after the first click', s2.state === 'running' && s2.time > s.time, JSON.stringify(s2));

  // 3. Level and robot selection, with the robot's 3D preview.
  await must('click button:MainMenuHandler.PlayButtonClicked');
  await must('click button:LevelSelectionScript.Mode_Selection');
  await must('click button:LevelSelectionScript.LevelCardClicked(1)');
  await until('expect-active @RobotSelectionHandler#active');
  await must('click button:RobotSelectionHandler.BuyClicked');
  await must('click button:RobotSelectionHandler.YesClicked');
  await must('click button:RobotSelectionHandler.OkButtonClicked(false)');
  await until('expect-active @RobotSelectionHandler.robotSprites[0]/Model');
  await new Promise((r) => setTimeout(r, 2000));
  await shot('robot-selection');

  // 4. Level 1 in play: frames advance, the HUD shows.
  await must('click button:RobotSelectionHandler.SelectClicked');
  await until('expect-active @GameManager.character', LOAD_MS);
  await until('expect-session currentLevel 1');
  // The mission's dialog comes up once the level has loaded; its OK starts play.
  await until('click button:ObjectiveDialogueHandler.OkButtonClicked', LOAD_MS);
  await until('expect-active @GameManager.gpUiManager');
  check('the HUD shows in level 1', true);
  const fps = await frameRate(10);
  check('frames advance in level 1', fps > 0.5, `${fps.toFixed(1)} frames a second under SwiftShader`);
  await shot('level-1');
  const s3 = await sound();
  check('sound plays in level 1', s3.state === 'running' && s3.sources > 0, JSON.stringify(s3));

  // 5. Stored keys survive a reload: the consent answer, the coins, and a key of the test's own.
  await must('prefs set WebTestKey int 42');
  const saves = await page.evaluate(() => Module.skyguardSaves || 0);
  await page.waitForFunction((n) => (Module.skyguardSaves || 0) > n, { timeout: STEP_MS, polling: 100 }, saves);
  await page.reload({ waitUntil: 'load', timeout: LOAD_MS });
  await waitStarted();
  await until('expect-active @GameManager.mainMenu', LOAD_MS);
  await must('expect-pref WebTestKey 42');
  await must('expect-inactive @ConsentScript.dilog');
  check('stored keys survive a reload', true);
} catch (e) {
  check('the run', false, e.message);
  if (page) await shot('failure').catch(() => {});
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(results.join('\n'));
console.log(failures ? `web: FAILED (${failures} failed) after ${since()}` : `web: passed after ${since()}`);
process.exit(failures ? 1 : 0);
