#!/usr/bin/env python3
"""Measures Norvel against the minimal renamer, side by side, in one run.

    cmake --preset bench && cmake --build --preset bench
    python3 bench/run_benchmarks.py [--build build/bench] [--runs 7] [--files 5000]

Corpora (made once in --work, default /tmp/norvel-bench):
  plain   FILES tagged files in 10 folders
  id3v2   the same, each file with a 64 KiB ID3v2 block in front
  nosync  one 300 MB file without a 0xFF byte: the header search crosses all of it
Each timed run renames a fresh copy of a corpus (warm cache) with -S and
output to /dev/null, with and without -2 (ID3v2 tags read). Figures are
medians; ratios are Norvel / yardstick, and for the preview (-N) the
preview / the real run on the plain corpus. Where id3ren and mp3rename are
installed they are timed beside Norvel on the same corpora, run in each
folder over its *.mp3 as a user would run them.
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


def fresh_copy(pristine, work):
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run(["cp", "-a", pristine, work], check=True)


def in_each_folder(command, env=None):
    """A renamer that takes file names, run in every folder of a corpus over
    its *.mp3, as a shell would expand them."""
    def run(work):
        for folder in sorted(glob.glob(os.path.join(work, "*", ""))):
            files = sorted(os.path.basename(f) for f in glob.glob(os.path.join(folder, "*.mp3")))
            subprocess.run(command + files, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, check=False)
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


def timed_call(function, work):
    start = time.perf_counter()
    function(work)
    return time.perf_counter() - start


def rename_corpus(name, pristine, tools, others, runs, files):
    """Every contender on fresh copies of one corpus, interleaved run by run
    so that drift in a shared machine hits all alike."""
    norvel, minimal, peak_rss = tools
    work = pristine + ".work"
    mask = os.path.join(work, "*.mp3")
    contenders = {
        "norvel": lambda w: timed([norvel, "-S", mask]),
        "norvel -2": lambda w: timed([norvel, "-S", "-2", mask]),
        "minimal": lambda w: timed([minimal, w]),
    }
    for other, function in others.items():
        contenders[other] = lambda w, function=function: timed_call(function, w)
    times = {contender: [] for contender in contenders}
    for _ in range(runs):
        for contender, measure in contenders.items():
            fresh_copy(pristine, work)
            times[contender].append(measure(work))
    peaks = {}
    for flags in ([], ["-2"]):
        fresh_copy(pristine, work)
        peaks[" ".join(["norvel"] + flags)] = peak_kib(peak_rss, [norvel, "-S"] + flags + [mask])
    shutil.rmtree(work, ignore_errors=True)
    medians = {contender: statistics.median(t) for contender, t in times.items()}
    m = medians["minimal"]
    for contender, median in medians.items():
        peak = f"   peak {peaks[contender] / 1024:5.1f} MiB" if contender in peaks else ""
        print(f"{name:8} {contender:10} {median * 1e6 / files:7.1f} us/file"
              f"   / minimal {median / m:4.2f}{peak}")
    return medians, max(peaks.values())


def preview_cost(pristine, norvel, runs, files):
    """The preview against the real run over the same corpus."""
    work = pristine + ".work"
    real_times, preview_times = [], []
    for _ in range(runs):
        fresh_copy(pristine, work)
        preview_times.append(timed([norvel, "-N", "-S", os.path.join(work, "*.mp3")]))
        fresh_copy(pristine, work)
        real_times.append(timed([norvel, "-S", os.path.join(work, "*.mp3")]))
    shutil.rmtree(work, ignore_errors=True)
    p, r = statistics.median(preview_times), statistics.median(real_times)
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
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--files", type=int, default=5000)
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

    print(f"{args.files} files in 10 folders, {args.runs} runs each, medians")
    tools = (norvel, minimal, peak_rss)
    with tempfile.TemporaryDirectory() as home:
        others = other_renamers(home)
        results = {name: rename_corpus(name, os.path.join(args.work, f"{name}-{args.files}"),
                                       tools, others, args.runs, args.files)
                   for name in corpora}
    for missing in sorted({"id3ren", "mp3rename"} - set(others)):
        print(f"  {missing} is not installed: not timed")
    preview = preview_cost(os.path.join(args.work, f"plain-{args.files}"), norvel, args.runs, args.files)
    share, peak = search_throughput(nosync, tools, args.runs)

    def ratio(corpus, contender):
        medians = results[corpus][0]
        return medians[contender] / medians["minimal"]

    targets = [("plain ratio <= 1.3", ratio("plain", "norvel") <= 1.3),
               ("plain ratio with -2 <= 1.3", ratio("plain", "norvel -2") <= 1.3),
               ("id3v2 ratio <= 1.3", ratio("id3v2", "norvel") <= 1.3),
               ("id3v2 ratio with -2 <= 1.3", ratio("id3v2", "norvel -2") <= 1.3),
               ("nosync share >= 0.5", share >= 0.5),
               ("preview ratio <= 1.0", preview <= 1.0),
               ("peak memory < 16 MiB", max(peak, *(r[1] for r in results.values())) < 16 * 1024)]
    for other in others:
        for corpus in corpora:
            medians = results[corpus][0]
            slower = max(medians["norvel"], medians["norvel -2"])
            targets.append((f"{corpus}: ahead of {other}", slower < medians[other]))
    for label, met in targets:
        print(f"  {'met    ' if met else 'MISSED '} {label}")


if __name__ == "__main__":
    main()
