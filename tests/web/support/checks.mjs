// Named checks that print as they go ("ok    ..." or "FAIL  ..."), a failure
// not stopping the checks after it, and a closing line "NAME: N passed, N failed".
export class Checks {
  constructor(name) {
    this.name = name;
    this.passed = 0;
    this.failures = [];
  }

  check(ok, message) {
    console.log((ok ? 'ok    ' : 'FAIL  ') + message);
    if (ok) this.passed++;
    else this.failures.push(message);
    return !!ok;
  }

  // That a page showed no console errors or uncaught exceptions (`errors`,
  // as browser.mjs's collectErrors gathers them); `where` names the page.
  noErrors(errors, where = 'the page') {
    return this.check(errors.length === 0, `${where}: no errors on the console` + errors.map((e) => '\n      ' + e).join(''));
  }

  // A failure that stopped the test (a time-out, a browser that died).
  stopped(error) {
    this.check(false, 'stopped: ' + (error && error.stack ? error.stack : error));
  }

  // Prints the closing line; returns the exit status (0 when all passed).
  finish() {
    console.log(`${this.name}: ${this.passed} passed, ${this.failures.length} failed`);
    return this.failures.length === 0 ? 0 : 1;
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
