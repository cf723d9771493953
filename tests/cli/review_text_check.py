"""Reads a review page with html5lib and checks that the text it shows is the
translation it was made beside, read as the page says it reads it: UTF-8,
each byte that is not as its Windows-1252 letter (U+FFFD where that has
none), a C1 control or noncharacter as U+FFFD, a CR LF as a line end and
every other control byte but TAB and LF as its picture. Also checks that a
marked word's title is its text, but for the capitals the translation folds
(and for TAB and LF, which a title shows as pictures).

usage: review_text_check.py PAGE OUTPUT"""
import codecs
import sys

import html5lib


def one_byte(err):
    # Each byte of a sequence that does not finish on its own, then go on.
    b = err.object[err.start:err.start + 1]
    return b.decode("cp1252", errors="replace"), err.start + 1


codecs.register_error("one-byte-cp1252", one_byte)


def shown(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        n = ord(c)
        if c == "\r":
            if text[i + 1:i + 2] == "\n":
                out.append("\n")
                i += 2
                continue
            out.append("\u240d")
        elif c in "\t\n":
            out.append(c)
        elif n < 0x20:
            out.append(chr(0x2400 + n))
        elif n == 0x7F:
            out.append("\u2421")
        elif 0x80 <= n <= 0x9F or 0xFDD0 <= n <= 0xFDEF or (n & 0xFFFE) == 0xFFFE:
            out.append("\ufffd")
        else:
            out.append(c)
        i += 1
    return "".join(out)


page, output = sys.argv[1], sys.argv[2]
doc = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(open(page, "rb").read().decode("utf-8"))
pre = doc.find(".//pre")
got = "".join(pre.itertext())
want = shown(open(output, "rb").read().decode("utf-8", errors="one-byte-cp1252"))
if got != want:
    at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    print("FAIL: %s: its text differs from %s at character %d: %r, expected %r"
          % (page, output, at, got[max(0, at - 20):at + 20], want[max(0, at - 20):at + 20]))
    sys.exit(1)
def fold(s):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in s)


for mark in pre.iter("mark"):
    text = "".join(mark.itertext())
    if "\t" not in text and "\n" not in text and fold(mark.get("title")) != fold(text):
        print("FAIL: %s: a mark shows %r, titled %r" % (page, text, mark.get("title")))
        sys.exit(1)
