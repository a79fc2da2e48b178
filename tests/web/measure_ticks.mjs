// The game's ticks a second while the player walks, in headless Chromium with
// its CPU slowed down (Emulation.setCPUThrottlingRate), standing in for a
// mid-range phone (scripts/measure-web.sh prints it; a figure, not a test).
//
//   node tests/web/measure_ticks.mjs DIST_WEB MAP [RATE [ROUNDS [SECONDS]]]
//
// Each round loads the page afresh, opens the map MAP with "Open level…"
// (tools/pacing/long-walk.tmx, where walking right scrolls the view for as
// long as the map lasts), slows the CPU RATE times (default 4), holds the
// right arrow and counts the ticks over SECONDS (default 5) by the page's
// own clock, after half a second of walking to settle in.
//
// The game ticks when 16 ms or more (by a clock of whole milliseconds) have
// passed since the last tick, as on the desktop; the page checks at each of
// the browser's display frames, and again when the tick falls due after a
// frame that came a little early: about 60 a second on a 60 Hz display. A
// display frame that comes late, or not at all, costs a tick. Beside the
// ticks, each round gives what the page spends in one display frame's
// callback (emscripten's Module.preMainLoop and postMainLoop around it) and
// how far apart the callbacks came: a tick lost to a callback that took too
// long shows in the first, one lost to a busy machine or an uneven display
// clock in the second.
import {newGamePage} from './support/browser.mjs';
import {sleep} from './support/checks.mjs';
import {basename} from 'node:path';
import {evaluate, startGame, waitFor} from './support/game.mjs';
import {withServedBrowser} from './support/harness.mjs';

const [dist, map, rateArg = '4', roundsArg = '3', secondsArg = '5'] = process.argv.slice(2);
if (!dist || !map) {
  console.error('usage: node tests/web/measure_ticks.mjs DIST_WEB MAP [RATE [ROUNDS [SECONDS]]]');
  process.exit(2);
}
const rate = Number(rateArg);
const COUNT = '[Module._stickpuff_ticks(), performance.now()]';
// Times every frame callback from now on: window.frameCosts, window.frameGaps (ms).
const TIME_FRAMES = `(() => {
  const costs = window.frameCosts = [];
  const gaps = window.frameGaps = [];
  let start = 0;
  let last = 0;
  Module.preMainLoop = () => {
    start = performance.now();
    if (last) gaps.push(start - last);
    last = start;
  };
  Module.postMainLoop = () => costs.push(performance.now() - start);
  return true;
})()`;
const FRAME_FIGURES = `(() => {
  const at = (list, share) => list.slice().sort((a, b) => a - b)[Math.floor((list.length - 1) * share)];
  return {cost: at(frameCosts, 0.5), cost90: at(frameCosts, 0.9), gap: at(frameGaps, 0.5),
          early: frameGaps.filter((g) => g < 16).length, late: frameGaps.filter((g) => g > 20).length,
          frames: frameGaps.length};
})()`;

await withServedBrowser(dist, async ({server, browser}) => {
  const rounds = [];
  const costs = [];
  for (let round = 0; round < Number(roundsArg); round++) {
    const page = await newGamePage(browser, {viewport: {width: 900, height: 700}});
    await startGame(page, `${server.base}/index.html?round=${round}`);
    await page.setInputFiles('#file', map);
    await waitFor(page, `new URLSearchParams(location.search).get('file') === ${JSON.stringify(basename(map))}`, 10000);
    const session = await page.context().newCDPSession(page);
    await session.send('Emulation.setCPUThrottlingRate', {rate});
    await page.focus('#canvas');
    await page.keyboard.down('ArrowRight');
    await sleep(500);
    await evaluate(page, TIME_FRAMES);
    const [ticksBefore, timeBefore] = await evaluate(page, COUNT);
    await sleep(Number(secondsArg) * 1000);
    const [ticksAfter, timeAfter] = await evaluate(page, COUNT);
    await page.keyboard.up('ArrowRight');
    const walked = await evaluate(page, 'Module.UTF8ToString(Module._stickpuff_trace_line())');
    const frames = await evaluate(page, FRAME_FIGURES);
    rounds.push(((ticksAfter - ticksBefore) * 1000) / (timeAfter - timeBefore));
    costs.push(frames.cost);
    console.log(
      `round ${round + 1}: ${rounds[round].toFixed(1)} ticks a second with the CPU slowed ${rate}x, ` +
        `walking to ${walked.split(' ').filter((f) => /^(X|col)=/.test(f)).join(' ')}; ` +
        `a frame callback takes ${frames.cost.toFixed(1)} ms (90% within ${frames.cost90.toFixed(1)} ms), ` +
        `callbacks ${frames.gap.toFixed(1)} ms apart, of ${frames.frames} ${frames.early} under 16 ms and ` +
        `${frames.late} over 20 ms`,
    );
    await page.context().close();
  }
  const sorted = [...rounds].sort((a, b) => a - b);
  const median = sorted[Math.floor((sorted.length - 1) / 2)];
  const cost = [...costs].sort((a, b) => a - b)[Math.floor((costs.length - 1) / 2)];
  console.log(
    `walking with the CPU slowed ${rate}x: median ${median.toFixed(1)}, slowest ${sorted[0].toFixed(1)} ticks a second ` +
      `(a frame callback ${cost.toFixed(1)} ms of the 16.7 between display frames); ` +
      `goal: 55 or more: ${median >= 55 ? 'met' : 'NOT MET'}`,
  );
});
