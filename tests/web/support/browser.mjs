// Headless Chromium for the page's tests: Debian's /usr/bin/chromium driven
// by playwright-core (which downloads no browser of its own), with a profile,
// HOME and TMPDIR of its own in a temporary folder that goes with it.
//
//   import {launch, launchPersistent, newGamePage} from './support/browser.mjs';
//   const browser = await launch();                  // a playwright Browser
//   const page = await newGamePage(browser, {viewport: {width: 760, height: 600}});
//   const {context, close} = await launchPersistent({...devices['Pixel 7']});
//
// A persistent context is a profile kept on disk for the launch: what needs a
// real profile (installability, a service worker surviving a restart) needs it;
// a plain launch's contexts count as incognito.
import {mkdtempSync, mkdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

export {devices} from 'playwright-core';

export const CHROMIUM = process.env.STICKPUFF_CHROMIUM || '/usr/bin/chromium';

// Quiet and self-contained on a closed network as root: no sandbox (refused as
// root), no GPU, no shared-memory folder (small in containers), no background
// connections, updates or sync. playwright adds --headless and --mute-audio.
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-dev-shm-usage',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--disable-default-apps',
  '--disable-extensions',
  '--no-first-run',
  '--no-default-browser-check',
];

function scratch() {
  const dir = mkdtempSync(join(tmpdir(), 'stickpuff-chromium-'));
  for (const sub of ['home', 'tmp']) mkdirSync(join(dir, sub));
  const env = {...process.env, HOME: join(dir, 'home'), TMPDIR: join(dir, 'tmp')};
  return {dir, env, remove: () => rmSync(dir, {recursive: true, force: true})};
}

function launchOptions(options, env) {
  const {args = [], ...rest} = options;
  return {executablePath: CHROMIUM, headless: true, args: [...CHROMIUM_ARGS, ...args], env, ...rest};
}

// A browser (playwright's Browser); closing it removes its temporary folder.
export async function launch(options = {}) {
  const place = scratch();
  try {
    const browser = await chromium.launch(launchOptions(options, place.env));
    browser.on('disconnected', place.remove);
    return browser;
  } catch (error) {
    place.remove();
    throw error;
  }
}

// A persistent context (a profile on disk) with context options such as a
// device preset; returns {context, profile, close}.
export async function launchPersistent(options = {}) {
  const place = scratch();
  const profile = join(place.dir, 'profile');
  try {
    const context = await chromium.launchPersistentContext(profile, launchOptions(options, place.env));
    return {
      context,
      profile,
      close: async () => {
        await context.close().catch(() => {});
        place.remove();
      },
    };
  } catch (error) {
    place.remove();
    throw error;
  }
}

// Console errors and uncaught exceptions a page shows, as text lines.
export function collectErrors(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('error: ' + message.text());
  });
  page.on('pageerror', (error) => errors.push('exception: ' + error.message));
  return errors;
}

// A new page in a new context of browser, with its errors collected in page.errors.
export async function newGamePage(browser, contextOptions = {}) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  page.errors = collectErrors(page);
  return page;
}
