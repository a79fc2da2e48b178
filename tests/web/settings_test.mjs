// The page's settings panel in headless Chromium, from a local server:
//
//   node tests/web/settings_test.mjs --dist DIST_WEB
//
//   1. a new browser: the panel shows the game's defaults (jump "@Z, Space",
//      pause on the pad's "start", the volume at 100) and nothing is stored;
//   2. jump given to W's place in the panel: kept in the browser's local
//      storage; on the canvas W jumps and Z no longer does;
//   3. a key with no such name: the panel says what is wrong, the storage
//      keeps the last good keys and the default stands meanwhile;
//   4. keys typed into the panel's fields never reach the game (P typed
//      there does not pause it);
//   5. P on the canvas pauses: no tick while paused, P again goes on;
//   6. the volume: the slider's step is kept; the game's own volume key steps
//      it down and the panel and the storage follow;
//   7. a reload: the kept settings are the game's again (W jumps, the volume
//      as left);
//   8. a stored setting the game cannot use is said, and the default stands;
//   9. Defaults: the storage is emptied, and the panel and the game have the
//      defaults again.
import {newGamePage} from './support/browser.mjs';
import {Checks, sleep} from './support/checks.mjs';
import {evaluate, startGame, ticks, waitFor, waitState, waitTicking} from './support/game.mjs';
import {commandLine, runChecks, withServedBrowser} from './support/harness.mjs';

const checks = new Checks('settings');
const check = checks.check.bind(checks);

const stored = (page) => evaluate(page, 'JSON.parse(localStorage.getItem("stickpuff.settings"))');
const field = (page, id) => evaluate(page, `document.getElementById(${JSON.stringify(id)}).value`);
const panelSays = (page) => evaluate(page, 'document.getElementById("settings-status").textContent');

// Opens the panel with its button, and waits until it shows.
async function openPanel(page) {
  await page.click('#settings-button');
  await page.waitForSelector('#settings[open] #keys-jump', {state: 'visible', timeout: 5000});
}
// Types text into a field of the panel as a player does, and leaves it.
async function typeInto(page, id, text) {
  await page.click('#' + id, {clickCount: 3});
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
  await page.keyboard.press('Tab');  // the change is taken as the field is left
}
// Presses a key on the game's canvas (pause and the volume keys act as it goes down).
async function pressOnCanvas(page, key) {
  await page.focus('#canvas');
  await page.keyboard.down(key);
  await sleep(60);
  await page.keyboard.up(key);
}
// Whether holding key on the canvas makes the player jump. A tick reads the
// keys held as it comes, however late a busy machine lets it come: the key
// is held until the player jumps or 30 ticks have passed.
async function jumps(page, key) {
  const standing = await waitState(page, (s) => s.air === 0, 10000, 'the player on the floor');
  await page.focus('#canvas');
  await page.keyboard.down(key);
  try {
    const s = await waitState(page, (s) => s.air === 1 || s.frame >= standing.frame + 30, 10000, `a jump on ${key}`);
    return s.air === 1;
  } finally {
    await page.keyboard.up(key);
  }
}

const options = commandLine({dist: 'DIST_WEB'});
await runChecks(checks, () =>
  withServedBrowser(options.dist, async ({server, browser}) => {
    const page = await newGamePage(browser, {viewport: {width: 900, height: 1100}});
    const url = server.base + '/index.html';
    await startGame(page, url);
    await openPanel(page);

    // 1. the defaults
    check((await field(page, 'keys-jump')) === '@Z, Space' && (await field(page, 'pad-pause')) === 'start' &&
            (await field(page, 'volume')) === '100' && (await stored(page)) === null,
          `a new browser: the panel shows the defaults and nothing is stored (jump "${await field(page, 'keys-jump')}")`);

    // 2. jump by W's place
    await typeInto(page, 'keys-jump', '@W');
    const kept = await stored(page);
    check(kept && kept.keys && kept.keys.jump === '@W', `the new jump key is kept: ${JSON.stringify(kept)}`);
    check(await jumps(page, 'KeyW'), 'W jumps');
    check(!(await jumps(page, 'KeyZ')), 'Z no longer jumps');

    // 3. a key with no such name
    await typeInto(page, 'keys-jump', 'Kaboom');
    const said = await panelSays(page);
    check(said.includes("jump: no key is named 'Kaboom'") &&
            (await evaluate(page, 'document.getElementById("keys-jump").getAttribute("aria-invalid")')) === 'true',
          `a key with no such name is refused: "${said}"`);
    check((await stored(page)).keys.jump === '@W', 'the storage keeps the last good keys');
    check(await jumps(page, 'KeyZ'), 'the default (Z) stands meanwhile');

    // 4. the panel's keys are its own
    await page.click('#keys-fart');
    await page.keyboard.type('p');
    check(await waitTicking(page).catch(() => false), 'P typed into the panel does not pause the game');
    await typeInto(page, 'keys-jump', '@W');

    // 5. pause
    await pressOnCanvas(page, 'KeyP');
    await sleep(200);
    const paused = await ticks(page);
    await sleep(600);
    check((await ticks(page)) === paused, `P pauses: no tick while paused (${paused}, then ${await ticks(page)})`);
    await pressOnCanvas(page, 'KeyP');
    check(await waitTicking(page), 'P again goes on');

    // 6. the volume
    await page.fill('#volume', '60');
    await page.dispatchEvent('#volume', 'input');
    check((await stored(page)).sound.volume === '60', 'the slider\'s volume is kept');
    await pressOnCanvas(page, 'Minus');
    await waitFor(page, 'JSON.parse(localStorage.getItem("stickpuff.settings")).sound.volume === "50"', 2000)
      .catch(() => {});
    check((await stored(page)).sound.volume === '50' && (await field(page, 'volume')) === '50',
          `the game's volume key steps it down, and the panel and the storage follow (${await field(page, 'volume')})`);

    // 7. a reload
    await startGame(page, url);
    await openPanel(page);
    check((await field(page, 'keys-jump')) === '@W' && (await field(page, 'volume')) === '50',
          'after a reload the panel shows the kept settings');
    check(await jumps(page, 'KeyW'), 'after a reload W jumps');

    // 8. a stored setting the game cannot use
    await evaluate(page, `localStorage.setItem("stickpuff.settings",
      JSON.stringify({keys: {fart: "Nowhere", jump: "@W"}, sound: {volume: "250"}}))`);
    await startGame(page, url);
    const complaint = await panelSays(page);
    check(complaint.includes("fart: no key is named 'Nowhere'") && complaint.includes('the volume must be'),
          `stored settings the game cannot use are said: "${complaint}"`);
    check((await field(page, 'keys-fart')) === '@X, Return, Keypad Enter' && (await field(page, 'volume')) === '100' &&
            (await field(page, 'keys-jump')) === '@W',
          'the defaults stand for them, and the good one is taken');

    // 9. Defaults
    await openPanel(page);
    await page.click('#settings-defaults');
    check((await stored(page)) === null && (await field(page, 'keys-jump')) === '@Z, Space',
          'Defaults empties the storage and shows the defaults');
    check(await jumps(page, 'KeyZ'), 'Z jumps again');
    checks.noErrors(page.errors);
  }),
);
