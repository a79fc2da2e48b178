// The page on a phone, in both orientations, played by touch, and on a large
// desktop screen, in headless Chromium from a local server.
//
//   node tests/web/screens_test.mjs --dist DIST_WEB --frame FRAME1_PNG [--shots DIR]
//
// DIST_WEB is the page's folder (dist/web); FRAME1_PNG is the first frame the
// native stickpuff-replay composes. DIR receives screenshots: phone.png (the
// page on a phone held sideways, for the README), phone-portrait.png and
// desktop.png.
//
//   1. a phone (touch, 3 device pixels a CSS pixel), held sideways (844 x 390)
//      and upright (390 x 844), and a narrower one upright (360 x 740), each
//      loaded afresh: the page does not scroll;
//      the game fits inside the screen, scaled down smoothly, and shows the
//      game (its canvas the native first frame; on the screen, the colours of
//      that frame, not black); the four touch controls are thumb-sized, inside
//      the screen, each the topmost thing at its centre, clear of each other
//      and of the heads-up text. One finger on "right" for a second walks the
//      figure; a second finger on "jump" meanwhile makes it jump while it
//      walks on; each control shows while held; lifting both stops the walk.
//      A finger sliding from "left" onto "right" turns the walk round; a
//      cancelled touch lets go.
//   2. turning the phone refits at once: after the rotation's first frame the
//      game and the controls are inside the new screen.
//   3. a 1920 x 1080 desktop screen without touch: the game at twice its size,
//      every pixel a 2 x 2 block (the screenshot is the native frame enlarged);
//      no touch controls, until the first touch shows them. The fullscreen
//      control fills the screen with the page and leaves it again.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {newGamePage} from './support/browser.mjs';
import {Checks, sleep} from './support/checks.mjs';
import {HEIGHT, HUD, PLAYER_W, snapshot, startGame, state, waitState, WIDTH} from './support/game.mjs';
import {decodePng, inside, mismatches, overlaps, readPng} from './support/images.mjs';
import {commandLine, runChecks, withServedBrowser} from './support/harness.mjs';

const checks = new Checks('screens');
const check = checks.check.bind(checks);
const CONTROLS = ['left', 'right', 'jump', 'fart'];
const THUMB = 44; // CSS pixels: the smallest target a thumb hits reliably
const START_COLUMN = [96, 0, 100 + PLAYER_W + 4, HEIGHT];

const PHONES = [
  {name: 'sideways', file: 'phone.png', viewport: {width: 844, height: 390}},
  {name: 'upright', file: 'phone-portrait.png', viewport: {width: 390, height: 844}},
  {name: 'narrow upright', file: null, viewport: {width: 360, height: 740}},
];
const phoneContext = (viewport) => ({viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true});

// Where the canvas and the controls are, as the page lays them out.
const LAYOUT = `(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const canvas = document.getElementById('canvas');
  const controls = {};
  for (const name of ${JSON.stringify(CONTROLS)}) {
    const e = document.querySelector('[data-control="' + name + '"]');
    const b = box(e);
    const top = document.elementFromPoint((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
    controls[name] = {box: b, visible: e.checkVisibility(), onTop: !!top && e.contains(top),
                      held: e.classList.contains('held')};
  }
  const scroller = document.scrollingElement;
  return {viewport: [innerWidth, innerHeight], canvas: box(canvas), controls,
          smooth: canvas.classList.contains('smooth'), scale: Number(document.getElementById('stage').dataset.scale),
          scrolls: scroller.scrollHeight > innerHeight || scroller.scrollWidth > innerWidth};
})()`;

const layout = (page) => page.evaluate(LAYOUT);
const within = ([left, top, right, bottom], [width, height]) =>
  left >= 0 && top >= 0 && right <= width + 0.01 && bottom <= height + 0.01;
const fmt = (box) => '[' + box.map((v) => Math.round(v)).join(', ') + ']';
const center = ([left, top, right, bottom]) => ({x: (left + right) / 2, y: (top + bottom) / 2});

// The heads-up text's box on the screen, from the canvas's box.
function hudOnScreen(canvas) {
  const scale = (canvas[2] - canvas[0]) / WIDTH;
  return [canvas[0] + HUD[0] * scale, canvas[1] + HUD[1] * scale, canvas[0] + HUD[2] * scale, canvas[1] + HUD[3] * scale];
}

function averageColour({rgb}) {
  const sum = [0, 0, 0];
  for (let i = 0; i < rgb.length; i += 3) for (let c = 0; c < 3; c++) sum[c] += rgb[i + c];
  return sum.map((v) => v / (rgb.length / 3));
}

function checkLayout(what, l, screen) {
  check(
    !l.scrolls && l.viewport[0] === screen.width && l.viewport[1] === screen.height,
    `${what}: the page fits the screen without scrolling or zooming out (laid out at ${l.viewport.join(' x ')})`,
  );
  check(
    within(l.canvas, l.viewport) && l.canvas[2] - l.canvas[0] > 0.4 * Math.min(...l.viewport),
    `${what}: the game ${fmt(l.canvas)} is inside the ${l.viewport.join(' x ')} screen, scale ${l.scale.toFixed(3)}` +
      (l.smooth ? ', smoothly' : ', pixelated'),
  );
  const hud = hudOnScreen(l.canvas);
  for (const name of CONTROLS) {
    const c = l.controls[name];
    const [width, height] = [c.box[2] - c.box[0], c.box[3] - c.box[1]];
    const others = CONTROLS.filter((n) => n !== name && overlaps(l.controls[n].box, c.box));
    check(
      c.visible && c.onTop && within(c.box, l.viewport) && width >= THUMB && height >= THUMB &&
        !overlaps(c.box, hud) && others.length === 0,
      `${what}: "${name}" ${fmt(c.box)} is shown, on top, inside the screen, ${Math.round(width)} x ` +
        `${Math.round(height)} px, clear of the heads-up text ${fmt(hud)} and of ${others.length ? others : 'the others'}`,
    );
  }
}

// The touch screen, finger by finger: Input.dispatchTouchEvent takes every
// finger that is down on touchStart and touchMove, and the fingers lifted on touchEnd.
class Fingers {
  constructor(session) {
    this.session = session;
    this.down = new Map();
    this.nextId = 1;
  }
  points(map) {
    return [...map.values()].map(({x, y, id}) => ({x, y, id, radiusX: 12, radiusY: 12, force: 1}));
  }
  async press(name, at) {
    this.down.set(name, {...at, id: this.nextId++});
    await this.session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: this.points(this.down)});
  }
  async move(name, at) {
    this.down.set(name, {...this.down.get(name), ...at});
    await this.session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: this.points(this.down)});
  }
  async lift(...names) {
    const lifted = new Map(names.map((n) => [n, this.down.get(n)]));
    for (const n of names) this.down.delete(n);
    await this.session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: this.points(lifted)});
  }
  async cancel() {
    this.down.clear();
    await this.session.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
  }
}

const heldControls = async (page) => {
  const l = await layout(page);
  return CONTROLS.filter((n) => l.controls[n].held);
};

// X stays put for `ms` once the walk has stopped (one tick in flight may still move it).
async function standsStill(page, ms = 500) {
  await sleep(100);
  const before = await state(page);
  await sleep(ms);
  const after = await state(page);
  return [before.X === after.X, before, after];
}

async function playByTouch(page, what) {
  const fingers = new Fingers(await page.context().newCDPSession(page));
  const at = async (name) => center((await layout(page)).controls[name].box);
  const landed = await waitState(page, (s) => s.air === 0 && s.frame > 40, 10000, 'the figure to land');

  await fingers.press('right', await at('right'));
  await sleep(1000);
  const walked = await state(page);
  check(
    walked.X >= landed.X + 30 && JSON.stringify(await heldControls(page)) === '["right"]',
    `${what}: a finger on "right" for a second walks the figure from X=${landed.X} to X=${walked.X}; ` +
      `"right" shows held`,
  );
  await fingers.press('jump', await at('jump'));
  const jumped = await waitState(page, (s) => s.air === 1 && s.Y < landed.Y, 3000, 'a jump').catch(() => null);
  const held = await heldControls(page);
  await sleep(300);
  const onward = await state(page);
  check(
    jumped !== null && onward.X > walked.X && JSON.stringify(held) === '["right","jump"]',
    `${what}: a second finger on "jump" meanwhile jumps the figure (Y=${jumped && jumped.Y}, air) while it ` +
      `walks on to X=${onward.X}; both show held (${held})`,
  );
  await fingers.lift('jump');
  await fingers.lift('right');
  await waitState(page, (s) => s.air === 0, 5000, 'the figure to land');
  let [still, before, after] = await standsStill(page);
  check(
    still && (await heldControls(page)).length === 0,
    `${what}: lifting both fingers stops the walk (X=${before.X}, then ${after.X}) and nothing shows held`,
  );

  await fingers.press('left', await at('left'));
  await sleep(500);
  const leftward = await state(page);
  await fingers.move('left', await at('right'));
  await sleep(20);
  const slid = await heldControls(page);
  await sleep(500);
  const rightward = await state(page);
  check(
    leftward.X < after.X && rightward.X > leftward.X && JSON.stringify(slid) === '["right"]',
    `${what}: a finger on "left" walks back (X=${after.X} to ${leftward.X}); slid onto "right" it holds only ` +
      `"right" (${slid}) and walks on (X=${rightward.X})`,
  );
  await fingers.cancel();
  [still, before, after] = await standsStill(page);
  check(
    still && (await heldControls(page)).length === 0,
    `${what}: a cancelled touch lets go (X=${before.X}, then ${after.X})`,
  );
}

async function phones(browser, base, frame1, shots) {
  for (const phone of PHONES) {
    const page = await newGamePage(browser, phoneContext(phone.viewport));
    try {
      const what = `phone ${phone.name} ${phone.viewport.width} x ${phone.viewport.height}`;
      await startGame(page, base + '/index.html');
      await waitState(page, (s) => s.air === 0 && s.frame > 40, 10000, 'the figure to land');
      const l = await layout(page);
      checkLayout(what, l, phone.viewport);
      const [, canvas] = await snapshot(page);
      const {compared, differing} = mismatches(canvas, frame1, {skip: [HUD, START_COLUMN]});
      const clip = {x: l.canvas[0], y: l.canvas[1], width: l.canvas[2] - l.canvas[0], height: l.canvas[3] - l.canvas[1]};
      const shown = averageColour(decodePng(await page.screenshot({clip, scale: 'css'})));
      const expected = averageColour(frame1);
      const off = Math.max(...shown.map((v, i) => Math.abs(v - expected[i])));
      check(
        differing === 0 && compared > 250000 && off < 8,
        `${what}: the game draws (${differing} of ${compared} canvas pixels differ from the native first frame; ` +
          `the screen's average colour ${shown.map(Math.round)} against ${expected.map(Math.round)})`,
      );
      if (shots && phone.file) await page.screenshot({path: join(shots, phone.file), scale: 'css'});
      await playByTouch(page, what);
      checks.noErrors(page.errors, what);
    } finally {
      await page.context().close();
    }
  }

  // Turning the phone: the layout after the next frame fits the new screen.
  const page = await newGamePage(browser, phoneContext(PHONES[0].viewport));
  try {
    await startGame(page, base + '/index.html');
    for (const phone of [PHONES[1], PHONES[0]]) {
      await page.setViewportSize(phone.viewport);
      await page.evaluate('new Promise((done) => requestAnimationFrame(() => done()))');
      const l = await layout(page);
      const allIn = CONTROLS.every((n) => l.controls[n].visible && within(l.controls[n].box, l.viewport));
      check(
        within(l.canvas, l.viewport) && allIn && !l.scrolls && l.viewport[0] === phone.viewport.width,
        `turned ${phone.name}: at the next frame the game ${fmt(l.canvas)} and the controls are inside the ` +
          `${l.viewport.join(' x ')} screen`,
      );
    }
  } finally {
    await page.context().close();
  }
}

async function desktop(browser, base, frame1, shots) {
  const page = await newGamePage(browser, {viewport: {width: 1920, height: 1080}});
  try {
    await startGame(page, base + '/index.html');
    await waitState(page, (s) => s.air === 0 && s.frame > 40, 10000, 'the figure to land');
    let l = await layout(page);
    const [left, top, right, bottom] = l.canvas;
    check(
      l.scale === 2 && right - left === 2 * WIDTH && bottom - top === 2 * HEIGHT && within(l.canvas, l.viewport) && !l.smooth,
      `1920 x 1080: the game at ${l.scale}x, ${fmt(l.canvas)}, inside the screen, pixelated`,
    );
    const shot = decodePng(await page.screenshot({clip: {x: left, y: top, width: 2 * WIDTH, height: 2 * HEIGHT}}));
    if (shots) await page.screenshot({path: join(shots, 'desktop.png')});
    // Each screen pixel against the native frame's pixel it enlarges.
    let compared = 0;
    let differing = 0;
    for (let y = 0; y < shot.height; y++) {
      for (let x = 0; x < shot.width; x++) {
        const [fx, fy] = [x >> 1, y >> 1];
        if (inside(fx, fy, HUD) || inside(fx, fy, START_COLUMN)) continue;
        compared++;
        const i = (y * shot.width + x) * 3;
        const j = (fy * WIDTH + fx) * 3;
        if (shot.rgb[i] !== frame1.rgb[j] || shot.rgb[i + 1] !== frame1.rgb[j + 1] || shot.rgb[i + 2] !== frame1.rgb[j + 2]) {
          differing++;
        }
      }
    }
    check(
      shot.width === 2 * WIDTH && compared > 1000000 && differing === 0,
      `1920 x 1080: every pixel a 2 x 2 block: ${differing} of ${compared} screen pixels differ from the native ` +
        'first frame enlarged',
    );
    check(
      CONTROLS.every((n) => !l.controls[n].visible),
      'a desktop screen without touch shows no touch controls',
    );
    const session = await page.context().newCDPSession(page);
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 30, y: 1060, id: 1}]});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [{x: 30, y: 1060, id: 1}]});
    await page.evaluate('new Promise((done) => requestAnimationFrame(() => done()))');
    l = await layout(page);
    check(
      CONTROLS.every((n) => l.controls[n].visible && within(l.controls[n].box, l.viewport)) && within(l.canvas, l.viewport),
      `after the first touch the controls show, and the game ${fmt(l.canvas)} still fits (${l.scale}x)`,
    );

    await page.click('#fullscreen');
    const into = await page
      .waitForFunction('document.fullscreenElement === document.documentElement', null, {timeout: 3000})
      .then(() => true, () => false);
    const label = await page.textContent('#fullscreen');
    await page.click('#fullscreen');
    const out = await page
      .waitForFunction('document.fullscreenElement === null', null, {timeout: 3000})
      .then(() => true, () => false);
    check(into && out && /leave/i.test(label), `the fullscreen control fills the screen with the page ("${label}") and leaves it`);
    checks.noErrors(page.errors, 'desktop');
  } finally {
    await page.context().close();
  }
}

const options = commandLine({dist: 'DIR', frame: 'PNG'}, {shots: 'DIR'});
await runChecks(checks, async () => {
  const frame1 = readPng(options.frame);
  if (options.shots) mkdirSync(options.shots, {recursive: true});
  await withServedBrowser(options.dist, async ({server, browser}) => {
    await phones(browser, server.base, frame1, options.shots);
    await desktop(browser, server.base, frame1, options.shots);
  });
});
