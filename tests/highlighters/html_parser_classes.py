#!/usr/bin/env python3
# What Python's html.parser (an independent HTML tokenizer, used only by the tests) makes of
# HTML files: one line of classes per line of each file, one character per byte:
#   'n' a tag name (a closing tag's with its "/"; "!DOCTYPE" of the document type declaration)
#   'a' an attribute name, 'v' an attribute value (with its quotes)
#   'c' a comment, from "<!--" to "-->"
#   'r' a character or entity reference, from "&" to its ";" when it has one
#   's' the content of a SCRIPT element, 'y' that of a STYLE element (both raw text to it)
#   'p' a processing instruction between "<" and ">"
#   '.' anything else
# Usage: html_parser_classes.py LISTFILE   (one file name a line); prints "FILE name", the
# lines, "END".
import re
import sys
from html import parser as hp

_commentclose = re.compile(r'--\s*>')


class Classes(hp.HTMLParser):
    def __init__(self, text):
        super().__init__(convert_charrefs=False)
        self.text = text
        self.out = ['.'] * len(text)
        self.line_starts = [0] + [i + 1 for i, c in enumerate(text) if c == '\n']

    def here(self):
        line, column = self.getpos()
        return self.line_starts[line - 1] + column

    def mark(self, start, end, kind):
        for i in range(max(0, start), min(end, len(self.out))):
            self.out[i] = kind

    def handle_starttag(self, tag, attrs):
        start = self.here()
        raw = self.get_starttag_text()
        name = hp.tagfind_tolerant.match(raw, 1)
        self.mark(start + 1, start + name.end(1), 'n')
        k = name.end()
        while k < len(raw):
            m = hp.attrfind_tolerant.match(raw, k)
            if not m or m.end() == k:
                break
            self.mark(start + m.start(1), start + m.end(1), 'a')
            if m.group(3) is not None and m.end(3) > m.start(3):
                self.mark(start + m.start(3), start + m.end(3), 'v')
            k = m.end()

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        start = self.here()
        name = hp.tagfind_tolerant.match(self.text, start + 2)
        if name:
            self.mark(start + 1, name.end(1), 'n')

    def handle_comment(self, data):
        start = self.here()
        close = _commentclose.search(self.text, start + 4 + len(data))
        self.mark(start, close.end() if close else len(self.text), 'c')

    def handle_entityref(self, name):
        self.reference(1 + len(name))

    def handle_charref(self, name):
        self.reference(2 + len(name))

    def reference(self, length):
        start = self.here()
        end = start + length
        if end < len(self.text) and self.text[end] == ';':
            end += 1
        self.mark(start, end, 'r')

    def handle_data(self, data):
        if self.cdata_elem in ('script', 'style'):
            start = self.here()
            self.mark(start, start + len(data), 's' if self.cdata_elem == 'script' else 'y')

    def handle_decl(self, decl):
        word = decl.split(None, 1)[0] if decl.strip() else ''
        if word.upper() == 'DOCTYPE':
            start = self.here()
            self.mark(start + 1, start + 2 + len(word), 'n')

    def handle_pi(self, data):
        start = self.here()
        self.mark(start + 1, start + 2 + len(data), 'p')


def main():
    with open(sys.argv[1], encoding='utf-8') as names:
        for name in names.read().split('\n'):
            if not name:
                continue
            with open(name, 'rb') as f:
                text = f.read().decode('latin-1')
            classes = Classes(text)
            classes.feed(text)
            classes.close()
            print('FILE ' + name)
            line = []
            for ch, kind in zip(text, classes.out):
                if ch == '\n':
                    print(''.join(line))
                    line = []
                elif ch != '\r':
                    line.append(kind)
            print(''.join(line))
            print('END')


main()
