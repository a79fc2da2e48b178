#!/usr/bin/python3
"""The web page played in headless Chromium, served from a local server.

    scripts/web/browser_test.py DIST_WEB FRAME1_PNG SKY_BMP SCREENSHOT_PNG LEVEL_DIR

DIST_WEB is the page's folder (dist/web); FRAME1_PNG is the first frame the
native stickpuff-replay composes (the view before anything moves); SKY_BMP is
the sky picture the asset generator drew. LEVEL_DIR (made by
scripts/test-web.sh) holds shipped.txt, the shipped levels' names; maps/,
the maps of scripts/web/level_fixtures.py; frames/KEY.png and KEY.trace, the
native first frame and trace line of each shipped level (KEY its name) and
each map that plays (KEY its file name); and errors/KEY.txt, the native
tool's one line for each refused map and for the level "nosuch". The test reads the canvas's pixels
and the game's state after its latest tick (the replay tool's trace line, which
the page exports for this), both in one evaluation so that they belong to the
same frame, and checks in order:

  1. sky and floor: the canvas is the native first frame, pixel for pixel,
     away from the heads-up text and the player's starting column;
  2. sound: silent and with the hint shown until a key is pressed; then the
     audio runs and the hint goes;
  3. walking: holding the right arrow for a second walks the player; the
     canvas shows the background where it stood and the player where it is;
  4. a fart: it is heard, and its cloud is drawn where the game says it is,
     while everything else on the canvas stays the native frame;
  5. scrolling: past the steps, holding the right arrow for a second scrolls
     the view, and the tiles on the canvas move by exactly the scroll;
  6. pausing: a page hidden while a sound plays falls silent at once; a hidden
     page and a page that lost the focus stop ticking at once, and tick again
     when shown and focused;
  7. Escape ends the game: ticks stop, the sound closes, the page says so;
     "Play again" starts a new game;
  8. a game pad (the browser's gamepad interface, faked as headless Chromium
     has none) walks and jumps the player;
  9. levels: the menu lists the shipped levels; each chosen from it plays (the
     canvas is that level's native first frame, the player where the level
     starts it) and the address names it; a map opened with the file picker
     (one naming the game's tileset as an external file) and one dropped on
     the page play; a broken map dropped shows the native tool's message and
     the game goes on with its level; a reload replays the opened map;
     ?level=NAME opens a shipped level, and an unknown one says so and plays
     the built-in level.

It saves a screenshot of the page with the game running (for the README).
Exits 0 when every check passed, 1 otherwise.
"""

import base64
import json
import os
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

WIDTH, HEIGHT = 632, 453
HUD = (0, 0, 140, 70)  # the frame rate and animation text, which timing changes
PLAYER_W, PLAYER_H = 32, 48
CLOUD_SIZE = 32

failures = []


def check(ok, message):
    print(("ok    " if ok else "FAIL  ") + message, flush=True)
    if not ok:
        failures.append(message)
    return ok


# --- images -------------------------------------------------------------------


def read_png_rgb(path):
    """RGB bytes of an 8-bit RGB PNG such as the replay tool writes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    at, idat, size = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, color, interlace) == (8, 2, 0), path + ": not 8-bit RGB, not interlaced"
            size = (width, height)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = size
    raw = zlib.decompress(idat)
    stride = width * 3
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride if kind != 0 else 0):  # undo the row's filter
            a = row[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, b"".join(rows)


def read_bmp_rgb(path, width, height):
    """The top-left width x height of a bottom-up 24-bit BMP, as RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    bmp_width, bmp_height = struct.unpack("<ii", data[18:26])
    bits = struct.unpack("<H", data[28:30])[0]
    assert bits == 24 and bmp_height > 0, path + ": not a bottom-up 24-bit BMP"
    stride = (bmp_width * 3 + 3) & ~3
    out = bytearray()
    for y in range(height):
        row = data[offset + (bmp_height - 1 - y) * stride:][:width * 3]
        for x in range(width):
            b, g, r = row[x * 3:x * 3 + 3]
            out += bytes((r, g, b))
    return bytes(out)


def pixel(rgb, x, y):
    i = (y * WIDTH + x) * 3
    return rgb[i:i + 3]


def inside(x, y, box):
    left, top, right, bottom = box
    return left <= x < right and top <= y < bottom


def box_of(x, y, w, h):
    return (round(x), round(y), round(x) + w, round(y) + h)


def clip(box):
    left, top, right, bottom = box
    return max(left, 0), max(top, 0), min(right, WIDTH), min(bottom, HEIGHT)


def mismatches(canvas, reference, skip=(), region=(0, 0, WIDTH, HEIGHT), shift=0, only=None):
    """Pixels of region where canvas(x - shift, y) differs from reference(x, y);
    pixels in a skip box (canvas coordinates) and, if only is given, pixels for
    which only(x, y) is false are not compared. Returns (compared, differing)."""
    compared = differing = 0
    left, top, right, bottom = clip(region)
    for y in range(top, bottom):
        for x in range(left, right):
            cx = x - shift
            if not 0 <= cx < WIDTH or any(inside(cx, y, b) for b in skip):
                continue
            if only is not None and not only(x, y):
                continue
            compared += 1
            if pixel(canvas, cx, y) != pixel(reference, x, y):
                differing += 1
    return compared, differing


# --- the page -------------------------------------------------------------------

SNAPSHOT = """(() => {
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
})()"""

# Counts what SDL's audio callback hands to the browser: its calls and the
# loudest sample. Armed (hideWhenLoud), it hides the page from inside the first
# loud buffer and then keeps the loudest sample of the buffers that follow.
AUDIO_PROBE = """(() => {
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
})()"""

FAKE_PAD = """(() => {
  const pad = {id: 'stickpuff test pad', index: 0, connected: true, mapping: 'standard',
               timestamp: performance.now(), axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.stickpuffPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  const connected = new Event('gamepadconnected');
  connected.gamepad = pad;
  window.dispatchEvent(connected);
  return true;
})()"""


def set_pad(page, axis_x=0.0, button0=False):
    page.evaluate("""(() => { const pad = window.stickpuffPad;
      pad.axes[0] = %r;
      pad.buttons[0] = {pressed: %s, touched: %s, value: %d};
      pad.timestamp = performance.now(); })()""" % (axis_x, str(button0).lower(),
                                                      str(button0).lower(), int(button0)))


def parse_trace(line):
    fields = line.split()
    state = {}
    clouds = []
    for field in fields:
        if "=" in field:
            key, value = field.split("=", 1)
            state[key] = value
        else:
            x, y, heading, life = field.split(",")
            clouds.append((float(x), float(y)))
    for key in ("frame", "col", "px", "air", "fart", "clouds"):
        state[key] = int(state[key])
    for key in ("X", "Y"):
        state[key] = float(state[key])
    state["cloud_list"] = clouds
    return state


def snapshot(page):
    value = page.evaluate(SNAPSHOT)
    assert (value["width"], value["height"]) == (WIDTH, HEIGHT), "the canvas is %dx%d" % (
        value["width"], value["height"])
    return parse_trace(value["trace"]), base64.b64decode(value["pixels"])


def state(page):
    return parse_trace(page.evaluate("Module.UTF8ToString(Module._stickpuff_trace_line())"))


def ticks(page):
    return page.evaluate("Module._stickpuff_ticks()")


def wait_state(page, condition, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        s = state(page)
        if condition(s):
            return s
        if time.monotonic() > deadline:
            raise cdp.CdpError("timed out waiting for %s; last state: %s" % (what, s))
        time.sleep(0.02)


def player_box(s):
    return box_of(s["X"], s["Y"], PLAYER_W, PLAYER_H)


def cloud_boxes(s):
    return [box_of(x, y, CLOUD_SIZE, CLOUD_SIZE) for x, y in s["cloud_list"]]


def ticks_stay(page, seconds):
    """The tick count now and `seconds` later."""
    before = ticks(page)
    time.sleep(seconds)
    return before, ticks(page)


def wait_ticking(page, timeout=3):
    before = ticks(page)
    page.wait_for("Module._stickpuff_ticks() > %d" % (before + 5), timeout=timeout)
    return True


def start(page, base):
    page.navigate(base + "/index.html")
    page.wait_for("Module.calledRun === true && Module.firstFrameTime > 0", timeout=30)


def run(dist, frame1_png, sky_bmp, screenshot, level_dir):
    width, height, frame1 = read_png_rgb(frame1_png)
    assert (width, height) == (WIDTH, HEIGHT), "the native frame is %dx%d" % (width, height)
    sky = read_bmp_rgb(sky_bmp, WIDTH, HEIGHT)
    not_sky = lambda x, y: pixel(frame1, x, y) != pixel(sky, x, y)  # noqa: E731

    with cdp.serve(dist) as base, cdp.Browser() as browser:
        page = browser.page
        page.set_viewport(760, 600)
        start(page, base)
        print("first frame %.0f ms after navigation" % page.evaluate("Module.firstFrameTime"))
        page.evaluate(AUDIO_PROBE)

        # 1. Sky and floor: wait for the player to land, then the whole canvas
        # but the text and the column the player fell down is the native frame.
        s = wait_state(page, lambda s: s["air"] == 0 and s["frame"] > 40, 10, "the player to land")
        s, canvas = snapshot(page)
        start_column = (96, 0, 100 + PLAYER_W + 4, HEIGHT)
        compared, differing = mismatches(canvas, frame1, skip=(HUD, start_column))
        check(differing == 0 and compared > 250000,
              "sky and floor: %d of %d pixels differ from the native first frame" % (differing, compared))
        sky_seen = sum(1 for y in range(80, 200, 7) for x in range(150, 630, 7)
                       if pixel(canvas, x, y) == pixel(sky, x, y))
        floor_seen = sum(1 for x in range(0, WIDTH, 3) if pixel(canvas, x, 336) != pixel(sky, x, 336))
        check(sky_seen > 1000 and floor_seen == len(range(0, WIDTH, 3)),
              "the sky fills the top (%d samples), the floor spans the width at y=336 (%d of %d)"
              % (sky_seen, floor_seen, len(range(0, WIDTH, 3))))

        # 2. Sound before and after the first key press.
        audio = page.evaluate("[Module.SDL2.audioContext.state, stickpuffAudio.peak, "
                              "document.getElementById('status').textContent]")
        check(audio[0] != "running" and "sound" in audio[2] and audio[1] == 0,
              "before a key press the sound waits and the page says how to start it: %r" % (audio,))

        # 3. Walking for a second.
        page.key_down("ArrowRight")
        time.sleep(1.0)
        page.key_up("ArrowRight")
        time.sleep(0.1)
        walked, canvas = snapshot(page)
        # At least ten ticks' walk: a busy machine may tick less often than 60 times a second.
        check(walked["X"] >= s["X"] + 30 and walked["col"] == 0,
              "a second of the right arrow walks the player from X=%g to X=%g" % (s["X"], walked["X"]))
        old = player_box(s)
        new = player_box(walked)
        _, left_behind = mismatches(canvas, frame1, region=old, skip=[new] + cloud_boxes(walked))
        compared, drawn = mismatches(canvas, frame1, region=new)
        check(left_behind == 0 and drawn > 40,
              "the canvas shows the background where the player stood (%d pixels differ) and the "
              "player where it is (%d of %d pixels drawn over the background)" % (left_behind, drawn, compared))
        audio = page.evaluate("[Module.SDL2.audioContext.state, document.getElementById('status').textContent]")
        check(audio == ["running", ""], "after a key press the sound runs and the hint is gone: %r" % (audio,))

        # 4. A fart: heard, and a cloud drawn where the game has it.
        page.press("x", hold=0.05)
        farting = wait_state(page, lambda s: s["clouds"] > 0 and all(
            not overlaps(c, player_box(s)) for c in cloud_boxes(s)), 5, "a cloud clear of the player")
        farting, canvas = snapshot(page)
        clouds = cloud_boxes(farting)
        cloud_pixels = sum(mismatches(canvas, frame1, region=c)[1] for c in clouds)
        _, elsewhere = mismatches(canvas, frame1, skip=[HUD, start_column, player_box(farting)] + clouds)
        peak = page.evaluate("stickpuffAudio.peak")
        check(len(clouds) > 0 and cloud_pixels > 30 and elsewhere == 0,
              "a fart shows %d cloud(s) (%d pixels drawn) and nothing else changes (%d pixels)"
              % (len(clouds), cloud_pixels, elsewhere))
        check(peak > 0.05, "the fart is heard: loudest sample %.3f" % peak)
        page.screenshot(screenshot)

        # 5. Scrolling: over the steps with right and jump held, then a second of right alone.
        scrolled = None
        for attempt in range(3):
            page.key_down("ArrowRight")
            page.key_down("Space")
            try:
                scrolled = wait_state(page, lambda s: s["col"] > 0, 12, "the view to scroll")
            except cdp.CdpError:
                scrolled = None
            page.key_up("Space")
            if scrolled:
                break
            page.key_up("ArrowRight")  # stuck under the ledge: back off and try again
            page.key_down("ArrowLeft")
            time.sleep(1.0)
            page.key_up("ArrowLeft")
        if not check(scrolled is not None, "right and jump get the player over the steps"):
            page.key_up("ArrowRight")
        else:
            wait_state(page, lambda s: s["air"] == 0, 5, "the player to land")
            before = state(page)
            time.sleep(1.0)
            page.key_up("ArrowRight")
            time.sleep(0.05)
            after, canvas = snapshot(page)
            shift_before = before["col"] * 32 - before["px"]
            shift = after["col"] * 32 - after["px"]
            check(shift >= shift_before + 30,
                  "a second of the right arrow scrolls the view from %d to %d pixels" % (shift_before, shift))
            # The floating ledge, where the native first frame has tiles, must now
            # be drawn exactly `shift` pixels further left.
            ledge = (288, 224, 384, 256)
            compared, differing = mismatches(canvas, frame1, region=ledge, shift=shift, only=not_sky,
                                             skip=[HUD, player_box(after)] + cloud_boxes(after))
            check(compared > 1000 and differing == 0,
                  "the ledge's tiles moved left by the scroll: %d of %d pixels differ" % (differing, compared))

        # 6. Pausing while hidden or out of focus. A fart's sound hides the page
        # from the audio callback; the buffers after it must be silent.
        page.evaluate("stickpuffAudio.hideWhenLoud = true")
        page.press("x", hold=0.05)
        page.wait_for("stickpuffAudio.hiddenLoud && stickpuffAudio.buffersAfter >= 4", timeout=5)
        after_hiding = page.evaluate("[stickpuffAudio.buffersAfter, stickpuffAudio.peakAfter]")
        check(after_hiding[1] == 0,
              "hidden while a sound plays, the page falls silent at once: loudest of the %d buffers "
              "after, %.3f" % tuple(after_hiding))
        before = ticks(page)
        time.sleep(0.6)
        after = ticks(page)
        check(before == after, "a hidden page stops ticking (%d, then %d)" % (before, after))
        page.evaluate("stickpuffHide(false)")
        check(wait_ticking(page), "shown again, it ticks")
        before = page.evaluate("window.dispatchEvent(new FocusEvent('blur')); Module._stickpuff_ticks()")
        time.sleep(0.6)
        after = ticks(page)
        check(before == after, "a page without the focus stops ticking at once (%d, then %d)" % (before, after))
        page.evaluate("window.dispatchEvent(new FocusEvent('focus'))")
        check(wait_ticking(page), "focused again, it ticks")

        # 7. Escape ends the game.
        page.press("Escape")
        page.wait_for("!document.getElementById('ended').hidden", timeout=5)
        before, after = ticks_stay(page, 0.5)
        ended = page.evaluate("[document.getElementById('ended').innerText, "
                              "stickpuffAudio.context.state, Module.SDL2.audioContext === undefined]")
        check(before == after and before > 0, "after Escape the loop stops (%d, then %d ticks)" % (before, after))
        check("ended" in ended[0] and "Play again" in ended[0] and ended[1] == "closed" and ended[2],
              "the page says the game has ended, offers to play again, and the sound is closed: %r"
              % (ended,))
        box = page.evaluate("(() => { const r = document.getElementById('again').getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            page.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)
        page.wait_event("Page.loadEventFired")
        page.wait_for("Module.calledRun === true && Module.firstFrameTime > 0", timeout=30)
        check(wait_ticking(page) and page.evaluate("document.getElementById('ended').hidden"),
              "Play again starts a new game")

        # 8. A game pad.
        landed = wait_state(page, lambda s: s["air"] == 0 and s["frame"] > 40, 10, "the player to land")
        page.evaluate(FAKE_PAD)
        set_pad(page, axis_x=1.0)
        padded = wait_state(page, lambda s: s["X"] >= landed["X"] + 30, 3, "the pad to walk the player")
        check(padded["X"] > landed["X"], "the pad's stick walks the player to X=%g" % padded["X"])
        set_pad(page, axis_x=0.0, button0=True)
        jumped = wait_state(page, lambda s: s["air"] == 1, 3, "the pad to jump the player")
        set_pad(page)
        check(jumped["Y"] < landed["Y"], "the pad's first button jumps (Y=%g)" % jumped["Y"])

        # 9. Levels.
        check_levels(page, base, level_dir)

        errors = [line for line in page.console if line.startswith(("exception", "error"))]
        check(not errors, "no errors on the console" + ("".join("\n      " + e for e in errors)))
    return 0 if not failures else 1


# --- levels ------------------------------------------------------------------------

LEVEL_STATE = """[Module.ccall('stickpuff_level_name', 'string', [], []), Module._stickpuff_ticks(),
  location.search, document.getElementById('level').value,
  document.getElementById('level').selectedOptions.length ?
    document.getElementById('level').selectedOptions[0].text : '',
  document.getElementById('status').textContent,
  document.getElementById('status').classList.contains('error')]"""


def level_state(page):
    keys = ("level", "ticks", "search", "menu", "menu_text", "status", "error")
    return dict(zip(keys, page.evaluate(LEVEL_STATE)))


def wait_level(page, name, timeout=10):
    """Waits for the game to play the level called name; returns the tick it started at (at most)."""
    deadline = time.monotonic() + timeout
    while True:
        s = level_state(page)
        if s["level"] == name:
            return s["ticks"]
        if time.monotonic() > deadline:
            raise cdp.CdpError("timed out waiting for level %r; last: %s" % (name, s))
        time.sleep(0.02)


def check_plays(page, level_dir, key, since, what):
    """The game plays level `key` since tick `since`: the player where that level
    starts it, and the canvas its native first frame away from the text and
    the column the player falls down."""
    _, _, native_frame = read_png_rgb(os.path.join(level_dir, "frames", key + ".png"))
    with open(os.path.join(level_dir, "frames", key + ".trace")) as f:
        native = parse_trace(f.readline())
    wait_state(page, lambda s: s["frame"] > since + 50, 10, "50 ticks of " + key)
    s, canvas = snapshot(page)
    column = (round(native["X"]) - 4, 0, round(native["X"]) + PLAYER_W + 4, HEIGHT)
    compared, differing = mismatches(canvas, native_frame, skip=(HUD, column))
    return check(s["X"] == native["X"] and s["col"] == 0 and s["clouds"] == 0 and differing == 0
                 and compared > 250000,
                 "%s plays: the player at X=%g (the level's start: X=%g), %d of %d pixels differ from "
                 "its native first frame" % (what, s["X"], native["X"], differing, compared))


def read_text(*parts):
    with open(os.path.join(*parts), encoding="utf-8") as f:
        return f.read()


def drop_file(page, path):
    """Drops the file at path on the game, as a file dragged from the desktop
    would be; returns whether the page took the drop (else the browser would
    open the file itself)."""
    return page.evaluate("""(() => {
      const data = new DataTransfer();
      data.items.add(new File([%s], %s));
      const stage = document.getElementById('stage');
      stage.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true}));
      const drop = new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true});
      stage.dispatchEvent(drop);
      return drop.defaultPrevented;
    })()""" % (json.dumps(read_text(path)), json.dumps(os.path.basename(path))))


def pick_file(page, path):
    """Chooses path in the page's "Open level…" file picker."""
    root = page.send("DOM.getDocument")["root"]["nodeId"]
    node = page.send("DOM.querySelector", nodeId=root, selector="#file")["nodeId"]
    page.send("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(path)])


def check_levels(page, base, level_dir):
    shipped = read_text(level_dir, "shipped.txt").split()
    maps = os.path.join(level_dir, "maps")

    # The menu at start: the shipped levels, the built-in one chosen, no level in the address.
    page.navigate(base + "/index.html")
    page.wait_for("Module.calledRun === true && Module.firstFrameTime > 0", timeout=30)
    listed = page.evaluate("Array.from(document.getElementById('level').options, o => o.value)")
    s = level_state(page)
    check(listed == shipped and s["menu"] == "classic" and s["search"] == "",
          "the level menu lists the shipped levels %s (%s) and shows classic, the address no level (%r)"
          % (shipped, listed, s["search"]))

    # Each shipped level from the menu, the others first so that each choice changes the level.
    for name in sorted(shipped, key=lambda n: n == "classic"):
        since = page.evaluate("""(() => { const ticks = Module._stickpuff_ticks();
          const menu = document.getElementById('level'); menu.value = %s;
          menu.dispatchEvent(new Event('change')); return ticks; })()""" % json.dumps(name))
        s = level_state(page)
        check(s["level"] == name and s["search"] == "?level=" + name and s["menu"] == name and not s["error"],
              "choosing %s from the menu: the game plays %r, the address is %r" % (name, s["level"], s["search"]))
        check_plays(page, level_dir, name, since, name + " from the menu")

    # A map from this computer with the file picker: it names the game's tileset as its own file.
    pick_file(page, os.path.join(maps, "pillars.tmj"))
    since = wait_level(page, "pillars")
    s = level_state(page)
    check(s["search"] == "?file=pillars.tmj" and s["menu"] == "" and "pillars.tmj" in s["menu_text"]
          and not s["error"],
          "a map opened with the picker plays; the address is %r, the menu shows %r"
          % (s["search"], s["menu_text"]))
    check_plays(page, level_dir, "pillars.tmj", since, "pillars.tmj (the game's tileset as a .tsx)")

    # Dropped on the page: a map with the tileset inside it, then a broken map.
    took = drop_file(page, os.path.join(maps, "ledges.tmx"))
    since = wait_level(page, "ledges")
    check(took and level_state(page)["search"] == "?file=ledges.tmx", "a dropped map is taken by the page")
    check_plays(page, level_dir, "ledges.tmx", since, "ledges.tmx, dropped")
    before = level_state(page)
    drop_file(page, os.path.join(maps, "short-layer.tmx"))
    page.wait_for("document.getElementById('status').classList.contains('error')", timeout=5)
    after = level_state(page)
    expected = read_text(level_dir, "errors", "short-layer.tmx.txt").strip()
    check(after["status"] == expected and after["level"] == "ledges" and after["search"] == before["search"],
          "a broken map shows the native tool's line %r (%r) and the level stays %r"
          % (expected, after["status"], after["level"]))
    check(wait_ticking(page), "the game goes on after the broken map")

    # A reload of an opened map's address opens it again (the tab keeps it).
    page.navigate(base + "/index.html?file=ledges.tmx")
    page.wait_for("Module.calledRun === true && Module.firstFrameTime > 0", timeout=30)
    s = level_state(page)
    check(s["level"] == "ledges" and s["search"] == "?file=ledges.tmx",
          "a reload plays the opened map again: %r" % s["level"])

    # A link to a shipped level, and to one that does not exist.
    name = [n for n in shipped if n != "classic"][-1:] or ["classic"]
    name = name[0]
    page.navigate(base + "/index.html?level=" + name)
    page.wait_for("Module.calledRun === true && Module.firstFrameTime > 0", timeout=30)
    s = level_state(page)
    check(s["level"] == name and s["menu"] == name and s["search"] == "?level=" + name,
          "?level=%s opens that level: %r" % (name, s["level"]))
    check_plays(page, level_dir, name, 0, "?level=" + name)
    page.navigate(base + "/index.html?level=nosuch")
    page.wait_for("Module.calledRun === true && Module.firstFrameTime > 0", timeout=30)
    s = level_state(page)
    expected = read_text(level_dir, "errors", "nosuch.txt").strip()
    check(s["status"] == expected and s["error"] and s["level"] == "classic" and s["search"] == "",
          "?level=nosuch says %r (%r), plays %r and drops the level from the address (%r)"
          % (expected, s["status"], s["level"], s["search"]))
    check(wait_ticking(page), "the game goes on after an unknown level")


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__.split("\n\n")[1])
    try:
        status = run(*argv)
    except (cdp.CdpError, AssertionError) as error:
        print("FAIL  %s" % error, flush=True)
        status = 1
    if failures:
        print("%d check(s) failed" % len(failures))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
