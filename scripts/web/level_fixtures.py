#!/usr/bin/python3
"""Map files for the web build's level tests, made from the shipped classic map.

    scripts/web/level_fixtures.py CLASSIC_TMX TILESET OUT_DIR

Writes into OUT_DIR maps that play (each unlike classic, so a level that is
not applied shows) and maps that must be refused, in the forms Tiled saves,
so that the web build's readers (pugixml, nlohmann-json, zlib, libsodium, all
compiled to WebAssembly) are compared with the native ones on each:

  pillars.tmj      JSON, the layer in base64 + gzip, the game's tileset
                   named as an external stickpuff-tiles.tsx (copied beside it)
  ledges.tmx       XML, two layers in base64 + zlib merged, the tileset inside
  not-a-map.tmx    neither XML nor JSON
  short-layer.tmx  a CSV layer with fewer cells than the map has
  lost-tileset.tmj an external tileset that is not there
  bad-zlib.tmx     a layer whose zlib stream is cut short

It prints the names of the playable maps, then of the refused ones, each line
"play NAME" or "refuse NAME".
"""

import base64
import gzip
import json
import os
import shutil
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib


def read_classic(path):
    """(width, height, gids row by row, start x, start y) of a CSV map."""
    root = ElementTree.parse(path).getroot()
    width, height = int(root.get("width")), int(root.get("height"))
    data = root.find("layer/data")
    assert data.get("encoding") == "csv", path + ": expected a CSV layer"
    gids = [int(v) for v in data.text.replace("\n", "").split(",") if v.strip()]
    assert len(gids) == width * height, path + ": the layer does not fill the map"
    start = next(o for o in root.iter("object") if o.get("name") == "start")
    return width, height, gids, float(start.get("x")), float(start.get("y"))


def put(gids, width, column, row, gid):
    gids[row * width + column] = gid


def packed(gids):
    return b"".join(struct.pack("<I", g) for g in gids)


def tmx(width, height, layers, start, tileset):
    """A .tmx with base64 + zlib layers; tileset is the <tileset> element's text."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
           'width="%d" height="%d" tilewidth="32" tileheight="32" infinite="0" nextlayerid="%d" '
           'nextobjectid="2">' % (width, height, len(layers) + 2),
           " " + tileset]
    for i, (name, gids) in enumerate(layers, 1):
        out += [' <layer id="%d" name="%s" width="%d" height="%d">' % (i, name, width, height),
                '  <data encoding="base64" compression="zlib">',
                "   " + base64.b64encode(zlib.compress(packed(gids), 9)).decode(),
                "  </data>", " </layer>"]
    out += [' <objectgroup id="%d" name="Objects">' % (len(layers) + 1),
            '  <object id="1" name="start" x="%g" y="%g">' % start, "   <point/>", "  </object>",
            " </objectgroup>", "</map>", ""]
    return "\n".join(out)


def tmj(width, height, gids, start, tileset_source):
    """A .tmj with one base64 + gzip layer and an external tileset."""
    layer = {"id": 1, "name": "Ground", "type": "tilelayer", "visible": True, "opacity": 1, "x": 0, "y": 0,
             "width": width, "height": height, "encoding": "base64", "compression": "gzip",
             "data": base64.b64encode(gzip.compress(packed(gids), 9, mtime=0)).decode()}
    objects = {"id": 2, "name": "Objects", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0,
               "y": 0, "draworder": "topdown",
               "objects": [{"id": 1, "name": "start", "type": "", "point": True, "rotation": 0,
                            "visible": True, "width": 0, "height": 0, "x": start[0], "y": start[1]}]}
    return json.dumps({"type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
                       "renderorder": "right-down", "width": width, "height": height, "tilewidth": 32,
                       "tileheight": 32, "infinite": False, "nextlayerid": 3, "nextobjectid": 2,
                       "layers": [layer, objects],
                       "tilesets": [{"firstgid": 1, "source": tileset_source}]}, indent=1) + "\n"


EMBEDDED_TILESET = ('<tileset firstgid="1" name="stickpuff-tiles" tilewidth="32" tileheight="32" '
                    'tilecount="60" columns="10"><image source="stickpuff-tiles.png" width="320" '
                    'height="200"/></tileset>')


def write(out_dir, name, text):
    with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    classic, tileset, out_dir = argv
    os.makedirs(out_dir, exist_ok=True)
    shutil.copyfile(tileset, os.path.join(out_dir, "stickpuff-tiles.tsx"))
    width, height, gids, start_x, start_y = read_classic(classic)
    floor = next(g for g in gids if g != 0)

    # Pillars on the floor on the way to the steps; the figure starts further right.
    pillars = list(gids)
    for column, top in ((7, 8), (8, 8), (13, 9)):
        for row in range(top, 10):
            put(pillars, width, column, row, floor + 1)
    write(out_dir, "pillars.tmj", tmj(width, height, pillars, (start_x + 96, start_y), "stickpuff-tiles.tsx"))

    # A second layer adds ledges over the first; the figure starts on the left.
    ledges = [0] * (width * height)
    for column in range(2, 6):
        put(ledges, width, column, 6, floor + 2)
    for column in range(20, 26):
        put(ledges, width, column, 5, floor)
    write(out_dir, "ledges.tmx", tmx(width, height, [("Ground", gids), ("Ledges", ledges)],
                                     (start_x - 64, start_y - 32), EMBEDDED_TILESET))

    write(out_dir, "not-a-map.tmx", "This is a note, not a map.\n")
    with open(classic, encoding="utf-8") as f:
        text = f.read()
    last_row = text.rindex("\n0", 0, text.index("</data>"))
    write(out_dir, "short-layer.tmx", text[:last_row].rstrip(",") + "\n" + text[text.index("</data>"):])
    write(out_dir, "lost-tileset.tmj", tmj(width, height, gids, (start_x, start_y), "missing-tiles.tsx"))
    cut = tmx(width, height, [("Ground", gids)], (start_x, start_y), EMBEDDED_TILESET)
    data = base64.b64encode(zlib.compress(packed(gids), 9)).decode()
    write(out_dir, "bad-zlib.tmx", cut.replace(data, base64.b64encode(zlib.compress(packed(gids), 9)[:40]).decode()))

    for name in ("pillars.tmj", "ledges.tmx"):
        print("play", name)
    for name in ("not-a-map.tmx", "short-layer.tmx", "lost-tileset.tmj", "bad-zlib.tmx"):
        print("refuse", name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
