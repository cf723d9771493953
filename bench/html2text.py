#!/usr/bin/env python3
"""Writes the text of the HTML files named on the command line, CR LF ended,
as a reader sees it: no markup, no scripts or styles, entities decoded."""
import html.parser
import sys


class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1
        if tag in ("p", "br", "div", "li", "tr", "h1", "h2", "h3", "h4", "pre", "dt", "dd"):
            self.parts.append("\n")

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.skip:
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data)


out = []
for name in sys.argv[1:]:
    t = Text()
    t.feed(open(name, encoding="utf-8").read())
    out.append("".join(t.parts))
lines = [line.rstrip() for line in "".join(out).split("\n")]
sys.stdout.buffer.write("\r\n".join(line for line in lines if line).encode("utf-8") + b"\r\n")
