#!/usr/bin/env python3
# What Pygments' Delphi lexer (an independent tokenizer, used only by the tests) makes of Pascal
# files: one line of classes per line of each file, one character per byte: '.' code, 'c'
# comment, 'd' compiler directive, 's' string or character code.
# Usage: pygments_classes.py LISTFILE   (one file name a line); prints "FILE name", the lines, "END".
import sys

from pygments.lexers.pascal import DelphiLexer
from pygments.token import Comment, String


def classes(text):
    out = ['.'] * len(text)
    for start, token, value in DelphiLexer().get_tokens_unprocessed(text):
        if token in Comment:
            # The lexer's own test for a directive looks at the brace, not the dollar after it.
            kind = 'd' if token in Comment.Preproc or value.startswith('{$') else 'c'
        elif token in String:
            kind = 's'
        else:
            continue
        for i in range(start, start + len(value)):
            out[i] = kind
    return out


def main():
    with open(sys.argv[1], encoding='utf-8') as names:
        for name in names.read().split('\n'):
            if not name:
                continue
            with open(name, 'rb') as f:
                text = f.read().decode('latin-1')
            kinds = classes(text)
            print('FILE ' + name)
            line = []
            for ch, kind in zip(text, kinds):
                if ch == '\n':
                    print(''.join(line))
                    line = []
                elif ch != '\r':
                    line.append(kind)
            print(''.join(line))
            print('END')


main()
