// The page and the leaderboard, in headless Chromium: the real stickpuff-board
// (built natively) on a loopback port with a scratch data folder, serving the
// web build beside its API, and a plain static server of the same build.
//
//   node tests/web/board_test.mjs --dist DIST_WEB --board NATIVE_STICKPUFF_BOARD \
//     --replay NATIVE_STICKPUFF_REPLAY --runs RUNS_DIR
//
// RUNS_DIR holds the committed runs of the shipped levels (tests/levels).
//
//   1. served by the board, the page shows its panel with the top ten of the
//      level played, a run submitted through the API among them;
//   2. a try run to the finish in the page (on a map of the player's own,
//      added to the board, whose finish is a few steps from the start) is
//      offered; sent under a name another player holds, the board's 401 shows
//      in the status line in one line; under a new name it lands on the board
//      with the ticks the native --verify gives, the name's secret is kept in
//      the browser, and the panel shows it;
//   3. an entry of the panel is raced as a ghost, or watched: the board's own
//      file plays;
//   4. served by a static server, the page hides the panel and says nothing;
//      with ?board= naming the board, which allows that origin, it shows the
//      board's top ten across origins.
import {spawn, spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {launch, newGamePage} from './support/browser.mjs';
import {Checks, sleep} from './support/checks.mjs';
import {HEIGHT, WIDTH, evaluate, playerBox, snapshot, startGame, state, waitFor} from './support/game.mjs';
import {inside} from './support/images.mjs';
import {commandLine, runChecks} from './support/harness.mjs';
import {serve} from './support/serve.mjs';

const checks = new Checks('board');
const check = checks.check.bind(checks);

// Starts the board; resolves to {base, stop} once it says which port it took.
function startBoard(exe, args) {
  const child = spawn(exe, ['--listen', '127.0.0.1:0', ...args], {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  const stopped = new Promise((resolve) => child.once('exit', resolve));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the board did not start: ' + log)), 20000);
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (text) => {
      log += text;
      const port = /listening on port (\d+)/.exec(log);
      if (port) {
        clearTimeout(timer);
        resolve({
          base: `http://127.0.0.1:${port[1]}`,
          log: () => log,
          stop: () => {
            if (child.exitCode === null) child.kill('SIGTERM');
            return stopped;
          },
        });
      }
    });
    child.once('exit', (status) => reject(new Error(`the board exited (${status}): ${log}`)));
  });
}

const statusText = (page) => evaluate(page, "document.getElementById('status').textContent");
const listed = (page) =>
  evaluate(page, `Array.from(document.querySelectorAll('#board-list li')).map((li) =>
    ({run: li.dataset.run, text: li.textContent}))`);
const panelShown = (page) => evaluate(page, "!document.getElementById('board').hidden");

async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

async function servedByTheBoard(browser, board, options, work, fromApi) {
  const page = await newGamePage(browser, {viewport: {width: 1000, height: 700}});
  await startGame(page, board.base + '/index.html?level=hills');
  const shows = await waitFor(page, `!document.getElementById('board').hidden &&
    document.querySelectorAll('#board-list li').length > 0`, 10000).catch(() => false);
  const entries = await listed(page);
  check(
    shows && entries.length === 1 && entries[0].run === String(fromApi.id) && entries[0].text.includes('api-runner') &&
      entries[0].text.includes(fromApi.time),
    `served by the board, the page shows hills' top ten with the run sent through the API: ${JSON.stringify(entries)}`,
  );

  // A finish on the player's own map, which the board ranks too.
  await page.setInputFiles('#file', join(work, 'dash.tmx'));
  await waitFor(page, 'Module.ccall("stickpuff_level_name", "string", [], []) === "dash"', 5000);
  await waitFor(page, "document.getElementById('board-level').textContent.includes('no runs yet')", 10000).catch(() => {});
  const emptyBoard = await evaluate(page, "document.getElementById('board-level').textContent");
  await page.focus('#canvas');
  await hold(page, 'ArrowRight', 3000);
  const offered = await waitFor(page, "!document.getElementById('board-submit').hidden", 5000).catch(() => false);
  const ticks = await evaluate(page, 'Module.ccall("stickpuff_finished_try_ticks", "number", [], [])');
  check(offered && ticks > 0 && /no runs yet/.test(emptyBoard),
    `a finish on dash (empty on the board: ${JSON.stringify(emptyBoard)}) is offered to the board: ` +
      JSON.stringify(await evaluate(page, "document.getElementById('board-send').textContent")));

  // A name another player holds: the board's refusal, in one line.
  await page.fill('#board-name', 'api-runner');
  await page.click('#board-send');
  const refused = await waitFor(page, `document.getElementById('status').classList.contains('error') &&
    document.getElementById('status').textContent.includes('[401]')`, 10000).catch(() => false);
  const said = await statusText(page);
  check(refused && !said.includes('\n') && said.includes('the name api-runner is taken'),
    `sent under a name another holds, the page says the board's 401 in one line: ${JSON.stringify(said)}`);

  await page.fill('#board-name', 'page-runner');
  await page.click('#board-send');
  await waitFor(page, "document.getElementById('status').textContent.startsWith('On the board')", 10000).catch(() => {});
  const digest = await evaluate(page, 'Module.ccall("stickpuff_level_digest", "string", [], [])');
  const top = await (await fetch(`${board.base}/api/levels/${digest}/board`)).json();
  const entry = top.find((e) => e.player === 'page-runner');
  let verified = '';
  if (entry) {
    const file = join(work, 'from-page.rec');
    writeFileSync(file, Buffer.from(await (await fetch(board.base + entry.file)).arrayBuffer()));
    const verify = spawnSync(options.replay, ['--verify', file, '--level', join(work, 'dash.tmx')], {encoding: 'utf8'});
    verified = verify.stdout.split('\n').filter((l) => /^finish|^verdict/.test(l)).join('; ') + verify.stderr;
  }
  check(
    entry && entry.ticks === ticks && verified.includes(`finish: tick ${ticks} (`),
    `sent under a new name, the try lands on the board with its ${ticks} ticks, as the native --verify finds: ` +
      `${JSON.stringify(entry)}; ${verified}`,
  );
  const secrets = await evaluate(page, "JSON.parse(localStorage.getItem('stickpuff.board.secrets') || '{}')");
  const shownNow = await listed(page);
  check(
    typeof secrets[`${board.base} page-runner`] === 'string' && secrets[`${board.base} page-runner`].length >= 16 &&
      (await evaluate(page, "localStorage.getItem('stickpuff.board.name')")) === 'page-runner' &&
      entry && shownNow.some((e) => e.run === String(entry.id) && e.text.includes('page-runner')) &&
      (await evaluate(page, "document.getElementById('board-submit').hidden")),
    `the name and its secret are kept in the browser, the panel lists the entry, and the finish is no longer offered: ${JSON.stringify(shownNow)}`,
  );

  // An entry raced from the panel: the board's file of it runs as a ghost
  // from the level's start, moving while the player stands still.
  await page.selectOption('#level', 'hills');
  await waitFor(page, `document.querySelector('#board-list li[data-run="${fromApi.id}"] .race') !== null`, 10000);
  const racingBefore = await evaluate(page, 'Module._stickpuff_racing()');
  const start = await state(page);
  await page.focus('#canvas');
  await hold(page, 'ArrowRight', 500);
  const walked = await state(page);
  await page.click(`#board-list li[data-run="${fromApi.id}"] .race`);
  const racing = await waitFor(page, 'Module._stickpuff_racing() === 1', 10000).catch(() => false);
  const back = await state(page);
  const place = (s) => `${s.col}/${s.px}/${s.X}`;
  const [stateBefore, before] = await snapshot(page);
  await sleep(600);
  const [after, afterPixels] = await snapshot(page);
  // Below the heads-up text and the timer, and not the player's own figure.
  const own = [playerBox(stateBefore), playerBox(after)];
  let changed = 0;
  for (let y = 100; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      if (own.some((box) => inside(x, y, box))) continue;
      const i = (y * WIDTH + x) * 3;
      if (before.rgb[i] !== afterPixels.rgb[i] || before.rgb[i + 1] !== afterPixels.rgb[i + 1] ||
          before.rgb[i + 2] !== afterPixels.rgb[i + 2]) changed++;
    }
  }
  check(
    racingBefore === 0 && racing && place(walked) !== place(start) && place(back) === place(start) && changed > 0 &&
      (await statusText(page)) === `Racing api-runner's ${fromApi.time}.`,
    `an entry raced from the panel runs as a ghost from the level's start (the player walked to ${place(walked)}, ` +
      `is back at ${place(back)} as at the start ${place(start)}; ${changed} pixels beside the player change while the ` +
      `player stands, at tick ${after.frame}): ${JSON.stringify(await statusText(page))}`,
  );

  // An entry watched from the panel: the board's own file plays on its level.
  await page.click(`#board-list li[data-run="${fromApi.id}"] .watch`);
  const opened = await waitFor(page, "document.getElementById('status').textContent.includes('board-" + fromApi.id + "-api-runner.rec')", 10000)
    .catch(() => false);
  check(
    opened && (await evaluate(page, 'Module._stickpuff_run_playing() === 1')) &&
      (await statusText(page)).includes(`it finishes in ${fromApi.time} (${fromApi.ticks} ticks)`),
    `an entry watched from the panel plays the board's file of it: ${JSON.stringify(await statusText(page))}`,
  );
  // The browser reports the refused request it made; nothing else may show.
  const expected = 'error: Failed to load resource: the server responded with a status of 401 (Unauthorized)';
  checks.noErrors(page.errors.filter((e) => e !== expected), 'the page served by the board, but for the 401 it was given');
  await page.context().close();
}

async function servedElsewhere(browser, board, site, fromApi) {
  const page = await newGamePage(browser, {viewport: {width: 1000, height: 700}});
  await startGame(page, site.base + '/index.html?level=hills');
  await sleep(1500);  // time for a board to answer, were there one
  check(
    !(await panelShown(page)) && (await evaluate(page, "document.getElementById('board-toggle-item').hidden")) &&
      !(await evaluate(page, "document.getElementById('status').classList.contains('error')")),
    `served by a plain static server, the page shows no board and says nothing of it: ${JSON.stringify(await statusText(page))}`,
  );
  checks.noErrors(page.errors, 'the page without a board');

  await startGame(page, site.base + '/index.html?level=hills&board=' + encodeURIComponent(board.base));
  const shows = await waitFor(page, "document.querySelectorAll('#board-list li').length > 0", 10000).catch(() => false);
  const entries = await listed(page);
  check(shows && entries.some((e) => e.run === String(fromApi.id)),
    `with ?board= naming a board that allows its origin, the page shows its top ten: ${JSON.stringify(entries)}`);
  checks.noErrors(page.errors, 'the page using a board of another origin');
  await page.context().close();
}

const options = commandLine({dist: 'DIST_WEB', board: 'STICKPUFF_BOARD', replay: 'STICKPUFF_REPLAY', runs: 'RUNS_DIR'});
await runChecks(checks, async () => {
  const work = mkdtempSync(join(tmpdir(), 'stickpuff-board-page-'));
  const stops = [];
  try {
    // A map of the player's own whose finish is a few steps from the start,
    // beside the game's tileset, added to the board.
    writeFileSync(join(work, 'dash.tmx'), readFileSync(new URL('../../levels/hills.tmx', import.meta.url), 'utf8')
      .replace(/name="finish" x="\d+" y="\d+" width="\d+" height="\d+"/, 'name="finish" x="192" y="0" width="32" height="480"'));
    for (const file of ['stickpuff-tiles.tsx', 'stickpuff-tiles.png']) {
      copyFileSync(join(options.dist, '..', 'web-tools', 'levels', file), join(work, file));
    }
    const data = join(work, 'data');
    const added = spawnSync(options.board, ['--data', data, '--add-level', join(work, 'dash.tmx')], {encoding: 'utf8'});
    if (added.status !== 0) throw new Error('--add-level failed: ' + added.stderr);

    const site = await serve(options.dist);
    stops.push(() => site.close());
    const board = await startBoard(options.board, ['--data', data, '--web', options.dist, '--allow-origin', site.base]);
    stops.push(() => board.stop());

    const hills = readFileSync(join(options.runs, 'hills.rec'));
    const answer = await fetch(board.base + '/api/runs?player=api-runner', {method: 'POST', body: hills});
    const fromApi = await answer.json();
    if (answer.status !== 201) throw new Error('the API refused hills.rec: ' + JSON.stringify(fromApi));

    const browser = await launch();
    stops.push(() => browser.close());
    fromApi.time = await (async () => {
      const page = await newGamePage(browser);
      await startGame(page, site.base + '/index.html');
      const time = await evaluate(page, `Module.ccall("stickpuff_format_ticks", "string", ["number"], [${fromApi.ticks}])`);
      await page.context().close();
      return time;
    })();
    await servedByTheBoard(browser, board, options, work, fromApi);
    await servedElsewhere(browser, board, site, fromApi);
  } finally {
    for (const stop of stops.reverse()) await stop().catch(() => {});
    rmSync(work, {recursive: true, force: true});
  }
});
