"""An independent reference for rura-spectra's constant-ductility spectra,
written from the mechanics: a bilinear oscillator of unit mass with
kinematic hardening (elastic stiffness w^2, post-yield alpha w^2, viscous
damping 2 h w on the elastic stiffness), from rest, integrated by Newmark's
average acceleration with Newton iterations on a step `refine` times finer
than the record's (the ground acceleration linear between samples), its
peak |u| taken at the record's samples; and the strength for a ductility
found by scanning. Many yield displacements are run at once (numpy arrays)."""
import numpy as np


def bilinear_peaks(acc, dt, period, h, alpha, uy, refine=20):
    """Peak |u| at the samples for each yield displacement in uy (array)."""
    uy = np.atleast_1d(np.asarray(uy, dtype=float))
    w = 2 * np.pi / period
    k0, c = w * w, 2 * h * w
    beta, gamma = 0.25, 0.5
    step = dt / refine
    a1 = 1 / (beta * step * step)
    a2 = gamma / (beta * step)
    u = np.zeros_like(uy)
    v = np.zeros_like(uy)
    z = np.zeros_like(uy)          # the hysteretic part, |z| <= uy
    acc = np.asarray(acc, dtype=float)
    # The relative acceleration at rest: u'' = -a(0).
    a = np.full_like(uy, -acc[0])
    peak = np.zeros_like(uy)
    for i in range(len(acc) - 1):
        for j in range(refine):
            ground = acc[i] + (acc[i + 1] - acc[i]) * (j + 1) / refine
            p = -ground
            un = u.copy()
            for _ in range(20):
                zt = z + (un - u)
                yielded = np.abs(zt) > uy
                zn = np.clip(zt, -uy, uy)
                fs = alpha * k0 * un + (1 - alpha) * k0 * zn
                kt = np.where(yielded, alpha * k0, k0)
                an = a1 * (un - u) - v / (beta * step) - (1 / (2 * beta) - 1) * a
                vn = a2 * (un - u) + (1 - gamma / beta) * v + step * (1 - gamma / (2 * beta)) * a
                r = p - (an + c * vn + fs)
                du = r / (a1 + c * a2 + kt)
                un = un + du
                if np.all(np.abs(du) <= 1e-13 * (np.abs(un) + uy)):
                    break
            zn = np.clip(z + (un - u), -uy, uy)
            an = a1 * (un - u) - v / (beta * step) - (1 / (2 * beta) - 1) * a
            vn = a2 * (un - u) + (1 - gamma / beta) * v + step * (1 - gamma / (2 * beta)) * a
            u, v, z, a = un, vn, zn, an
        peak = np.maximum(peak, np.abs(u))
    return peak


def ductility_scan(acc, dt, period, h, alpha, ratio=0.99, lowest=0.05, refine=20, extra=()):
    """(ue, eta, mu, mu at each uy of `extra`) from the elastic strength
    down: eta = uy / ue, ue the elastic peak."""
    ue = bilinear_peaks(acc, dt, period, h, alpha, [np.inf], refine)[0]
    eta = ratio ** np.arange(int(np.log(lowest) / np.log(ratio)) + 1)
    uy = np.concatenate([eta * ue, np.asarray(extra, dtype=float)])
    mu = bilinear_peaks(acc, dt, period, h, alpha, uy, refine) / uy
    return ue, eta, mu[:len(eta)], mu[len(eta):]


def largest_strength(eta, mu, target):
    """The largest eta of the scan at which mu reaches the target, between
    its scan neighbours (linear in log mu against log eta)."""
    above = np.nonzero(mu >= target)[0]
    if len(above) == 0:
        return None
    j = above[0]
    if j == 0:
        return eta[0]
    x0, x1 = np.log(eta[j - 1]), np.log(eta[j])
    f0, f1 = np.log(mu[j - 1] / target), np.log(mu[j] / target)
    return float(np.exp(x0 - f0 * (x1 - x0) / (f1 - f0)))
