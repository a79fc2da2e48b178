// What every browser test does around its checks: reads its command line,
// serves the page and starts the browser, and, however the test ends, closes
// them and says how it went.
//
//   const options = commandLine({dist: 'DIST_WEB', replay: 'STICKPUFF_REPLAY'}, {shots: 'DIR'});
//   await runChecks(checks, () =>
//     withServedBrowser(options.dist, async ({server, browser}) => { ... }));
import {basename} from 'node:path';
import {parseArgs} from 'node:util';
import {launch} from './browser.mjs';
import {serve} from './serve.mjs';

// The script's --name VALUE options: `required` and `optional` map each name
// to what its value is, for the usage line; a required one missing prints
// that line and ends the process with status 2.
export function commandLine(required, optional = {}) {
  const names = [...Object.keys(required), ...Object.keys(optional)];
  const {values} = parseArgs({options: Object.fromEntries(names.map((name) => [name, {type: 'string'}]))});
  if (Object.keys(required).some((name) => !values[name])) {
    const usage = [
      ...Object.entries(required).map(([name, what]) => `--${name} ${what}`),
      ...Object.entries(optional).map(([name, what]) => `[--${name} ${what}]`),
    ];
    console.error(`usage: node tests/web/${basename(process.argv[1])} ${usage.join(' ')}`);
    process.exit(2);
  }
  return values;
}

// Runs the checks in `body`: a failure that stops it (a time-out, a browser
// that died) counts as a failed check; then the closing line, and the exit
// status the process ends with.
export async function runChecks(checks, body) {
  try {
    await body();
  } catch (error) {
    checks.stopped(error);
  }
  process.exitCode = checks.finish();
}

// Serves the folder `dist` on 127.0.0.1 and starts a headless browser for
// body({server, browser}); both are gone when it returns or throws.
export async function withServedBrowser(dist, body) {
  const server = await serve(dist);
  try {
    const browser = await launch();
    try {
      return await body({server, browser});
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
  }
}
