"""pixanote-cli --check --format json and github through the real program, on a tree whose
names hold what a pipeline reads its own way: every JSON line must parse and fit the schema,
every workflow command must read back to the image's path and the finding's line.

usage: check_formats_test.py PIXANOTE_CLI SCHEMA
"""

import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

cli, schema_path = sys.argv[1], sys.argv[2]
with open(schema_path, encoding="utf-8") as f:
    validator = jsonschema.Draft7Validator(json.load(f))

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


# Names as bytes: a line break, an escape sequence, a C1 control, a stray byte, quotes and the
# characters a workflow command escapes.
names = [
    b"plain.bmp",
    b"two\nlines.bmp",
    b"esc\x1b[31m.bmp",
    b"c1\xc2\x9b.bmp",
    b"stray\xff.bmp",
    b'quote"back\\slash.bmp',
    b"50%,a:b.bmp",
    b"caf\xc3\xa9 \xe2\x82\xac.bmp",
    b"wrong.bmp",
    b"one.tga",
]
TGA_ONE_COLOUR = bytes([0, 0, 2] + [0] * 9 + [2, 0, 2, 0, 24, 0]) + bytes(12)

with tempfile.TemporaryDirectory() as top:
    tree = os.path.join(os.fsencode(top), b"tree")
    os.makedirs(os.path.join(tree, b"sub"))
    for name in names:
        with open(os.path.join(tree, b"sub", name), "wb") as f:
            f.write(TGA_ONE_COLOUR if name.endswith(b".tga") else b"")
    with open(os.path.join(tree, b"sub", b"wrong.texture.txt"), "wb") as f:
        f.write(b"Primary=other.bmp\r\nTile=st\r\n")

    def run(form):
        return subprocess.run(
            [cli, "--check", "--lint", "--verbose", "--format", form, "-subfolders", b"tree"],
            cwd=top, capture_output=True)

    text = subprocess.run([cli, "--check", "--lint", "--verbose", "-subfolders", b"tree"],
                          cwd=top, capture_output=True)
    as_json = run("json")
    github = run("github")
    check(as_json.returncode == text.returncode == github.returncode == 3,
          f"statuses {text.returncode} {as_json.returncode} {github.returncode}")
    check(as_json.stderr == text.stderr == github.stderr, "the summary line on standard error")

    # JSON: every line parses, fits the schema, and holds exactly what the text line says.
    lines = as_json.stdout.split(b"\n")
    check(lines[-1] == b"", "JSON output ends with a line break")
    objects = []
    for line in lines[:-1]:
        try:
            obj = json.loads(line.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            failures.append(f"not JSON: {line!r}: {error}")
            continue
        for error in validator.iter_errors(obj):
            failures.append(f"against the schema: {line!r}: {error.message}")
        objects.append(obj)
    findings = [o for o in objects if o.get("type") == "finding"]
    check(objects and objects[-1].get("type") == "summary", "a summary comes last")
    text_lines = text.stdout.split(b"\n")[:-1]
    check(len(findings) == len(text_lines), f"{len(findings)} findings, {len(text_lines)} lines")
    for obj, line in zip(findings, text_lines):
        shown = obj["path"] + ": " + obj["finding"] + (": " + obj["detail"] if obj["detail"] else "")
        expected = line.decode("utf-8", errors="replace").replace("\n", "?")
        # The text line shows a line break as "?"; JSON keeps it.
        check(shown.replace("\n", "?").replace("\r", "?") == expected,
              f"JSON {shown!r} against text {expected!r}")
    summary = objects[-1] if objects else {}
    check(summary.get("images") == len(names), f"summary {summary}")
    check(summary.get("differing") == 1, f"summary {summary}")
    rules = {o.get("rule") for o in findings if o["finding"] == "warning"}
    check({"file-name", "one-colour"} <= rules, f"rules {rules}")
    stray = [o for o in findings if o["image"].endswith("stray\ufffd.bmp")]
    check(len(stray) >= 1, "a stray byte is \\ufffd")

    # GitHub: one command a line; its properties and message read back by the runner's rules.
    command = re.compile(rb"^::(error|warning|notice) file=([^,:]*),title=Pixanote::(.*)$")
    unescape = lambda v: (v.replace(b"%0D", b"\r").replace(b"%0A", b"\n")
                          .replace(b"%3A", b":").replace(b"%2C", b",").replace(b"%25", b"%"))
    gh_lines = github.stdout.split(b"\n")[:-1]
    check(len(gh_lines) == len(text_lines), f"{len(gh_lines)} commands, {len(text_lines)} lines")
    for line, obj in zip(gh_lines, findings):
        m = command.match(line)
        if not m:
            failures.append(f"not a workflow command: {line!r}")
            continue
        kind, file, message = m.groups()
        check(b"\r" not in message and b"\n" not in message, f"a line break in {line!r}")
        wanted = {"missing": b"error", "differs": b"error", "refused": b"error",
                  "warning": b"warning", "ok": b"notice"}[obj["finding"]]
        check(kind == wanted, f"{kind} for {obj['finding']}")
        check(unescape(file).startswith(b"tree/sub/"), f"file {unescape(file)!r} is not relative")
        check(unescape(message).startswith(b"tree/sub/"), f"message {unescape(message)!r}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
