#!/usr/bin/env python3
"""Levels through the real Tiled editor.

Players draw levels in Tiled, and Tiled writes a map in whichever form the
player last chose: XML or JSON, its tile layers as CSV, base64, base64 packed
with zlib or gzip, or its oldest one element a tile, the tileset in a file of
its own or embedded. Every one of those must give the game the same level.

  identity     levels/classic.tmx and the shipped level 'classic' (or, with
               --through-tiled, classic exported by Tiled to JSON and back)
               play a 20,000-frame soak script to the same trace, byte for
               byte, as the built-in level.
  conversions  every shipped level, rewritten by this test in each layer
               format and then opened and saved by Tiled in both formats, with
               and without its tileset embedded, loads to the same cells and
               start as the test reads from the map itself, and plays the same.
  merge        a map of several layers, hidden ones and groups loads, as it is
               and after Tiled has saved it, to the cells its layers give when
               merged the game's way.

The layer formats are written by this script, with Python's own base64, zlib
and gzip, because Tiled cannot set a map's layer format from its command line;
Tiled keeps the format of the map it opens, which the test checks on what
Tiled writes. Exits 77 (skipped) when Tiled is not installed, but for the
part of 'identity' that needs no Tiled.
"""

import argparse
import base64
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SKIPPED = 77
MAP_CELLS = 101
GID_FLIP_BITS = 0xF0000000
SOAK_FRAMES = 20000
TILESET_FILES = ("stickpuff-tiles.tsx", "stickpuff-tiles.png")
# The layer formats Tiled writes, by the <data> attributes that name them.
LAYER_FORMATS = {
    "csv": ("csv", ""),
    "base64": ("base64", ""),
    "zlib": ("base64", "zlib"),
    "gzip": ("base64", "gzip"),
    "xml": ("", ""),  # Tiled's oldest form: one <tile gid="N"/> a cell
}
# A few hundred frames that walk both ways, jump, land on what is there and
# fart: the figure meets the cells around the start and the start itself.
WALK_AND_JUMP = "40 R\n20 RJ\n60 R\n30 -\n40 L\n15 LJ\n50 L\n25 J\n10 F\n20 -\n"


class Failure(Exception):
    pass


def run(args, stdin_text=None, env=None):
    result = subprocess.run(args, input=stdin_text, capture_output=True, text=True, env=env,
                            check=False)
    return result.returncode, result.stdout, result.stderr


# ----- the map as this test reads it, apart from the game's reader -----

def data_gids(data, count):
    """The global tile ids of a tile layer's <data> in any of Tiled's forms."""
    encoding = data.get("encoding", "")
    compression = data.get("compression", "")
    if encoding == "csv":
        gids = [int(n) for n in data.text.replace("\n", "").split(",")]
    elif encoding == "base64":
        raw = base64.b64decode("".join(data.text.split()))
        if compression == "zlib":
            raw = zlib.decompress(raw)
        elif compression == "gzip":
            raw = gzip.decompress(raw)
        elif compression:
            raise Failure(f"the test cannot read layers compressed with {compression}")
        gids = list(struct.unpack(f"<{len(raw) // 4}I", raw))
    elif encoding == "":
        gids = [int(tile.get("gid", "0")) for tile in data.findall("tile")]
    else:
        raise Failure(f"the test cannot read the layer encoding {encoding}")
    if len(gids) != count:
        raise Failure(f"a layer holds {len(gids)} cells, not {count}")
    return gids


def visible(node):
    return node.get("visible", "1") != "0"


def tile_count(tileset, folder):
    if tileset.get("source"):
        path = os.path.join(folder, tileset.get("source"))
        if path.endswith(".tsj") or path.endswith(".json"):
            with open(path, encoding="utf-8") as f:
                return int(json.load(f)["tilecount"])
        return int(ET.parse(path).getroot().get("tilecount"))
    return int(tileset.get("tilecount"))


def expected_level(tmx_path):
    """What the map holds, as the text stickpuff-level-cells prints after its
    digest: the visible tile layers merged in order (a tile over whatever is
    below it), each global id turned into its tile's number in its tileset,
    the figure's feet on the one visible point named 'start', and the
    rectangle named 'finish' in whole map pixels, edges rounded."""
    root = ET.parse(tmx_path).getroot()
    folder = os.path.dirname(tmx_path)
    width, height = int(root.get("width")), int(root.get("height"))
    tilesets = sorted((int(t.get("firstgid")), tile_count(t, folder))
                      for t in root.findall("tileset"))
    cells = [[0] * MAP_CELLS for _ in range(MAP_CELLS)]  # [row][column]
    starts = []
    finishes = []

    def tile_number(gid):
        if gid & GID_FLIP_BITS:
            raise Failure(f"{tmx_path}: a flipped tile; shipped levels have none")
        owner = [first for first, count in tilesets if first <= gid < first + count]
        if not owner:
            raise Failure(f"{tmx_path}: tile id {gid} is in no tileset")
        return gid - owner[-1]

    def walk(parent):
        for node in parent:
            if not visible(node):
                continue
            if node.tag == "layer":
                gids = data_gids(node.find("data"), width * height)
                for i, gid in enumerate(gids):
                    if gid:
                        cells[i // width][i % width] = tile_number(gid)
            elif node.tag == "group":
                walk(node)
            elif node.tag == "objectgroup":
                for obj in node.findall("object"):
                    if obj.get("name") == "start" and obj.find("point") is not None:
                        starts.append((float(obj.get("x", "0")), float(obj.get("y", "0"))))
                    elif obj.get("name") == "finish":
                        x, y = float(obj.get("x", "0")), float(obj.get("y", "0"))
                        w, h = float(obj.get("width", "0")), float(obj.get("height", "0"))
                        finishes.append((round(x), round(y), round(x + w), round(y + h)))

    walk(root)
    if len(starts) > 1:
        raise Failure(f"{tmx_path}: {len(starts)} start points")
    start = (100, 100)
    if starts:
        # Python's round() takes a tie to the even number, as the game does.
        start = (round(starts[0][0]) - 48, round(starts[0][1]) - 48)
    if len(finishes) > 1:
        raise Failure(f"{tmx_path}: {len(finishes)} finishes")
    finish = " ".join(str(n) for n in finishes[0]) if finishes else "none"
    return f"start {start[0]} {start[1]}\nfinish {finish}\n" + "".join(
        " ".join(str(n) for n in row) + "\n" for row in cells)


# ----- the layer formats, written by this test -----

def encode_layer(data, gids, width, fmt):
    encoding, compression = LAYER_FORMATS[fmt]
    for child in list(data):
        data.remove(child)
    for name in ("encoding", "compression"):
        data.attrib.pop(name, None)
    if encoding:
        data.set("encoding", encoding)
    if compression:
        data.set("compression", compression)
    if fmt == "csv":
        rows = [",".join(str(g) for g in gids[i:i + width]) for i in range(0, len(gids), width)]
        data.text = "\n" + ",\n".join(rows) + "\n"
    elif fmt == "xml":
        data.text = None
        for gid in gids:
            tile = ET.SubElement(data, "tile")
            if gid:
                tile.set("gid", str(gid))
    else:
        raw = struct.pack(f"<{len(gids)}I", *gids)
        if compression == "zlib":
            raw = zlib.compress(raw)
        elif compression == "gzip":
            raw = gzip.compress(raw, mtime=0)
        data.text = "\n   " + base64.b64encode(raw).decode("ascii") + "\n  "


def write_in_format(tmx_path, fmt, out_path):
    """A copy of the map with every tile layer, hidden ones and those in
    groups too, stored in the layer format `fmt`."""
    tree = ET.parse(tmx_path)
    for layer in tree.getroot().iter("layer"):
        width, height = int(layer.get("width")), int(layer.get("height"))
        data = layer.find("data")
        encode_layer(data, data_gids(data, width * height), width, fmt)
    tree.write(out_path, encoding="UTF-8", xml_declaration=True)


def tmj_tile_layers(layers):
    for layer in layers:
        if layer.get("type") == "group":
            yield from tmj_tile_layers(layer.get("layers", []))
        elif layer.get("type") == "tilelayer":
            yield layer


def check_written_format(path, fmt, embedded):
    """That Tiled wrote the layer format it read, and embedded the tileset
    with all its tiles when asked: else the test would cover less than it says."""
    encoding, compression = LAYER_FORMATS[fmt]
    if path.endswith(".tmj"):
        with open(path, encoding="utf-8") as f:
            root = json.load(f)
        for layer in tmj_tile_layers(root["layers"]):
            found = (layer.get("encoding", "csv"), layer.get("compression", ""))
            wanted = ("csv", "") if fmt == "xml" else (encoding, compression)
            if found != wanted or (wanted[0] == "csv") != isinstance(layer["data"], list):
                raise Failure(f"{path}: Tiled wrote layer '{layer['name']}' as {found}, "
                              f"not as {wanted}")
        tilesets = root["tilesets"]
        found_embedded = all("source" not in t for t in tilesets)
        counts = [t.get("tilecount") for t in tilesets]
    else:
        root = ET.parse(path).getroot()
        for layer in root.iter("layer"):
            data = layer.find("data")
            found = (data.get("encoding", ""), data.get("compression", ""))
            if found != (encoding, compression):
                raise Failure(f"{path}: Tiled wrote layer '{layer.get('name')}' as {found}, "
                              f"not as {(encoding, compression)}")
        tilesets = root.findall("tileset")
        found_embedded = all(t.get("source") is None for t in tilesets)
        counts = [t.get("tilecount") for t in tilesets]
    if found_embedded != embedded:
        raise Failure(f"{path}: the tilesets are {'' if found_embedded else 'not '}embedded")
    if embedded and any(c is None or int(c) == 0 for c in counts):
        raise Failure(f"{path}: Tiled embedded a tileset of no tiles (its picture missing?)")


# ----- the programs -----

class Tiled:
    """The Tiled editor run without a display, each run in settings of its own."""

    def __init__(self, work):
        self.exe = shutil.which("tiled")
        if self.exe is None:
            return
        home = os.path.join(work, "tiled-home")
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.chmod(runtime, 0o700)
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_CACHE_HOME=os.path.join(home, "cache"),
                        XDG_DATA_HOME=os.path.join(home, "data"))

    def installed(self):
        return self.exe is not None

    def export(self, fmt, source, target, embed=False):
        args = [self.exe, "--export-map", fmt, source, target]
        if embed:
            args.insert(1, "--embed-tilesets")
        status, out, err = run(args, env=self.env)
        if status != 0 or not os.path.isfile(target):
            raise Failure(f"{' '.join(args)} failed (status {status}): {out}{err}")
        return target


class Game:
    def __init__(self, replay, cells=None):
        self.replay = replay
        self.cells = cells

    def levels(self, paths, recording=None):
        """For each path, what stickpuff-level-cells says of it (one process for
        them all): a dict with 'digest', 'cells' (the rest of its level text) and,
        with a recording, 'trace' (the replay tool's --trace of it, run in that
        process, or 'trace_error' with what it said when it failed); or
        'refused' with the game's message for a level it does not load."""
        args = [self.cells]
        if recording is not None:
            recording_path = os.path.join(os.path.dirname(paths[0]), "levels-test-recording.txt")
            with open(recording_path, "w", encoding="utf-8") as f:
                f.write(recording)
            args += ["--trace", recording_path]
        status, out, err = run(args + list(paths))
        if status != 0:
            raise Failure(f"stickpuff-level-cells: status {status}: {err.strip()}")
        lines = out.splitlines(keepends=True)
        found, at = {}, 0

        def take(count):
            nonlocal at
            if at + count > len(lines):
                raise Failure(f"stickpuff-level-cells stopped short after {len(lines)} lines")
            at += count
            return lines[at - count:at]

        for path in paths:
            (head,) = take(1)
            if head != f"level {path}\n":
                raise Failure(f"stickpuff-level-cells: expected 'level {path}', found {head!r}")
            (first,) = take(1)
            if first.startswith("refused "):
                found[path] = {"refused": first[8:].strip()}
                continue
            if not first.startswith("digest ") or len(first) != 7 + 64 + 1:
                raise Failure(f"stickpuff-level-cells {path}: no digest in {first!r}")
            level = {"digest": first[7:-1], "cells": "".join(take(2 + MAP_CELLS))}
            if recording is not None:
                (summary,) = take(1)
                parts = summary.split()
                if len(parts) != 3 or parts[0] != "trace":
                    raise Failure(f"stickpuff-level-cells {path}: no trace line in {summary!r}")
                level["trace"] = "".join(take(int(parts[2])))
                if parts[1] != "0":
                    (error,) = take(1)
                    level["trace_error"] = f"status {parts[1]}: {error[6:].strip()}"
            found[path] = level
        if at != len(lines):
            raise Failure(f"stickpuff-level-cells printed {len(lines) - at} lines more than asked")
        return found

    def trace(self, script, level=None, frames=None):
        args = [self.replay, "--trace"] + (["--level", level] if level else [])
        status, out, err = run(args, stdin_text=script)
        if status != 0:
            raise Failure(f"{' '.join(args)}: status {status}: {err.strip()}")
        lines = out.count("\n")
        if frames is not None and lines != frames:
            raise Failure(f"{' '.join(args)} traced {lines} frames, not {frames}")
        return out


def first_difference(expected, found):
    """Where two texts first differ: the line, and in a row of cells the column."""
    for number, (a, b) in enumerate(zip(expected.splitlines(), found.splitlines()), 1):
        if a == b:
            continue
        cells_a, cells_b = a.split(" "), b.split(" ")
        if number > 1 and len(cells_a) == len(cells_b) == MAP_CELLS:
            column = next(i for i, (x, y) in enumerate(zip(cells_a, cells_b)) if x != y)
            return (f"row {number - 2}, column {column}: expected tile {cells_a[column]}, "
                    f"found {cells_b[column]}")
        return f"line {number}:\n  expected {a[:240]}\n  found    {b[:240]}"
    return "one is longer than the other"


def level_work_folder(work, levels):
    """A folder with the game's tileset, beside which the maps are written."""
    for name in TILESET_FILES:
        path = os.path.join(levels, name)
        if not os.path.isfile(path):
            raise Failure(f"{path} is missing: the build writes the tileset beside the levels")
        shutil.copy(path, work)
    return work


# ----- the tests -----

def identity(args, work):
    """Without --through-tiled the maps that need no Tiled; with it, Tiled's exports."""
    tiled = Tiled(work)
    if args.through_tiled and not tiled.installed():
        print("tiled is not installed: skipped")
        return SKIPPED
    game = Game(args.replay)
    folder = level_work_folder(work, args.levels)
    frames = args.frames
    status, script, err = run([args.soak_script, str(frames), "1"])
    if status != 0 or script.count("\n") < 100:
        raise Failure(f"stickpuff-soak-script: status {status}: {err}")
    built_in = game.trace(script, frames=frames)
    classic = shutil.copy(os.path.join(args.sources, "classic.tmx"), folder)
    if args.through_tiled:
        tmj = tiled.export("json", classic, os.path.join(folder, "classic-tiled.tmj"))
        levels = {"classic.tmx exported by Tiled to JSON": tmj,
                  "that JSON exported by Tiled back to XML":
                      tiled.export("tmx", tmj, os.path.join(folder, "classic-tiled.tmx"))}
    else:
        levels = {"levels/classic.tmx": classic, "the shipped level 'classic'": "classic"}
    failures = []
    for what, level in levels.items():
        trace = game.trace(script, level, frames=frames)
        if trace != built_in:
            failures.append(f"{what} plays otherwise than the built-in level: "
                            f"{first_difference(built_in, trace)}")
        else:
            print(f"same {frames}-frame trace as the built-in level: {what}")
    if failures:
        raise Failure("\n".join(failures))
    return 0


def tagged_recording(digest):
    return (f"# stickpuff test recording: a walk with jumps\n"
            f"# level sha256:{digest} the map it was made on\n{WALK_AND_JUMP}")


def check_variants(game, reference, expected, variants):
    """Each variant must load to `expected` (the test's reading of the map) and
    play a recording tagged with the reference's digest to the trace that the
    replay tool itself prints for the reference."""
    level = game.levels([reference])[reference]
    if "refused" in level:
        raise Failure(f"{reference} is refused: {level['refused']}")
    if level["cells"] != expected:
        raise Failure(f"{reference} loads otherwise than the map holds: "
                      f"{first_difference(expected, level['cells'])}")
    digest = level["digest"]
    recording = tagged_recording(digest)
    reference_trace = game.trace(recording, reference)
    paths = [reference] + [path for _, path in variants]
    found = game.levels(paths, recording)
    failures = []
    # The same code in one process for all the forms must play as the tool does.
    in_process = found[reference]
    if "refused" in in_process or "trace_error" in in_process:
        failures.append(f"{reference} is refused when played with the other forms: "
                        f"{in_process.get('refused') or in_process['trace_error']}")
    elif in_process["trace"] != reference_trace:
        failures.append(f"{reference} plays otherwise with the other forms than the replay "
                        f"tool plays it: {first_difference(reference_trace, in_process['trace'])}")
    for what, path in variants:
        level = found[path]
        try:
            if "refused" in level:
                raise Failure(f"refused: {level['refused']}")
            if level["cells"] != expected or level["digest"] != digest:
                raise Failure(f"loads otherwise than the map holds: "
                              f"{first_difference(expected, level['cells'])}")
            if "trace_error" in level:
                raise Failure(f"the recording is refused: {level['trace_error']}")
            if level["trace"] != reference_trace:
                raise Failure(f"plays otherwise: {first_difference(reference_trace, level['trace'])}")
        except Failure as failure:
            failures.append(f"{what} ({os.path.basename(path)}): {failure}")
    return failures


def tiled_variants(tiled, source, fmt, name):
    """The map `source` (in layer format `fmt`) as Tiled saves it, each with a
    description, and a check that Tiled kept the layer format."""
    folder = os.path.dirname(source)
    stem = os.path.join(folder, name)
    variants = [(f"{fmt} layers, written by the test", source)]
    conversions = [
        ("saved unchanged by Tiled", "tmx", source, f"{stem}-saved.tmx", False),
        ("exported by Tiled to JSON", "json", source, f"{stem}.tmj", False),
        ("exported by Tiled to JSON and back", "tmx", f"{stem}.tmj", f"{stem}-back.tmx", False),
        ("saved by Tiled with the tileset embedded", "tmx", source, f"{stem}-embedded.tmx", True),
        ("exported by Tiled to JSON with the tileset embedded", "json", source,
         f"{stem}-embedded.tmj", True),
    ]
    for what, target_format, from_path, target, embed in conversions:
        tiled.export(target_format, from_path, target, embed)
        # JSON has no form of its own for one element a tile: Tiled writes a list of ids.
        kept = "csv" if fmt == "xml" and from_path.endswith(".tmj") else fmt
        check_written_format(target, kept, embed)
        variants.append((f"{fmt} layers, {what}", target))
    return variants


def shipped_maps(sources):
    names = sorted(n for n in os.listdir(sources) if n.endswith((".tmx", ".tmj")))
    if "classic.tmx" not in names:
        raise Failure(f"{sources} holds no classic.tmx")
    return names


def conversions(args, work):
    tiled = Tiled(work)
    if not tiled.installed():
        print("tiled is not installed: skipped")
        return SKIPPED
    game = Game(args.replay, args.cells)
    folder = level_work_folder(work, args.levels)
    failures = []
    for file_name in shipped_maps(args.sources):
        name, extension = os.path.splitext(file_name)
        shipped = shutil.copy(os.path.join(args.sources, file_name), folder)
        try:
            # The test reads XML maps; a JSON one is read through Tiled's XML export.
            tmx = shipped if extension == ".tmx" else tiled.export(
                "tmx", shipped, os.path.join(folder, f"{name}-as-tmx.tmx"))
            expected = expected_level(tmx)
            variants = [("the map as Tiled exported it to XML", tmx)] if tmx != shipped else []
            for fmt in LAYER_FORMATS:
                source = os.path.join(folder, f"{name}-{fmt}.tmx")
                write_in_format(tmx, fmt, source)
                variants += tiled_variants(tiled, source, fmt, f"{name}-{fmt}")
        except Failure as failure:
            failures.append(f"{file_name}: {failure}")
            continue
        found = check_variants(game, shipped, expected, variants)
        failures += [f"{file_name}: {f}" for f in found]
        print(f"{file_name}: {len(variants) - len(found)} of {len(variants)} forms load "
              "and play as the map")
    if failures:
        raise Failure("\n".join(failures))
    return 0


# The merged_layers.tmx fixture's cells as the game must merge them, its tile
# numbers by row: 'ground' at the bottom, 'steps' in group 'front' over it,
# 'top' over both; 'hidden paint' and all of the hidden group 'old' (a visible
# layer and a second start inside) left out. The start point at (80.5, 96)
# in the group 'front' puts the feet at x 80 (a tie goes to the even number).
MERGED_ROWS = [
    [0, 0, 0, 0, 0, 5],
    [0, 0, 0, 0, 0, 0],
    [2, 0, 6, 3, 0, 0],
    [4, 4, 4, 1, 4, 4],
]
MERGED_START = (80 - 48, 96 - 48)


def merge(args, work):
    tiled = Tiled(work)
    if not tiled.installed():
        print("tiled is not installed: skipped")
        return SKIPPED
    game = Game(args.replay, args.cells)
    folder = level_work_folder(work, args.levels)
    fixture = shutil.copy(args.fixture, folder)
    rows = [row + [0] * (MAP_CELLS - len(row)) for row in MERGED_ROWS]
    rows += [[0] * MAP_CELLS] * (MAP_CELLS - len(rows))
    expected = f"start {MERGED_START[0]} {MERGED_START[1]}\nfinish none\n" + "".join(
        " ".join(str(n) for n in row) + "\n" for row in rows)
    if expected_level(fixture) != expected:
        raise Failure("the test's own reading of merged_layers.tmx disagrees with its table")
    variants = tiled_variants(tiled, fixture, "csv", "merged")
    failures = check_variants(game, fixture, expected, variants[1:])
    if failures:
        raise Failure("\n".join(failures))
    print(f"merged_layers.tmx and {len(variants) - 1} forms Tiled saved load as merged")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("test", choices=("identity", "conversions", "merge"))
    parser.add_argument("--replay", required=True, help="stickpuff-replay")
    parser.add_argument("--cells", help="stickpuff-level-cells")
    parser.add_argument("--soak-script", help="stickpuff-soak-script")
    parser.add_argument("--levels", required=True,
                        help="the build tree's levels folder, with the tileset beside")
    parser.add_argument("--sources", help="the source tree's levels folder")
    parser.add_argument("--fixture", help="merged_layers.tmx")
    parser.add_argument("--frames", type=int, default=SOAK_FRAMES,
                        help="identity: the soak script's length")
    parser.add_argument("--through-tiled", action="store_true",
                        help="identity: play classic as Tiled exports it")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="stickpuff-tiled-") as work:
        try:
            return {"identity": identity, "conversions": conversions, "merge": merge}[args.test](
                args, work)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1


if __name__ == "__main__":
    sys.exit(main())
