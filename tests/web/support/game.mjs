// The game in a page, as the tests see it: its state after the latest tick
// (the replay tool's trace line, which the page exports for tests), its tick
// count, and the canvas's pixels read in the same evaluation as the state, so
// that both belong to one frame.
import {sleep} from './checks.mjs';
import {boxOf} from './images.mjs';

export const WIDTH = 632;
export const HEIGHT = 453;

export class TimeoutError extends Error {}
export const HUD = [0, 0, 140, 70]; // the frame rate and animation text, which timing changes
// The try's time, top right on a level with a finish, which every tick changes.
export const TIMER = [WIDTH - 140, 0, WIDTH, 35];
export const PLAYER_W = 32;
export const PLAYER_H = 48;
export const CLOUD_SIZE = 32;

// The value of a JavaScript expression in the page, evaluated as no user
// gesture: playwright's own page.evaluate and waitForFunction count as one,
// which lets the page start its sound as a key press would.
const sessions = new WeakMap();
export async function evaluate(page, expression) {
  let session = sessions.get(page);
  if (!session) {
    session = await page.context().newCDPSession(page);
    sessions.set(page, session);
  }
  const answer = await session.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
  if (answer.exceptionDetails) {
    const details = answer.exceptionDetails;
    throw new Error(`JavaScript failed: ${(details.exception && details.exception.description) || details.text}\n  in: ${expression}`);
  }
  return answer.result.value;
}

// Evaluates expression (as no user gesture) until it is truthy; returns that
// value. A page between two documents counts as not yet.
export async function waitFor(page, expression, timeout = 5000) {
  const deadline = Date.now() + timeout;
  let failure = '';
  for (;;) {
    try {
      const value = await evaluate(page, expression);
      if (value) return value;
    } catch (error) {
      failure = ` (last: ${error.message})`;
    }
    if (Date.now() > deadline) throw new TimeoutError(`timed out waiting for ${expression}${failure}`);
    await sleep(50);
  }
}

// Opens url and waits until the game has drawn its first frame.
export async function startGame(page, url, timeout = 30000) {
  await page.goto(url);
  await waitStarted(page, timeout);
}

export async function waitStarted(page, timeout = 30000) {
  await waitFor(page, 'Module.calledRun === true && Module.firstFrameTime > 0', timeout);
}

export function parseTrace(line) {
  const state = {cloudList: [], line};
  for (const field of line.trim().split(/\s+/)) {
    const equals = field.indexOf('=');
    if (equals >= 0) {
      state[field.slice(0, equals)] = field.slice(equals + 1);
    } else {
      const [x, y] = field.split(',');
      state.cloudList.push([Number(x), Number(y)]);
    }
  }
  for (const key of ['frame', 'col', 'px', 'air', 'fart', 'clouds', 'X', 'Y']) state[key] = Number(state[key]);
  return state;
}

export async function state(page) {
  return parseTrace(await evaluate(page, 'Module.UTF8ToString(Module._stickpuff_trace_line())'));
}

export function ticks(page) {
  return evaluate(page, 'Module._stickpuff_ticks()');
}

const SNAPSHOT = `(() => {
  const canvas = document.getElementById('canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(canvas.width * canvas.height * 3);
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
    rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
  }
  let text = '';
  for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  return {trace: Module.UTF8ToString(Module._stickpuff_trace_line()), width: canvas.width,
          height: canvas.height, pixels: btoa(text)};
})()`;

// The state and the canvas's pixels ({width, height, rgb}) of one frame.
export async function snapshot(page) {
  const value = await evaluate(page, SNAPSHOT);
  if (value.width !== WIDTH || value.height !== HEIGHT) {
    throw new Error(`the canvas is ${value.width}x${value.height}`);
  }
  return [parseTrace(value.trace), {width: WIDTH, height: HEIGHT, rgb: Buffer.from(value.pixels, 'base64')}];
}

// Polls the game's state until condition(state) holds; returns that state.
export async function waitState(page, condition, timeout, what) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (condition(s)) return s;
    if (Date.now() > deadline) throw new TimeoutError(`timed out waiting for ${what}; last state: ${s.line}`);
    await sleep(20);
  }
}

// Whether the game ticks on (five more ticks within timeout).
export async function waitTicking(page, timeout = 3000) {
  const before = await ticks(page);
  await waitFor(page, `Module._stickpuff_ticks() > ${before + 5}`, timeout);
  return true;
}

export const playerBox = (s) => boxOf(s.X, s.Y, PLAYER_W, PLAYER_H);
export const cloudBoxes = (s) => s.cloudList.map(([x, y]) => boxOf(x, y, CLOUD_SIZE, CLOUD_SIZE));

// Drops a file (its text and name) on the game, as one dragged from the
// desktop would be; returns whether the page took the drop (else the browser
// would open the file itself).
export function dropFile(page, text, name) {
  return page.evaluate(
    ([content, fileName]) => {
      const data = new DataTransfer();
      data.items.add(new File([content], fileName));
      const stage = document.getElementById('stage');
      stage.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true}));
      const drop = new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true});
      stage.dispatchEvent(drop);
      return drop.defaultPrevented;
    },
    [text, name],
  );
}
