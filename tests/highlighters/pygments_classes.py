#!/usr/bin/env python3
# What one of Pygments' lexers (independent tokenizers, used only by the tests) makes of files:
# one line of classes per line of each file, one character per byte: '.' code, 'c' comment,
# 'd' compiler directive (Delphi), 's' string or character code (SQL: quoted names too).
# Usage: pygments_classes.py delphi|sql LISTFILE   (one file name a line); prints "FILE name",
# the lines, "END" for each file.
import sys

import oracle_output
from pygments.lexers.pascal import DelphiLexer
from pygments.lexers.sql import SqlLexer
from pygments.token import Comment, String

LEXERS = {'delphi': DelphiLexer, 'sql': SqlLexer}


def classes(lexer, text):
    out = ['.'] * len(text)
    for start, token, value in lexer.get_tokens_unprocessed(text):
        if token in Comment:
            # The Delphi lexer's own test for a directive looks at the brace, not the dollar
            # after it.
            kind = 'd' if token in Comment.Preproc or value.startswith('{$') else 'c'
        elif token in String:
            kind = 's'
        else:
            continue
        for i in range(start, start + len(value)):
            out[i] = kind
    return out


def main():
    lexer = LEXERS[sys.argv[1]]()
    for name in oracle_output.file_names(sys.argv[2]):
        with open(name, 'rb') as f:
            text = f.read().decode('latin-1')
        oracle_output.write(name, text, classes(lexer, text))


main()
