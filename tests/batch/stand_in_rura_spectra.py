#!/usr/bin/env python3
"""STAND-IN for rura-spectra, used by the batch tests only where the build
has no rura-spectra target (see CMakeLists.txt here). It writes the CSV
layout rura-spectra writes, with made-up numbers taken from the record's
samples, so that the tests can check how the batch gathers the columns; it
computes no spectrum. Replace it by the real program once that is built.

    stand_in_rura_spectra.py [--periods LIST] [--damping LIST] [--rotd LIST]
                             [--measures] [--unit U] FILE -o OUT

Layout: '#' comment lines, a header 'damping,period,psa_1,...,rotd50,...',
one row per damping and period; with --measures a blank line, then
'component,pga,pgv,pgd,arias,d5_75,d5_95,cav' with one row per component
and a 'rotd50' row; components take the names of the record's
'components:' header line where it has one.
"""

import sys


def main(argv):
    periods, dampings, rotds, measures, files, out = ["0.1", "1"], ["0.05"], ["50", "100"], False, [], None
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("--periods", "--damping", "--rotd", "--unit", "--horizontals", "-o"):
            if i + 1 >= len(argv):
                sys.stderr.write("rura-spectra: %s needs a value\n" % a)
                return 2
            value = argv[i + 1]
            if a == "--periods":
                periods = value.split(",")
            elif a == "--damping":
                dampings = value.split(",")
                for d in dampings:
                    try:
                        ok = 0 <= float(d) < 1
                    except ValueError:
                        ok = False
                    if not ok:
                        sys.stderr.write("rura-spectra: --damping: %s is not a fraction below 1\n" % d)
                        return 2
            elif a == "--rotd":
                rotds = [] if value == "none" else value.split(",")
            elif a == "-o":
                out = value
            i += 2
        elif a == "--measures":
            measures = True
            i += 1
        elif a.startswith("-") and a != "-":
            sys.stderr.write("rura-spectra: unknown option %s\n" % a)
            return 2
        else:
            files.append(a)
            i += 1
    if len(files) != 1 or out is None:
        sys.stderr.write("rura-spectra: one FILE and -o OUT\n")
        return 2
    peaks = [0.0, 0.0, 0.0]
    names = ["1", "2", "3"]
    with open(files[0]) as f:
        lines = f.read().splitlines()
        # components named as the record's header names them, where it does
        if len(lines) > 1 and lines[1].strip('"').startswith("components: "):
            given = [n.strip() for n in lines[1].strip('"')[len("components: "):].split(",")]
            if len(given) == 3:
                names = given
        for line in lines[4:]:
            values = line.replace(",", " ").split()
            for k in range(3):
                peaks[k] = max(peaks[k], abs(float(values[1 + k])))
    lines = ["# stand-in of rura-spectra: not a spectrum", "# record: %s" % files[0]]
    head = ["damping", "period"]
    for c in "123":
        head += ["%s_%s" % (q, c) for q in ("psa", "psv", "sd", "sa", "sv", "avel")]
    head += ["rotd%s" % r for r in rotds]
    head += ["rotd00_angle", "rotd100_angle"]
    lines.append(",".join(head))
    for d in dampings:
        for p in periods:
            row = [d, p]
            for k in range(3):
                row += ["%.6g" % (peaks[k] * (j + 1) / (1 + float(p)) / (1 + float(d))) for j in range(6)]
            row += ["%.6g" % (max(peaks[:2]) * int(r) / 100.0 / (1 + float(p) + float(d))) for r in rotds]
            row += ["0", "90"]
            lines.append(",".join(row))
    if measures:
        lines.append("")
        lines.append("component,pga,pgv,pgd,arias,d5_75,d5_95,cav")
        for name, peak in list(zip(names, peaks)) + [("rotd50", max(peaks[:2]))]:
            lines.append("%s,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g" % (
                name, peak, peak / 10, peak / 100, peak * peak / 1000, 1.5, 2.5, peak * 3))
    text = "\n".join(lines) + "\n"
    if out == "-":
        sys.stdout.write(text)
    else:
        with open(out, "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
