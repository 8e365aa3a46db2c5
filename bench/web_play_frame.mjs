// Frames a second of play_frame's level in the browser: level 3 in play at 1280x720 in
// headless chromium under its software rasteriser, the robot walking, then flying. Run it
// pinned to the cores play_frame --window gets, to compare the two:
//   taskset -c 0,1 node bench/web_play_frame.mjs build-web/web [SECONDS]
import { LOAD_MS, sleep, startBrowser } from '../tests/web/browser.mjs';

const [webDir, secondsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node bench/web_play_frame.mjs WEB_DIR [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 20);
const browser = await startBrowser(webDir, { quiet: true });
try {
  const asked = Date.now();
  const game = await browser.open('--level&3&--seed&1');
  await game.started();
  await game.until('expect-active @GameManager.character', LOAD_MS);
  await game.until('click button:ObjectiveDialogueHandler.OkButtonClicked', LOAD_MS);
  const ready = (Date.now() - asked) / 1000;
  await sleep(2000);
  await game.must('axis Vertical 1');
  const walking = await game.frameRate(seconds);
  await game.must('key Space tap');
  const flying = await game.frameRate(seconds);
  const gpu = await game.page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '?';
  });
  console.log(`level 3 in play after ${ready.toFixed(1)} s; ${gpu}`);
  console.log(`walking in the city: ${walking.toFixed(1)} frames a second`);
  console.log(`flying over it: ${flying.toFixed(1)} frames a second`);
  console.log(`WEB_PLAY_SUMMARY level=3 fps_walk=${walking.toFixed(1)} fps_fly=${flying.toFixed(1)}`);
} finally {
  await browser.close();
}
