#!/usr/bin/env python3
"""Fails when the program's shell (app/shell/) keeps a mutable variable of
its own outside the run's context.

The run's state is made in main and handed down: the batch's plain context
and the window's context around it (app/shell/WindowContext.h), each piece
changed by the functions that own it. A variable at namespace scope, a static
data member or a static local would be state that any file can change in any
order, which is how the stop faults of the past arose.

Only the variables listed in ALLOWED may stay, each with its reason: what a
signal handler, the watchdog or the exit handler must reach without the
context. Constants (const, constexpr) are not state and are not checked.

Usage: check_shell_state.py [source root]
"""
import pathlib
import re
import sys

CHECKED = "app/shell"

# "file:name" -> why it stays outside the context. Keep it short.
ALLOWED = {
    # The watchdog's thread outlives main's frame and is woken by a signal handler.
    "app/shell/StopWatchdog.cpp:g_Wake": "the watchdog's semaphore, posted by the stop signals' handler",
    "app/shell/StopWatchdog.cpp:g_Started": "the watchdog started once, read by the signal handler's wake",
    "app/shell/StopWatchdog.cpp:g_BoxesOnShow": "the boxes on show, read by the watchdog's thread",
    "app/shell/StopWatchdog.cpp:g_RunSteps": "the batch's steps after a stop, read by the watchdog's thread",
    "app/shell/StopWatchdog.cpp:g_EndLock": "the end taken once, by the watchdog or by the program's exit",
    # The exit handler runs from exit(), after main's frame and the context have gone.
    "app/shell/ExitGuard.cpp:g_ShutdownDone": "read by the exit handler, which runs after main has returned",
    # The batch's table as it stands, read by the backstops' threads.
    "app/shell/SimTable.cpp:g_MatchesInTable": "the matches in the table, read by the stop's and the load watch's backstops",
}

COMMENT_LINE = re.compile(r"//.*$", re.M)
COMMENT_BLOCK = re.compile(r"/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
PREPROCESSOR = re.compile(r"^[ \t]*#.*?(?<!\\)$", re.M | re.S)
ATTRIBUTE = re.compile(r"\[\[.*?\]\]")
NOT_A_VARIABLE = re.compile(
    r"^(?:using|typedef|template|friend|return|namespace|static_assert|class|struct|union|enum|"
    r"public|private|protected|case|default|goto|break|continue|delete|throw|co_return)\b")
KEYWORDS_BEFORE_NAME = {"const", "constexpr", "static", "inline", "extern", "thread_local", "mutable", "volatile",
                        "unsigned", "signed", "long", "short", "struct", "class", "enum", "typename", "auto",
                        "operator"}
NAME = re.compile(r"([A-Za-z_]\w*)\s*$")


def strip(text):
    text = COMMENT_BLOCK.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    text = COMMENT_LINE.sub("", text)
    text = STRING.sub('""', text)
    return PREPROCESSOR.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def is_const(head):
    """A declaration's type is constant: constexpr, or const on what the name
    itself holds (a const pointer, not a pointer to const)."""
    words = re.findall(r"\w+|\*|&", head)
    if "constexpr" in words:
        return True
    if "*" in words:
        last_star = len(words) - 1 - words[::-1].index("*")
        return "const" in words[last_star:]
    return "const" in words


def declared_name(head):
    """The name a declaration declares, or None when it declares a function."""
    head = head.strip()
    # A function pointer variable: void (*name)(...)
    pointer = re.search(r"\(\s*[*&]\s*([A-Za-z_]\w*)\s*\)", head)
    if pointer:
        return pointer.group(1)
    if "(" in head:
        # T name(args) at namespace scope is taken as a function; state made
        # that way is rare enough, and spelled with braces or = here.
        return None
    head = re.sub(r"\[[^\]]*\]\s*$", "", head).strip()
    match = NAME.search(head)
    if not match:
        return None
    before = head[:match.start()].strip()
    if not before or match.group(1) in KEYWORDS_BEFORE_NAME:
        return None
    return match.group(1)


def declarations(text):
    """(line, scope, head) for each statement that may declare a variable:
    scope is "namespace", "class" or "function"."""
    stack = ["namespace"]
    statement = []
    start_line = 1
    line = 1
    i = 0
    n = len(text)
    found = []

    def begin():
        nonlocal statement, start_line, blank
        statement = []
        start_line = line
        blank = True

    blank = True

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if c == ";":
            head = "".join(statement).strip()
            if head:
                found.append((start_line, stack[-1], head))
            begin()
        elif c == "{":
            head = ATTRIBUTE.sub("", "".join(statement)).strip()
            words = head.split()
            if re.match(r"^(?:inline\s+)?namespace\b", head) or head.startswith('extern ""'):
                stack.append("namespace")
                begin()
            elif re.search(r"\b(?:class|struct|union|enum)\b", head) and "=" not in head and ")" not in head:
                stack.append("class")
                begin()
            elif head.endswith(")") or re.search(r"\)\s*(?:const|noexcept|override|final|mutable|->[^=]*)*$",
                                                   head) or (words and words[-1] in ("else", "do", "try")) or \
                    not head or head.endswith(":") or re.match(r"^(?:case|default)\b", head):
                stack.append("function")
                begin()
            else:
                # An initializer: skipped whole, the statement goes on to its ';'.
                depth = 0
                while i < n:
                    if text[i] == "\n":
                        line += 1
                    if text[i] == "{":
                        depth += 1
                    elif text[i] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    i += 1
                statement.append("{}")
                blank = False
        elif c == "}":
            if len(stack) > 1:
                stack.pop()
            begin()
        else:
            if blank and not c.isspace():
                start_line = line
                blank = False
            statement.append(c)
        i += 1
    return found


def violations(root):
    found = []
    folder = root / CHECKED
    if not folder.is_dir():
        return found
    for file in sorted(folder.rglob("*")):
        if file.suffix not in (".cpp", ".h"):
            continue
        relative = file.relative_to(root).as_posix()
        for line, scope, head in declarations(strip(file.read_text(errors="replace"))):
            head = ATTRIBUTE.sub("", head).strip()
            if NOT_A_VARIABLE.match(head):
                continue
            first = head.split("=", 1)[0].split("{}", 1)[0]
            words = first.split()
            if scope != "namespace" and "static" not in words and "thread_local" not in words:
                continue
            if scope == "function" and "static" not in words and "thread_local" not in words:
                continue
            if is_const(first):
                continue
            name = declared_name(first)
            if not name:
                continue
            if f"{relative}:{name}" in ALLOWED:
                continue
            found.append(f"{relative}:{line}: mutable state '{name}' outside the run's context: "
                         f"{' '.join(head.split())[:100]}")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = violations(root)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_shell_state: {len(found)} mutable variable(s) of app/shell/ outside the run's context",
              file=sys.stderr)
        return 1
    print("check_shell_state: the shell's state is the run's context's, but the listed few")
    return 0


if __name__ == "__main__":
    sys.exit(main())
