#!/usr/bin/env python3
"""Packs a folder's files into one download that the page writes into the
game's file system (web/index.html, lateFiles): a 4-byte little-endian
length, a JSON list of [path, bytes], then the files' bytes in that order.
Paths are the files' places under the folder, from the root ("/images/x.png").
  web-pack.py DIR OUT"""
import json
import os
import sys


def main():
    folder, out = sys.argv[1], sys.argv[2]
    files = []
    for root, _, names in os.walk(folder):
        for name in names:
            if not name.startswith("."):
                files.append(os.path.join(root, name))
    files.sort()
    index = [["/" + os.path.relpath(f, folder).replace(os.sep, "/"), os.path.getsize(f)] for f in files]
    head = json.dumps(index, separators=(",", ":")).encode()
    tmp = out + ".tmp"
    with open(tmp, "wb") as o:
        o.write(len(head).to_bytes(4, "little"))
        o.write(head)
        for f in files:
            with open(f, "rb") as i:
                o.write(i.read())
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
