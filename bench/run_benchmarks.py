#!/usr/bin/env python3
"""Measures Norvel against the minimal renamer, side by side, in one run.

    cmake --preset bench && cmake --build --preset bench
    sudo python3 bench/run_benchmarks.py [--build build/bench] [--runs 9] [--files 5000]

Corpora (made once in --work, default /tmp/norvel-bench):
  plain   FILES tagged files in 10 folders
  id3v2   the same, each file with a 64 KiB ID3v2 block in front
  nosync  one 300 MB file without a 0xFF byte: the header search crosses all of it
Each timed run renames a fresh copy of a corpus with -S and output to
/dev/null: Norvel as it runs by default, with -2 (ID3v2 tags read) and with
-J1 (one file at a time). Warm: the copy is still in the page cache. Cold:
the page cache is dropped before each run (sync; echo 3 >
/proc/sys/vm/drop_caches), which needs root; without it the cold figures are
skipped, and said so. Figures are medians of runs interleaved with those they
are compared with; ratios are Norvel / the minimal renamer (one file at a
time), and for the preview (-N) the preview / the real run on the plain
corpus. Where id3ren and mp3rename are installed they are timed beside Norvel
on the warm corpora, run in each folder over its *.mp3 as a user would run
them. The /J table shows how the analysis workers scale.
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DROP_CACHES = "/proc/sys/vm/drop_caches"
JOBS = ["1", "2", "4", "8", "16", "32", "default"]


def can_drop_caches():
    try:
        with open(DROP_CACHES, "w") as control:
            control.write("3\n")
        return True
    except OSError:
        return False


def drop_caches():
    os.sync()
    with open(DROP_CACHES, "w") as control:
        control.write("3\n")


def timed(command):
    """Wall time of one run."""
    start = time.perf_counter()
    status = subprocess.run(command, stdout=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return elapsed


def peak_kib(peak_rss, command):
    """Peak resident memory of a run, measured by a small launcher: a child
    forked from this interpreter would count the interpreter's pages too."""
    result = subprocess.run([peak_rss] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.split()[-1])


def fresh_copy(pristine, work, cold):
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run(["cp", "-a", pristine, work], check=True)
    if cold:
        drop_caches()


def norvel_command(norvel, work, switches=()):
    return [norvel, "-S"] + list(switches) + [os.path.join(work, "*.mp3")]


def command_run(command_of):
    """A contender that is one command, a function of the work folder."""
    return lambda work: timed(command_of(work))


def in_each_folder(command, env=None):
    """A renamer that takes file names, run in every folder of a corpus over
    its *.mp3, as a shell would expand them."""
    def run(work):
        start = time.perf_counter()
        for folder in sorted(glob.glob(os.path.join(work, "*", ""))):
            files = sorted(os.path.basename(f) for f in glob.glob(os.path.join(folder, "*.mp3")))
            subprocess.run(command + files, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, check=False)
        return time.perf_counter() - start
    return run


def other_renamers(home):
    """id3ren and mp3rename where installed, each set up never to ask."""
    others = {}
    if shutil.which("id3ren"):
        others["id3ren"] = in_each_folder(
            ["id3ren", "-nocfg", "-notagprompt", "-template=%a - %s.mp3"])
    if shutil.which("mp3rename"):
        # The template is a stored setting: keep it in a throwaway HOME.
        env = dict(os.environ, HOME=home)
        subprocess.run(["mp3rename", "-s", "&a - &t"], env=env, stdout=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, check=False)
        others["mp3rename"] = in_each_folder(["mp3rename"], env)
    return others


def measure(pristine, contenders, runs, cold):
    """Median wall time of each contender (a function of the work folder that
    answers its time), each on a fresh copy, interleaved run by run so that
    drift in the machine (and other users of it) hits all alike."""
    work = pristine + ".work"
    times = {name: [] for name in contenders}
    for run in range(runs):
        names = list(contenders)
        # A different order each round: no contender always follows the same one.
        shift = run % len(names)
        for name in names[shift:] + names[:shift]:
            fresh_copy(pristine, work, cold)
            times[name].append(contenders[name](work))
    shutil.rmtree(work, ignore_errors=True)
    return {name: statistics.median(values) for name, values in times.items()}


def rename_corpus(name, pristine, tools, others, runs, files, cold):
    """Ratios to the minimal renamer of every contender, and Norvel's peak
    memory (warm runs only)."""
    norvel, minimal, peak_rss = tools
    contenders = {
        "norvel": command_run(lambda w: norvel_command(norvel, w)),
        "norvel -2": command_run(lambda w: norvel_command(norvel, w, ["-2"])),
        "norvel -J1": command_run(lambda w: norvel_command(norvel, w, ["-J1"])),
        "minimal": command_run(lambda w: [minimal, w]),
    }
    if not cold:
        contenders.update(others)
    medians = measure(pristine, contenders, runs, cold)
    peaks = {}
    if not cold:
        work = pristine + ".work"
        for switches in ([], ["-2"]):
            fresh_copy(pristine, work, False)
            peaks[" ".join(["norvel"] + switches)] = peak_kib(
                peak_rss, norvel_command(norvel, work, switches))
        shutil.rmtree(work, ignore_errors=True)
    state = "cold" if cold else "warm"
    m = medians["minimal"]
    for contender, median in medians.items():
        peak = f"   peak {peaks[contender] / 1024:5.1f} MiB" if contender in peaks else ""
        print(f"{name:6} {state}  {contender:10} {median * 1e6 / files:7.1f} us/file"
              f"   / minimal {median / m:4.2f}{peak}")
    return {contender: median / m for contender, median in medians.items()}, peaks


def jobs_scaling(pristine, tools, runs, files, cold):
    """Norvel with each /J against the minimal renamer, in the same rounds."""
    norvel, minimal, peak_rss = tools
    contenders = {"minimal": command_run(lambda w: [minimal, w])}
    for jobs in JOBS:
        switches = [] if jobs == "default" else [f"-J{jobs}"]
        contenders[jobs] = command_run(lambda w, s=switches: norvel_command(norvel, w, s))
    medians = measure(pristine, contenders, runs, cold)
    state = "cold" if cold else "warm"
    print(f"/J scaling, {state}, {os.path.basename(pristine)}: minimal {medians['minimal'] * 1e6 / files:.1f} us/file")
    for jobs in JOBS:
        line = (f"  -J{jobs:8} {medians[jobs] * 1e6 / files:7.1f} us/file"
                f"   ratio {medians[jobs] / medians['minimal']:4.2f}")
        if not cold:
            work = pristine + ".work"
            fresh_copy(pristine, work, False)
            switches = [] if jobs == "default" else [f"-J{jobs}"]
            line += f"   peak {peak_kib(peak_rss, norvel_command(norvel, work, switches)) / 1024:5.1f} MiB"
            shutil.rmtree(work, ignore_errors=True)
        print(line)


def preview_cost(pristine, norvel, runs, files):
    """The preview against the real run over the same corpus."""
    medians = measure(pristine, {
        "preview": command_run(lambda w: norvel_command(norvel, w, ["-N"])),
        "real": command_run(lambda w: norvel_command(norvel, w))}, runs, False)
    p, r = medians["preview"], medians["real"]
    print(f"preview  norvel -N {p * 1e6 / files:5.1f} us/file   real run {r * 1e6 / files:7.1f} us/file"
          f"   ratio {p / r:4.2f}")
    return p / r


def search_throughput(path, tools, runs):
    norvel, minimal, peak_rss = tools
    size = os.path.getsize(path)
    norvel_times, read_times = [], []
    for _ in range(runs):
        norvel_times.append(timed([norvel, path]))
        read_times.append(timed([minimal, "-r", path]))
    peak = peak_kib(peak_rss, [norvel, path])
    n, r = statistics.median(norvel_times), statistics.median(read_times)
    print(f"nosync   norvel {size / n / 2**20:7.0f} MiB/s   1 MiB read loop {size / r / 2**20:7.0f} MiB/s"
          f"   share {r / n:4.2f}   norvel peak {peak / 1024:5.1f} MiB")
    return r / n, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--work", default="/tmp/norvel-bench")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--files", type=int, default=5000)
    parser.add_argument("--no-scaling", action="store_true", help="leave out the /J table")
    args = parser.parse_args()

    norvel = os.path.abspath(os.path.join(args.build, "renamer", "norvel"))
    minimal = os.path.abspath(os.path.join(args.build, "bench", "minimal_renamer"))
    samples = os.path.abspath(os.path.join(args.build, "tests", "support", "norvel-samples"))
    peak_rss = os.path.abspath(os.path.join(args.build, "bench", "peak_rss"))
    for program in (norvel, minimal, samples, peak_rss):
        if not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: cmake --preset bench && cmake --build --preset bench")

    os.makedirs(args.work, exist_ok=True)
    corpora = {"plain": 0, "id3v2": 65536}
    for name, id3v2 in corpora.items():
        pristine = os.path.join(args.work, f"{name}-{args.files}")
        if not os.path.isdir(pristine):
            subprocess.run([samples, "corpus", pristine, str(args.files), "10", str(id3v2)], check=True)
    nosync = os.path.join(args.work, "nosync-300.mp3")
    if not os.path.exists(nosync):
        subprocess.run([samples, "nosync", nosync, "300"], check=True)

    cold = can_drop_caches()
    print(f"{args.files} files in 10 folders, {args.runs} runs each, medians; "
          f"{os.cpu_count()} processors")
    if not cold:
        print(f"COLD FIGURES SKIPPED: {DROP_CACHES} is not writable here (run as root to measure them)")
    tools = (norvel, minimal, peak_rss)
    states = [False, True] if cold else [False]
    with tempfile.TemporaryDirectory() as home:
        others = other_renamers(home)
        results = {(name, state): rename_corpus(name, os.path.join(args.work, f"{name}-{args.files}"),
                                                tools, others, args.runs, args.files, state)
                   for state in states for name in corpora}
    for missing in sorted({"id3ren", "mp3rename"} - set(others)):
        print(f"  {missing} is not installed: not timed")
    preview = preview_cost(os.path.join(args.work, f"plain-{args.files}"), norvel, args.runs, args.files)
    share, peak = search_throughput(nosync, tools, args.runs)
    if not args.no_scaling:
        for state in states:
            jobs_scaling(os.path.join(args.work, f"plain-{args.files}"), tools, args.runs,
                         args.files, state)

    def ratio(corpus, contender, state=False):
        return results[(corpus, state)][0][contender]

    peaks = [peak] + [p for r in results.values() for p in r[1].values()]
    targets = []
    for corpus in corpora:
        for contender in ("norvel", "norvel -2"):
            targets.append((f"{corpus} warm, {contender}: ratio <= 1.3", ratio(corpus, contender) <= 1.3))
        targets.append((f"{corpus} warm, norvel: ratio <= 0.75", ratio(corpus, "norvel") <= 0.75))
        for other in others:
            slower = max(ratio(corpus, "norvel"), ratio(corpus, "norvel -2"))
            targets.append((f"{corpus} warm: ahead of {other}", slower < ratio(corpus, other)))
    targets += [("nosync share >= 0.5", share >= 0.5),
                ("preview ratio <= 1.0", preview <= 1.0),
                ("peak memory < 16 MiB", max(peaks) < 16 * 1024)]
    if cold:
        targets += [("plain cold, norvel: ratio <= 0.4", ratio("plain", "norvel", True) <= 0.4),
                    ("id3v2 cold, norvel: ratio <= 0.5", ratio("id3v2", "norvel", True) <= 0.5)]
    for label, met in targets:
        print(f"  {'met    ' if met else 'MISSED '} {label}")
    if not cold:
        print("  skipped  plain cold ratio <= 0.4, id3v2 cold ratio <= 0.5 (page cache not droppable)")


if __name__ == "__main__":
    main()
