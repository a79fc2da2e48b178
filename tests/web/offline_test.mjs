// The page installed and offline, in headless Chromium with a profile of its
// own (a browser's default context counts as incognito, where nothing
// installs), from a copy of the page's folder served on 127.0.0.1.
//
//   node tests/web/offline_test.mjs --dist DIST_WEB
//
//   1. installable: the manifest names the game, its icons of 192 and 512
//      pixels (the sizes they say they are), a landscape fullscreen display,
//      its colours and its start, and Chromium reports nothing in the way of
//      installing it;
//   2. kept: after one visit a service worker controls the page and keeps every
//      file the page needs, byte for byte, under a name made of the build;
//   3. offline: with the server gone a reload draws and ticks, a link to a
//      level opens it and the licences still show;
//   4. a new build: the copy is changed into another build (a changed page
//      and so a changed worker); the next visit plays the new page, the new
//      worker keeps it under its own name and the old copy is gone; with the
//      server gone again, the new build is what plays.
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {collectErrors, launchPersistent} from './support/browser.mjs';
import {Checks} from './support/checks.mjs';
import {evaluate, snapshot, startGame, state, waitFor, waitStarted, waitTicking} from './support/game.mjs';
import {commandLine, runChecks} from './support/harness.mjs';
import {serve} from './support/serve.mjs';

const checks = new Checks('offline');
const check = checks.check.bind(checks);

// The build name and the files the worker in `site` keeps.
function workerOf(site) {
  const text = readFileSync(join(site, 'service-worker.js'), 'utf8');
  const build = /const BUILD = "([0-9a-f]+)"/.exec(text);
  const files = /const FILES = \[([^\]]*)\]/.exec(text);
  if (!build || !files) throw new Error('service-worker.js names no BUILD or FILES');
  return {build: build[1], files: JSON.parse('[' + files[1] + ']')};
}

// What the page's caches hold: {cacheName: {file: base64 bytes}}.
const CACHED = `(async () => {
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys()) {
      const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      kept[name][new URL(request.url).pathname.slice(1)] = btoa(text);
    }
  }
  return kept;
})()`;

// Whether the page's caches are exactly one, named after `worker`'s build,
// holding each of its files as they are in `site`; says what differs.
async function checkKept(page, site, worker, what) {
  const kept = await evaluate(page, CACHED);
  const names = Object.keys(kept);
  const expected = 'stickpuff-' + worker.build;
  const wrong = [];
  if (names.length !== 1 || names[0] !== expected) wrong.push(`caches ${JSON.stringify(names)}`);
  const files = kept[expected] || {};
  for (const file of worker.files) {
    if (!(file in files)) wrong.push(file + ' missing');
    else if (!Buffer.from(files[file], 'base64').equals(readFileSync(join(site, file)))) wrong.push(file + ' differs');
  }
  check(
    wrong.length === 0,
    `${what}: one cache, ${expected}, keeps ${worker.files.length} files as served` + (wrong.length ? `: ${wrong.join(', ')}` : ''),
  );
}

// The PNG's width and height from its header.
function pngSize(bytes) {
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

async function checkInstallable(page, site) {
  const session = await page.context().newCDPSession(page);
  const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
  check(
    installabilityErrors.length === 0,
    `Chromium sees nothing in the way of installing the page: ${JSON.stringify(installabilityErrors)}`,
  );
  const manifest = await session.send('Page.getAppManifest');
  const data = JSON.parse(manifest.data || '{}');
  check(
    manifest.errors.length === 0 && data.name === 'stickpuff' && data.short_name === 'stickpuff' &&
      data.display === 'fullscreen' && data.orientation === 'landscape' && data.start_url === './' &&
      /^#[0-9a-f]{6}$/i.test(data.background_color) && /^#[0-9a-f]{6}$/i.test(data.theme_color),
    `the manifest reads without errors (${JSON.stringify(manifest.errors)}) and names the game, ` +
      `its display ${data.display}, orientation ${data.orientation}, start ${data.start_url}, ` +
      `colours ${data.background_color} and ${data.theme_color}`,
  );
  const icons = (data.icons || []).map((icon) => {
    const [width, height] = pngSize(readFileSync(join(site, icon.src)));
    return {...icon, actual: `${width}x${height}`};
  });
  const sizes = new Set(icons.filter((i) => i.actual === i.sizes && i.type === 'image/png').map((i) => i.sizes));
  check(
    sizes.has('192x192') && sizes.has('512x512') && icons.every((i) => i.actual === i.sizes),
    `its icons are the sizes they say: ${icons.map((i) => `${i.src} ${i.sizes} (${i.actual}, ${i.purpose})`).join('; ')}`,
  );
  await session.detach();
}

// Whether the page plays: the game draws (the canvas is not black) and ticks.
async function checkPlays(page, what) {
  await waitTicking(page);
  const [s, canvas] = await snapshot(page);
  let lit = 0;
  for (let i = 0; i < canvas.rgb.length; i += 3 * 97) if (canvas.rgb[i] + canvas.rgb[i + 1] + canvas.rgb[i + 2] > 0) lit++;
  const samples = Math.ceil(canvas.rgb.length / (3 * 97));
  check(lit > samples * 0.9 && s.frame > 5, `${what}: the game draws (${lit} of ${samples} samples lit) and ticks (tick ${s.frame})`);
}

async function run(options) {
  const site = mkdtempSync(join(tmpdir(), 'stickpuff-site-'));
  const {context, close} = await launchPersistent({viewport: {width: 900, height: 700}});
  let server = null;
  try {
    cpSync(options.dist, site, {recursive: true});
    const workerA = workerOf(site);
    const served = readdirSync(site).filter((f) => f !== 'service-worker.js').sort();
    check(
      JSON.stringify([...workerA.files].sort()) === JSON.stringify(served),
      `the worker keeps every file of the page: ${workerA.files.join(', ')}`,
    );
    server = await serve(site);
    const base = server.base;
    const page = context.pages()[0] || (await context.newPage());
    const errors = collectErrors(page);

    // 1 and 2: one visit.
    await startGame(page, base + '/index.html');
    await checkInstallable(page, site);
    await waitFor(page, 'navigator.serviceWorker.controller !== null', 30000);
    await checkKept(page, site, workerA, 'after one visit');

    // 3. The server gone.
    await server.close();
    await page.reload();
    await waitStarted(page);
    await checkPlays(page, 'offline, reloaded');
    await startGame(page, base + '/index.html?level=hills');
    check((await evaluate(page, 'Module.ccall("stickpuff_level_name", "string", [], [])')) === 'hills', 'offline, ?level=hills opens hills');
    await page.goto(base + '/licenses.txt');
    check((await page.textContent('body')).includes('======== stickpuff'), 'offline, the licences show');

    // 4. Build B: the page changed, and so its worker.
    const marker = '<meta name="stickpuff-test-build" content="B">';
    writeFileSync(join(site, 'index.html'), readFileSync(join(site, 'index.html'), 'utf8').replace('<head>', '<head>\n' + marker));
    const workerText = readFileSync(join(site, 'service-worker.js'), 'utf8');
    const buildB = workerA.build.split('').reverse().join('');
    writeFileSync(join(site, 'service-worker.js'), workerText.replace(`"${workerA.build}"`, `"${buildB}"`));
    const workerB = workerOf(site);
    server = await serve(site, {port: server.port});
    await startGame(page, base + '/index.html');
    const markerQuery = 'document.querySelector(\'meta[name="stickpuff-test-build"]\') !== null';
    check(await evaluate(page, markerQuery), 'the visit after a new build plays the new page');
    await checkPlays(page, 'build B, online');
    await waitFor(page, `caches.keys().then((names) => names.length === 1 && names[0] === 'stickpuff-${buildB}')`, 30000);
    await checkKept(page, site, workerB, 'after the visit to build B');
    await server.close();
    server = null;
    await page.reload();
    await waitStarted(page);
    check(await evaluate(page, markerQuery), 'offline again, the new build plays');
    await checkPlays(page, 'build B, offline');
    // Offline, the browser reports each request the worker put to the server first.
    const refused = 'error: Failed to load resource: net::ERR_CONNECTION_REFUSED';
    const others = errors.filter((e) => e !== refused);
    const s = await state(page);
    checks.noErrors(others, `the page (tick ${s.frame}), but for ${errors.length - others.length} refused connections offline`);
  } finally {
    if (server) await server.close();
    await close();
    rmSync(site, {recursive: true, force: true});
  }
}

const options = commandLine({dist: 'DIST_WEB'});
await runChecks(checks, () => run(options));
