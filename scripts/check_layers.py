#!/usr/bin/env python3
"""Fails when a file of src/ uses a file of a folder above its own, or a screen uses another page group's.

The folders of src/ stack up, each using only itself and those below it:

    app > pages > components > ui > app_kit > infrastructure > core > database, backend > shared

Within pages/, each group (pages/<group>/) uses only its own files: what two groups share lives in
components/ or lower, and the route table (app/) is what ties the screens together.

A use is an #include "..." or <...> of a C++ file, a QML file naming a type that another file of the module
defines (a .qml file's own name, or a C++ class registered with QML_ELEMENT, QML_NAMED_ELEMENT or
QML_SINGLETON), a QML `import "dir"`, or a C++ string that names a .qml file of the module.

    scripts/check_layers.py [src dir]
"""

import os
import re
import sys

FLOORS = {
    "app": 9,
    "pages": 8,
    "components": 7,
    "ui": 6,
    "app_kit": 5,
    "infrastructure": 4,
    "core": 3,
    "database": 2,
    "backend": 2,
    "shared": 1,
}

# Both spellings: "..." (looked up beside the file first) and <...> (on the include path only).
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
QML_URL = re.compile(r'"(?:qrc:/Pdv/)?((?:%s)/[\w/]+\.qml)"' % "|".join(FLOORS))
QML_IMPORT = re.compile(r'^\s*import\s+"([^"]+)"', re.M)
QML_MACRO = re.compile(r"\b(QML_ELEMENT|QML_NAMED_ELEMENT\((\w+)\)|QML_SINGLETON)")
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)[^;{()]*\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A type named in QML: an object of it (`Name {`) or a member of it (`Name.member`, an attached or singleton).
QML_TYPE_USE = re.compile(r"(?<![\w.])([A-Z]\w*)\s*[{.]")


def floor_of(rel):
    return rel.split("/", 1)[0]


def page_group(rel):
    """pages/<group>/… gives <group>; a file right under pages/ belongs to no group."""
    parts = rel.split("/")
    return parts[1] if parts[0] == "pages" and len(parts) > 2 else None


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def files(src):
    for folder, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            yield os.path.relpath(path, src).replace(os.sep, "/"), path


def registered_types(text):
    """The QML names that a C++ header registers: the class before each registration macro."""
    heads = [(m.start(), m.group(1)) for m in CLASS_HEAD.finditer(text)]
    names = set()
    for m in QML_MACRO.finditer(text):
        if m.group(2):
            names.add(m.group(2))
            continue
        before = [name for pos, name in heads if pos < m.start()]
        if before:
            names.add(before[-1])
    return names


def main():
    src = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src"))
    all_files = list(files(src))
    known = {rel for rel, _ in all_files}

    qml_types = {}
    for rel, path in all_files:
        if floor_of(rel) not in FLOORS:
            continue
        if rel.endswith(".qml"):
            qml_types.setdefault(os.path.basename(rel)[:-4], set()).add(rel)
        elif rel.endswith(".h"):
            for name in registered_types(COMMENT.sub("", read(path))):
                qml_types.setdefault(name, set()).add(rel)

    found = []

    def check(rel, target, how):
        a, b = floor_of(rel), floor_of(target)
        if a in FLOORS and b in FLOORS and FLOORS[b] > FLOORS[a]:
            found.append(f"{rel}: {how} {target} ({b} is above {a})")
        elif a == b == "pages" and page_group(rel) != page_group(target):
            found.append(f"{rel}: {how} {target} (another page group: what two share goes to components/)")

    for rel, path in all_files:
        if floor_of(rel) not in FLOORS:
            continue
        if rel.endswith((".h", ".cpp")):
            text = read(path)
            for quoted, angled in INCLUDE.findall(text):
                included = quoted or angled
                if quoted and included not in known:
                    # A bare name beside the file.
                    included = os.path.normpath(os.path.join(os.path.dirname(rel), included)).replace(os.sep, "/")
                check(rel, included, "includes")
            for url in QML_URL.findall(COMMENT.sub("", text)):
                check(rel, url, "loads")
        elif rel.endswith(".qml"):
            text = COMMENT.sub("", read(path))
            for imported in QML_IMPORT.findall(text):
                target = os.path.normpath(os.path.join(os.path.dirname(rel), imported)).replace(os.sep, "/")
                check(rel, target, "imports")
            own = os.path.basename(rel)[:-4]
            for name in sorted(set(QML_TYPE_USE.findall(text)) & qml_types.keys() - {own}):
                for target in sorted(qml_types[name]):
                    check(rel, target, f"uses {name} from")

    for line in found:
        print(line)
    if found:
        print(f"check_layers: {len(found)} use(s) of a folder above or of another page group; the order, top to "
              "bottom: app, pages, components, ui, app_kit, infrastructure, core, database/backend, shared",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
