#!/usr/bin/env python3
"""Checks that the map (docs/architecture.md) names only what the tree holds.

Every backticked text of the map (a span that a line break cuts in two included; fenced blocks
left out) is read word by word.

- A word with a slash in it is a path (a `*` in it stands for any characters) and must name at
  least one file or folder, from the top of the tree or, as the map writes `render_cache/`
  beside `view/`, from one of its folders; a folder that ends in a slash may also be a system
  include folder (`X11/`), and a word that is no path may still be written in a source (a
  settings key such as `window/hideForFullScreen`).
- A file name without a folder must be a file somewhere in the tree or be written in a source
  (`store.json`).
- A qualified name (`GameModel::saveNow`, `BoardWidget::Callbacks::onPainted`,
  `messages::kKeyPress`) must be a member of what qualifies it: the whole name is written in
  the code (an out-of-line definition or a use), or the last part is declared in the body of a
  class, struct, union, enum or namespace of that name. Leading namespaces may be left out on
  either side (`growdeck::`). A name whose first part is no class or namespace of the tree
  (`std::async`, `QSettings::status`) belongs to a library: its parts need only be identifiers
  of the code.
- Every other word is split into identifiers (`<placeholders>` are left out), and each must be
  an identifier of the code or, failing that, a word of a string literal in the program, its
  build files, scripts or tools (a message name, a D-Bus member, an environment variable).
  Numbers and words of one letter are not checked.

The sources are C++, CMake, shell and Python files; comments never count, and string
literals count only as said above (those of tests/ not at all, since a test's text is what it
expects rather than what the program has). This check, its fixture and docs/ are never read.

Usage: map_names.py <top of the tree>. Prints each missing name with its line and exits 1.
"""

import glob
import io
import os
import re
import sys
import tokenize

SKIPPED_FOLDERS = {"build", "docs"}
SKIPPED_PREFIXES = ("tests/build/map_names",)
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
QUALIFIED = re.compile(r"[A-Za-z_]\w*(?:::[A-Za-z_]\w*)+")
FILE_NAME = re.compile(r"^[\w.-]+\.(txt|json|lock|conf|md|cpp|h|py|sh|cmake|qrc|in|desktop|xml|png|gif)$")
CPP_SUFFIXES = (".cpp", ".h", ".h.in", ".cpp.in")
CMAKE_SUFFIXES = (".cmake", ".cmake.in")
# Keywords that a declaration's shape would otherwise take for a member's name.
NOT_MEMBERS = {"public", "private", "protected", "signals", "slots", "Q_SIGNALS", "Q_SLOTS", "default",
               "delete", "case", "return", "operator", "void", "const", "override", "final", "noexcept",
               "true", "false", "nullptr", "this", "namespace", "auto", "int", "bool", "char", "double"}


class Sources:
    """What the tree's sources hold: the identifiers of their code, the words of the program's
    string literals, the code's qualified names and the members of each named scope."""

    def __init__(self):
        self.code = []  # texts without comments and string literals
        self.literals = []  # string literals of the program, build files, scripts and tools
        self.identifiers = set()
        self.literal_words = set()
        self.chains = set()  # qualified names written in C++ code, template arguments left out
        self.members = {}  # scope path (tuple) -> names declared directly in its body
        self.namespaces = set()
        self.scope_names = set()

    def add(self, code, literals, in_tests):
        self.code.append(code)
        self.identifiers.update(IDENTIFIER.findall(code))
        if not in_tests:
            self.literals.extend(literals)
            for literal in literals:
                self.literal_words.update(IDENTIFIER.findall(literal))

    def written(self, word):
        return any(word in text for text in self.code + self.literals)


def split_cpp(text):
    """(code, literals): the C++ text with comments gone and every string or character literal
    emptied, and the literals' contents."""
    code, literals = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        tail = "".join(code[-40:]) if c in "\"'" else ""
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            code.append(" ")
        elif c == "'" and re.search(r"(?<![\w'])[0-9][\w']*$", tail):
            code.append(c)  # a digit separator (1'000)
            i += 1
        elif c == '"' and re.search(r"(?<!\w)(?:u8|u|U|L)?R$", tail):
            delimiter = text[i + 1:text.find("(", i)]
            end = text.find(")" + delimiter + '"', i)
            end = n if end < 0 else end
            literals.append(text[i + 2 + len(delimiter):end])
            code.append('""')
            i = end + len(delimiter) + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            literals.append(text[i + 1:j])
            code.append(c + c)
            i = j + 1
        else:
            code.append(c)
            i += 1
    return "".join(code), literals


def without_directives(code):
    """C++ code without its preprocessor lines (a macro's braces are no scope)."""
    return re.sub(r"(?m)^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", " ", code)


def without_template_arguments(code):
    """`Foo<T>::bar` read as `Foo::bar`: angle brackets right after a name, innermost first."""
    pattern = re.compile(r"(?<=[\w>])\s*<[^<>;{}()]*>")
    while True:
        code, count = pattern.subn("", code)
        if not count:
            return code


SCOPE_HEAD = re.compile(r"\b(?:(enum)(?:\s+class|\s+struct)?|(namespace)|class|struct|union)\b"
                        r"(?:\s*\[\[[^\]]*\]\]|\s*alignas\s*\([^)]*\)|\s+final)*"
                        r"\s*([A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)?")
DECLARED = re.compile(r"([A-Za-z_]\w*)\s*(?=[(;={\[,:}])(?!::)")


def read_scopes(code, sources):
    """Records the members of every class, struct, union, enum and namespace: the names
    declared directly in its body (not inside its functions' bodies), its nested scopes and,
    for an enum, its enumerators (for an unscoped one in the enclosing scope as well)."""
    code = without_template_arguments(without_directives(code))
    stack = []  # (kind, enclosing path, where the body starts, scoped enum)
    path = ()
    head_start = 0
    for at, c in enumerate(code):
        if c == "{":
            head = code[head_start:at]
            match = SCOPE_HEAD.search(head)
            kind, parts = "block", ()
            if match and not (stack and stack[-1][0] == "block") and (
                    match.group(2) or not re.search(r"[()=]", head[match.end():])):
                kind = "enum" if match.group(1) else "namespace" if match.group(2) else "class"
                if match.group(3):
                    parts = tuple(re.split(r"\s*::\s*", match.group(3)))
                    sources.members.setdefault(path, set()).add(parts[0])
                    sources.scope_names.update(parts)
                    if kind == "namespace":
                        sources.namespaces.update(parts)
            scoped = kind == "enum" and re.search(r"\benum\s+(class|struct)\b", head) is not None
            stack.append((kind, path, at + 1, scoped))
            path += parts
            head_start = at + 1
        elif c == "}":
            if stack:
                kind, outer, start, scoped = stack.pop()
                if kind != "block":
                    names = declared_names(code[start:at] + ";")
                    sources.members.setdefault(path, set()).update(names)
                    if kind == "enum" and not scoped:
                        sources.members.setdefault(outer, set()).update(names)
                path = outer
            head_start = at + 1
        elif c == ";":
            head_start = at + 1


def declared_names(body):
    """The names a scope's body declares at its own depth: what stands before `(`, `;`, `=`,
    `{`, `[`, `,`, `:` or `}` there, with the insides of braces and parentheses left out."""
    flat, depth, paren = [], 0, 0
    for c in body:
        if c == "{":
            depth += 1
            flat.append("{" if depth == 1 else "")
        elif c == "}":
            depth -= 1
            flat.append("}" if depth == 0 else "")
        elif depth == 0:
            paren += (c == "(") - (c == ")")
            flat.append(c if paren == 0 or c in "()" else " ")
    return {name for name in DECLARED.findall("".join(flat)) if name not in NOT_MEMBERS}


def read_chains(code, sources):
    plain = re.sub(r"\s*::\s*", "::", without_template_arguments(without_directives(code)))
    for chain in re.findall(r"(?<![\w:])" + QUALIFIED.pattern, plain):
        sources.chains.add(tuple(chain.split("::")))


def split_python(text):
    code, literals = [], []
    try:
        for token in tokenize.generate_tokens(io.StringIO(text).readline):
            if token.type == tokenize.STRING or token.type == getattr(tokenize, "FSTRING_MIDDLE", -1):
                literals.append(token.string)
            elif token.type != tokenize.COMMENT:
                code.append(token.string)
    except (tokenize.TokenError, IndentationError, SyntaxError):
        return split_script(text)
    return " ".join(code), literals


def split_script(text):
    """Shell and CMake: comments gone, quoted strings taken out as literals, except the
    variables they expand (`"${GROWDECK_APPLICATION_ID}"`), which are code."""
    code, literals = [], []
    for match in re.finditer(r'"(?:\\.|[^"\\])*"|\'[^\']*\'|(?:(?<=\s)|^)#[^\n]*|[^"\'#]+|.', text,
                             flags=re.M):
        piece = match.group(0)
        if piece.startswith("#") and (match.start() == 0 or text[match.start() - 1] in " \t\n"):
            continue
        if piece[:1] in "\"'" and len(piece) > 1:
            literals.append(piece[1:-1])
            code.append(" ".join(re.findall(r"\$\{?(\w+)", piece)))
        else:
            code.append(piece)
    return "".join(code), literals


def read_sources(top):
    sources = Sources()
    for folder, subfolders, files in os.walk(top):
        if folder == top:
            subfolders[:] = [f for f in subfolders if f not in SKIPPED_FOLDERS]
        subfolders[:] = sorted(f for f in subfolders if not f.startswith("."))
        for name in sorted(files):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, top).replace(os.sep, "/")
            if relative.startswith(SKIPPED_PREFIXES):
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            if name.endswith(CPP_SUFFIXES):
                code, literals = split_cpp(text)
                read_scopes(code, sources)
                read_chains(code, sources)
            elif name.endswith(".py"):
                code, literals = split_python(text)
            elif (name == "CMakeLists.txt" or name.endswith(CMAKE_SUFFIXES) or name.endswith(".sh")
                  or ("." not in name and os.access(path, os.X_OK))):
                code, literals = split_script(text)
            elif name.endswith((".json", ".qrc", ".in")):
                code, literals = "", [text]  # data and build inputs: words, no code
            else:
                continue
            sources.add(code, literals, relative.startswith("tests/"))
    return sources


def backticked(map_text):
    """(line number, text) of every backticked span, fenced blocks left out; a span that a
    line break cuts in two is read whole, with the number of the line it starts on."""
    spans = []
    fenced = False
    open_span = None  # (line number, text so far) of a span the last line left open
    for number, line in enumerate(map_text.splitlines(), start=1):
        if line.startswith("```"):
            fenced, open_span = not fenced, None
            continue
        if fenced or not line.strip():
            open_span = None  # a paragraph's end closes what was left open
            continue
        if open_span:
            line = "`" + open_span[1] + " " + line
        pieces = line.split("`")
        first = open_span[0] if open_span else number
        for index in range(1, len(pieces) - 1, 2):
            spans.append((first if index == 1 else number, pieces[index]))
        open_span = (first if len(pieces) == 2 else number, pieces[-1]) if len(pieces) % 2 == 0 else None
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
        if name in files and not os.path.relpath(os.path.join(folder, name), top).replace(
                os.sep, "/").startswith(SKIPPED_PREFIXES):
            return True
    return False


def same_name(code_name, map_name, sources):
    """Whether the code's name and the map's are one, either with leading namespaces (or, in
    the map, enclosing classes) left out."""
    if len(code_name) >= len(map_name):
        return code_name[len(code_name) - len(map_name):] == map_name
    cut = len(map_name) - len(code_name)
    return map_name[cut:] == code_name and all(p in sources.namespaces for p in map_name[:cut])


def is_member(parts, sources):
    if parts[0] not in sources.scope_names:
        return all(part in sources.identifiers for part in parts)  # a library's name
    if any(same_name(chain, parts, sources) for chain in sources.chains):
        return True
    owner, member = parts[:-1], parts[-1]
    return any(member in names and same_name(path, owner, sources)
               for path, names in sources.members.items() if path)


def main():
    top = sys.argv[1]
    with open(os.path.join(top, "docs", "architecture.md"), encoding="utf-8") as map_file:
        spans = backticked(map_file.read())
    sources = read_sources(top)
    known = sources.identifiers | sources.literal_words
    missing = []
    for number, text in spans:
        text = re.sub(r"<[^<>]*>(?=::)", "", text)  # `Foo<T>::bar` is Foo's member
        for word in re.sub(r"<[^>]*>", " ", text).split():
            word = word.strip(".,;:()\"")
            if "/" in word and not word.startswith("'"):
                if not path_exists(top, word) and not sources.written(word):
                    missing.append((number, word, "no such path"))
                continue
            if FILE_NAME.match(word):
                if not file_anywhere(top, word) and not sources.written(word):
                    missing.append((number, word, "no such file"))
                continue
            for name in QUALIFIED.findall(word):
                if not is_member(tuple(name.split("::")), sources):
                    missing.append((number, name, "no such member"))
            for name in IDENTIFIER.findall(QUALIFIED.sub(" ", word)):
                if len(name) > 1 and name not in known:
                    missing.append((number, name, "in no source"))
    for number, name, why in missing:
        print(f"docs/architecture.md:{number}: `{name}`: {why}")
    print(f"{len(spans)} backticked texts read, {len(missing)} names missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
