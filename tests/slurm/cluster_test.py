#!/usr/bin/env python3
"""run-batch on a real Slurm cluster and with GNU parallel (make test-slurm).

    cluster_test.py --build DIR

Starts a single-node Slurm cluster of its own in a temporary folder: munged
with its own key and socket, slurmctld and slurmd with a slurm.conf there
(ports no other cluster uses, state and spool folders there). Then runs the
README's "Beyond one machine" recipes as written, on records the test
writes and the project's import examples, one of them broken and one a
refused import:

- the Slurm job array (sbatch --wait --array, its task ids from 3), then
  run-batch --summary;
- GNU parallel with --shard, on this machine (the host list of the recipe
  replaced by ':', parallel's name for this host), then --summary;

every task with its own order of the records' list, so that a share taken
from the list as given, not as sorted, shows;

and checks each flatfile.csv against a single run-batch on the same records,
byte for byte, and that the failures are listed with their diagnostics. The
daemons are stopped by their process ids whatever happens, and the test
fails if any process of its cluster is left.
"""

import argparse
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
EXAMPLES = os.path.join(ROOT, "examples", "import")
HEADER = '"test record %d"\n"components: N, E, UP"\n"units: cm/s^2"\n"written by the test"\n'


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_ports(n):
    sockets, ports = [], []
    for _ in range(n):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        sockets.append(s)
        ports.append(s.getsockname()[1])
    for s in sockets:
        s.close()
    return ports


def readme_recipes():
    """The sbatch script, and the command blocks, of README's "Beyond one machine"."""
    with open(os.path.join(ROOT, "README.md")) as f:
        text = f.read()
    section = text.split("### Beyond one machine", 1)[1].split("\n## ", 1)[0]
    blocks = re.findall(r"```[a-z]*\n(.*?)```", section, re.S)
    script = [b for b in blocks if "#SBATCH" in b]
    slurm = [b for b in blocks if b.startswith("sbatch ")]
    gnu = [b for b in blocks if b.startswith("parallel ")]
    check(len(script) == 1 and len(slurm) == 1 and len(gnu) == 1,
          "README: the Slurm script, its commands and the parallel recipe not found")
    return script[0], slurm[0], gnu[0]


def write(path, text, mode=None):
    with open(path, "w") as f:
        f.write(text)
    if mode is not None:
        os.chmod(path, mode)


def record(k, n=80, dt=0.01):
    lines = [HEADER % k]
    for i in range(n):
        a = [(k + 1.0) * ((i * (c + 3 + k)) % 17 - 8) / 8.0 for c in range(3)]
        lines.append("%.2f %.4f %.4f %.4f\n" % (i * dt, a[0], a[1], a[2]))
    return "".join(lines)


def project_folder(where, build, spectra):
    """A folder laid out as the repository on a shared file system: scripts,
    build and VERSION, the records and records.list."""
    os.makedirs(where)
    os.symlink(os.path.join(ROOT, "scripts"), os.path.join(where, "scripts"))
    os.symlink(os.path.join(ROOT, "VERSION"), os.path.join(where, "VERSION"))
    os.makedirs(os.path.join(where, "build"))
    for tool in ("rura-vUv", "rura-import"):
        os.symlink(os.path.join(build, tool), os.path.join(where, "build", tool))
    os.symlink(spectra, os.path.join(where, "build", "rura-spectra"))
    records = os.path.join(where, "records")
    os.makedirs(records)
    names = []
    for k in range(6):
        write(os.path.join(records, "quake-%d.txt" % k), record(k))
        names.append("records/quake-%d.txt" % k)
    write(os.path.join(records, "broken.txt"), HEADER % 9 + "0.00 1 2 3\n0.01 1 two 3\n")
    names.append("records/broken.txt")
    for name in ("FIX-H1.AT2", "FIX-H2.AT2", "FIX-UP.AT2", "FIX0010001010000.NS",
                 "FIX0010001010000.EW", "FIX0010001010000.UD", "FIX.V2c", "semicolons.csv"):
        shutil.copy(os.path.join(EXAMPLES, name), records)
        names.append("records/" + name)
    write(os.path.join(where, "records.list"), "\n".join(names) + "\n")
    # Every task's own order of the same records (records-<task>.list): a
    # share must take its records from the sorted list, not from the order given.
    rng = random.Random(32)
    for task in range(16):
        rng.shuffle(names)
        write(os.path.join(where, "records-%d.list" % task), "\n".join(names) + "\n")


def run(command, cwd, env, timeout=600):
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True,
                          timeout=timeout, shell=isinstance(command, str),
                          executable="/bin/bash" if isinstance(command, str) else None)
    return done


class Cluster:
    """munged, slurmctld and slurmd of this test, in `folder`."""

    def __init__(self, folder):
        self.folder = folder
        self.daemons = []  # (name, Popen)
        self.conf = os.path.join(folder, "slurm.conf")
        self.env = dict(os.environ, SLURM_CONF=self.conf)
        for key in [k for k in self.env if k.startswith(("SLURM_", "SBATCH_", "SQUEUE_"))]:
            if key != "SLURM_CONF":
                del self.env[key]

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self):
        os.chmod(self.folder, 0o755)  # munged's socket must be reachable
        for name in ("state", "spool"):
            os.makedirs(self.path(name))
        write(self.path("munge.key"), "", 0o400)
        with open(self.path("munge.key"), "wb") as f:
            f.write(os.urandom(1024))
        write(self.path("plugstack.conf"), "")
        host = socket.gethostname().split(".")[0]
        controller, node = free_ports(2)
        cpus = os.cpu_count() or 1
        write(self.conf, "\n".join([
            "ClusterName=ruratest",
            "SlurmctldHost=%s(127.0.0.1)" % host,
            "SlurmctldPort=%d" % controller,
            "SlurmdPort=%d" % node,
            "SlurmUser=root",
            "SlurmdUser=root",
            "AuthType=auth/munge",
            "CredType=cred/munge",
            "AuthInfo=socket=%s" % self.path("munge.socket"),
            "StateSaveLocation=%s" % self.path("state"),
            "SlurmdSpoolDir=%s" % self.path("spool"),
            "SlurmctldPidFile=%s" % self.path("slurmctld.pid"),
            "SlurmdPidFile=%s" % self.path("slurmd.pid"),
            "SlurmctldLogFile=%s" % self.path("slurmctld.log"),
            "SlurmdLogFile=%s" % self.path("slurmd.log"),
            "PlugStackConfig=%s" % self.path("plugstack.conf"),
            "ProctrackType=proctrack/linuxproc",
            "TaskPlugin=task/none",
            "SelectType=select/cons_tres",
            "SelectTypeParameters=CR_Core",  # cores only: tasks share the node's memory
            "SchedulerType=sched/builtin",
            "ReturnToService=2",
            "MpiDefault=none",
            "JobAcctGatherType=jobacct_gather/none",
            "AccountingStorageType=accounting_storage/none",
            "JobCompType=jobcomp/none",
            "NodeName=%s NodeAddr=127.0.0.1 CPUs=%d State=UNKNOWN" % (host, cpus),
            "PartitionName=test Nodes=%s Default=YES MaxTime=INFINITE State=UP" % host,
        ]) + "\n")
        started = time.monotonic()
        self.daemon("munged", ["munged", "--foreground", "--force",
                               "--key-file=" + self.path("munge.key"),
                               "--socket=" + self.path("munge.socket"),
                               "--pid-file=" + self.path("munged.pid"),
                               "--log-file=" + self.path("munged.log"),
                               "--seed-file=" + self.path("munged.seed")])
        self.wait_for(lambda: os.path.exists(self.path("munge.socket")), "munged's socket")
        self.daemon("slurmctld", ["slurmctld", "-D", "-i", "-f", self.conf])
        self.daemon("slurmd", ["slurmd", "-D", "-f", self.conf])
        self.wait_for(lambda: run(["sinfo", "-h", "-o", "%t"], self.folder, self.env).stdout.strip()
                      == "idle", "the node to be idle")
        return time.monotonic() - started

    def daemon(self, name, command):
        log = open(self.path(name + ".out"), "w")
        self.daemons.append((name, subprocess.Popen(command, cwd=self.folder, env=self.env,
                                                    stdout=log, stderr=subprocess.STDOUT,
                                                    stdin=subprocess.DEVNULL)))
        log.close()

    def wait_for(self, ready, what, seconds=60):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for name, process in self.daemons:
                if process.poll() is not None:
                    raise Failure("%s ended (exit status %d) while waiting for %s; see %s" % (
                        name, process.returncode, what, self.path(name + ".out")))
            if ready():
                return
            time.sleep(0.1)
        raise Failure("no %s after %d s" % (what, seconds))

    def stop(self):
        """Cancels what is left of the jobs and stops the daemons by their
        process ids, the last started first; returns the processes left."""
        if any(name == "slurmctld" and p.poll() is None for name, p in self.daemons):
            try:
                run(["scancel", "--quiet", "--full", "--user", str(os.getuid())], self.folder,
                    self.env, timeout=30)
            except subprocess.TimeoutExpired:
                pass
        for name, process in reversed(self.daemons):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        # Job steps and their programs carry this cluster's SLURM_CONF.
        left = []
        mark = ("SLURM_CONF=" + self.conf).encode()
        for pid in (p for p in os.listdir("/proc") if p.isdigit()):
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if mark in f.read().split(b"\0") and int(pid) != os.getpid():
                        left.append(int(pid))
            except OSError:
                pass
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        return left


def flatfile(folder):
    with open(os.path.join(folder, "flatfile.csv"), "rb") as f:
        return f.read()


def check_summary(summary, where, expected_flatfile, what):
    check(summary.returncode == 1, "%s: --summary exit status %d, expected 1 (failures)\n%s" % (
        what, summary.returncode, summary.stdout + summary.stderr))
    check("\n2 of 11 records failed:\n" in summary.stdout,
          "%s: the summary does not list the 2 failures of 11 records:\n%s" % (what, summary.stdout))
    for line in ("  invalid number: incomprehensible list input\n",
                 "  apparent state: unit 11 named record.txt\n",
                 "decimal commas need --decimal-comma"):
        check(line in summary.stdout, "%s: the summary lacks %r" % (what, line))
    got = flatfile(os.path.join(where, "results"))
    check(got == expected_flatfile, "%s: flatfile.csv differs from the single run's:\n%s\n---\n%s" % (
        what, got.decode(), expected_flatfile.decode()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    spectra = os.path.join(build, "rura-spectra")
    if not os.access(spectra, os.X_OK):
        print("cluster_test: no %s (make build makes it)" % spectra)
        return 1
    for tool in ("munged", "slurmctld", "slurmd", "sbatch", "parallel"):
        if shutil.which(tool) is None:
            print("cluster_test: %s not found (scripts/setup-machine slurm installs it)" % tool)
            return 1

    def terminated(signum, frame):
        raise Failure("stopped by signal %d" % signum)
    signal.signal(signal.SIGTERM, terminated)

    top = tempfile.mkdtemp(prefix="rura-slurm-")
    cluster = Cluster(os.path.join(top, "cluster"))
    os.makedirs(cluster.folder)
    status = 1
    try:
        script, slurm_commands, gnu_commands = readme_recipes()
        analysis = re.search(r'--analysis "([^"]*)"', script).group(1)

        # One run on this machine, the reference.
        single = os.path.join(top, "single")
        project_folder(single, build, spectra)
        one = run(["scripts/run-batch", "--damping", "0.05", "--analysis", analysis,
                   "--outdir", "results", "--jobs", "2", "--list", "records.list"], single, cluster.env)
        check(one.returncode == 1, "single run: exit status %d\n%s" % (one.returncode,
                                                                       one.stdout + one.stderr))
        expected = flatfile(os.path.join(single, "results"))
        check(expected.count(b"\n") == 13, "single run: %d flatfile lines, expected 13 (names, "
              "units, 11 records)" % expected.count(b"\n"))

        seconds = cluster.start()
        print("cluster_test: Slurm cluster up in %.1f s" % seconds)

        # The Slurm recipe as written, in an array of 4 tasks for 11 records;
        # sbatch --wait ends with the highest exit status of the tasks.
        where = os.path.join(top, "slurm")
        project_folder(where, build, spectra)
        # Task ids from 3 (SLURM_ARRAY_TASK_MIN counts), each task its own order.
        check("--list records.list" in script, "README: no `--list records.list` in the Slurm script")
        write(os.path.join(where, "spectra.sh"),
              script.replace("--list records.list", "--list records-$SLURM_ARRAY_TASK_ID.list"), 0o755)
        commands = slurm_commands.replace("sbatch --wait spectra.sh", "sbatch --wait --array=3-6 spectra.sh")
        check(commands != slurm_commands, "README: no `sbatch --wait spectra.sh`")
        began = time.monotonic()
        done = run(commands.replace("scripts/run-batch --summary results", ""), where, cluster.env)
        check(done.returncode in (0, 1) and "Submitted batch job" in done.stdout, "sbatch: exit status %d\n%s" % (done.returncode,
                                                                    done.stdout + done.stderr))
        outputs = sorted(f for f in os.listdir(where) if f.startswith("spectra-"))
        check(len(outputs) == 4, "expected 4 task outputs, found %s" % outputs)
        ran = []
        for name in outputs:
            with open(os.path.join(where, name)) as f:
                # the table's rows (the progress lines go to the same file)
                ran += [l.split()[0] for l in f.read().split("\n\n")[0].splitlines()
                        if l.startswith("records/")]
        check(sorted(ran) == sorted(set(ran)) and len(ran) == 11,
              "the tasks ran %d records (%d different), expected each of 11 once" % (len(ran), len(set(ran))))
        print("cluster_test: job array of 4 tasks done in %.1f s" % (time.monotonic() - began))
        summary = run("scripts/run-batch --summary results", where, cluster.env)
        check_summary(summary, where, expected, "Slurm")

        # GNU parallel with --shard, this machine as its one host.
        where = os.path.join(top, "parallel")
        project_folder(where, build, spectra)
        commands = gnu_commands.replace("--sshlogin 8/node1,8/node2", "--sshlogin 2/:")
        check(commands != gnu_commands, "README: no `--sshlogin 8/node1,8/node2` in the parallel recipe")
        check("--list records.list" in commands, "README: no `--list records.list` in the parallel recipe")
        commands = commands.replace("--list records.list", "--list records-{}.list")
        done = run(commands.replace("scripts/run-batch --summary results", ""), where, cluster.env)
        # parallel's exit status counts the shares that failed (1 when any record failed).
        check(done.returncode <= 16, "parallel: exit status %d\n%s" % (done.returncode,
                                                                           done.stdout + done.stderr))
        summary = run("scripts/run-batch --summary results", where, cluster.env)
        check_summary(summary, where, expected, "GNU parallel")
        status = 0
    except Failure as e:
        print("cluster_test: FAILED: %s" % e)
    finally:
        left = cluster.stop()
        if left:
            print("cluster_test: FAILED: processes of the cluster were left and are now killed: %s" % left)
            status = 1
        alive = [name for name, p in cluster.daemons if p.poll() is None]
        if alive:
            print("cluster_test: FAILED: daemons still running: %s" % alive)
            status = 1
        if status != 0 or args.keep:
            for name in ("slurmctld.log", "slurmd.log", "munged.log"):
                path = cluster.path(name)
                if status != 0 and os.path.exists(path):
                    with open(path, errors="replace") as f:
                        print("--- %s (last lines)\n%s" % (name, "".join(f.readlines()[-15:])))
        if args.keep:
            print("cluster_test: kept %s" % top)
        else:
            shutil.rmtree(top, ignore_errors=True)
    print("cluster_test: %s" % ("passed; no daemon left" if status == 0 else "FAILED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
