#!/usr/bin/env python3
"""Compiles each changed source file of src/ on its own (syntax only).

The build compiles the sources in batches, where one file's include can hide
another's missing one; this shows that each changed file compiles alone, with
the flags of its own batch. Headers that changed are compiled alone too.

Usage: compile-check.py BUILD_DIR [--all] [--base COMMIT] [--budget CPU_SECONDS]

Which files: those that differ from the base commit (COMPILE_CHECK_BASE or
--base; else the merge base with the branch's upstream when it has one ahead
of it; else the last commit older than four hours before HEAD), or every file with
--all. A file that compiled before with the same text, the same project
headers and the same compiler is not compiled again (a cache outside the tree,
~/.cache/vavretail/compile-check, or under XDG_CACHE_HOME when set).

The most recently changed files go first (what is not committed yet, then by
the time of the last commit that touched them). Each file costs 3-6 CPU
seconds (the Qt headers, parsed anew for each), so the check stops starting
files once it has spent the budget (COMPILE_CHECK_BUDGET or --budget, CPU
seconds; 0: no limit; default 300, none with --all) and names the files it
left: they are checked by the next run, as the checked ones are cached.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import resource
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True).stdout.strip()


def base_commit(explicit):
    if explicit:
        return explicit
    upstream = git("rev-parse", "-q", "--verify", "@{upstream}")
    head = git("rev-parse", "HEAD")
    if upstream and upstream != head:
        return git("merge-base", "HEAD", upstream)
    # A fresh clone has nothing to compare with: the commits of the four hours
    # before HEAD (a working session) stand for the work being submitted.
    head_time = int(git("log", "-1", "--format=%ct", "HEAD") or 0)
    return git("rev-list", "-1", "--first-parent", f"--before={head_time - 4 * 3600}", "HEAD")


def changed_files(base):
    """The changed files, the most recently changed first."""
    if not base:
        return None
    names = git("diff", "--name-only", "--diff-filter=AMR", base, "HEAD", "--", "src")
    # What is not committed yet counts too, as the newest.
    pending = git("diff", "--name-only", "--diff-filter=AMR", "HEAD", "--", "src")
    pending += "\n" + git("ls-files", "--others", "--exclude-standard", "--", "src")
    when = {n: float("inf") for n in pending.split()}
    # The time of the last commit that touched each file.
    stamp = 0
    for line in git("log", "--format=@%ct", "--name-only", f"{base}..HEAD", "--", "src").splitlines():
        if line.startswith("@"):
            stamp = int(line[1:])
        elif line and line not in when:
            when[line] = stamp
    names = {n for n in (names + "\n" + pending).split() if n.endswith((".cpp", ".h"))}
    return [os.path.join(ROOT, n) for n in sorted(names, key=lambda n: (-when.get(n, 0), n))]


def all_files():
    out = []
    for d, _, fs in os.walk(SRC):
        out += [os.path.join(d, f) for f in fs if f.endswith((".cpp", ".h"))]
    return sorted(out)


def batch_commands(build):
    """Source file -> (compiler command list, directory) of the batch that holds it."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        unit = e["file"]
        args = shlex.split(e["command"]) if "command" in e else e["arguments"]
        members = [unit]
        if os.path.basename(unit).startswith("unity_"):
            text = open(unit, encoding="utf-8").read()
            # By a path relative to the batch file (or an absolute one).
            members = [os.path.join(os.path.dirname(unit), m)
                       for m in re.findall(r'#include\s*"([^"]+)"', text)]
        for m in members:
            commands[os.path.realpath(m)] = (args, e["directory"])
    return commands


def syntax_only(args, source):
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD") or a.endswith((".cxx", ".cpp")):
            continue
        out.append(a)
    # The precompiled headers the build forces in would hide an include the
    # file lacks: without them (clang's -Xclang -include-pch -Xclang F and
    # -Xclang -include -Xclang F, or -include F).
    i = 0
    while i < len(out):
        if out[i] == "-Xclang" and i + 3 < len(out) and out[i + 1] in ("-include-pch", "-include") \
                and "cmake_pch" in out[i + 3]:
            del out[i:i + 4]
        elif out[i] in ("-include", "-include-pch") and i + 1 < len(out) and "cmake_pch" in out[i + 1]:
            del out[i:i + 2]
        elif out[i] == "-Winvalid-pch":
            del out[i]
        else:
            i += 1
    # ccache and friends in front of the compiler (and env with their
    # settings) are not needed here.
    while out and (os.path.basename(out[0]) in ("ccache", "sccache", "env") or
                   re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", out[0])):
        out.pop(0)
    lang = ["-x", "c++-header"] if source.endswith(".h") else []
    return out + ["-fsyntax-only", *lang, source]


def project_headers(path, seen):
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        return
    here = os.path.dirname(path)
    for inc in INCLUDE.findall(text):
        for cand in (os.path.join(SRC, inc), os.path.join(here, inc)):
            cand = os.path.realpath(cand)
            if os.path.isfile(cand):
                if cand not in seen:
                    seen.add(cand)
                    project_headers(cand, seen)
                break


def cache_key(source, command, compiler_id, build):
    # Paths are hashed relative to the tree, so that a clone elsewhere (as CI
    # makes) finds what this one checked.
    def rel(text):
        return text.replace(build, "<build>").replace(ROOT, "<root>")

    h = hashlib.sha256(compiler_id.encode())
    h.update(rel(" ".join(command)).encode())
    seen = set()
    project_headers(source, seen)
    for p in [source, *sorted(seen)]:
        h.update(rel(p).encode())
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def main():
    argv = sys.argv[1:]
    if not argv:
        sys.exit(__doc__)
    build = os.path.abspath(argv[0])
    check_all = "--all" in argv
    base = os.environ.get("COMPILE_CHECK_BASE", "")
    if "--base" in argv:
        base = argv[argv.index("--base") + 1]
    budget = os.environ.get("COMPILE_CHECK_BUDGET", "0" if check_all else "300")
    if "--budget" in argv:
        budget = argv[argv.index("--budget") + 1]
    budget = float(budget)
    files = all_files() if check_all else changed_files(base_commit(base))
    if files is None:
        files = all_files()
    commands = batch_commands(build)
    if not commands:
        sys.exit("compile-check: no compile commands in " + build)
    forms = next((c for s, c in commands.items() if "/src/" in s and os.path.basename(s).startswith("frm")),
                 None)
    compiler = next(iter(commands.values()))[0]
    compiler = syntax_only(compiler, "x.cpp")[0]
    compiler_id = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache"),
                         "vavretail", "compile-check")
    os.makedirs(cache, exist_ok=True)

    jobs = []
    for f in files:
        if not os.path.isfile(f):
            continue
        entry = commands.get(os.path.realpath(f))
        if entry is None and f.endswith(".h"):
            entry = commands.get(os.path.realpath(f[:-2] + ".cpp")) or forms
        if entry is None:
            continue  # not part of the build
        args, directory = entry
        cmd = syntax_only(args, f)
        key = cache_key(f, cmd, compiler_id, build)
        if os.path.exists(os.path.join(cache, key)):
            continue
        jobs.append((f, cmd, directory, key))

    started = time.time()
    failed = []
    lock = threading.Lock()
    spent = [0.0]

    def run(job):
        f, cmd, directory, key = job
        # Past the budget (what the finished files took), the rest is left.
        with lock:
            if budget and spent[0] >= budget:
                return f, None
        r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        if r.returncode == 0:
            open(os.path.join(cache, key), "w").close()
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        # What every finished compile took together (the process's children).
        with lock:
            spent[0] = max(spent[0], after.ru_utime + after.ru_stime - base_cpu)
        return f, r

    rusage = resource.getrusage(resource.RUSAGE_CHILDREN)
    base_cpu = rusage.ru_utime + rusage.ru_stime
    # The cores this process may run on, not the machine's.
    workers = int(os.environ.get("JOBS", len(os.sched_getaffinity(0)) or 2))
    left = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for f, r in pool.map(run, jobs):
            if r is None:
                left.append(f)
            elif r.returncode != 0:
                failed.append(f)
                sys.stderr.write(r.stdout + r.stderr)
    rel = lambda p: os.path.relpath(p, ROOT)
    print(f"compile check: {len(files)} changed files, {len(jobs) - len(left)} compiled alone "
          f"in {time.time() - started:.0f} s ({spent[0]:.0f} CPU s), {len(failed)} failed")
    for f in failed:
        print("  does not compile on its own: " + rel(f))
    if left:
        print(f"  past the budget of {budget:.0f} CPU s, not checked this time ({len(left)}, the older changes):")
        for f in left:
            print("    " + rel(f))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
