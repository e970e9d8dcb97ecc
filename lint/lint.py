#!/usr/bin/env python3
"""The application's vocabulary lint: lint.py SOURCE_DIR PROGRAM_LIBRARIES.

Prints one line per finding and exits 1 when there is any.
"""
import pathlib
import re
import sys

SCOPES = ("gauge", "tools", "bench")
CJK = re.compile(r"[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Words that name a unit test, not the domain's test (a measurement).
TEST_WORDS = {"test", "tests"}
# Other libraries' names that happen to hold the word.
FOREIGN_NAMES = {"testFlag", "testAttribute", "testOption"}
TEST_KIT = ("quelnet_testkit", "GTest::", "gtest", "gmock", "gauge_testing", "gauge_test_")


def code_only(text):
    """The text with comments, string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif re.match(r'(u8|u|U|L)?R"', text[i:i + 4]) and not re.match(r"\w", text[i - 1:i] or " "):
            m = re.match(r'(u8|u|U|L)?R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(2) + '"', i + m.end())
            j = n if end < 0 else end + len(m.group(2)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] in "\"'" and not (text[i] == "'" and text[i - 1:i].isdigit()):
            quote, j = text[i], i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j += 1
            out.append(" " * (j - i))
            i = j
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def words(identifier):
    """The words of an identifier: camel humps and underscore parts, lower case."""
    spaced = re.sub(r"([a-z0-9])([A-Z])", r"\1 \2", identifier)
    spaced = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1 \2", spaced)
    return [w.lower() for w in re.split(r"[\s_]+", spaced) if w]


def sources(root):
    for scope in SCOPES:
        for path in sorted((root / scope).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                yield path


def is_test_code(relative):
    parts = relative.parts
    return "tests" in parts or parts[:2] == ("gauge", "testing")


def check_sources(root):
    findings = []
    for path in sources(root):
        relative = path.relative_to(root)
        code = code_only(path.read_text(encoding="utf-8"))
        production = not is_test_code(relative) and relative.parts[0] != "bench"
        for number, line in enumerate(code.splitlines(), 1):
            if CJK.search(line):
                findings.append(f"{relative}:{number}: Chinese characters outside a string "
                                f"literal: {line.strip()}")
            if production:
                for identifier in IDENTIFIER.findall(line):
                    if identifier not in FOREIGN_NAMES and TEST_WORDS & set(words(identifier)):
                        findings.append(f"{relative}:{number}: '{identifier}' is named like a "
                                        "unit test; the domain's test is a measurement")
        if production and TEST_WORDS & set(words(path.stem)):
            findings.append(f"{relative}: a production file named like a unit test")
        if production and relative.parts[0] == "gauge" and len(relative.parts) > 2:
            layer = relative.parts[1]
            if re.search(r"^namespace gauge\b", code, re.M) and not re.search(
                    rf"^namespace gauge::{layer}\b", code, re.M):
                findings.append(f"{relative}: not in the namespace of its layer, gauge::{layer}")
    return findings


def check_build_files(root):
    findings = []
    for scope in SCOPES:
        for path in sorted((root / scope).rglob("CMakeLists.txt")):
            text = path.read_text(encoding="utf-8")
            for match in re.finditer(r"add_library\(\s*(\S+)", text):
                name = match.group(1)
                if "${" in name or re.search(r"torque|spring", name):
                    findings.append(f"{path.relative_to(root)}: library {name} is built once per "
                                    "gauge family; the family is a value the programs pass")
    return findings


def check_program_libraries(listing):
    findings = []
    for line in listing.read_text(encoding="utf-8").splitlines():
        program, _, libraries = line.partition(":")
        for library in libraries.split():
            if library.startswith(TEST_KIT):
                findings.append(f"{program} links the test kit ({library})")
    return findings


def main():
    root, listing = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    findings = check_sources(root) + check_build_files(root) + check_program_libraries(listing)
    for finding in findings:
        print(finding)
    print(f"{len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
