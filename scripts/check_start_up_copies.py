#!/usr/bin/env python3
"""Fails when a file of tests/ holds a copy of code of the terminal's start-up.

The end-to-end harness starts the terminal through the start-up's own functions (src/app: start_up.cpp, the
composition root terminal.cpp, main.cpp); a copy of one of them beside the harness would let a fault in the
terminal's wiring pass every test while the copy works. A copy is a run of at least MINIMUM tokens that reads
as a run of those files once both are normalised: comments and preprocessor lines left out, the names of
variables and members made one (a copy that renames `appState` to `m_appState` or `state` is still one),
`->` read as `.`, and `this`, `const`, `auto`, `&` and `*` dropped. Names of types, functions and members
called, strings and numbers are kept: two pieces of code that only call the same functions in the same
order with other arguments are not one.

    scripts/check_start_up_copies.py <repository root>
    scripts/check_start_up_copies.py --product <file>... --tests <folder>
"""

import argparse
import os
import re
import sys

MINIMUM = 30
PRODUCT = ["src/app/start_up.cpp", "src/app/terminal.cpp", "src/app/main.cpp"]

TOKEN = re.compile(
    r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<preprocessor>^[ \t]*\#[^\n]*(?:\\\n[^\n]*)*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<number>\d[\w.']*)
  | (?P<punct>::|->|&&|\|\||<=|>=|==|!=|<<|>>|\+\+|--|[-+*/%=<>!&|^~?:;,.(){}\[\]])
  | (?P<space>\s+)
    """,
    re.S | re.M | re.X,
)

KEYWORDS = {
    "return", "if", "else", "for", "while", "do", "switch", "case", "default", "break", "continue", "try", "catch",
    "throw", "new", "delete", "true", "false", "nullptr", "co_await", "co_return", "co_yield", "static", "inline",
    "namespace", "using", "struct", "class", "public", "private", "protected", "template", "typename", "void",
    "bool", "int", "char", "double", "float", "long", "short", "unsigned", "signed", "operator", "sizeof",
    "override", "final", "noexcept", "explicit", "virtual", "constexpr", "static_cast", "enum",
}
DROPPED = {"this", "const", "auto", "mutable", "&", "*"}


def tokens(text):
    """The normalised tokens of a C++ text, each with the line it starts on."""
    raw = []
    line = 1
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        value = match.group(0)
        if kind not in ("comment", "preprocessor", "space"):
            if kind == "raw":
                kind = "string"
            raw.append((kind, value, line))
        line += value.count("\n")
    out = []
    for i, (kind, value, at) in enumerate(raw):
        if value in DROPPED:
            continue
        if value == "->":
            value = "."
        elif kind == "name" and value not in KEYWORDS:
            after = raw[i + 1][1] if i + 1 < len(raw) else ""
            before = raw[i - 1][1] if i > 0 else ""
            called_or_typed = after in ("(", "<", "::", "{") or before == "::" or value[0].isupper()
            if not called_or_typed:
                value = "ID"
        out.append((value, at))
    return out


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def copies(product, test_files, minimum=MINIMUM):
    """(test file, its line, product file, its line, length) of each run of the tests found in the product."""
    index = {}
    sources = []
    for path in product:
        toks = tokens(read(path))
        sources.append((path, toks))
        values = [v for v, _ in toks]
        for i in range(len(values) - minimum + 1):
            index.setdefault(tuple(values[i:i + minimum]), []).append((len(sources) - 1, i))
    found = []
    for path in test_files:
        toks = tokens(read(path))
        values = [v for v, _ in toks]
        i = 0
        while i + minimum <= len(values):
            hits = index.get(tuple(values[i:i + minimum]))
            if not hits:
                i += 1
                continue
            best = None
            for source, j in hits:
                other = [v for v, _ in sources[source][1]]
                length = minimum
                while i + length < len(values) and j + length < len(other) and values[i + length] == other[j + length]:
                    length += 1
                if best is None or length > best[2]:
                    best = (source, j, length)
            source, j, length = best
            found.append((path, toks[i][1], sources[source][0], sources[source][1][j][1], length))
            i += length
    return found


def test_files_under(folder):
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d not in ("node_modules",))
        for name in sorted(files):
            if name.endswith((".cpp", ".h", ".hpp", ".cc")):
                yield os.path.join(root, name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?")
    parser.add_argument("--product", nargs="+")
    parser.add_argument("--tests")
    args = parser.parse_args()
    if args.root:
        product = [os.path.join(args.root, p) for p in PRODUCT]
        tests = os.path.join(args.root, "tests")
    else:
        product, tests = args.product, args.tests
    base = args.root or os.path.commonpath([tests] + product)
    found = copies(product, list(test_files_under(tests)))
    for test, line, source, source_line, length in found:
        print(f"{os.path.relpath(test, base)}:{line}: {length} tokens as in {os.path.relpath(source, base)}:{source_line}: "
              f"the test must call the start-up's own code, with a seam where it needs one, not keep a copy")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
