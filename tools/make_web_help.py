#!/usr/bin/env python3
"""Makes the web page's help page from the README: its "Keys" section (the table of keys and the
paragraphs under it, up to the next heading) and the section on installing the page and using it
offline, as a page of its own beside index.html.

    tools/make_web_help.py README.md OUT.html
"""
import html
import re
import sys


OFFLINE = "### Installing the page and using it offline"


def section(readme, heading):
    lines = readme.splitlines()
    try:
        start = lines.index(heading) + 1
    except ValueError:
        sys.exit(f"make_web_help.py: the README has no \"{heading}\" section")
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("#")), len(lines))
    return lines[start:end]


def inline(text):
    out = html.escape(text, quote=False)
    return re.sub(r"`([^`]+)`", r"<code>\1</code>", out)


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def to_html(lines):
    out, paragraph, table = [], [], []

    def flush():
        if paragraph:
            out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()
        if table:
            head, body = table[0], [r for r in table[2:]]
            out.append("<table><tr>" + "".join(f"<th>{inline(c)}</th>" for c in cells(head)) + "</tr>")
            for row in body:
                key, *rest = cells(row)
                out.append(f"<tr><td><kbd>{inline(key)}</kbd></td>" +
                           "".join(f"<td>{inline(c)}</td>" for c in rest) + "</tr>")
            out.append("</table>")
            table.clear()

    for line in lines:
        if line.startswith("|"):
            if paragraph:
                flush()
            table.append(line)
        elif not line.strip() or line.startswith("!["):  # pictures stay in the README
            flush()
        else:
            if table:
                flush()
            paragraph.append(line.strip())
    flush()
    return "\n".join(out)


PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>KALDO: the keys</title>
<link rel="icon" href="data:,">
<style>
  body {{ margin: 0 auto; max-width: 60em; padding: 8px 16px; background: #000; color: #ccc;
          font: 15px/1.4 system-ui, sans-serif; }}
  h1 {{ font-size: 20px; color: #fff; }}
  h2 {{ font-size: 17px; color: #fff; }}
  a {{ color: #5ff; }}
  table {{ border-collapse: collapse; margin: 8px 0; }}
  th, td {{ border: 1px solid #333; padding: 3px 8px; text-align: left; vertical-align: top; }}
  kbd, code {{ font-family: ui-monospace, monospace; color: #ff5; white-space: nowrap; }}
</style>
</head>
<body>
<h1>KALDO: the keys</h1>
<p>The page types every key into the program while the picture has the focus. Press Enter at the
library prompt to open the bundled library, then F1 for a figure. <a href="index.html">Back to KALDO</a></p>
{body}
<h2>Installing the page and using it offline</h2>
{offline}
</body>
</html>
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        readme = f.read()
    body, offline = to_html(section(readme, "## Keys")), to_html(section(readme, OFFLINE))
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(PAGE.format(body=body, offline=offline))


if __name__ == "__main__":
    main()
