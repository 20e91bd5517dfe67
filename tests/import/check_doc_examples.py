#!/usr/bin/env python3
"""Runs every ```console example of a Markdown file as written: each "$ "
line is a shell command, the lines after it its expected output (standard
output and error together). All examples of the file run in one fresh
folder, in order, with `build` and `examples` standing for the build and the
project's examples folder.

    check_doc_examples.py DOC.md SOURCE_DIR BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile


def examples(path):
    """(command, expected output) pairs, in order."""
    pairs, inside, command, output = [], False, None, []
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line.startswith("```"):
            if inside and command is not None:
                pairs.append((command, "\n".join(output)))
            inside, command, output = line.strip() == "```console", None, []
        elif inside and line.startswith("$ "):
            if command is not None:
                pairs.append((command, "\n".join(output)))
            command, output = line[2:], []
        elif inside and command is not None:
            output.append(line)
    return pairs


def main():
    doc, source, build = sys.argv[1:4]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(os.path.abspath(build), os.path.join(folder, "build"))
        os.symlink(os.path.join(os.path.abspath(source), "examples"), os.path.join(folder, "examples"))
        for command, expected in examples(doc):
            run = subprocess.run(["bash", "-c", command], cwd=folder, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
            got = run.stdout[:-1] if run.stdout.endswith("\n") else run.stdout
            if got != expected:
                failures += 1
                print("$ " + command + "\n--- expected\n" + expected + "\n--- got\n" + got + "\n")
    print("%d example(s) differ" % failures if failures else "all examples run as written")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
