"""End-to-end checks of rura-spectra's constant-ductility spectra and of the
measures beside RotD, each run in a fresh temporary folder:
  ductility  against inelastic_reference.py (Newmark's average acceleration
             with Newton iterations on a step 20 times finer, the strength by
             scanning) on a sine at the oscillator's period, a pulse and the
             example record: the ductility reached at rura-spectra's strength,
             and no larger strength of the scan reaching it; and the limits:
             mu = 1 is the elastic strength, a very stiff oscillator needs the
             elastic strength (R_mu -> 1 + alpha (mu - 1), C_y -> PGA / g / R_mu),
             alpha = 1 keeps the elastic displacement at any strength
  measures   CAV5, spectrum intensity, Sa_avg, GMRotD50 and GMRotI50 against
             reference.py's oscillator and rotation, to 1e-9
usage: check_inelastic.py GROUP RURA_SPECTRA SOURCE_DIR"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import inelastic_reference  # noqa: E402
import made_record  # noqa: E402
import reference  # noqa: E402

GROUP, SPECTRA, SOURCE = sys.argv[1:4]
G = 980.665
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def write_record(path, dt, comps):
    return made_record.write_record(path, dt, comps, "check_inelastic.py")


def tables(path):
    """The CSV's tables, split at blank lines: each a dict of columns."""
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f if not l.startswith("#")]
    out, block = [], []
    for l in lines + [""]:
        if l:
            block.append(l)
        elif block:
            head = block[0].split(",")
            rows = [[(float(x) if x and x[0] not in "rc" else x) for x in r.split(",")] for r in block[1:]]
            out.append({h: [r[i] for r in rows] for i, h in enumerate(head)})
            block = []
    return out


def spectra(args, tmp):
    out = os.path.join(tmp, "out.csv")
    r = subprocess.run([SPECTRA] + args + ["-o", out], cwd=tmp, capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"{' '.join(args)}: status {r.returncode}: {r.stderr}")
        return None
    return tables(out)


def example_record():
    data = np.loadtxt(os.path.join(SOURCE, "examples", "synthetic-record.txt"), skiprows=4)
    return [data[:, c].astype(np.float32).astype(float) for c in (1, 2, 3)]


def check_ductility():
    dt = 0.01
    tol = 0.01
    t = np.arange(600) * dt
    pulse = np.where(t < 0.8, 250 * np.sin(2 * np.pi * t / 0.8), 0.0)
    cases = [("sine at 0.5 s", 120 * np.sin(2 * np.pi * t / 0.5), [0.5]),
             ("pulse", pulse, [0.3, 1.0]),
             ("example record", example_record()[0][:1200], [0.2, 1.0])]
    h, alpha = 0.05, 0.02
    with tempfile.TemporaryDirectory() as tmp:
        for name, acc, periods in cases:
            path = os.path.join(tmp, "rec.txt")
            acc = write_record(path, dt, [acc, np.zeros_like(acc), np.zeros_like(acc)])[0]
            got = spectra([path, "--periods", ",".join(map(repr, periods)), "--rotd", "none",
                           "--unit", "cm/s2", "--ductility", "1,2,4"], tmp)
            if got is None:
                continue
            elastic, inel = got[0], got[1]
            for k, period in enumerate(periods):
                rows = [3 * k + m for m in range(3)]
                uys = [inel["uy_1"][r] for r in rows[1:]]
                ue, eta, mu, at_got = inelastic_reference.ductility_scan(acc, dt, period, h, alpha, extra=uys)
                for m, target in enumerate((1, 2, 4)):
                    row = rows[m]
                    uy, fy, r_mu, mu_got = (inel[c][row] for c in ("uy_1", "fy_1", "r_mu_1", "mu_1"))
                    if target == 1:
                        if abs(fy / elastic["psa_1"][k] - 1) > 1e-12 or r_mu != 1:
                            fail(f"{name} T {period}: mu 1 gives fy {fy}, r_mu {r_mu}; psa {elastic['psa_1'][k]}")
                        continue
                    if abs(mu_got / target - 1) > tol:
                        fail(f"{name} T {period} mu {target}: reached {mu_got}")
                    w = 2 * np.pi / period
                    if abs(fy - w * w * uy) > 1e-12 * fy:
                        fail(f"{name} T {period} mu {target}: fy {fy} is not w^2 uy {w * w * uy}")
                    # The reference's ductility at rura-spectra's strength.
                    ref_mu = at_got[m - 1]
                    if abs(ref_mu / target - 1) > tol + 0.005:
                        fail(f"{name} T {period} mu {target}: the reference gives mu {ref_mu} at uy {uy}")
                    # No larger strength of the fine scan reaches the target.
                    larger = eta * ue > 1.02 * uy
                    if np.any(mu[larger] >= target * (1 + tol + 0.005)):
                        fail(f"{name} T {period} mu {target}: a larger strength reaches it "
                             f"(uy {eta[larger][mu[larger] >= target][0] * ue} against {uy})")
                    ref_eta = inelastic_reference.largest_strength(eta, mu, target)
                    print(f"{name} T {period} mu {target}: uy {uy:.6g} (reference {ref_eta * ue:.6g}), "
                          f"mu {mu_got:.4f} (reference at that strength {ref_mu:.4f})")
        # Limits: a stiff oscillator, and alpha = 1.
        path = os.path.join(tmp, "slow.txt")
        dt = 0.002
        t = np.arange(1500) * dt
        slow = write_record(path, dt, [200 * np.sin(2 * np.pi * t), np.zeros_like(t), np.zeros_like(t)])[0]
        # Quasi-static, a yielded oscillator of hardening alpha needs f_el /
        # f_y - 1 = alpha (mu - 1) more displacement: R_mu -> 1 + alpha (mu - 1)
        # (for alpha 0 the slide while the ground exceeds f_y grows as
        # (T_ground / T)^2 (R_mu - 1)^2, so R_mu - 1 is some 0.017 here; with
        # alpha the hardening branch's own swing at the yield adds a little).
        for alpha, near in ((0, 0.02), (0.02, 0.01)):
            got = spectra([path, "--periods", "0.01", "--rotd", "none", "--ductility", "4",
                           "--hardening", repr(alpha)], tmp)
            if got:
                cy, r_mu = got[1]["cy_1"][0], got[1]["r_mu_1"][0]
                want = 1 + alpha * 3
                pga = max(abs(slow)) / G
                if not (r_mu >= 1 and abs(r_mu - want) < near and abs(cy * r_mu / pga - 1) < 0.01):
                    fail(f"a stiff oscillator, alpha {alpha}: r_mu {r_mu} (want {want}), cy {cy}, PGA/g {pga}")
        got = spectra([path, "--periods", "0.5,2", "--rotd", "none", "--hardening", "1",
                       "--ductility", "2,4"], tmp)
        if got:
            elastic, inel = got
            for row in range(4):
                sd = elastic["sd_1"][row // 2]
                if abs(inel["umax_1"][row] / sd - 1) > 1e-12:
                    fail(f"alpha 1: umax {inel['umax_1'][row]} against the elastic sd {sd}")


def check_measures():
    dt = 0.01
    t = np.arange(900) * dt
    comps = [180 * np.sin(2 * np.pi * t / 0.6) * np.exp(-0.3 * t), 120 * np.cos(2 * np.pi * t / 1.3) * np.exp(-0.2 * t),
             40 * np.sin(2 * np.pi * t / 0.3)]
    periods = [0.1, 0.3, 1.0, 3.0]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "rec.txt")
        comps = write_record(path, dt, comps)
        got = spectra([path, "--periods", ",".join(map(repr, periods)), "--unit", "cm/s2",
                       "--rotd", "50,gmrotd50,gmroti50", "--measures", "--sa-avg", "0.8"], tmp)
        if not got:
            return
        table, meas = got[0], got[1]

        def close(what, a, b, rel=1e-9):
            if not abs(a - b) <= rel * max(abs(b), 1e-300):
                fail(f"{what}: {a} against {b}")

        # GMRot from the reference's histories, every angle over every sample.
        u_hist = [reference.response(c, periods, 0.05, dt)[0] for c in comps[:2]]
        gm = []
        for k, period in enumerate(periods):
            w2 = (2 * np.pi / period) ** 2
            peaks = reference.rotated(u_hist[0][:, k], u_hist[1][:, k]) * w2
            gm.append(np.sqrt(peaks[:90] * peaks[90:]))
            close(f"gmrotd50 T {period}", table["gmrotd50"][k], np.percentile(gm[-1], 50))
        penalty = sum((g / np.percentile(g, 50) - 1) ** 2 for g in gm)
        angle = int(np.argmin(penalty))
        for k, period in enumerate(periods):
            if table["gmroti50_angle"][k] != angle:
                fail(f"gmroti50_angle {table['gmroti50_angle'][k]} against {angle}")
            close(f"gmroti50 T {period}", table["gmroti50"][k], gm[k][angle])
        # CAV5: |a| of samples at or above 5 cm/s2, trapezoidal.
        for c in range(3):
            kept = np.where(np.abs(comps[c]) >= 5, np.abs(comps[c]), 0.0)
            close(f"cav5 of {c + 1}", meas["cav5"][c], float(np.sum((kept[:-1] + kept[1:]) * dt / 2)))
        # Spectrum intensity: PSV at 5 % from 0.1 to 2.5 s, 0.01 s apart.
        grid = [(10 + k) / 100 for k in range(241)]
        avg = [0.8 * (0.2 + 2.8 * k / 9) for k in range(10)]
        for c in range(3):
            s = reference.spectra([comps[c], comps[c], comps[c]], dt, grid, 0.05, percentiles=())
            close(f"si of {c + 1}", meas["si"][c], float(np.trapz(s["psv_1"], grid)))
            s = reference.spectra([comps[c], comps[c], comps[c]], dt, avg, 0.05, percentiles=())
            close(f"sa_avg of {c + 1}", meas["sa_avg"][c], float(np.exp(np.mean(np.log(s["psa_1"])))))


{"ductility": check_ductility, "measures": check_measures}[GROUP]()
if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
print("all passed")
