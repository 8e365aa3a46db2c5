// The web build in a real browser: headless chromium loads the page from a local server and
// plays through the first minutes of a fresh install, checking each step with the scenario
// language the desktop tests use.
//   node tests/web/play.mjs WEB_DIR OUT_DIR
// Prints what it does; the last line says how it went. Screenshots go to OUT_DIR.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { LOAD_MS, STEP_MS, sleep, startBrowser } from './browser.mjs';

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node tests/web/play.mjs WEB_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const started = Date.now();
const since = (from = started) => ((Date.now() - from) / 1000).toFixed(1) + ' s';
const log = (text) => console.log(`[${since()}] ${text}`);
const results = [];
function check(name, ok, detail = '') {
  const line = `${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`;
  results.push(line);
  log(line);
  return ok;
}

// Stands in for the newsletter's endpoint, as tests/scenarios/newsletter_server.py does for the
// desktop: "Late Lee" gets status 408, "Silent Sam" no answer at all, anyone else 200; and for
// tests/web/newsletter_answers.scn, "Moved Max" a redirect to `elsewhere`, "Empty Emma" 204 and
// "Endless Ed" 8 KB of an answer that never ends. Another port is another origin, so it
// answers the browser's cross-origin checks too.
const NEWSLETTER_PATH = '/ads_mgmt/controllers/set_subscription.php';
const NEWSLETTER_ACCEPT = 'Accept=text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8';
async function newsletterServer(elsewhere = '') {
  const received = [];
  // A connection per request: a browser sends a request again, unasked, when a reused
  // connection answers 408 or fails, which the desktop's client never does.
  const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Content-Type, Accept',
    'Access-Control-Allow-Methods': 'POST', 'Connection': 'close' };
  const server = http.createServer((req, res) => {
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors).end();
      return;
    }
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (d) => (body += d));
    req.on('end', () => {
      const record = { path: req.url, type: req.headers['content-type'], accept: req.headers.accept, body };
      received.push(record);
      const name = JSON.parse(body).name;
      if (name === 'Silent Sam') {
        const start = Date.now();
        req.socket.on('close', () => (record.held = (Date.now() - start) / 1000));
        setTimeout(() => req.socket.destroy(), 8000);
        return;
      }
      const since = Date.now();
      if (name === 'Endless Ed') {
        res.writeHead(200, { ...cors, 'Content-Type': 'text/plain' });
        res.write('x'.repeat(8192));
        req.socket.on('close', () => (record.held = (Date.now() - since) / 1000));
        setTimeout(() => req.socket.destroy(), 8000);
        return;
      }
      if (name === 'Moved Max') {
        res.writeHead(307, { ...cors, Location: elsewhere + NEWSLETTER_PATH }).end('moved');
        return;
      }
      if (name === 'Empty Emma') {
        res.writeHead(204, cors).end();
        return;
      }
      const status = name === 'Late Lee' ? 408 : 200;
      res.writeHead(status, { ...cors, 'Content-Type': 'text/plain' }).end(status === 200 ? 'subscribed' : 'timeout');
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {
    endpoint: `http://127.0.0.1:${server.address().port}`, received,
    close: () => { server.closeAllConnections?.(); server.close(); },
  };
}

// The desktop's newsletter scenario in a page, against a server of another origin; what went
// wrong, if anything.
async function newsletterRun() {
  const newsletter = await newsletterServer();
  const form = await browser.newPage({ apart: true });
  const formLog = [];
  form.on('console', (m) => {
    formLog.push(m.text());
    console.log('  [page] ' + m.text().slice(0, 400));
  });
  await form.evaluateOnNewDocument((endpoint) => {
    window.skyguardBeforeStart = (FS) =>
      FS.writeFile('/newsletter.toml', `[subscription]\nendpoint = "${endpoint}"\n`);
  }, newsletter.endpoint);
  await form.goto(browser.base + '?--script&/scenarios/menus_newsletter.scn&--settings&/newsletter.toml&--seed&1',
    { waitUntil: 'load', timeout: LOAD_MS });
  const sent = await form.waitForFunction(() => Module.skyguardVerdict, { timeout: LOAD_MS, polling: 250 })
    .then((h) => h.jsonValue());
  newsletter.close();
  const names = newsletter.received.map((r) => JSON.parse(r.body).name);
  const problems = [];
  if (sent.code !== 0) problems.push(sent.message);
  if (JSON.stringify(names) !== JSON.stringify(['Late Lee', 'Silent Sam', 'Zoë "Ace" \\ O\'Neil']))
    problems.push('requests from ' + JSON.stringify(names));
  for (const r of newsletter.received)
    if (r.path !== NEWSLETTER_PATH || r.type !== 'application/json' || r.accept !== NEWSLETTER_ACCEPT)
      problems.push('request ' + JSON.stringify(r));
  // The browser may keep the silent connection open after the game gave up on it: the
  // game's own line says how long it waited.
  const waited = Number((formLog.join('\n').match(/Subscription failed: timed out after (\d+) ms/) || [])[1]);
  if (!(waited >= 3000 && waited < 4000)) problems.push(`the silent server was given up after ${waited} ms, not 3000`);
  await form.close();
  return { problems, waited };
}

// tests/web/newsletter_answers.scn in a page (written into its scenario folder), against a
// server that redirects to a second one; what went wrong, if anything.
async function newsletterAnswersRun() {
  const elsewhere = await newsletterServer();
  const newsletter = await newsletterServer(elsewhere.endpoint);
  const scenario = fs.readFileSync(new URL('./newsletter_answers.scn', import.meta.url), 'utf8');
  const form = await browser.newPage({ apart: true });
  form.on('console', (m) => console.log('  [page] ' + m.text().slice(0, 400)));
  await form.evaluateOnNewDocument((endpoint, text) => {
    window.skyguardBeforeStart = (FS) => {
      FS.writeFile('/newsletter.toml', `[subscription]\nendpoint = "${endpoint}"\n`);
      FS.writeFile('/scenarios/web_newsletter_answers.scn', text);
    };
  }, newsletter.endpoint, scenario);
  await form.goto(browser.base + '?--script&/scenarios/web_newsletter_answers.scn&--settings&/newsletter.toml&--seed&1',
    { waitUntil: 'load', timeout: LOAD_MS });
  const verdict = await form.waitForFunction(() => Module.skyguardVerdict, { timeout: LOAD_MS, polling: 250 })
    .then((h) => h.jsonValue());
  newsletter.close();
  elsewhere.close();
  await form.close();
  const problems = [];
  if (verdict.code !== 0) problems.push(verdict.message);
  const names = newsletter.received.map((r) => JSON.parse(r.body).name);
  if (JSON.stringify(names) !== JSON.stringify(['Moved Max', 'Empty Emma', 'Endless Ed']))
    problems.push('requests from ' + JSON.stringify(names));
  if (elsewhere.received.length) problems.push('the redirect was followed');
  // Cut off at the cap: the game hung up long before its 3 s time-out.
  const held = newsletter.received.find((r) => JSON.parse(r.body).name === 'Endless Ed')?.held;
  if (!(held < 2)) problems.push(`the endless answer was read for ${held} s`);
  return { problems, held };
}

// WATCH REPLAY on a level's end panel, in a page with storage of its own (it runs beside the
// main flow): the page starts again on the replay of the run just played, which plays; leaving
// it (Escape) comes back to the game the player came from.
async function replayRun() {
  const game = await browser.open('--level&3&--seed&1', { apart: true });
  await game.started();
  await game.until('click button:ObjectiveDialogueHandler.OkButtonClicked', LOAD_MS);
  // A few seconds of play for the replay to show.
  await sleep(4000);
  for (let i = 0; i < 5; i++) await game.must('call @GamePlayManager EnemyKilled');
  await game.until('expect-active @GpUiManager.levelCompleteDialogue');
  const toReplay = game.page.waitForNavigation({ waitUntil: 'load', timeout: LOAD_MS });
  await game.until('click button:LevelEndHandler.WatchReplayClicked');
  await toReplay;
  await game.started();
  const replayAddress = await game.page.evaluate(() => decodeURIComponent(location.search));
  // Escape leads back; so would a replay that parted from its recording, by itself.
  const back = game.page.waitForNavigation({ waitUntil: 'load', timeout: LOAD_MS });
  // From the level's start, through its load (the curtain lifted), into play.
  const intoPlay = await game.until('expect-active @GameManager.gpUiManager', LOAD_MS)
    .then(() => game.until('expect-inactive @GpUiManager.realLoading', LOAD_MS))
    .then(() => '', (e) => e.message);
  const replayFps = await game.frameRate(2);
  await game.page.screenshot({ path: path.join(outDir, 'replay.png') });
  log(`screenshot ${path.join(outDir, 'replay.png')}`);
  check('WATCH REPLAY plays the run in the page',
    /^\?--replay&\/data\/replays\/run-[^&]*\.sgr&--replay-at&[0-9.]+&.*--replay-return&--level&3&--seed&1$/.test(replayAddress) &&
      intoPlay === '' && replayFps > 0.5,
    intoPlay || `${replayAddress}, ${replayFps.toFixed(1)} frames a second`);
  await game.page.keyboard.press('Escape').catch(() => {});
  await back;
  await game.started();
  const backAddress = await game.page.evaluate(() => location.search);
  const inGame = await game.until('expect-session currentLevel 3', LOAD_MS).then(() => '', (e) => e.message);
  check('leaving the replay comes back to the game', backAddress === '?--level&3&--seed&1' && inGame === '',
    inGame || backAddress);

  await game.page.close();
}

const browser = await startBrowser(webDir);
let game;
async function shot(name) {
  const file = path.join(outDir, name + '.png');
  await game.page.screenshot({ path: file });
  log(`screenshot ${file}`);
}

// The newsletter over the browser's HTTP: the same requests and answers as on the desktop.
async function newsletterChecks() {
  // A loaded machine's browser may drop the silent connection itself before the time-out
  // (seen once): one more run tells that from a client that gives up too early every time.
  let sent = await newsletterRun();
  if (sent.problems.length) {
    log('newsletter, first run: ' + sent.problems.join('; '));
    sent = await newsletterRun();
  }
  check('the newsletter sends and answers as on the desktop', sent.problems.length === 0,
    sent.problems.join('; ') || `the silent server given up after ${sent.waited} ms`);
  const answers = await newsletterAnswersRun();
  check('a redirect, a 204 and an answer past the cap fail as on the desktop', answers.problems.length === 0,
    answers.problems.join('; ') || `the endless answer cut off after ${answers.held} s`);
}

// What runs beside the main flow in pages of its own; each records its checks.
const apart = [];
const alongside = (name, run) => apart.push(run().catch((e) => check(name, false, e.message || String(e))));

try {
  // 1. A scenario file drives the page as it drives the desktop game.
  game = await browser.open('--script&/scenarios/boot_main_menu.scn&--seed&1');
  const verdict = await game.page
    .waitForFunction(() => Module.skyguardVerdict, { timeout: LOAD_MS, polling: 250 })
    .then((h) => h.jsonValue());
  check('a scenario runs in the page', /passed/.test(verdict.message) && verdict.code === 0, verdict.message);
  await game.page.close();

  // 2. A fresh install: consent, the daily reward, the welcome bonus, the main menu.
  const asked = Date.now();
  game = await browser.open('--seed&1');
  await game.started();
  await game.until('expect-active @ConsentScript.dilog', LOAD_MS);
  check('the consent dialog shows', true, `${since(asked)} after the page was asked for`);
  // A real click on the page, which browsers require before sound may start.
  await game.page.mouse.click(640, 20);
  await game.must('click button:ConsentScript.Yes');
  await game.until('expect-active @MainMenuHandler.dailyReward');
  await game.must('click button:DailyAwardHandler.ClaimAwardClicked');
  await game.must('click button:MainMenuHandler.collectWelcomeBonus');
  await game.until('expect-active @GameManager.mainMenu');
  await game.until('expect-pref coins 1500');
  check('the main menu shows', true, `${since(asked)} after the page was asked for`);
  // From here the main flow mostly waits on its page: the rest runs beside it.
  alongside('WATCH REPLAY', replayRun);
  alongside('the newsletter', newsletterChecks);
  await sleep(1500);
  await shot('main-menu');
  const before = await game.sound();
  await sleep(1000);
  const after = await game.sound();
  check('sound runs after the first click', after.state === 'running' && after.time > before.time, JSON.stringify(after));

  // 3. Level and robot selection, with the robot's 3D preview.
  await game.must('click button:MainMenuHandler.PlayButtonClicked');
  await game.must('click button:LevelSelectionScript.Mode_Selection');
  await game.must('click button:LevelSelectionScript.LevelCardClicked(1)');
  await game.until('expect-active @RobotSelectionHandler#active');
  await game.must('click button:RobotSelectionHandler.BuyClicked');
  await game.must('click button:RobotSelectionHandler.YesClicked');
  await game.must('click button:RobotSelectionHandler.OkButtonClicked(false)');
  await game.until('expect-active @RobotSelectionHandler.robotSprites[0]/Model');
  await sleep(2000);
  await shot('robot-selection');

  // 4. Level 1 in play: the shipped navigation mesh serves it, frames advance, the HUD shows,
  // sound plays.
  await game.must('click button:RobotSelectionHandler.SelectClicked');
  await game.until('expect-active @GameManager.character', LOAD_MS);
  await game.must('expect-session currentLevel 1');
  // The mission's dialog comes up once the level has loaded; its OK starts play.
  await game.until('click button:ObjectiveDialogueHandler.OkButtonClicked', LOAD_MS);
  await game.until('expect-active @GameManager.gpUiManager');
  check('the HUD shows in level 1', true);
  // A first visit has no cache of its own: a mesh from the cache is the one shipped.
  const mesh = [await game.command('expect-field @NavMeshSurface fromCache true'),
    await game.command('expect-no-log-match Navigation mesh .* baking the mesh')].filter((a) => a !== 'ok');
  check('the shipped navigation mesh serves the level', mesh.length === 0, mesh.join('; '));
  const fps = await game.frameRate(10);
  check('frames advance in level 1', fps > 0.5, `${fps.toFixed(1)} frames a second`);
  await shot('level-1');
  const playing = await game.sound();
  check('sound plays in level 1', playing.state === 'running' && playing.sources > 0, JSON.stringify(playing));
  // A finger on the screen brings the touch HUD, a key the keyboard's, as on a desktop.
  await game.page.keyboard.press('ArrowLeft');
  await game.until('expect-field @GpUiManager hudLayout keys');
  await game.page.touchscreen.tap(640, 150);
  const touched = await game.until('expect-field @GpUiManager hudLayout touch').then(() => '', (e) => e.message);
  check('a touch brings the touch HUD', touched === '', touched);
  await shot('level-1-touch');

  // 5. Stored keys survive a reload: the consent answer, and a key of the test's own.
  await game.must('prefs set WebTestKey int 42');
  const saves = await game.page.evaluate(() => Module.skyguardSaves || 0);
  await game.page.waitForFunction((n) => (Module.skyguardSaves || 0) > n, { timeout: STEP_MS, polling: 100 }, saves);
  await game.page.reload({ waitUntil: 'load', timeout: LOAD_MS });
  await game.started();
  await game.until('expect-active @GameManager.mainMenu', LOAD_MS);
  const kept = await game.command('expect-pref WebTestKey 42');
  const consent = await game.command('expect-inactive @ConsentScript.dilog');
  check('stored keys survive a reload', kept === 'ok' && consent === 'ok', [kept, consent].filter((a) => a !== 'ok').join('; '));

  // 5b. Copies to the browser's storage never fail on files written aside and renamed into
  // place while they run (as the game's caches and replays are), and what was renamed last is
  // what is kept.
  const churn = await game.page.evaluate(async () => {
    const FS = window.skyguardFS, failedBefore = Module.skyguardSaveFailures;
    const pause = () => new Promise((r) => setTimeout(r, Math.random() * 6));
    for (let i = 0; i < 60; i++) {
      FS.writeFile('/data/churn.part', 'copy ' + i);
      Module.skyguardSyncFiles();
      await pause();
      FS.rename('/data/churn.part', '/data/churn');
      Module.skyguardSyncFiles();
      await pause();
    }
    const last = await new Promise((r) => Module.skyguardSaveNow(r));
    return { failures: Module.skyguardSaveFailures - failedBefore, last: String(last) };
  });
  check('copies to storage survive files renamed during them', churn.failures === 0 && churn.last === 'null',
    `${churn.failures} failed copies`);
  // Storage that refuses the copies: the player is told once they keep failing, and the next
  // copy after it is back saves what changed meanwhile.
  const problem = await game.page.evaluate(async () => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('the disk is full', 'QuotaExceededError'); };
    for (let i = 0; i < 3; i++) {
      window.skyguardFS.writeFile('/data/churn', 'refused ' + i);
      await new Promise((r) => Module.skyguardSaveNow(r));
    }
    return Module.skyguardSaveProblem;
  });
  const toldPlayer = await game.until('expect-log-match Progress cannot be saved in this browser \\(QuotaExceededError.*')
    .then(() => '', (e) => e.message);
  const refused = await game.page.evaluate(async () => {
    IDBObjectStore.prototype.put = window.realPut;
    const err = await new Promise((r) => Module.skyguardSaveNow(r));
    return { after: Module.skyguardSaveProblem, err: String(err) };
  });
  refused.problem = problem;
  check('refused copies are told to the player and mended once storage is back',
    /QuotaExceededError/.test(refused.problem) && refused.after === '' && refused.err === 'null' && toldPlayer === '',
    toldPlayer || JSON.stringify(refused));
  await game.page.reload({ waitUntil: 'load', timeout: LOAD_MS });
  await game.started();
  const keptChurn = await game.page.evaluate(() => window.skyguardFS.readFile('/data/churn', { encoding: 'utf8' }));
  check('what storage refused is kept once it is back', keptChurn === 'refused 2', keptChurn);

  // 6. The canvas follows the window, in device pixels.
  await game.page.setViewport({ width: 960, height: 600, deviceScaleFactor: 2 });
  const size = await game.page
    .waitForFunction(() => {
      const c = document.getElementById('canvas');
      return c.width == 1920 && c.height == 1200 && { width: c.width, height: c.height };
    }, { timeout: STEP_MS, polling: 200 })
    .then((h) => h.jsonValue())
    .catch(() => game.page.evaluate(() => ({ width: canvas.width, height: canvas.height })));
  check('the canvas follows the window at its pixel ratio', size.width == 1920 && size.height == 1200,
    `${size.width}x${size.height} for 960x600 at ratio 2`);
  await game.page.close();

  // 7. A browser without WebGL2 is told so, and the game does not start.
  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind == 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await bare.goto(browser.base, { waitUntil: 'load', timeout: LOAD_MS });
  const told = await bare.waitForFunction(() => {
    const p = document.getElementById('problem');
    return p.offsetParent !== null && /WebGL2/.test(p.textContent) && p.textContent;
  }, { timeout: STEP_MS, polling: 200 }).then((h) => h.jsonValue()).catch(() => '');
  check('a browser without WebGL2 is told what is missing', told !== '', told);
  await bare.close();

  await Promise.all(apart);
} catch (e) {
  check('the run', false, e.message || String(e));
  if (game) await shot('failure').catch(() => {});
} finally {
  await browser.close();
}
console.log(results.join('\n'));
const failed = results.filter((r) => r.startsWith('FAIL')).length;
console.log(failed ? `web: FAILED after ${since()}` : `web: passed after ${since()}`);
process.exit(failed ? 1 : 0);
