#!/usr/bin/env python3
"""Writes the web page's service worker into the built site: the template with the name of its
cache (the program's version and a hash of the files it keeps) and the list of those files.

    tools/make_web_worker.py TEMPLATE SITE_FOLDER VERSION

The files kept are every file of SITE_FOLDER but the worker itself, and "./" (the folder's own
address, the page). Any change of any of them gives another cache name, and so another worker.
"""
import hashlib
import json
import os
import sys

WORKER = "service-worker.js"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    template, site, version = sys.argv[1:]
    names = sorted(n for n in os.listdir(site)
                   if n != WORKER and not n.startswith(".") and not n.endswith(".tmp") and os.path.isfile(os.path.join(site, n)))
    if "index.html" not in names:
        sys.exit(f"make_web_worker.py: {site} has no index.html")
    digest = hashlib.sha256()
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        digest.update(f"{name}\0{len(data)}\0".encode())
        digest.update(data)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("'@CACHE@'", json.dumps(f"kaldo-{version}-{digest.hexdigest()[:16]}"))
    text = text.replace("@FILES@", json.dumps(["./"] + names))
    # Written whole under another name, then put in place: never half a worker.
    out = os.path.join(site, WORKER)
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
