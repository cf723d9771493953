"""Parses each HTML file named with html5lib's strict parser: any parse
error fails it. Also fails a page that is not UTF-8 or that loads anything
(a script, a link, a source, a URL in its style)."""
import sys

import html5lib


def check(path):
    data = open(path, "rb").read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        return "not UTF-8: %s" % e
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        doc = parser.parse(text)
    except html5lib.html5parser.ParseError as e:
        return "parse error: %s" % e
    for el in doc.iter():
        if el.tag in ("script", "link", "img", "iframe", "object", "embed", "base"):
            return "loads something: <%s>" % el.tag
        for name, value in el.attrib.items():
            if name in ("src", "href") or name.startswith("on"):
                return "loads something: %s=%r" % (name, value)
    if "url(" in text or "@import" in text:
        return "its style loads something"
    return None


failed = False
for path in sys.argv[1:]:
    why = check(path)
    if why:
        print("FAIL: %s: %s" % (path, why))
        failed = True
sys.exit(1 if failed else 0)
