#!/usr/bin/env python3
"""Writes the characters the game may draw, for cutting the fonts down to them:
python3 font-characters.py ASSETS OUT

Printable ASCII (the labels the code writes: levels, scores, percentages) and
every character of every text in the assets' JSON files (the scene's labels),
so a new label in any script keeps its glyphs."""

import json
import os
import sys


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from strings(k)
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: font-characters.py ASSETS OUT")
    characters = {chr(c) for c in range(0x20, 0x7F)}
    for folder, _, names in os.walk(sys.argv[1]):
        for name in names:
            if not name.endswith(".json"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                try:
                    data = json.load(f)
                except ValueError:
                    continue  # broken data is the data checks' business, not this one's
            for text in strings(data):
                characters.update(c for c in text if c.isprintable())
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("".join(sorted(characters)))


if __name__ == "__main__":
    main()
