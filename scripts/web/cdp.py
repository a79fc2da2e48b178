#!/usr/bin/python3
"""A small Chrome DevTools Protocol client for the web build's browser tests.

It starts headless Chromium in a temporary profile, drives its one page over
the DevTools websocket (Debian's python3-websocket) and serves a folder over
HTTP on 127.0.0.1, which is all a test of the WebAssembly build needs:

    import cdp
    with cdp.serve("build-web/out") as base, cdp.Browser() as browser:
        page = browser.page
        page.set_viewport(632, 453)
        page.navigate(base + "/index.html")
        page.wait_for("Module.calledRun === true", timeout=30)
        page.press("ArrowRight")
        value = page.evaluate("Module._frame_count()")
        png = page.screenshot("shot.png")

Run it with Debian's /usr/bin/python3: that is the interpreter python3-websocket
is installed for. As a command it takes a screenshot of a page:

    scripts/web/cdp.py screenshot URL OUT.png [--size 632x453] [--wait JS] [--timeout S]
"""

import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import signal
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

try:
    import websocket  # Debian package python3-websocket
except ImportError:  # pragma: no cover - depends on the machine
    sys.exit("cdp.py: the websocket module is missing: install python3-websocket and run "
             "this with /usr/bin/python3")

# Flags that keep headless Chromium quiet and self-contained on a closed
# network as root: no sandbox (refused as root), no GPU, no shared-memory
# folder (small in containers), no background connections or updates.
CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-dev-shm-usage",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--disable-default-apps",
    "--disable-extensions",
    "--no-first-run",
    "--no-default-browser-check",
    "--mute-audio",
]


class CdpError(RuntimeError):
    """A protocol error, a JavaScript exception, a time-out or a browser that died."""


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise CdpError("no Chromium found: install the Debian package chromium "
                   "(scripts/web/install-packages.sh)")


# Key names accepted by Page.press / key_down / key_up: DOM `key`, DOM `code`,
# Windows virtual key code, and the text a key types.
_KEYS = {
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, ""),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, ""),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, ""),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, ""),
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "Space": (" ", "Space", 32, " "),
    "Tab": ("Tab", "Tab", 9, ""),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Shift": ("Shift", "ShiftLeft", 16, ""),
    "Control": ("Control", "ControlLeft", 17, ""),
    "Alt": ("Alt", "AltLeft", 18, ""),
    "Pause": ("Pause", "Pause", 19, ""),
    "Home": ("Home", "Home", 36, ""),
    "End": ("End", "End", 35, ""),
    "PageUp": ("PageUp", "PageUp", 33, ""),
    "PageDown": ("PageDown", "PageDown", 34, ""),
    "Insert": ("Insert", "Insert", 45, ""),
    "Delete": ("Delete", "Delete", 46, ""),
}
for _n in range(1, 13):
    _KEYS["F%d" % _n] = ("F%d" % _n, "F%d" % _n, 111 + _n, "")
for _c in "abcdefghijklmnopqrstuvwxyz":
    _KEYS[_c] = (_c, "Key" + _c.upper(), ord(_c.upper()), _c)
for _c in "0123456789":
    _KEYS[_c] = (_c, "Digit" + _c, ord(_c), _c)
_MODIFIER_BITS = {"Alt": 1, "Control": 2, "Meta": 4, "Shift": 8}


def key_info(name):
    """(key, code, keyCode, text) for a key name such as "ArrowLeft", "a" or "F2"."""
    if name in _KEYS:
        return _KEYS[name]
    if len(name) == 1 and name.lower() in _KEYS:
        key, code, vk, _ = _KEYS[name.lower()]
        return name, code, vk, name
    raise CdpError("unknown key name %r (known: %s)" % (name, ", ".join(sorted(_KEYS))))


class Page:
    """One page (tab) of the browser, driven over its own websocket."""

    def __init__(self, ws_url, timeout):
        self.timeout = timeout
        self._ws = websocket.create_connection(ws_url, timeout=timeout, suppress_origin=True)
        self._next_id = 0
        self._events = []
        self.console = []  # console messages and uncaught exceptions, as text
        self.send("Page.enable")
        self.send("Runtime.enable")

    # --- protocol ----------------------------------------------------------------
    def _receive(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise CdpError("timed out waiting for the browser")
        self._ws.settimeout(remaining)
        try:
            message = json.loads(self._ws.recv())
        except websocket.WebSocketTimeoutException:
            raise CdpError("timed out waiting for the browser") from None
        except (websocket.WebSocketConnectionClosedException, ConnectionError) as e:
            raise CdpError("the browser closed the connection: %s" % e) from None
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append("%s: %s" % (message["params"].get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            exc = details.get("exception", {})
            self.console.append("exception: %s" % exc.get("description", details.get("text", "")))
        return message

    def send(self, method, timeout=None, **params):
        """Sends one command and returns its result; events that arrive meanwhile are kept."""
        self._next_id += 1
        call_id = self._next_id
        self._ws.send(json.dumps({"id": call_id, "method": method, "params": params}))
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            message = self._receive(deadline)
            if message.get("id") == call_id:
                if "error" in message:
                    raise CdpError("%s failed: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self._events.append(message)

    def wait_event(self, method, timeout=None):
        """Waits for the next event named method (one that came earlier counts) and returns its params."""
        for i, event in enumerate(self._events):
            if event["method"] == method:
                del self._events[i]
                return event.get("params", {})
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            message = self._receive(deadline)
            if message.get("method") == method:
                return message.get("params", {})
            if "method" in message:
                self._events.append(message)

    # --- page ------------------------------------------------------------------------
    def navigate(self, url, wait_load=True, timeout=None):
        """Opens url; by default returns once the page's load event has fired."""
        self._events = [e for e in self._events if e["method"] != "Page.loadEventFired"]
        result = self.send("Page.navigate", url=url)
        if result.get("errorText"):
            raise CdpError("could not open %s: %s" % (url, result["errorText"]))
        if wait_load:
            self.wait_event("Page.loadEventFired", timeout)

    def evaluate(self, expression, await_promise=False, timeout=None):
        """The value of a JavaScript expression (JSON-like values come back as Python values)."""
        result = self.send("Runtime.evaluate", timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError("JavaScript failed: %s\n  in: %s" % (text, expression))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None, interval=0.05):
        """Evaluates expression until it is truthy and returns that value."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise CdpError("timed out waiting for: %s\n  console:\n    %s"
                               % (expression, "\n    ".join(self.console[-20:]) or "(empty)"))
            time.sleep(interval)

    def set_viewport(self, width, height, scale=1):
        """Makes the page's viewport exactly width x height CSS pixels."""
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=False)

    def screenshot(self, path=None, clip=None):
        """A PNG of the viewport (or of clip = (x, y, width, height)); also written to path if given."""
        params = {"format": "png"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": 1}
        data = base64.b64decode(self.send("Page.captureScreenshot", **params)["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    # --- keyboard -------------------------------------------------------------------
    def _key(self, kind, name, modifiers):
        key, code, vk, text = key_info(name)
        bits = 0
        for m in modifiers:
            bits |= _MODIFIER_BITS[m]
        params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": vk,
                  "nativeVirtualKeyCode": vk, "modifiers": bits}
        if kind == "keyDown" and text and not bits & (_MODIFIER_BITS["Control"] | _MODIFIER_BITS["Alt"]):
            params["text"] = text
            params["unmodifiedText"] = text
        elif kind == "keyDown":
            params["type"] = "rawKeyDown"
        self.send("Input.dispatchKeyEvent", **params)

    def key_down(self, name, modifiers=()):
        """Presses a key and keeps it held (as the page sees it) until key_up."""
        self._key("keyDown", name, modifiers)

    def key_up(self, name, modifiers=()):
        self._key("keyUp", name, modifiers)

    def press(self, name, modifiers=(), hold=0.0):
        """Presses and releases a key, holding it for hold seconds."""
        self.key_down(name, modifiers)
        if hold:
            time.sleep(hold)
        self.key_up(name, modifiers)

    def close(self):
        with contextlib.suppress(Exception):
            self._ws.close()


class Browser:
    """Headless Chromium in a temporary profile (HOME and TMPDIR inside it too), removed on close."""

    def __init__(self, chromium=None, extra_args=(), timeout=30.0):
        self.timeout = timeout
        chromium = chromium or find_chromium()
        self._dir = tempfile.mkdtemp(prefix="stickpuff-chromium-")
        self.log_path = os.path.join(self._dir, "chromium.log")
        profile = os.path.join(self._dir, "profile")
        env = dict(os.environ, HOME=os.path.join(self._dir, "home"), TMPDIR=os.path.join(self._dir, "tmp"))
        os.makedirs(env["HOME"])
        os.makedirs(env["TMPDIR"])
        args = [chromium, *CHROMIUM_FLAGS, *extra_args,
                "--user-data-dir=" + profile, "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0", "about:blank"]
        self._log = open(self.log_path, "wb")
        self._process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log,
                                         stderr=subprocess.STDOUT, env=env, start_new_session=True)
        self.page = None
        try:
            self.port = self._wait_for_port(os.path.join(profile, "DevToolsActivePort"))
            self.page = Page(self._first_page_socket(), timeout)
        except BaseException:
            self.close()
            raise

    def _wait_for_port(self, port_file):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                raise CdpError("Chromium exited with status %s; its log:\n%s"
                               % (self._process.returncode, self.log_tail()))
            with contextlib.suppress(OSError, ValueError, IndexError):
                with open(port_file) as f:
                    return int(f.read().split()[0])
            time.sleep(0.05)
        raise CdpError("Chromium did not open its DevTools port; its log:\n" + self.log_tail())

    def _first_page_socket(self):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            with contextlib.suppress(OSError, ValueError):
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=5) as r:
                    for target in json.load(r):
                        if target.get("type") == "page":
                            return target["webSocketDebuggerUrl"]
            time.sleep(0.05)
        raise CdpError("Chromium has no page to drive")

    def log_tail(self, lines=30):
        with contextlib.suppress(OSError):
            with open(self.log_path, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        return ""

    def close(self):
        if self.page:
            self.page.close()
            self.page = None
        if self._process.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self._process.pid, signal.SIGTERM)
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(self._process.pid, signal.SIGKILL)
                self._process.wait()
        self._log.close()
        shutil.rmtree(self._dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        # Every test load gets the files as they are on disk now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(directory):
    """Serves directory on 127.0.0.1 (a free port) while the block runs; yields the base URL."""
    handler = functools.partial(_QuietHandler, directory=os.fspath(directory))
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def _main(argv):
    import argparse
    parser = argparse.ArgumentParser(description="Screenshot of a page in headless Chromium.")
    sub = parser.add_subparsers(dest="command", required=True)
    shot = sub.add_parser("screenshot")
    shot.add_argument("url")
    shot.add_argument("out")
    shot.add_argument("--size", default="632x453")
    shot.add_argument("--wait", help="JavaScript expression to wait for before the screenshot")
    shot.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args(argv)
    width, height = (int(v) for v in args.size.split("x"))
    with Browser(timeout=args.timeout) as browser:
        browser.page.set_viewport(width, height)
        browser.page.navigate(args.url)
        if args.wait:
            browser.page.wait_for(args.wait)
        browser.page.screenshot(args.out)
        for line in browser.page.console:
            print(line, file=sys.stderr)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(_main(sys.argv[1:]))
    except CdpError as e:
        sys.exit("cdp.py: %s" % e)
