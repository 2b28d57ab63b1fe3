#!/usr/bin/env python3
# What clang's raw lexer (an independent tokenizer, used only by the tests) makes of C and C++
# files: one line of classes per line of each file, one character per byte: '.' code,
# 'c' comment, 's' string or character literal, 'n' number, 'd' preprocessor directive (from
# the start of the line of a "#" that is its first token up to the line break that ends the
# directive, whatever it holds).
# Usage: clang_classes.py CLANG LISTFILE   (one file name a line); prints "FILE name", the
# lines, "END" for each file.
import re
import subprocess
import sys

import oracle_output

LITERALS = re.compile(r'(\w*string_literal|\w*char_constant)$')
WHITESPACE = set(' \t\r\n\f\v\\')


def tokens(clang, name):
    """(kind, start offset, start of line flag) for every token, whitespace included."""
    out = subprocess.run([clang, '-cc1', '-x', 'c++', '-std=c++17', '-dump-raw-tokens', name],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False).stderr.decode('latin-1')
    records = re.split(r'\tLoc=<' + re.escape(name) + r':(\d+):(\d+)>\n', out)
    found = []
    for i in range(0, len(records) - 2, 3):
        head, line, column = records[i], int(records[i + 1]), int(records[i + 2])
        kind = head.split(' ', 1)[0]
        found.append((kind, line, column, '[StartOfLine]' in head.rsplit("'", 1)[-1]))
    return found


def classes(clang, name, text):
    starts = [0] + [i + 1 for i, ch in enumerate(text) if ch == '\n']
    toks = tokens(clang, name)
    spans = []
    for k, (kind, line, column, sol) in enumerate(toks):
        begin = starts[line - 1] + column - 1
        end = len(text) if k + 1 == len(toks) else starts[toks[k + 1][1] - 1] + toks[k + 1][2] - 1
        spans.append((kind, begin, end, sol))
    out = ['.'] * len(text)
    directive_end = -1
    for k, (kind, begin, end, sol) in enumerate(spans):
        if kind == 'hash' and sol:
            # The directive runs to the first line break outside its tokens that no backslash
            # splices away.
            stop = len(text)
            for other, b, e, _ in spans[k + 1:]:
                piece = text[b:e]
                if other == 'unknown' and set(piece) <= WHITESPACE:
                    at = next((i for i in range(b, e) if text[i] == '\n' and not text[b:i].rstrip('\r').endswith('\\')), None)
                    if at is not None:
                        stop = at
                        break
            line_start = text.rfind('\n', 0, begin) + 1
            for i in range(line_start, stop):
                out[i] = 'd'
            directive_end = stop
            continue
        if begin < directive_end:
            continue
        mark = 'c' if kind == 'comment' else 's' if LITERALS.match(kind) else 'n' if kind == 'numeric_constant' else None
        if mark:
            for i in range(begin, end):
                out[i] = mark
    return out


def main():
    for name in oracle_output.file_names(sys.argv[2]):
        with open(name, 'rb') as f:
            text = f.read().decode('latin-1')
        oracle_output.write(name, text, classes(sys.argv[1], name, text))


main()
