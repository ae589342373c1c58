#!/usr/bin/env python3
"""Lists functions longer than a limit and source files longer than a limit.

Works on the tree's format (a function body opens with "{" alone at column 0 or
ends its signature line with "{" at column 0, and closes with "}" at column 0).
Usage: scripts/long_functions.py [--max-function N] [--max-file N] [FILE...]
Exit status 1 when something is over a limit."""
import re
import subprocess
import sys

def main():
    args = sys.argv[1:]
    max_fn, max_file = 120, 1500
    files = []
    while args:
        a = args.pop(0)
        if a == '--max-function':
            max_fn = int(args.pop(0))
        elif a == '--max-file':
            max_file = int(args.pop(0))
        else:
            files.append(a)
    if not files:
        files = subprocess.check_output(['git', 'ls-files', '*.cpp', '*.h']).decode().split()
    over = 0
    for path in files:
        lines = open(path, encoding='utf-8').read().split('\n')
        if len(lines) - 1 > max_file:
            print(f'{path}: {len(lines) - 1} lines (file)')
            over += 1
        start = None
        for i, line in enumerate(lines):
            if start is None and (line == '{' or (re.match(r'^[A-Za-z].*\)( const)?( override)?( noexcept)? \{$', line))):
                if not re.match(r'^(namespace|class|struct|enum|union|extern)\b', line):
                    start = i
            elif start is not None and (line == '}' or line == '};'):
                # count from the signature line before an opening brace alone
                n = i - start + 1
                if n > max_fn:
                    sig = lines[start - 1] if lines[start] == '{' else lines[start]
                    print(f'{path}:{start + 1}: {n} lines: {sig.strip()[:90]}')
                    over += 1
                start = None
    return 1 if over else 0

if __name__ == '__main__':
    sys.exit(main())
