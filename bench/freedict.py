#!/usr/bin/env python3
"""Makes a Lexivert dictionary from a FreeDict dictd database.

    freedict.py INDEX DICT_DZ SOURCE_COLUMN [chars|bytes]

Each headword of one word (16 characters at most) becomes a row, its term in
column SOURCE_COLUMN (0 Dutch, 1 French, 2 English), the first one-word
English sense in the English column. "chars" writes the ";lexivert: utf-8"
line and pads the columns to 16 characters; "bytes" pads them to 16 bytes and
leaves out the rows whose terms do not fit.
"""
import gzip
import re
import sys

B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


# French elisions: a row whose term ends in an apostrophe splits the words
# it starts in UTF-8 text.
ELISIONS = [("l'", "the"), ("d'", "of"), ("qu'", "that"), ("j'", "i"), ("n'", "not"), ("s'", "itself"), ("c'", "it"),
            ("m'", "me"), ("t'", "you"), ("jusqu'", "until"), ("lorsqu'", "when"), ("puisqu'", "since")]


def number(text):
    n = 0
    for c in text:
        n = n * 64 + B64.index(c)
    return n


def main():
    index, dict_dz, column = sys.argv[1], sys.argv[2], int(sys.argv[3])
    layout = sys.argv[4] if len(sys.argv) > 4 else "chars"
    data = gzip.open(dict_dz).read()
    out = sys.stdout.buffer
    if layout == "chars":
        out.write(b";lexivert: utf-8\r\n")
    seen = set()
    rows = [(e, t) for e, t in ELISIONS] if column == 1 else []
    word = re.compile(r"^[^\W\d_]+(['’][^\W\d_]+)?$")
    for line in open(index, encoding="utf-8"):
        head, offset, length = line.rstrip("\n").split("\t")[:3]
        if head.startswith("00database") or not word.match(head) or len(head) > 16:
            continue
        entry = data[number(offset):number(offset) + number(length)].decode("utf-8", "replace")
        sense = None
        for body in entry.split("\n")[1:]:
            body = re.sub(r"^\s*\d+\.\s*", "", body).strip()
            if not body or body.startswith("<") or body.startswith("/"):
                continue
            first = re.split(r"[,;(]", body)[0].strip()
            if first.startswith("to "):
                first = first[3:]
            if word.match(first) and len(first) <= 16:
                sense = first.lower()
            break
        key = head.lower()
        if sense is None or key in seen:
            continue
        seen.add(key)
        rows.append((key, sense))
    for key, sense in rows:
        terms = ["", "", ""]
        terms[column] = key
        terms[2] = sense if column != 2 else key
        if layout == "bytes":
            raw = [t.encode("utf-8") for t in terms]
            if any(len(t) > 16 for t in raw):
                continue
            if not raw[0]:
                raw[0] = b"-"
            out.write(raw[0].ljust(16) + raw[1].ljust(16) + raw[2] + b"\r\n")
        else:
            if not terms[0]:
                terms[0] = "-"
            out.write((terms[0].ljust(16) + terms[1].ljust(16) + terms[2] + "\r\n").encode("utf-8"))


main()
