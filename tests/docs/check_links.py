#!/usr/bin/env python3
"""Every link of README.md and docs/*.md leads somewhere: a relative file
or folder that exists, and an anchor (#heading) that one of the target's
headings gives, the way GitHub makes anchors from headings.

Usage: check_links.py SOURCE_DIR       (exit status 1 and a list when broken)
"""

import glob
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation but hyphens
    and underscores dropped, each blank a hyphen."""
    text = re.sub(r"`|\*\*|\[([^\]]*)\]\([^)]*\)", r"\1", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def outside_code(text):
    """The lines of a Markdown text that are not inside fenced code."""
    fenced = False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield line


def anchors_of(path):
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    found = set()
    for line in outside_code(text):
        match = HEADING.match(line)
        if match:
            base = anchor(match.group(2))
            name, n = base, 1
            while name in found:  # repeated headings get -1, -2, ...
                name, n = "%s-%d" % (base, n), n + 1
            found.add(name)
    return found


def broken_links(path):
    """(link, reason) of each link of the file at path that leads nowhere."""
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    problems = []
    for line in outside_code(text):
        for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # https:, mailto:
                continue
            file_part, _, fragment = target.partition("#")
            linked = (os.path.normpath(os.path.join(os.path.dirname(path), file_part))
                      if file_part else path)
            if not os.path.exists(linked):
                problems.append((target, "no file %s" % os.path.relpath(linked)))
            elif fragment and (not linked.endswith(".md") or fragment not in anchors_of(linked)):
                problems.append((target, "no heading gives #%s" % fragment))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    files = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    broken = 0
    for path in files:
        for target, reason in broken_links(path):
            print("%s: (%s): %s" % (os.path.relpath(path, root), target, reason))
            broken += 1
    print("%d files, %d broken links" % (len(files), broken))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
