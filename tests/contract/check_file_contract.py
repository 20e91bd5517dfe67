#!/usr/bin/env python3
"""The files the programs write, read by the plot script and the web page:
both must know the header lines the program writes and every unit and
header label rura-import writes, as the C++ side defines them.

  check_file_contract.py DUMP IMPORT SOURCE_DIR

DUMP prints the C++ definitions (file_contract_dump.cpp); IMPORT is the
built rura-import, run on the project's PEER fixtures once per unit. The
page's label functions run under node; without node that half is skipped
(and says so)."""

import importlib.machinery
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile

PAGE_LABELS_START = "// ---- labels from the record's header"
PAGE_LABELS_END = "// ---- plots"


def load_plot_results(source):
    path = os.path.join(source, "scripts", "plot-results")
    loader = importlib.machinery.SourceFileLoader("plot_results", path)
    spec = importlib.util.spec_from_loader("plot_results", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def page_labels(source, records, units):
    """recordLabels() of each record and unitLabels() of each unit, as the
    page computes them, or None without node."""
    node = shutil.which("node")
    if node is None:
        return None
    with open(os.path.join(source, "web", "rura-page.js"), encoding="utf-8") as handle:
        page = handle.read()
    start, end = page.find(PAGE_LABELS_START), page.find(PAGE_LABELS_END)
    if start < 0 or end < start:
        raise SystemExit("web/rura-page.js: the label functions are no longer "
                         "between %r and %r" % (PAGE_LABELS_START, PAGE_LABELS_END))
    script = """
const fs = require("fs");
const {unitLabels, recordLabels} = new Function(%s + "; return {unitLabels, recordLabels};")();
const records = %s, units = %s;
console.log(JSON.stringify({
  records: records.map((p) => recordLabels(new Uint8Array(fs.readFileSync(p)))),
  units: units.map((u) => unitLabels(u)),
}));
""" % (json.dumps(page[start:end]), json.dumps(records), json.dumps(units))
    out = subprocess.run([node, "-e", script], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def main():
    dump, rura_import, source = sys.argv[1:4]
    cpp = json.loads(subprocess.run([dump], check=True, capture_output=True,
                                    text=True).stdout)
    plot = load_plot_results(source)
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append("%s: %r, the C++ side has %r" % (what, got, want))

    expect("plot-results VELOCITY_HEADER", plot.VELOCITY_HEADER, cpp["velocity_header"])
    expect("plot-results RESPONSE_HEADER", plot.RESPONSE_HEADER, cpp["spectra_header"])

    fixtures = os.path.join(source, "tests", "import", "fixtures")
    peer = [os.path.join(fixtures, "FIX-%s.AT2" % c) for c in ("H1", "H2", "UP")]
    with tempfile.TemporaryDirectory() as work:
        records = []
        for unit in cpp["units"]:
            record = os.path.join(work, "record-%d.txt" % len(records))
            subprocess.run([rura_import, *peer, "--unit", unit, "-o", record],
                           check=True, capture_output=True)
            records.append(record)
        page = page_labels(source, records, cpp["units"])

        for k, (unit, record) in enumerate(zip(cpp["units"], records)):
            units = plot.unit_labels(unit)
            if units is None:
                failures.append("plot-results does not know the unit %r" % unit)
                continue
            labels = plot.record_labels(record)
            expect("plot-results components of a record in %s" % unit,
                   list(labels.components or []), ["H1", "H2", "UP"])
            expect("plot-results units of a record in %s" % unit, tuple(labels.units), units)
            if page is None:
                continue
            expect("page unitLabels(%r)" % unit, page["units"][k], list(units))
            expect("page components of a record in %s" % unit,
                   page["records"][k]["components"], ["H1", "H2", "UP"])
            expect("page units of a record in %s" % unit, page["records"][k]["units"],
                   list(units))
    if page is None:
        print("node not found: the web page's labels were not checked")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
