"""Where the benchmarks find ../shared/records: the records stay outside the
project, in a "shared" folder beside it or beside one of its parents."""
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]


def shared_record(name):
    """The path of record `name`; where no such folder holds it, the path
    beside the project (which does not exist)."""
    for up in ROOT.parents:
        path = up / "shared" / "records" / name
        if path.exists():
            return path
    return ROOT.parent / "shared" / "records" / name
