// The web build in a real browser: headless chromium loads the page from a local server and
// plays through the first minutes of a fresh install, checking each step with the scenario
// language the desktop tests use.
//   node tests/web/play.mjs WEB_DIR OUT_DIR
// Prints what it does; the last line says how it went. Screenshots go to OUT_DIR.
import fs from 'node:fs';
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

const browser = await startBrowser(webDir);
let game;
async function shot(name) {
  const file = path.join(outDir, name + '.png');
  await game.page.screenshot({ path: file });
  log(`screenshot ${file}`);
}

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
} catch (e) {
  check('the run', false, e.message);
  if (game) await shot('failure').catch(() => {});
} finally {
  await browser.close();
}
console.log(results.join('\n'));
const failed = results.filter((r) => r.startsWith('FAIL')).length;
console.log(failed ? `web: FAILED after ${since()}` : `web: passed after ${since()}`);
process.exit(failed ? 1 : 0);
