"""Records the end-to-end checks make, in the program's record layout:
samples that single precision holds exactly, written as the shortest texts of
their single-precision values, as rura-import writes them."""
import numpy as np


def write_record(path, dt, comps, maker):
    """Writes comps (up to three components) sampled at dt; gives back the
    samples as the record holds them."""
    comps = [np.asarray(c, dtype=np.float32).astype(float) for c in comps]
    with open(path, "w") as f:
        f.write(f'"made by {maker}"\n"components: 1, 2, 3"\n"unit: cm/s2"\n"test"\n')
        for i in range(len(comps[0])):
            f.write(" ".join(np.format_float_positional(np.float32(x), unique=True, trim="-")
                             for x in [i * dt] + [c[i] for c in comps]) + "\n")
    return comps
