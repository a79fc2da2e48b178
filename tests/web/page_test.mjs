// The page played in headless Chromium from a local server, with a keyboard,
// a game pad and the level controls, on a desktop-sized window.
//
//   node tests/web/page_test.mjs --dist DIST_WEB --frame FRAME1_PNG --sky SKY_BMP \
//     --levels LEVEL_DIR [--screenshot PNG]
//
// DIST_WEB is the page's folder (dist/web); FRAME1_PNG is the first frame the
// native stickpuff-replay composes (the view before anything moves); SKY_BMP
// is the sky picture the asset generator drew. LEVEL_DIR (made by
// scripts/test-web.sh) holds shipped.txt, the shipped levels' names; maps/,
// the maps of scripts/web/level_fixtures.py; frames/KEY.png and KEY.trace, the
// native first frame and trace line of each shipped level (KEY its name) and
// each map that plays (KEY its file name); and errors/KEY.txt, the native
// tool's one line for each refused map and for the level "nosuch". In order:
//
//   1. sky and floor: the canvas is the native first frame, pixel for pixel,
//      away from the heads-up text and the player's starting column;
//   2. sound: silent and with the hint shown until a key is pressed; then the
//      audio runs and the hint goes;
//   3. walking: holding the right arrow for a second walks the player; the
//      canvas shows the background where it stood and the player where it is;
//   4. a fart: it is heard, and its cloud is drawn where the game says it is,
//      while everything else on the canvas stays the native frame;
//   5. scrolling: past the steps, holding the right arrow for a second scrolls
//      the view, and the tiles on the canvas move by exactly the scroll;
//   6. pausing: a page hidden while a sound plays falls silent at once; a
//      hidden page and a page that lost the focus stop ticking at once, and
//      tick again when shown and focused;
//   7. Escape ends the game: ticks stop, the sound closes, the page says so;
//      a level chosen then plays in the same page; "Play again" starts a new game;
//   8. a game pad (the browser's gamepad interface, faked as headless Chromium
//      has none) walks and jumps the player;
//   9. levels: the menu lists the shipped levels; each chosen from it plays
//      (the canvas is that level's native first frame, the player where the
//      level starts it) and the address names it; a map opened with the file
//      picker (one naming the game's tileset as an external file) and one
//      dropped on the page play; a broken map dropped shows the native tool's
//      message and the game goes on with its level; a reload replays the
//      opened map; ?level=NAME opens a shipped level, and an unknown one says
//      so and plays the built-in level; ?full_redraw=1 draws every frame whole
//      and shows the same pictures.
//
// The screenshot, taken after the walk and the fart, is the README's picture
// of the page on a desktop.
import {readFileSync} from 'node:fs';
import {basename, join, resolve} from 'node:path';
import {newGamePage} from './support/browser.mjs';
import {Checks, sleep} from './support/checks.mjs';
import {
  cloudBoxes,
  dropFile,
  evaluate,
  HEIGHT,
  HUD,
  TIMER,
  PLAYER_W,
  parseTrace,
  playerBox,
  snapshot,
  startGame,
  state,
  ticks,
  TimeoutError,
  waitStarted,
  waitState,
  waitFor,
  waitTicking,
  WIDTH,
} from './support/game.mjs';
import {mismatches, overlaps, readBmp, readPng, samePixel} from './support/images.mjs';
import {commandLine, runChecks, withServedBrowser} from './support/harness.mjs';

const checks = new Checks('page');
const check = checks.check.bind(checks);

// Counts what SDL's audio callback hands to the browser: its calls and the
// loudest sample. Armed (hideWhenLoud), it hides the page from inside the
// first loud buffer and then keeps the loudest sample of the buffers that follow.
const AUDIO_PROBE = `(() => {
  window.stickpuffHide = function (hidden) {
    if (hidden) {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const node = Module.SDL2.audio.scriptProcessorNode;
  const fill = node.onaudioprocess;
  const probe = window.stickpuffAudio = {calls: 0, peak: 0, context: Module.SDL2.audioContext,
                                         hideWhenLoud: false, hiddenLoud: false, buffersAfter: 0, peakAfter: 0};
  node.onaudioprocess = function (event) {
    fill(event);
    probe.calls++;
    let loudest = 0;
    for (let c = 0; c < event.outputBuffer.numberOfChannels; c++) {
      const samples = event.outputBuffer.getChannelData(c);
      for (let i = 0; i < samples.length; i++) loudest = Math.max(loudest, Math.abs(samples[i]));
    }
    probe.peak = Math.max(probe.peak, loudest);
    if (probe.hiddenLoud) {
      probe.buffersAfter++;
      probe.peakAfter = Math.max(probe.peakAfter, loudest);
    } else if (probe.hideWhenLoud && loudest > 0.05) {
      probe.hiddenLoud = true;
      window.stickpuffHide(true);
    }
  };
  return true;
})()`;

const FAKE_PAD = `(() => {
  const pad = {id: 'stickpuff test pad', index: 0, connected: true, mapping: 'standard',
               timestamp: performance.now(), axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.stickpuffPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  const connected = new Event('gamepadconnected');
  connected.gamepad = pad;
  window.dispatchEvent(connected);
  return true;
})()`;

function setPad(page, axisX = 0, button0 = false) {
  return page.evaluate(
    ([axis, pressed]) => {
      const pad = window.stickpuffPad;
      pad.axes[0] = axis;
      pad.buttons[0] = {pressed, touched: pressed, value: pressed ? 1 : 0};
      pad.timestamp = performance.now();
    },
    [axisX, button0],
  );
}

async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

async function run(options) {
  const frame1 = readPng(options.frame);
  if (frame1.width !== WIDTH || frame1.height !== HEIGHT) {
    throw new Error(`the native frame is ${frame1.width}x${frame1.height}`);
  }
  const sky = readBmp(options.sky, WIDTH, HEIGHT);
  const notSky = (x, y) => !samePixel(frame1, x, y, sky, x, y);

  await withServedBrowser(options.dist, async ({server, browser}) => {
    const page = await newGamePage(browser, {viewport: {width: 760, height: 600}});
    await startGame(page, server.base + '/index.html');
    console.log(`first frame ${(await evaluate(page, 'Module.firstFrameTime')).toFixed(0)} ms after navigation`);
    await evaluate(page, AUDIO_PROBE);

    // 1. Sky and floor: wait for the player to land, then the whole canvas
    // but the text and the column the player fell down is the native frame.
    await waitState(page, (s) => s.air === 0 && s.frame > 40, 10000, 'the player to land');
    let [s, canvas] = await snapshot(page);
    const startColumn = [96, 0, 100 + PLAYER_W + 4, HEIGHT];
    let {compared, differing} = mismatches(canvas, frame1, {skip: [HUD, startColumn]});
    check(
      differing === 0 && compared > 250000,
      `sky and floor: ${differing} of ${compared} pixels differ from the native first frame`,
    );
    let skySeen = 0;
    for (let y = 80; y < 200; y += 7) for (let x = 150; x < 630; x += 7) if (samePixel(canvas, x, y, sky, x, y)) skySeen++;
    let floorSeen = 0;
    let floorSamples = 0;
    for (let x = 0; x < WIDTH; x += 3, floorSamples++) if (!samePixel(canvas, x, 336, sky, x, 336)) floorSeen++;
    check(
      skySeen > 1000 && floorSeen === floorSamples,
      `the sky fills the top (${skySeen} samples), the floor spans the width at y=336 (${floorSeen} of ${floorSamples})`,
    );

    // 2. Sound before and after the first key press.
    let audio = await evaluate(
      page,
      "[Module.SDL2.audioContext.state, stickpuffAudio.peak, document.getElementById('status').textContent]",
    );
    check(
      audio[0] !== 'running' && audio[2].includes('sound') && audio[1] === 0,
      `before a key press the sound waits and the page says how to start it: ${JSON.stringify(audio)}`,
    );

    // 3. Walking for a second.
    await hold(page, 'ArrowRight', 1000);
    await sleep(100);
    let walked;
    [walked, canvas] = await snapshot(page);
    // At least ten ticks' walk: a busy machine may tick less often than 60 times a second.
    check(
      walked.X >= s.X + 30 && walked.col === 0,
      `a second of the right arrow walks the player from X=${s.X} to X=${walked.X}`,
    );
    const leftBehind = mismatches(canvas, frame1, {region: playerBox(s), skip: [playerBox(walked), ...cloudBoxes(walked)]});
    const drawn = mismatches(canvas, frame1, {region: playerBox(walked)});
    check(
      leftBehind.differing === 0 && drawn.differing > 40,
      `the canvas shows the background where the player stood (${leftBehind.differing} pixels differ) and the ` +
        `player where it is (${drawn.differing} of ${drawn.compared} pixels drawn over the background)`,
    );
    audio = await evaluate(page, "[Module.SDL2.audioContext.state, document.getElementById('status').textContent]");
    check(
      audio[0] === 'running' && audio[1] === '',
      `after a key press the sound runs and the hint is gone: ${JSON.stringify(audio)}`,
    );

    // 4. A fart: heard, and a cloud drawn where the game has it.
    await hold(page, 'x', 50);
    await waitState(
      page,
      (s) => s.clouds > 0 && cloudBoxes(s).every((c) => !overlaps(c, playerBox(s))),
      5000,
      'a cloud clear of the player',
    );
    let farting;
    [farting, canvas] = await snapshot(page);
    const clouds = cloudBoxes(farting);
    const cloudPixels = clouds.reduce((sum, c) => sum + mismatches(canvas, frame1, {region: c}).differing, 0);
    const elsewhere = mismatches(canvas, frame1, {skip: [HUD, startColumn, playerBox(farting), ...clouds]}).differing;
    const peak = await evaluate(page, 'stickpuffAudio.peak');
    check(
      clouds.length > 0 && cloudPixels > 30 && elsewhere === 0,
      `a fart shows ${clouds.length} cloud(s) (${cloudPixels} pixels drawn) and nothing else changes (${elsewhere} pixels)`,
    );
    check(peak > 0.05, `the fart is heard: loudest sample ${peak.toFixed(3)}`);
    if (options.screenshot) await page.screenshot({path: options.screenshot});

    // 5. Scrolling: over the steps with right and jump held, then a second of right alone.
    let scrolled = null;
    for (let attempt = 0; attempt < 3 && !scrolled; attempt++) {
      await page.keyboard.down('ArrowRight');
      await page.keyboard.down('Space');
      scrolled = await waitState(page, (s) => s.col > 0, 12000, 'the view to scroll').catch((error) => {
        if (error instanceof TimeoutError) return null;
        throw error;
      });
      await page.keyboard.up('Space');
      if (!scrolled) {
        await page.keyboard.up('ArrowRight'); // stuck under the ledge: back off and try again
        await hold(page, 'ArrowLeft', 1000);
      }
    }
    if (!check(scrolled !== null, 'right and jump get the player over the steps')) {
      await page.keyboard.up('ArrowRight');
    } else {
      await waitState(page, (s) => s.air === 0, 5000, 'the player to land');
      const before = await state(page);
      const shiftBefore = before.col * 32 - before.px;
      // Held until the view has scrolled on, not for a set time: a busy
      // machine ticks the page more or less often, and held too long the
      // ledge below scrolls out of the canvas.
      await waitState(page, (s) => s.col * 32 - s.px >= shiftBefore + 60, 5000, 'the view to scroll on');
      await page.keyboard.up('ArrowRight');
      await sleep(50);
      let after;
      [after, canvas] = await snapshot(page);
      const shift = after.col * 32 - after.px;
      check(
        shift >= shiftBefore + 30,
        `holding the right arrow scrolls the view from ${shiftBefore} to ${shift} pixels`,
      );
      // The floating ledge, where the native first frame has tiles, must now
      // be drawn exactly `shift` pixels further left.
      const ledge = [288, 224, 384, 256];
      ({compared, differing} = mismatches(canvas, frame1, {
        region: ledge,
        shift,
        only: notSky,
        skip: [HUD, playerBox(after), ...cloudBoxes(after)],
      }));
      check(
        compared > 1000 && differing === 0,
        `the ledge's tiles moved left by the scroll: ${differing} of ${compared} pixels differ`,
      );
    }

    // 6. Pausing while hidden or out of focus. A fart's sound hides the page
    // from the audio callback; the buffers after it must be silent.
    await evaluate(page, 'stickpuffAudio.hideWhenLoud = true');
    await hold(page, 'x', 50);
    await waitFor(page, 'stickpuffAudio.hiddenLoud && stickpuffAudio.buffersAfter >= 4', 5000);
    const [buffersAfter, peakAfter] = await evaluate(page, '[stickpuffAudio.buffersAfter, stickpuffAudio.peakAfter]');
    check(
      peakAfter === 0,
      `hidden while a sound plays, the page falls silent at once: loudest of the ${buffersAfter} buffers after, ${peakAfter.toFixed(3)}`,
    );
    let before = await ticks(page);
    await sleep(600);
    let after = await ticks(page);
    check(before === after, `a hidden page stops ticking (${before}, then ${after})`);
    await evaluate(page, 'stickpuffHide(false)');
    check(await waitTicking(page), 'shown again, it ticks');
    before = await evaluate(page, "window.dispatchEvent(new FocusEvent('blur')); Module._stickpuff_ticks()");
    await sleep(600);
    after = await ticks(page);
    check(before === after, `a page without the focus stops ticking at once (${before}, then ${after})`);
    await evaluate(page, "window.dispatchEvent(new FocusEvent('focus'))");
    check(await waitTicking(page), 'focused again, it ticks');

    // 7. Escape ends the game.
    await page.keyboard.press('Escape');
    await waitFor(page, "!document.getElementById('ended').hidden", 5000);
    before = await ticks(page);
    await sleep(500);
    after = await ticks(page);
    const ended = await evaluate(
      page,
      "[document.getElementById('ended').innerText, stickpuffAudio.context.state, Module.SDL2.audioContext === undefined]",
    );
    check(before === after && before > 0, `after Escape the loop stops (${before}, then ${after} ticks)`);
    check(
      ended[0].includes('ended') && ended[0].includes('Play again') && ended[1] === 'closed' && ended[2],
      `the page says the game has ended, offers to play again, and the sound is closed: ${JSON.stringify(ended)}`,
    );

    // Once it has ended, a level chosen from the menu starts the game again in place.
    let loads = 0;
    const counted = () => loads++;
    page.on('load', counted);
    await page.selectOption('#level', 'hills');
    await waitLevel(page, 'hills');
    const again = await levelState(page);
    check(
      (await waitTicking(page)) && loads === 0 && again.search === '?level=hills' &&
        (await evaluate(page, "document.getElementById('ended').hidden")),
      `a level chosen after the game ended plays in the same page (${loads} loads, ${JSON.stringify(again)})`,
    );
    page.off('load', counted);
    await page.keyboard.press('Escape');
    await waitFor(page, "!document.getElementById('ended').hidden", 5000);

    await Promise.all([page.waitForEvent('load'), page.click('#again')]);
    await waitStarted(page);
    check(
      (await waitTicking(page)) && (await evaluate(page, "document.getElementById('ended').hidden")),
      'Play again starts a new game',
    );

    // 8. A game pad.
    const landed = await waitState(page, (s) => s.air === 0 && s.frame > 40, 10000, 'the player to land');
    await evaluate(page, FAKE_PAD);
    await setPad(page, 1.0);
    const padded = await waitState(page, (s) => s.X >= landed.X + 30, 3000, 'the pad to walk the player');
    check(padded.X > landed.X, `the pad's stick walks the player to X=${padded.X}`);
    await setPad(page, 0, true);
    const jumped = await waitState(page, (s) => s.air === 1, 3000, 'the pad to jump the player');
    await setPad(page);
    check(jumped.Y < landed.Y, `the pad's first button jumps (Y=${jumped.Y})`);

    // 9. Levels.
    await checkLevels(page, server.base, options.levels);

    checks.noErrors(page.errors);
  });
}

// --- levels ---------------------------------------------------------------------------

const LEVEL_STATE = `[Module.ccall('stickpuff_level_name', 'string', [], []), Module._stickpuff_ticks(),
  location.search, document.getElementById('level').value,
  document.getElementById('level').selectedOptions.length ?
    document.getElementById('level').selectedOptions[0].text : '',
  document.getElementById('status').textContent,
  document.getElementById('status').classList.contains('error')]`;

async function levelState(page) {
  const [level, tickCount, search, menu, menuText, status, error] = await evaluate(page, LEVEL_STATE);
  return {level, ticks: tickCount, search, menu, menuText, status, error};
}

// Waits for the game to play the level called name; returns the tick it started at (at most).
async function waitLevel(page, name, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const s = await levelState(page);
    if (s.level === name) return s.ticks;
    if (Date.now() > deadline) throw new TimeoutError(`timed out waiting for level ${name}; last: ${JSON.stringify(s)}`);
    await sleep(20);
  }
}

const readText = (...parts) => readFileSync(join(...parts), 'utf8');

// The game plays level `key` since tick `since`: the player where that level
// starts it, and the canvas its native first frame away from the text and the
// column the player falls down.
async function checkPlays(page, levelDir, key, since, what) {
  const nativeFrame = readPng(join(levelDir, 'frames', key + '.png'));
  const native = parseTrace(readText(levelDir, 'frames', key + '.trace').split('\n')[0]);
  await waitState(page, (s) => s.frame > since + 50, 10000, '50 ticks of ' + key);
  const [s, canvas] = await snapshot(page);
  const column = [Math.round(native.X) - 4, 0, Math.round(native.X) + PLAYER_W + 4, HEIGHT];
  const {compared, differing} = mismatches(canvas, nativeFrame, {skip: [HUD, TIMER, column]});
  return check(
    s.X === native.X && s.col === 0 && s.clouds === 0 && differing === 0 && compared > 250000,
    `${what} plays: the player at X=${s.X} (the level's start: X=${native.X}), ${differing} of ${compared} ` +
      'pixels differ from its native first frame',
  );
}

// Drops the file at path on the game; whether the page took the drop.
const dropPath = (page, path) => dropFile(page, readFileSync(path, 'utf8'), basename(path));

async function checkLevels(page, base, levelDir) {
  const shipped = readText(levelDir, 'shipped.txt').split(/\s+/).filter(Boolean);
  const maps = join(levelDir, 'maps');

  // The menu at start: the shipped levels, the built-in one chosen, no level in the address.
  await startGame(page, base + '/index.html');
  const listed = await evaluate(page, "Array.from(document.getElementById('level').options, o => o.value)");
  let s = await levelState(page);
  check(
    JSON.stringify(listed) === JSON.stringify(shipped) && s.menu === 'classic' && s.search === '',
    `the level menu lists the shipped levels ${shipped} (${listed}) and shows classic, the address no level (${JSON.stringify(s.search)})`,
  );

  // Each shipped level from the menu, the others first so that each choice changes the level.
  for (const name of [...shipped.filter((n) => n !== 'classic'), ...shipped.filter((n) => n === 'classic')]) {
    const since = await page.evaluate((level) => {
      const tickCount = Module._stickpuff_ticks();
      const menu = document.getElementById('level');
      menu.value = level;
      menu.dispatchEvent(new Event('change'));
      return tickCount;
    }, name);
    s = await levelState(page);
    check(
      s.level === name && s.search === '?level=' + name && s.menu === name && !s.error,
      `choosing ${name} from the menu: the game plays ${JSON.stringify(s.level)}, the address is ${JSON.stringify(s.search)}`,
    );
    await checkPlays(page, levelDir, name, since, name + ' from the menu');
  }

  // A map from this computer with the file picker: it names the game's tileset as its own file.
  await page.setInputFiles('#file', resolve(maps, 'pillars.tmj'));
  let since = await waitLevel(page, 'pillars');
  s = await levelState(page);
  check(
    s.search === '?file=pillars.tmj' && s.menu === '' && s.menuText.includes('pillars.tmj') && !s.error,
    `a map opened with the picker plays; the address is ${JSON.stringify(s.search)}, the menu shows ${JSON.stringify(s.menuText)}`,
  );
  await checkPlays(page, levelDir, 'pillars.tmj', since, "pillars.tmj (the game's tileset as a .tsx)");

  // Dropped on the page: a map with the tileset inside it, then a broken map.
  const took = await dropPath(page, join(maps, 'ledges.tmx'));
  since = await waitLevel(page, 'ledges');
  check(took && (await levelState(page)).search === '?file=ledges.tmx', 'a dropped map is taken by the page');
  await checkPlays(page, levelDir, 'ledges.tmx', since, 'ledges.tmx, dropped');
  const beforeBroken = await levelState(page);
  await dropPath(page, join(maps, 'short-layer.tmx'));
  await waitFor(page, "document.getElementById('status').classList.contains('error')", 5000);
  const afterBroken = await levelState(page);
  let expected = readText(levelDir, 'errors', 'short-layer.tmx.txt').trim();
  check(
    afterBroken.status === expected && afterBroken.level === 'ledges' && afterBroken.search === beforeBroken.search,
    `a broken map shows the native tool's line ${JSON.stringify(expected)} (${JSON.stringify(afterBroken.status)}) ` +
      `and the level stays ${JSON.stringify(afterBroken.level)}`,
  );
  check(await waitTicking(page), 'the game goes on after the broken map');

  // A reload of an opened map's address opens it again (the tab keeps it).
  await startGame(page, base + '/index.html?file=ledges.tmx');
  s = await levelState(page);
  check(
    s.level === 'ledges' && s.search === '?file=ledges.tmx',
    `a reload plays the opened map again: ${JSON.stringify(s.level)}`,
  );

  // A link to a shipped level, and to one that does not exist.
  const name = shipped.filter((n) => n !== 'classic').pop() || 'classic';
  await startGame(page, base + '/index.html?level=' + name);
  s = await levelState(page);
  check(
    s.level === name && s.menu === name && s.search === '?level=' + name,
    `?level=${name} opens that level: ${JSON.stringify(s.level)}`,
  );
  await checkPlays(page, levelDir, name, 0, '?level=' + name);
  await startGame(page, base + '/index.html?level=nosuch');
  s = await levelState(page);
  expected = readText(levelDir, 'errors', 'nosuch.txt').trim();
  check(
    s.status === expected && s.error && s.level === 'classic' && s.search === '',
    `?level=nosuch says ${JSON.stringify(expected)} (${JSON.stringify(s.status)}), plays ${JSON.stringify(s.level)} ` +
      `and drops the level from the address (${JSON.stringify(s.search)})`,
  );
  check(await waitTicking(page), 'the game goes on after an unknown level');

  // ?full_redraw=1 draws every frame whole, as STICKPUFF_FULL_REDRAW=1 does: the same pictures.
  const partial = await evaluate(page, 'Module._stickpuff_full_redraw()');
  await startGame(page, base + '/index.html?full_redraw=1');
  check(
    partial === 0 && (await evaluate(page, 'Module._stickpuff_full_redraw()')) === 1,
    `?full_redraw=1 draws every frame whole, and only then (${partial} without it)`,
  );
  await checkPlays(page, levelDir, 'classic', 0, '?full_redraw=1');
}

const options = commandLine({dist: 'DIR', frame: 'PNG', sky: 'BMP', levels: 'DIR'}, {screenshot: 'PNG'});
await runChecks(checks, () => run(options));
