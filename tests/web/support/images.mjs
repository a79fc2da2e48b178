// RGB images for comparing what the page draws with what the native tools
// write: PNGs (the replay tool's frames, screenshots) and the asset
// generator's BMPs, as {width, height, rgb} with 3 bytes a pixel, rows top down.
import {readFileSync} from 'node:fs';
import pngjs from 'pngjs';

const {PNG} = pngjs;

function fromRgba(width, height, rgba) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return {width, height, rgb};
}

export function decodePng(bytes) {
  const png = PNG.sync.read(bytes);
  return fromRgba(png.width, png.height, png.data);
}

export function readPng(path) {
  return decodePng(readFileSync(path));
}

// The top-left width x height of a bottom-up 24-bit BMP.
export function readBmp(path, width, height) {
  const data = readFileSync(path);
  const offset = data.readUInt32LE(10);
  const bmpWidth = data.readInt32LE(18);
  const bmpHeight = data.readInt32LE(22);
  const bits = data.readUInt16LE(28);
  if (bits !== 24 || bmpHeight <= 0) throw new Error(path + ': not a bottom-up 24-bit BMP');
  const stride = (bmpWidth * 3 + 3) & ~3;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const row = offset + (bmpHeight - 1 - y) * stride;
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 3;
      rgb[at] = data[row + x * 3 + 2];
      rgb[at + 1] = data[row + x * 3 + 1];
      rgb[at + 2] = data[row + x * 3];
    }
  }
  return {width, height, rgb};
}

export function samePixel(a, ax, ay, b, bx, by) {
  const i = (ay * a.width + ax) * 3;
  const j = (by * b.width + bx) * 3;
  return a.rgb[i] === b.rgb[j] && a.rgb[i + 1] === b.rgb[j + 1] && a.rgb[i + 2] === b.rgb[j + 2];
}

// Boxes are [left, top, right, bottom), in pixels.
export const inside = (x, y, [left, top, right, bottom]) => left <= x && x < right && top <= y && y < bottom;
export const overlaps = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
export const boxOf = (x, y, w, h) => [Math.round(x), Math.round(y), Math.round(x) + w, Math.round(y) + h];

// Pixels of region where canvas(x - shift, y) differs from reference(x, y);
// pixels in a skip box (canvas coordinates) and, if only is given, pixels for
// which only(x, y) is false are not compared. Returns {compared, differing}.
export function mismatches(canvas, reference, {skip = [], region = null, shift = 0, only = null} = {}) {
  const [left, top, right, bottom] = region || [0, 0, canvas.width, canvas.height];
  let compared = 0;
  let differing = 0;
  for (let y = Math.max(top, 0); y < Math.min(bottom, canvas.height); y++) {
    for (let x = Math.max(left, 0); x < Math.min(right, canvas.width); x++) {
      const cx = x - shift;
      if (cx < 0 || cx >= canvas.width || skip.some((box) => inside(cx, y, box))) continue;
      if (only && !only(x, y)) continue;
      compared++;
      if (!samePixel(canvas, cx, y, reference, x, y)) differing++;
    }
  }
  return {compared, differing};
}
