#!/usr/bin/env python3
"""Checks that the map (docs/architecture.md) names only what the tree holds.

Every backticked text of the map is read word by word. A word with a slash in it is a path
(a `*` in it stands for any characters) and must name at least one file or folder, from the
top of the tree or, as the map writes `render_cache/` beside `view/`, from one of its folders;
a folder that ends in a slash may also be a system include folder (`X11/`), and a word that is
no path may still be written in a source (a settings key such as `window/hideForFullScreen`).
A file name without a folder must be a file somewhere in the tree or be written in a source
(`store.json`). Every other word is split into identifiers (`GameModel::saveNow` gives
GameModel and saveNow; `<placeholders>` are left out), and each must occur as a whole word in
the sources: the code, build files, scripts and tests, comments left out. Numbers and words
of one letter are not checked.

Usage: map_names.py <top of the tree>. Prints each missing name with its line and exits 1.
"""

import glob
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".in", ".cmake", ".txt", ".sh", ".py", ".json", ".qrc", ".supp")
SKIPPED_FOLDERS = {".git", "build", "docs"}
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
FILE_NAME = re.compile(r"^[\w.-]+\.(txt|json|lock|conf|md|cpp|h|py|sh|cmake|qrc|in|desktop|xml|png|gif)$")


def without_comments(path, text):
    """The text of a source file without its comments, so that a name kept only in a comment
    does not count as existing."""
    if path.endswith((".cpp", ".h")) or path.endswith(".h.in"):
        text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
        return re.sub(r"(?m)//.*$", " ", text)
    if path.endswith((".cmake", ".txt", ".sh", ".py", ".supp")):
        return re.sub(r"(?m)^\s*#.*$", " ", text)
    return text


def source_texts(top):
    """Every source's text without its comments, by path."""
    texts = {}
    for folder, subfolders, files in os.walk(top):
        if folder == top:
            subfolders[:] = [f for f in subfolders if f not in SKIPPED_FOLDERS]
        subfolders[:] = [f for f in subfolders if not f.startswith(".")]
        for name in files:
            path = os.path.join(folder, name)
            executable_script = "." not in name and os.access(path, os.X_OK)
            if not (name.endswith(SOURCE_SUFFIXES) or executable_script):
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                texts[path] = without_comments(path, source.read())
    return texts


def backticked(map_text):
    """(line number, text) of every backticked span, fenced blocks left out."""
    spans = []
    fenced = False
    for number, line in enumerate(map_text.splitlines(), start=1):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            spans.extend((number, text) for text in re.findall(r"`([^`]+)`", line))
    return spans


def path_exists(top, word):
    if word.startswith("~") or word.startswith("/") or "://" in word:
        return True  # the user's or the system's files, not the tree's
    if glob.glob(os.path.join(top, word)) or glob.glob(os.path.join(top, "*", word)):
        return True
    return word.endswith("/") and os.path.isdir(os.path.join("/usr/include", word))


def file_anywhere(top, name):
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = [f for f in subfolders if not (folder == top and f in SKIPPED_FOLDERS)]
        if name in files:
            return True
    return False


def main():
    top = sys.argv[1]
    with open(os.path.join(top, "docs", "architecture.md"), encoding="utf-8") as map_file:
        spans = backticked(map_file.read())
    texts = source_texts(top)
    words = set()
    for text in texts.values():
        words.update(IDENTIFIER.findall(text))
    written = lambda word: any(word in text for text in texts.values())
    missing = []
    for number, text in spans:
        for word in re.sub(r"<[^>]*>", " ", text).split():
            word = word.strip(".,;:()\"")
            if "/" in word and not word.startswith("'"):
                if not path_exists(top, word) and not written(word):
                    missing.append((number, word, "no such path"))
                continue
            if FILE_NAME.match(word):
                if not file_anywhere(top, word) and not written(word):
                    missing.append((number, word, "no such file"))
                continue
            for name in IDENTIFIER.findall(word):
                if len(name) > 1 and name not in words:
                    missing.append((number, name, "in no source"))
    for number, name, why in missing:
        print(f"docs/architecture.md:{number}: `{name}`: {why}")
    print(f"{len(spans)} backticked texts read, {len(missing)} names missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
