// The time from navigation to the game's first frame, over N fresh loads in
// headless Chromium (scripts/measure-web.sh prints it; a figure, not a test).
//
//   node tests/web/measure_first_frame.mjs DIST_WEB [LOADS]
//
// The server forbids caching, so each load fetches and compiles afresh. The
// browser first opens the icon from the same server, so that starting its own
// processes, which a player's running browser has done long before, is not counted.
import {newGamePage} from './support/browser.mjs';
import {withServedBrowser} from './support/harness.mjs';

const [dist, loadsArg = '5'] = process.argv.slice(2);
if (!dist) {
  console.error('usage: node tests/web/measure_first_frame.mjs DIST_WEB [LOADS]');
  process.exit(2);
}
await withServedBrowser(dist, async ({server, browser}) => {
  const page = await newGamePage(browser, {viewport: {width: 760, height: 600}});
  await page.goto(server.base + '/icon.png');
  const times = [];
  for (let i = 0; i < Number(loadsArg); i++) {
    await page.goto(`${server.base}/index.html?load=${i}`);
    const handle = await page.waitForFunction('Module.firstFrameTime', null, {timeout: 30000, polling: 20});
    times.push(await handle.jsonValue());
  }
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor((sorted.length - 1) / 2)];
  const slowest = sorted[sorted.length - 1];
  console.log('first frame after navigation, ms: ' + times.map((t) => t.toFixed(0)).join(', '));
  console.log(
    `median ${median.toFixed(0)} ms, slowest ${slowest.toFixed(0)} ms; goal: within 1000 ms: ` +
      (slowest <= 1000 ? 'met' : 'NOT MET'),
  );
});
