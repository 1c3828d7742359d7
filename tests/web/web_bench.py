#!/usr/bin/python3
"""The browser edition's scan timed against `pixanote-cli --jobs 1`, in headless Chromium.

The corpus (the benchmark's small one, made by pixanote_make_corpus, or a folder given) goes into
the page's origin-private file system and, as an identical copy, onto disk. With the same
options (every kind, Overwrite on, Scan SubFolders on), the page's Open Folder and pixanote-cli
first must log the same lines, say the same messages and write the same descriptors, over a
fresh tree and over the tree they leave; then both are timed in alternating rounds, each from
the same state: a tree whose descriptors are right already (a rerun, which finds each right), and
a fresh tree (every descriptor taken away before each run, outside the time). The page's time is
the worker's for the command, as the page reports it, with the wall time seen from here beside
it; pixanote-cli's is its whole run. Timing is reported, never asserted: the exit status is 1
only when the two disagree or a run fails.

usage: web_bench.py --site SITE --cli PIXANOTE_CLI (--make-corpus GENERATOR | --corpus FOLDER)
                    [--rounds N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_page  # noqa: E402

OPTIONS = {"DoJPGs": 1, "DoBMPs": 1, "DoTGAs": 1, "DoPNGs": 1, "Overwrite": 1,
           "ScanSubFolders": 1}
IMAGE_EXTENSIONS = (".jpg", ".bmp", ".tga", ".png")
DESCRIPTOR = ".texture.txt"

# Takes every descriptor out of the folder args[0] of the origin-private file system, as
# descriptors_removed does on disk. A folder's names are all taken before any is removed.
_REMOVE_DESCRIPTORS = r"""
async function strip(folder) {
  const names = [];
  const iterator = folder.entries();
  for (;;) {
    const next = await iterator.next();
    if (next.done) break;
    if (next.value[1].kind === "directory") await strip(next.value[1]);
    else if (next.value[0].endsWith(args[1])) names.push(next.value[0]);
  }
  for (const name of names) await folder.removeEntry(name);
}
await strip(await window.pixanoteChecks.folder(args[0], false));
"""


def descriptors_removed(folder):
    for top, _, names in os.walk(folder):
        for name in names:
            if name.endswith(DESCRIPTOR):
                os.remove(os.path.join(top, name))


def descriptors_on_disk(folder):
    return {path: data for path, data in web_page.files_of(folder).items()
            if path.endswith(DESCRIPTOR)}


class Bench:
    def __init__(self, site, cli, work, source, name):
        self.name = name
        self.trees = os.path.join(work, "trees")    # pixanote-cli's copy
        shutil.copytree(source, os.path.join(self.trees, name), symlinks=True)
        self.listing = web_page.tree_listing(source)
        self.cli = web_page.CliRun(cli, work)
        self.cli.settings(OPTIONS)
        self.server = web_page.Server(site, os.path.dirname(source))
        self.page = web_page.Page(self.server)
        self.page.store_options(OPTIONS)
        self.failures = []
        self.reference = {}    # the tree's state: pixanote-cli's log and messages there

    def describe(self):
        images = sum(1 for entry in self.listing
                     if entry["path"].lower().endswith(IMAGE_EXTENSIONS))
        total = sum(entry["size"] for entry in self.listing)
        return images, len(self.listing), total

    def place(self):
        started = time.perf_counter()
        self.page.place(self.name, self.listing)
        return time.perf_counter() - started

    def fail(self, what, page, cli):
        self.failures.append(what)
        print("FAIL %s\n  page: %s\n  cli:  %s" % (what, web_page.dumps(page),
                                                web_page.dumps(cli)))

    def make_fresh(self, which):
        if which == "page":
            self.page.call(_REMOVE_DESCRIPTORS, self.name, DESCRIPTOR)
        else:
            descriptors_removed(os.path.join(self.trees, self.name))

    def run_page(self, state):
        started = time.perf_counter()
        result = self.page.run("OpenFolder1", self.name)
        wall = (time.perf_counter() - started) * 1000
        said = ([self.name + "/"] + self.reference[state]["log"],
                self.reference[state]["messages"])
        got = (result["lines"], result["messages"] + result["failures"])
        if not result["ok"] or got != said:
            self.fail("the page's run over %s" % state, got, said)
        return result["milliseconds"], wall

    def run_cli(self, state):
        started = time.perf_counter()
        out, err = self.cli.run(self.trees, self.name)
        took = (time.perf_counter() - started) * 1000
        if (out, err) != (self.reference[state]["log"], self.reference[state]["messages"]):
            self.fail("pixanote-cli's run over %s" % state, (out, err),
                      (self.reference[state]["log"], self.reference[state]["messages"]))
        return took

    def agree(self, state):
        """Runs both once over the state they are in (the first runs of the page and of
        pixanote-cli, which also warm them) and holds the page's log, messages and descriptors
        against pixanote-cli's."""
        result = self.page.run("OpenFolder1", self.name)
        out, err = self.cli.run(self.trees, self.name)
        self.reference[state] = {"log": out, "messages": err}
        checks = [("the log", result["lines"], [self.name + "/"] + out),
                  ("messages and failures", result["messages"] + result["failures"], err),
                  ("ran to its end", result["ok"], True)]
        page_files = self.page.read(self.name, 1 << 16)
        checks.append(("the descriptors",
                       {path: data for path, data in page_files.items()
                        if path.endswith(DESCRIPTOR)},
                       descriptors_on_disk(os.path.join(self.trees, self.name))))
        agreed = True
        for what, got, wanted in checks:
            if got != wanted:
                agreed = False
                self.fail("%s: %s" % (state, what), got, wanted)
        if agreed:
            print("ok   %s: the page and pixanote-cli agree: %d log lines, %d messages, "
                  "%d descriptors" % (state, len(out), len(err), len(checks[-1][2])))

    def rounds(self, count, state, before):
        """In alternating rounds (which goes first alternates too), each run from the same
        state: `before("page")` or `before("cli")` puts it back, outside the time."""
        page, wall, cli = [], [], []
        for round_number in range(count):
            order = ("page", "cli") if round_number % 2 == 0 else ("cli", "page")
            for which in order:
                before(which)
                if which == "page":
                    milliseconds, seen = self.run_page(state)
                    page.append(milliseconds)
                    wall.append(seen)
                else:
                    cli.append(self.run_cli(state))
        return {"page": page, "wall": wall, "cli": cli}

    def close(self):
        self.page.quit()
        self.server.stop()


def row(what, state, times):
    return "| %s | %s | %.1f ms | %.1f ms | %.1f ms |" % (
        what, state, statistics.median(times), min(times), max(times))


def make_corpus(generator, work):
    folder = os.path.join(work, "source", "small")
    os.makedirs(os.path.dirname(folder))
    made = subprocess.run([generator, "small", folder], capture_output=True, text=True,
                          check=True)
    print("corpus: %s" % made.stdout.strip())
    return folder


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--cli", required=True)
    corpus = parser.add_mutually_exclusive_group(required=True)
    corpus.add_argument("--make-corpus", metavar="GENERATOR",
                        help="pixanote_make_corpus, to make the small corpus")
    corpus.add_argument("--corpus", metavar="FOLDER", help="a folder of images, copied")
    parser.add_argument("--rounds", type=int, default=5)
    arguments = parser.parse_args()
    work = tempfile.mkdtemp(prefix="pixanote-web-bench-")
    bench = None
    try:
        if arguments.make_corpus:
            source = make_corpus(os.path.abspath(arguments.make_corpus), work)
            corpus_name = "the small corpus"
        else:
            given = os.path.abspath(arguments.corpus)
            source = os.path.join(work, "source", os.path.basename(given))
            shutil.copytree(given, source, symlinks=True)
            descriptors_removed(source)
            corpus_name = 'the folder "%s"' % os.path.basename(given)
        bench = Bench(os.path.abspath(arguments.site), os.path.abspath(arguments.cli), work,
                      source, os.path.basename(source))
        images, files, size = bench.describe()
        print("%s: %d images of %d files, %.1f MB" % (corpus_name, images, files, size / 1e6))
        print("placed in the origin-private file system in %.1f s" % bench.place())

        fresh, rerun = "a fresh tree", "its descriptors right"
        bench.agree(fresh)
        bench.agree(rerun)
        if bench.failures:
            print("%d checks failed: nothing timed" % len(bench.failures))
            return 1
        times = {rerun: bench.rounds(arguments.rounds, rerun, lambda which: None),
                 fresh: bench.rounds(arguments.rounds, fresh, bench.make_fresh)}
        if bench.failures:
            print("%d runs went wrong" % len(bench.failures))
            return 1

        print()
        print("### The page's Open Folder against `pixanote-cli --jobs 1` over %s "
              "(%d images, %d rounds)" % (corpus_name, images, arguments.rounds))
        print()
        print("| run | tree | median | fastest | slowest |")
        print("|---|---|---:|---:|---:|")
        for state in (rerun, fresh):
            print(row("the page: the worker's time", state, times[state]["page"]))
            print(row("the page: wall time from Python", state, times[state]["wall"]))
            print(row("pixanote-cli --jobs 1", state, times[state]["cli"]))
        print()
        for state, label in ((rerun, ""), (fresh, ", a fresh tree")):
            page = statistics.median(times[state]["page"])
            cli = statistics.median(times[state]["cli"])
            print("web: the page's scan of %s%s (%d images): median %.0f ms, "
                  "pixanote-cli --jobs 1: median %.1f ms, ratio %.1f (target 3x)"
                  % (corpus_name, label, images, page, cli, page / cli))
        return 0
    finally:
        if bench:
            bench.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
