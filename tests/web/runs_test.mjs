// Runs that travel between the page and the desktop game, in headless
// Chromium from a local server, against the native replay tool.
//
//   node tests/web/runs_test.mjs --dist DIST_WEB --replay NATIVE_STICKPUFF_REPLAY \
//     --recording NATIVE_RUN.rec
//
// NATIVE_RUN.rec is a run the desktop game recorded on a level that comes
// with it (tests/levels/NAME.rec). The page is opened with ?trace, so that it
// keeps the trace of every tick of its run, as --trace writes it.
//
//   1. from the page: the keys walk, jump, fart, start the level again and
//      walk back, and the touch controls walk and jump (two fingers), for
//      some seconds; "Save run" downloads the run, in the format of --record,
//      naming its level; the native replay tool plays it to exactly the ticks
//      the page played, line for line;
//   2. from the desktop: the native run, opened with "Open run" while the
//      page plays another level, brings its level along and plays from its
//      start, the keys pressed meanwhile counting for nothing, to the native
//      replay's trace line for line, so to its final state; then the keys
//      walk the player again, and a run saved now holds the played run and
//      the player's walk;
//   3. dropped: the page's own run dropped on the page plays again to the
//      same ticks; a run made on a level the page has not got, dropped while
//      that run plays, is refused, naming it, the refusal staying on the
//      page when the playing run ends, and the game goes on;
//   4. after Escape has ended the game, "Save run" still gives its last run.
import {spawnSync} from 'node:child_process';
import {copyFileSync, readFileSync, writeFileSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {newGamePage} from './support/browser.mjs';
import {Checks, sleep} from './support/checks.mjs';
import {HEIGHT, WIDTH, dropFile, evaluate, playerBox, snapshot, startGame, state, ticks, waitFor, waitTicking} from './support/game.mjs';
import {inside} from './support/images.mjs';
import {commandLine, runChecks, withServedBrowser} from './support/harness.mjs';

const checks = new Checks('runs');
const check = checks.check.bind(checks);

const lines = (text) => text.split('\n').filter(Boolean);
const runTrace = (page) => evaluate(page, 'Module.ccall("stickpuff_run_trace", "string", [], [])');
const levelName = (page) => evaluate(page, 'Module.ccall("stickpuff_level_name", "string", [], [])');
const playing = (page) => evaluate(page, 'Module._stickpuff_run_playing() === 1');
const statusText = (page) => evaluate(page, "document.getElementById('status').textContent");

// The native replay tool's trace of `recording` (text), with these options.
function nativeTrace(replay, recording, args = []) {
  const result = spawnSync(replay, [...args, '--trace'], {input: recording, encoding: 'utf8', maxBuffer: 1 << 28});
  if (result.status !== 0) throw new Error(`${replay} --trace: status ${result.status}: ${result.stderr}`);
  return result.stdout;
}

// Where two traces part: '' when line for line the same, else the first difference.
function parting(page, native) {
  const a = lines(page);
  const b = lines(native);
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) return `line ${i + 1}: page ${JSON.stringify(a[i])}, native ${JSON.stringify(b[i])}`;
  }
  return '';
}

// The inputs of a recording, tick by tick.
function perTick(recording) {
  const inputs = [];
  for (const line of lines(recording)) {
    const [frames, held] = line.split(' ');
    if (/^\d+$/.test(frames)) for (let i = 0; i < Number(frames); i++) inputs.push(held);
  }
  return inputs;
}

// Holds the touch controls `names` (data-control values) down together for
// `ms`, each with a finger of its own, put down one after the other.
async function touch(page, names, ms) {
  const session = await page.context().newCDPSession(page);
  const points = [];
  for (const [i, name] of names.entries()) {
    const box = await page.evaluate((control) => {
      const r = document.querySelector(`[data-control="${control}"]`).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    }, name);
    points.push({x: box[0], y: box[1], id: i + 1, radiusX: 10, radiusY: 10, force: 1});
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points});
    await sleep(ms / (names.length * 2));
  }
  await sleep(ms / 2);
  await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: points});
  await session.detach();
}

async function hold(page, keys, ms) {
  for (const key of keys) await page.keyboard.down(key);
  await sleep(ms);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

// Clicks "Save run" and catches the download; returns {name, text, trace},
// trace being the page's trace read in the same turn of its event loop as the
// click, so that no tick falls between the two.
async function saveRun(page, work) {
  const [download, trace] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(() => {
      const kept = Module.ccall('stickpuff_run_trace', 'string', [], []);
      document.querySelector('[data-control="save-run"]').click();
      return kept;
    }),
  ]);
  const path = join(work, download.suggestedFilename());
  await download.saveAs(path);
  return {name: download.suggestedFilename(), text: readFileSync(path, 'utf8'), trace, path};
}

// Waits until an opened run has handed the game to the player.
async function waitPlayedOut(page, ticksLong) {
  // A busy machine may tick slower than 60 times a second: room for 25.
  await waitFor(page, 'Module._stickpuff_run_playing() === 0', 10000 + (ticksLong / 25) * 1000);
}

async function fromThePage(page, base, options, work) {
  await startGame(page, base + '/index.html?trace');
  await page.focus('#canvas');
  await hold(page, ['ArrowRight'], 900);
  await hold(page, ['ArrowRight', 'z'], 350);
  await hold(page, ['x'], 120);
  await sleep(300);
  await hold(page, ['Backspace'], 60);
  await hold(page, ['ArrowLeft'], 400);
  await hold(page, ['l', 'Space'], 500);
  await hold(page, ['Enter'], 100);
  await sleep(300);
  const beforeTouch = await evaluate(page, 'Module.ccall("stickpuff_run_text", "string", [], [])');
  await touch(page, ['left'], 500);
  await touch(page, ['right', 'jump'], 800);
  await touch(page, ['fart'], 150);
  await sleep(300);
  const saved = await saveRun(page, work);
  const recording = saved.text;
  const native = nativeTrace(options.replay, recording);
  const ticksPlayed = lines(saved.trace).length;
  check(
    /^stickpuff-classic-\d{8}-\d{6}\.rec$/.test(saved.name) &&
      /^# stickpuff \S+ recording: /.test(recording) && /\n# level sha256:[0-9a-f]{64} classic\n/.test(recording),
    `"Save run" downloads ${saved.name}, a recording naming its level: ${JSON.stringify(recording.split('\n').slice(0, 2))}`,
  );
  const body = lines(recording).filter((l) => !l.startsWith('#'));
  const held = new Set(body.map((l) => (l === 'restart' ? l : l.split(' ')[1])));
  const touched = perTick(recording).slice(perTick(beforeTouch).length);
  check(
    ['R', 'RJ', 'F', 'L', 'restart'].every((h) => held.has(h)) && ticksPlayed > 150 &&
      ['L', 'R', 'RJ', 'F'].every((h) => touched.includes(h)),
    `it holds ${ticksPlayed} ticks of walking, jumping, farting and a restart, by keys and then by touch: ${body.join(' | ')}`,
  );
  const differs = parting(saved.trace, native);
  check(
    differs === '' && ticksPlayed > 0,
    `the native replay of the saved run is the page's ${ticksPlayed} ticks, line for line` + (differs ? `: ${differs}` : ''),
  );
  return saved;
}

async function fromTheDesktop(page, base, options, work) {
  const recording = readFileSync(options.recording, 'utf8');
  const level = /\n# level sha256:[0-9a-f]{64} (\S+)\n/.exec(recording)[1];
  const native = nativeTrace(options.replay, recording, ['--level', level]);
  const nativeLines = lines(native);

  await startGame(page, base + '/index.html?trace');
  await page.focus('#canvas');
  await hold(page, ['ArrowRight'], 300);
  await page.setInputFiles('[data-control="open-run"]', options.recording);
  await waitFor(page, `Module.ccall("stickpuff_level_name", "string", [], []) === ${JSON.stringify(level)}`, 5000);
  // The run is checked as --verify checks it, and the page says what it found.
  const verify = spawnSync(options.replay, ['--verify', options.recording], {encoding: 'utf8'});
  const nativeVerdict = /^verdict: (.*)$/m.exec(verify.stdout)[1];
  const said = await statusText(page);
  const finish = /^finish: tick (\d+) \((.*)\)$/m.exec(verify.stdout);
  const expected = finish ? `it finishes in ${finish[2]} (${finish[1]} ticks)` : `it ${nativeVerdict}`;
  check(said.includes(`(checked: ${expected})`),
    `the page says what checking the opened run found, as --verify does (${JSON.stringify(said)}; --verify: ${nativeVerdict})`);
  const search = await evaluate(page, 'location.search');
  check(
    (await playing(page)) && new URLSearchParams(search).get('level') === level &&
      (await evaluate(page, "document.getElementById('level').value")) === level,
    `a native run on ${level} opened while classic plays brings ${level} along: the menu and the address ` +
      `(${search}) name it, and the run plays (${JSON.stringify(await statusText(page))})`,
  );
  // Keys held while the run plays count for nothing.
  await page.focus('#canvas');
  await hold(page, ['ArrowLeft', 'z'], 700);
  await hold(page, ['Backspace'], 60);
  await waitPlayedOut(page, nativeLines.length);
  const played = lines(await runTrace(page)).slice(0, nativeLines.length);
  const differs = parting(played.join('\n'), native);
  const last = nativeLines[nativeLines.length - 1];
  check(
    differs === '' && played.length === nativeLines.length,
    `${basename(options.recording)} plays in the page to the native replay's trace, ${nativeLines.length} ticks ` +
      `line for line, ending in ${last}` + (differs ? `: ${differs}` : ''),
  );

  // The player takes over: the run ends boxed in at the wall on the right,
  // and the left arrow turns the figure and takes it the step there is.
  const before = await state(page);
  await hold(page, ['ArrowLeft'], 600);
  const after = await state(page);
  check(
    after.X < before.X && before.face === '1' && after.face === '0',
    `then the keys move the player again: X ${before.X} to ${after.X}, facing ${before.face} to ${after.face}`,
  );
  const saved = await saveRun(page, work);
  const runs = (text) => lines(text).filter((l) => !l.startsWith('#'));
  const original = runs(recording);
  const again = runs(saved.text);
  check(
    saved.name.startsWith(`stickpuff-${level}-`) &&
      JSON.stringify(again.slice(0, original.length - 1)) === JSON.stringify(original.slice(0, -1)) &&
      again.slice(original.length - 1).some((l) => / L$/.test(l)),
    `a run saved now holds the played run, then the player's walk: ...${again.slice(original.length - 2).join(' | ')}`,
  );
  const nativeAgain = nativeTrace(options.replay, saved.text, ['--level', level]);
  check(parting(saved.trace, nativeAgain) === '', 'and it too replays natively to the page\'s ticks');
}

// The page's own run dropped on it plays again; a run made on a level the
// page has not got, dropped while that run plays, is refused, and the refusal
// stays when the playing run ends and hands the game back.
async function dropped(page, base, saved) {
  await startGame(page, base + '/index.html?trace&level=hills');
  const took = await dropFile(page, saved.text, saved.name);
  await waitFor(page, 'Module.ccall("stickpuff_level_name", "string", [], []) === "classic"', 5000);

  const refusal = "moon.rec was recorded on the level 'moon' (sha256 555555555555...)";
  const elsewhere = saved.text.replace(/sha256:[0-9a-f]{64} classic/, 'sha256:' + '5'.repeat(64) + ' moon');
  const playingThen = await playing(page);
  await dropFile(page, elsewhere, 'moon.rec');
  const refused = await waitFor(
    page,
    `document.getElementById('status').textContent.startsWith(${JSON.stringify(refusal)}) &&
     document.getElementById('status').classList.contains('error')`,
    5000,
  ).catch(() => false);
  check(
    playingThen && refused,
    `a run made on a level the page has not got, dropped while another plays, is refused: ${JSON.stringify(await statusText(page))}`,
  );

  await waitPlayedOut(page, lines(saved.trace).length);
  const again = lines(await runTrace(page)).slice(0, lines(saved.trace).length).join('\n');
  const differs = parting(again, saved.trace);
  check(took && differs === '', 'the page\'s run dropped on the page (on hills) plays classic again to the same ticks' + (differs ? `: ${differs}` : ''));
  // The page looks every 200 ms whether the run still plays: 30 ticks and
  // half a second give it time to notice the end.
  const ended = await ticks(page);
  await sleep(500);
  await waitFor(page, `Module._stickpuff_ticks() >= ${ended + 30}`, 5000);
  const said = await statusText(page);
  check(
    said.startsWith(refusal) && (await levelName(page)) === 'classic' && !(await playing(page)),
    `the refusal stays once that run has ended: ${JSON.stringify(said)}`,
  );
  check(await waitTicking(page), 'and the game goes on');
}

// Personal bests are kept in the browser's storage, and the level menu shows
// them: a run played from a file is nobody's best, and a best kept there (as
// the page keeps one, under the level's fingerprint) is shown on its level.
async function bests(page, base, options, work) {
  const recording = readFileSync(options.recording, 'utf8');
  const [, digest, level] = /\n# level sha256:([0-9a-f]{64}) (\S+)\n/.exec(recording);
  const kept = () => evaluate(page, 'Object.keys(localStorage).filter((k) => k.startsWith("stickpuff.bests/"))');
  check((await kept()).length === 0, `the run played from a file left no best (${await kept()})`);
  const ticks = 900;  // within the run's ticks, as a best file must be
  await evaluate(page, `localStorage.setItem(${JSON.stringify(`stickpuff.bests/${digest}.rec`)},
    ${JSON.stringify(`# stickpuff personal best: ${ticks} ticks\n${recording}`)})`);
  await startGame(page, base + '/index.html?trace');
  const label = await evaluate(page,
    `Array.from(document.getElementById('level').options).find((o) => o.value === ${JSON.stringify(level)}).text`);
  const others = await evaluate(page,
    `Array.from(document.getElementById('level').options).filter((o) => o.value !== ${JSON.stringify(level)}).map((o) => o.text)`);
  check(
    label === `${level} \u2014 best 0:14.40` && others.every((text) => !text.includes('best')),
    `the level menu shows the best kept for ${level} (${JSON.stringify(label)}) and none for the others (${others})`,
  );

  // A committed run that reaches the finish, opened in the page: checked, it
  // finishes at the tick the native check gives, and a run played is nobody's best.
  const committed = new URL('../levels/hills.rec', import.meta.url).pathname;
  const nativeFinish = /^finish: tick (\d+) \((.*)\)$/m.exec(
    spawnSync(options.replay, ['--verify', committed], {encoding: 'utf8'}).stdout);
  const keptBefore = (await kept()).length;
  await page.setInputFiles('[data-control="open-run"]', committed);
  await waitFor(page, 'Module.ccall("stickpuff_level_name", "string", [], []) === "hills"', 5000);
  const saidOfIt = await statusText(page);
  check(nativeFinish && saidOfIt.includes(`(checked: it finishes in ${nativeFinish[2]} (${nativeFinish[1]} ticks))`),
    `hills' committed run opened in the page checks out as natively (${nativeFinish && nativeFinish[1]} ticks): ${JSON.stringify(saidOfIt)}`);
  await waitFor(page, 'Module._stickpuff_run_playing() === 0', 60000);
  check((await kept()).length === keptBefore, 'played to its finish in the page, it is kept as nobody\'s best');

  // The best is raced as a ghost: on its level, with the player standing
  // still, the view changes only while the ghost is shown ("g" hides it).
  await page.evaluate((name) => {
    const menu = document.getElementById('level');
    menu.value = name;
    menu.dispatchEvent(new Event('change'));
  }, level);
  await waitFor(page, `Module.ccall("stickpuff_level_name", "string", [], []) === ${JSON.stringify(level)}`, 5000);
  const changedWhileStill = async () => {
    const [stateBefore, before] = await snapshot(page);
    await sleep(600);
    const [stateAfter, after] = await snapshot(page);
    // The player's own figure may still settle or turn: only the rest counts.
    const own = [playerBox(stateBefore), playerBox(stateAfter)];
    let changed = 0;
    for (let y = 100; y < HEIGHT; y++) {  // below the heads-up text, the timer and the notice
      for (let x = 0; x < WIDTH; x++) {
        if (own.some((box) => inside(x, y, box))) continue;
        const i = (y * WIDTH + x) * 3;
        if (before.rgb[i] !== after.rgb[i] || before.rgb[i + 1] !== after.rgb[i + 1] || before.rgb[i + 2] !== after.rgb[i + 2]) changed++;
      }
    }
    return changed;
  };
  const withGhost = await changedWhileStill();
  await page.focus('#canvas');
  await hold(page, ['g'], 60);
  await sleep(300);
  const withoutGhost = await changedWhileStill();
  await hold(page, ['g'], 60);
  check(withGhost > 0 && withoutGhost === 0,
    `the best is raced as a ghost on ${level}: ${withGhost} pixels change while the player stands still, ` +
      `${withoutGhost} once "g" hides it`);

  // A try run to the finish with the keys is kept, and checks out natively:
  // on a map of the player's own whose finish is a few steps from the start.
  const dash = join(work, 'dash.tmx');
  writeFileSync(dash, readFileSync(new URL('../../levels/hills.tmx', import.meta.url), 'utf8')
    .replace(/name="finish" x="\d+" y="\d+" width="\d+" height="\d+"/, 'name="finish" x="192" y="0" width="32" height="480"'));
  // The native tool reads the map beside the game's tileset, as the page does.
  for (const file of ['stickpuff-tiles.tsx', 'stickpuff-tiles.png']) {
    copyFileSync(join(options.dist, '..', 'web-tools', 'levels', file), join(work, file));
  }
  await page.setInputFiles('#file', dash);
  await waitFor(page, 'Module.ccall("stickpuff_level_name", "string", [], []) === "dash"', 5000);
  await page.focus('#canvas');
  await hold(page, ['ArrowRight'], 3000);
  const keys = (await kept()).filter((key) => key !== `stickpuff.bests/${digest}.rec`);
  const text = keys.length === 1 ? await evaluate(page, `localStorage.getItem(${JSON.stringify(keys[0])})`) : '';
  const claimed = /^# stickpuff personal best: (\d+) ticks\n/.exec(text);
  writeFileSync(join(work, 'best.rec'), text);
  const verify = spawnSync(options.replay, ['--verify', join(work, 'best.rec'), '--level', dash], {encoding: 'utf8'});
  check(
    claimed && verify.status === 0 && verify.stdout.includes(`finish: tick ${claimed[1]} (`),
    `a try run to the finish in the page is kept as a best (${keys}), and the native --verify finds it finishes ` +
      `in the ${claimed ? claimed[1] : '?'} ticks it states: ${verify.stdout.split('\n').filter((l) => /finish|verdict/.test(l)).join('; ')}${verify.stderr}`,
  );
  await startGame(page, base + '/index.html?trace');  // back on classic for what follows
}

// After Escape has ended the game, its last run can still be saved.
async function afterTheEnd(page, options, work) {
  await page.focus('#canvas');
  await hold(page, ['ArrowRight'], 300);
  await hold(page, ['Escape'], 60);
  await waitFor(page, "!document.getElementById('ended').hidden", 5000);
  const saved = await saveRun(page, work);
  const differs = parting(saved.trace, nativeTrace(options.replay, saved.text));
  check(
    differs === '' && lines(saved.trace).length > 0 &&
      (await evaluate(page, 'document.querySelector(\'[data-control="open-run"]\').disabled')),
    `after Escape "Save run" still gives the last run, ${lines(saved.trace).length} ticks replaying natively ` +
      'to the page\'s, while "Open run" waits for a new game' + (differs ? `: ${differs}` : ''),
  );
}

const options = commandLine({dist: 'DIST_WEB', replay: 'STICKPUFF_REPLAY', recording: 'RUN.rec'});
await runChecks(checks, () =>
  withServedBrowser(options.dist, async ({server, browser}) => {
    const work = mkdtempSync(join(tmpdir(), 'stickpuff-runs-'));
    try {
      const page = await newGamePage(browser, {viewport: {width: 900, height: 700}, hasTouch: true, acceptDownloads: true});
      const saved = await fromThePage(page, server.base, options, work);
      writeFileSync(join(work, 'page.trace'), saved.trace);
      await fromTheDesktop(page, server.base, options, work);
      await dropped(page, server.base, saved);
      await bests(page, server.base, options, work);
      await afterTheEnd(page, options, work);
      checks.noErrors(page.errors);
    } finally {
      rmSync(work, {recursive: true, force: true});
    }
  }),
);
