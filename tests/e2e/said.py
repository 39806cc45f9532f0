#!/usr/bin/env python3
"""Prints one of runplan's texts as the program holds it, from runner/reports/Texts.h, so that a
check of its console output needs no copy of the words.

  said.py ja|en NAME [VALUE]...

NAME is the text's constant (kGroupsSummary). The values fill {0}, {1}, ... in order; the text
ends before the first placeholder left without a value. The Japanese text comes out in code page
932 bytes, as runplan writes it; there is no line end.
"""
import os
import re
import sys

TEXTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "runner", "reports",
                     "Texts.h")
LITERAL = re.compile(rb'"((?:[^"\\]|\\.)*)"')
ESCAPES = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"\\": b"\\", b'"': b'"', b"'": b"'"}


def unescaped(body):
    # A C hex escape takes every hex digit that follows; the catalog splits literals to stop it.
    def one(match):
        text = match.group(1)
        if text[:1] == b"x":
            return bytes([int(text[1:], 16)])
        return ESCAPES[text]

    return re.sub(rb"\\(x[0-9A-Fa-f]+|.)", one, body)


def said(name):
    with open(TEXTS, "rb") as f:
        source = f.read()
    start = source.find(b"namespace runner::texts {")
    found = re.compile(rb"inline constexpr Said " + re.escape(name.encode()) + rb" = \{").search(
        source, start)
    if start < 0 or not found:
        raise SystemExit("said.py: no text %s in %s" % (name, TEXTS))
    body = source[found.end():source.index(b"};", found.end())]
    # Comments hold the readable form; only the literals and the comma between the two count.
    body = re.sub(rb"//[^\n]*", b"", body)
    parts = [b"", b""]
    part = 0
    position = 0
    for literal in LITERAL.finditer(body):
        if b"," in body[position:literal.start()]:
            part = 1
        parts[part] += unescaped(literal.group(1))
        position = literal.end()
    return {"en": parts[0], "ja": parts[1]}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("en", "ja"):
        raise SystemExit(__doc__)
    text = said(sys.argv[2])[sys.argv[1]]
    for number, value in enumerate(sys.argv[3:]):
        text = text.replace(b"{%d}" % number, os.fsencode(value))
    cut = re.search(rb"\{[0-9]+\}", text)
    sys.stdout.buffer.write(text[:cut.start()] if cut else text)


if __name__ == "__main__":
    main()
