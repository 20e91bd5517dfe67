"""An independent reference for rura-spectra, written from the formulas:
the exact recurrence for an acceleration linear between samples in the
form of Chopra's Dynamics of Structures (Table 5.2.1), in double; the
orientation-independent peaks by every angle over every sample; the
percentiles with linear interpolation between order statistics."""
import math

import numpy as np

G_CM = 980.665


def recurrence(h, w, dt):
    """Coefficients of u(i+1) = A u + B u' + C p(i) + D p(i+1), and the
    same for u', for p = -a (unit mass), k = w^2."""
    k = w * w
    wd = w * math.sqrt(1 - h * h)
    e = math.exp(-h * w * dt)
    s, c = math.sin(wd * dt), math.cos(wd * dt)
    r = h / math.sqrt(1 - h * h)
    A = e * (r * s + c)
    B = e * s / wd
    C = (2 * h / (w * dt) + e * (((1 - 2 * h * h) / (wd * dt) - r) * s - (1 + 2 * h / (w * dt)) * c)) / k
    D = (1 - 2 * h / (w * dt) + e * ((2 * h * h - 1) / (wd * dt) * s + 2 * h / (w * dt) * c)) / k
    A1 = -e * (w / math.sqrt(1 - h * h)) * s
    B1 = e * (c - r * s)
    C1 = (-1 / dt + e * ((w / math.sqrt(1 - h * h) + h / (dt * math.sqrt(1 - h * h))) * s + c / dt)) / k
    D1 = (1 - e * (r * s + c)) / (k * dt)
    return A, B, C, D, A1, B1, C1, D1


def trapezoid(x, dt):
    return np.concatenate([[0.0], np.cumsum((x[:-1] + x[1:]) * dt / 2)])


def response(acc, periods, h, dt):
    """Histories u, u' (samples x periods) from rest at the first sample."""
    n, P = len(acc), len(periods)
    w = 2 * np.pi / np.asarray(periods, dtype=float)
    co = np.array([recurrence(h, wi, dt) for wi in w]).T
    u = np.zeros((n, P))
    du = np.zeros((n, P))
    p = -np.asarray(acc, dtype=float)
    for i in range(n - 1):
        u[i + 1] = co[0] * u[i] + co[1] * du[i] + co[2] * p[i] + co[3] * p[i + 1]
        du[i + 1] = co[4] * u[i] + co[5] * du[i] + co[6] * p[i] + co[7] * p[i + 1]
    return u, du, w


def rotated(x1, x2):
    """Peak of |x1 cos t + x2 sin t| over every sample, t = 0..179 degrees."""
    t = np.deg2rad(np.arange(180))
    return np.abs(np.outer(x1, np.cos(t)) + np.outer(x2, np.sin(t))).max(axis=0)


def spectra(acc, dt, periods, h, horizontals=(0, 1), percentiles=(0, 50, 100)):
    """Per component psa, psv, sd, sa, sv, avel (cm, s), and rotd rows."""
    out = {}
    hist = []
    for c, a in enumerate(acc):
        a = np.asarray(a, dtype=float)
        u, du, w = response(a, periods, h, dt)
        v = trapezoid(a, dt)
        sd = np.abs(u).max(axis=0)
        out[f"psa_{c + 1}"] = w * w * sd
        out[f"psv_{c + 1}"] = w * sd
        out[f"sd_{c + 1}"] = sd
        # u'' + a = -(2 h w u' + w^2 u)
        out[f"sa_{c + 1}"] = np.abs(2 * h * w * du + w * w * u).max(axis=0)
        out[f"sv_{c + 1}"] = np.abs(du).max(axis=0)
        out[f"avel_{c + 1}"] = np.abs(du + v[:, None]).max(axis=0)
        hist.append(u)
    if percentiles:
        i, j = horizontals
        rows = [rotated(hist[i][:, k], hist[j][:, k]) * w[k] ** 2 for k in range(len(periods))]
        for p in percentiles:
            out["rotd%02d" % p] = np.array([np.percentile(r, p) for r in rows])
        out["rotd00_angle_values"] = rows
    return out


def measures(a, dt):
    a = np.asarray(a, dtype=float)
    v = trapezoid(a, dt)
    d = trapezoid(v, dt)
    am = a / 100
    husid = trapezoid(am * am, dt)
    total = husid[-1]

    def reach(level):
        i = max(1, int(np.searchsorted(husid, level, side="left")))
        return (i - 1 + (level - husid[i - 1]) / (husid[i] - husid[i - 1])) * dt

    t5 = reach(0.05 * total)
    return {
        "pga": np.abs(a).max(), "pgv": np.abs(v).max(), "pgd": np.abs(d).max(),
        "arias": math.pi / (2 * 9.80665) * total,
        "d5_75": reach(0.75 * total) - t5, "d5_95": reach(0.95 * total) - t5,
        "cav": float(np.sum((np.abs(a[:-1]) + np.abs(a[1:])) * dt / 2)),
    }
