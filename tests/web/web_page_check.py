#!/usr/bin/python3
"""The browser edition against pixanote-cli, in headless Chromium.

Makes a tree of the sample textures and generated images (every kind, refused and damaged ones,
names with odd characters, descriptors already there, a folder named like an image), puts it in
the page's origin-private file system and, beside it on disk, in a folder pixanote-cli scans
with the same options from its settings file; then, for each combination of kinds, Overwrite and
Scan SubFolders, holds the page's log and every file of its tree against pixanote-cli's. Also:
the check with and without the lint, a failure that ends a scan, a 1 GiB TGA read in bounded
memory, the zip a browser without write access gets for a folder chosen or dropped (unpacked
over the tree), the page served by its service worker with the server gone (every file of the
site kept by it), and the About box's link to LICENSE.txt, shown as UTF-8 with each library's
licence.

usage: web_page_check.py --site SITE --cli PIXANOTE_CLI
"""

import argparse
import base64
import io
import os
import shutil
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_page  # noqa: E402
import web_tree  # noqa: E402

TREE = "textures"
KINDS = ("DoJPGs", "DoBMPs", "DoTGAs", "DoPNGs")


def every_kind(**more):
    """Every kind on, Overwrite and Scan SubFolders on, and the options given."""
    options = {kind: 1 for kind in KINDS}
    options.update(Overwrite=1, ScanSubFolders=1)
    options.update(more)
    return options
# What the module links, each with its licence under its name in LICENSE.txt.
LIBRARIES = ("libjpeg-turbo", "zlib", "minizip", "libspng", "Emscripten")


class Checks:
    def __init__(self, site, cli, work):
        self.site = site
        self.work = work
        self.source = os.path.join(work, "source")     # the tree as made, served to the page
        self.trees = os.path.join(work, "trees")        # where pixanote-cli runs
        web_tree.make(os.path.join(self.source, TREE))
        self.listing = web_page.tree_listing(os.path.join(self.source, TREE))
        self.cli = web_page.CliRun(cli, work)
        self.server = web_page.Server(site, self.source)
        self.page = web_page.Page(self.server)
        self.failures = []

    def fresh_cli_tree(self):
        shutil.rmtree(self.trees, ignore_errors=True)
        shutil.copytree(self.source, self.trees, symlinks=True)

    def prepare(self, options, name=TREE, listing=None):
        """The same options for the page and pixanote-cli, and the tree NAME as made, in the
        page's file system and on disk."""
        self.page.store_options(options)
        self.cli.settings(options)
        self.page.place(name, self.listing if listing is None else listing)
        self.fresh_cli_tree()

    def expect(self, what, got, wanted):
        if got != wanted:
            self.failures.append(what)
            print("FAIL %s\n  page: %s\n  cli:  %s" % (what, web_page.dumps(got),
                                                    web_page.dumps(wanted)))
        else:
            print("ok   %s" % what)

    def compare_trees(self, what):
        page_files = self.page.read(TREE)
        cli_files = web_page.files_of(os.path.join(self.trees, TREE))
        for path in sorted(set(page_files) | set(cli_files)):
            if page_files.get(path) != cli_files.get(path):
                self.expect("%s: %s" % (what, path), page_files.get(path), cli_files.get(path))
                return
        print("ok   %s: %d files alike" % (what, len(cli_files)))

    def scan(self, options, what):
        self.prepare(options)
        result = self.page.run("OpenFolder1", TREE)
        out, err = self.cli.run(self.trees, TREE)
        self.expect(what + ": the log", result["lines"], [TREE + "/"] + out)
        self.expect(what + ": messages and failures", result["messages"] + result["failures"],
                    err)
        self.compare_trees(what)

    def every_combination(self):
        kind_sets = [KINDS, (), ("DoJPGs", "DoBMPs", "DoTGAs")] + [(kind,) for kind in KINDS]
        for kinds in kind_sets:
            for overwrite in (0, 1):
                for sub_folders in (0, 1):
                    options = {kind: int(kind in kinds) for kind in KINDS}
                    options.update(Overwrite=overwrite, ScanSubFolders=sub_folders)
                    self.scan(options, "scan %s Overwrite=%d ScanSubFolders=%d"
                              % ("+".join(kinds) or "no kind", overwrite, sub_folders))

    def png_never_met(self):
        # Whoever never met the PNG kind sees the message for no kind enabled as it always was.
        self.page.call("localStorage.clear();")
        options = {"DoJPGs": 0, "DoBMPs": 0, "DoTGAs": 0}
        self.scan(options, "scan no kind, PNG never met")
        self.page.call("localStorage.clear();")

    def check(self):
        for lint in (1, 0):
            self.prepare(every_kind(LintWhenChecking=lint))
            result = self.page.run("CheckFolder1", TREE)
            # pixanote-cli writes the findings to standard output, the summary to standard error.
            out, err = self.cli.run(self.trees, "--check", *(["--lint"] if lint else []), TREE)
            wanted = [TREE + "/"] + ["!! " + line for line in out] + err[-1:]
            self.expect("check, lint %d: the log" % lint, result["lines"], wanted)
            self.compare_trees("check, lint %d: nothing written" % lint)

    def failure(self):
        # A descriptor whose place a folder holds ends the scan, with the lines before it.
        name = "blocked"
        folder = os.path.join(self.source, name)
        web_tree.make_blocked(folder)
        self.prepare(every_kind(), name, web_page.tree_listing(folder))
        result = self.page.run("OpenFolder1", name)
        out, err = self.cli.run(self.trees, name)
        self.expect("failure: the log", result["lines"], [name + "/"] + out)
        self.expect("failure: the message", result["failures"], err)
        self.expect("failure: reported", result["ok"], False)

    def huge_tga(self):
        # 16384 x 16384 x 32 bits: 1 GiB of pixels, read in chunks.
        name = "huge"
        folder = os.path.join(self.source, name)
        head, size = web_tree.make_huge_tga(folder)
        self.prepare(every_kind(ScanSubFolders=0), name,
                     [{"path": "big.tga", "head": base64.b64encode(head).decode(),
                       "size": size}])
        result = self.page.run("OpenFolder1", name)
        out, err = self.cli.run(self.trees, name)
        self.expect("1 GiB TGA: the log", result["lines"], [name + "/"] + out)
        descriptor = self.page.read(name).get("big.texture.txt")
        with open(os.path.join(self.trees, name, "big.texture.txt"), "rb") as written:
            self.expect("1 GiB TGA: the descriptor", descriptor, written.read())
        memory = result["memoryBytes"]
        print("     the module's memory after it: %.1f MiB" % (memory / 1048576))
        self.expect("1 GiB TGA: memory below 64 MiB", memory < 64 << 20, True)
        self.page.call("await window.pixanoteChecks.remove(args[0]);", name)

    def zip_fallback(self):
        # ?zip: the folder is read, as where the browser cannot write into it, chosen through
        # the page's own folder input or dropped on the page; the descriptors come as one zip.
        page = web_page.Page(self.server, "?zip")
        try:
            for how in ("chosen", "dropped"):
                self.zip_of_folder(page, how)
        finally:
            page.quit()

    def zip_of_folder(self, page, how):
        page.store_options(every_kind())
        self.cli.settings(every_kind())
        self.fresh_cli_tree()
        picked = os.path.join(self.work, "picked")
        shutil.rmtree(picked, ignore_errors=True)
        shutil.copytree(self.source, picked, symlinks=True)
        # The run the choice or the drop starts is the first after the one seen now.
        page.call("window.pixanoteChecks.seenRun = window.pixanote.lastRun;")
        if how == "chosen":
            page.call("window.pixanote.chooseFolder('OpenFolder1');")
            page.driver.find_element("id", "folder-input").send_keys(os.path.join(picked, TREE))
        else:
            page.drop(os.path.join(picked, TREE))
        result = page.call(
            "for (let waited = 0; window.pixanote.lastRun === window.pixanoteChecks.seenRun;"
            "     waited += 50) {"
            "  if (waited > 60000) throw new Error('no run started');"
            "  await new Promise((resolve) => setTimeout(resolve, 50));"
            "}"
            "const result = await window.pixanote.lastRun;"
            "if (result.zip) result.zip = await window.pixanoteChecks.blobBase64(result.zip);"
            "return result;")
        out, _ = self.cli.run(self.trees, TREE)
        what = "zip, the folder %s" % how
        self.expect(what + ": the log", result["lines"], [TREE + "/"] + out)
        unpacked = web_page.files_of(os.path.join(picked, TREE))
        with zipfile.ZipFile(io.BytesIO(base64.b64decode(result.get("zip") or ""))) as zipped:
            for entry in zipped.infolist():
                unpacked[entry.filename] = zipped.read(entry)
        cli_files = web_page.files_of(os.path.join(self.trees, TREE))
        differing = sorted(path for path in set(unpacked) | set(cli_files)
                           if unpacked.get(path) != cli_files.get(path))
        self.expect(what + ": the folder unpacked over equals pixanote-cli's", differing, [])

    def offline(self):
        # The service worker keeps the page's files: with the server gone, the page opens and
        # scans.
        self.page.call("await navigator.serviceWorker.ready;")
        # What it keeps as it is installed, before the page has asked for anything else: every
        # file of the site but its own script, which the browser keeps itself. Its list is made
        # from the build's lists of the site's files (app/web/CMakeLists.txt), so what this
        # catches is a file that reaches the site another way (one more output of the module, a
        # file the build writes there) and a list the browser does not keep whole.
        kept = self.page.call("const cache = await caches.open('pixanote');"
                              "return (await cache.keys()).map((request) => request.url);")
        kept = {url[len(self.server.address):] for url in kept}
        self.expect("offline: every file of the site kept by the service worker",
                    sorted(set(os.listdir(self.site)) - kept - {"service-worker.js"}), [])
        self.page.open()
        self.expect("offline: the page is controlled by its service worker",
                    self.page.call("return !!navigator.serviceWorker.controller;"), True)
        self.prepare(every_kind())
        self.server.stop()
        self.page.open()
        result = self.page.run("OpenFolder1", TREE)
        out, _ = self.cli.run(self.trees, TREE)
        self.expect("offline: the log", result["lines"], [TREE + "/"] + out)
        self.compare_trees("offline")
        self.licences()

    def licences(self):
        # The About box's link, followed as a click would: the file, read as UTF-8 whatever the
        # host says of it, with each library's licence under its name.
        link = self.page.call("return document.querySelector('#about a[href]').href;")
        self.page.driver.get(link)
        encoding, shown = self.page.driver.execute_script(
            "return [document.characterSet, document.body.textContent];")
        with open(os.path.join(self.site, "LICENSE.txt"), "rb") as source:
            text = source.read().decode("utf-8-sig")
        self.expect("the licences: shown as the file holds them, in UTF-8",
                    (encoding, shown == text), ("UTF-8", True))
        self.expect("the licences: one for each library",
                    [name for name in LIBRARIES
                     if "\n\n%s\n%s\n\n" % (name, "-" * len(name)) not in text], [])

    def close(self):
        self.page.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--cli", required=True)
    arguments = parser.parse_args()
    work = tempfile.mkdtemp(prefix="pixanote-web-")
    checks = Checks(os.path.abspath(arguments.site), os.path.abspath(arguments.cli), work)
    try:
        checks.every_combination()
        checks.png_never_met()
        checks.check()
        checks.failure()
        checks.huge_tga()
        checks.zip_fallback()
        checks.offline()
    finally:
        checks.close()
        shutil.rmtree(work, ignore_errors=True)
    if checks.failures:
        print("%d checks failed" % len(checks.failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
