# What the oracle scripts share: the list of files they are given and the form of their answer.
import sys


def file_names(list_file):
    with open(list_file, encoding='utf-8') as names:
        return [name for name in names.read().split('\n') if name]


def write(name, text, kinds):
    """One line of classes per line of the file ('\r' dropped), between "FILE name" and "END"."""
    out = ['FILE ' + name]
    line = []
    for ch, kind in zip(text, kinds):
        if ch == '\n':
            out.append(''.join(line))
            line = []
        elif ch != '\r':
            line.append(kind)
    out.append(''.join(line))
    out.append('END')
    sys.stdout.write('\n'.join(out) + '\n')
