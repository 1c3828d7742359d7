"""The browser edition's page, driven in headless Chromium, for its checks and its benchmark.

Serves the site and a folder of files to copy in (the tree) from one local address, opens the
page there (a secure context, so the origin-private file system is there), and offers what the
checks do with it: put a tree into the origin-private file system, run the page's commands on
it, read what is there afterwards; and pixanote-cli, run on a copy of the tree on disk with the
same options, to hold the page against.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({".wasm": "application/wasm", ".js": "text/javascript",
                           ".webmanifest": "application/manifest+json"})

    def __init__(self, *args, site, trees, **kwargs):
        self.site = site
        self.trees = trees
        super().__init__(*args, directory=site, **kwargs)

    def translate_path(self, path):
        # /tree/NAME/... comes from the trees' folder, everything else from the site.
        path = path.split("?", 1)[0].split("#", 1)[0]
        if path.startswith("/tree/") and self.trees:
            relative = path[len("/tree/"):]
            from urllib.parse import unquote
            return os.path.join(self.trees, *unquote(relative).split("/"))
        return super().translate_path(path)

    def log_message(self, *args):
        pass


class Server:
    """The site at http://localhost:PORT/ and the trees' folder under /tree/."""

    def __init__(self, site, trees=None):
        handler = functools.partial(_Handler, site=site, trees=trees)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def address(self):
        return "http://localhost:%d/" % self.port

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def tree_listing(folder):
    """Every file under folder, as "/"-separated paths inside it, with its size."""
    files = []
    for top, folders, names in os.walk(folder):
        folders.sort()
        for name in sorted(names):
            path = os.path.join(top, name)
            files.append({"path": os.path.relpath(path, folder).replace(os.sep, "/"),
                          "size": os.path.getsize(path)})
    return files


# The page's side of the checks: scripts run in the page, each the body of an async function
# whose arguments are those execute_async_script hands it, the last one its callback.
_JS_HELPERS = r"""
window.pixanoteChecks = {
  async folder(name, create) {
    const root = await navigator.storage.getDirectory();
    return root.getDirectoryHandle(name, {create: create});
  },
  async remove(name) {
    const root = await navigator.storage.getDirectory();
    try { await root.removeEntry(name, {recursive: true}); } catch (error) {}
  },
  // Copies the files listed (paths inside the tree NAME the server serves) into the folder
  // NAME of the origin-private file system. A file listed with "head" (base64) gets those
  // bytes and is then stretched to its size with zeros.
  async place(name, files) {
    await this.remove(name);
    const top = await this.folder(name, true);
    for (const file of files) {
      const parts = file.path.split("/");
      let folder = top;
      for (const part of parts.slice(0, -1))
        folder = await folder.getDirectoryHandle(part, {create: true});
      const handle = await folder.getFileHandle(parts[parts.length - 1], {create: true});
      const writable = await handle.createWritable();
      if (file.head !== undefined) {
        await writable.write(Uint8Array.from(atob(file.head), (c) => c.charCodeAt(0)));
        await writable.truncate(file.size);
      } else {
        const url = "tree/" + name + "/" + parts.map(encodeURIComponent).join("/");
        const response = await fetch(url);
        if (!response.ok)
          throw new Error("cannot fetch " + url);
        await writable.write(new Uint8Array(await response.arrayBuffer()));
      }
      await writable.close();
    }
  },
  // Every file of the folder NAME: its bytes in base64, or only its size past `largest`.
  async read(name, largest) {
    const files = {};
    async function walk(folder, path) {
      const iterator = folder.entries();
      for (;;) {
        const next = await iterator.next();
        if (next.done) break;
        const child = next.value[1];
        const childPath = path + next.value[0];
        if (child.kind === "directory") {
          await walk(child, childPath + "/");
          continue;
        }
        const file = await child.getFile();
        if (file.size > largest) {
          files[childPath] = {size: file.size};
          continue;
        }
        const bytes = new Uint8Array(await file.arrayBuffer());
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        files[childPath] = {base64: btoa(text)};
      }
    }
    await walk(await this.folder(name, false), "");
    return files;
  },
  async blobBase64(blob) {
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  },
};
"""


class Page:
    """Headless Chromium on the page."""

    def __init__(self, server, query=""):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--window-size=1000,700"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_script_timeout(1800)
        self.server = server
        self.open(query)

    def open(self, query=""):
        self.driver.get(self.server.address + query)
        self.wait_ready()

    def wait_ready(self):
        self.call("await window.pixanote.ready;")
        self.driver.execute_script(_JS_HELPERS)

    def call(self, body, *arguments):
        """Runs body as an async function of `args` in the page and returns its value; an
        exception there is raised here."""
        script = ("const done = arguments[arguments.length - 1];"
                  "const args = Array.prototype.slice.call(arguments, 0, -1);"
                  "(async () => {" + body + "})().then("
                  "(value) => done({value: value}), (error) => done({error: String(error && "
                  "error.stack || error)}));")
        answer = self.driver.execute_async_script(script, *arguments)
        if answer is None:
            return None
        if "error" in answer:
            raise RuntimeError("in the page: " + answer["error"])
        return answer.get("value")

    def place(self, name, files):
        self.call("await window.pixanoteChecks.place(args[0], args[1]);", name, files)

    def read(self, name, largest=1 << 20):
        files = self.call("return await window.pixanoteChecks.read(args[0], args[1]);", name,
                          largest)
        return {path: (base64.b64decode(entry["base64"]) if "base64" in entry
                       else entry["size"]) for path, entry in files.items()}

    def store_options(self, values):
        self.call("window.pixanote.storeOptions(args[0]);", values)

    def run(self, command, name):
        """Runs the page's command (OpenFolder1, CheckFolder1) on the folder NAME of the
        origin-private file system; returns what it said."""
        return self.call(
            "const handle = await window.pixanoteChecks.folder(args[1], false);"
            "const result = await window.pixanote.run(args[0], {handle: handle});"
            "delete result.zip; return result;", command, name)

    def drop(self, path):
        """Drops the file or folder at path on the middle of the page, as a user drags it
        there from the file manager."""
        event = {"x": 400, "y": 400,
                 "data": {"items": [], "files": [path], "dragOperationsMask": 1}}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.driver.execute_cdp_cmd("Input.dispatchDragEvent", dict(event, type=kind))

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]

    def quit(self):
        self.driver.quit()


class CliRun:
    """pixanote-cli copied beside a settings file of its own, run with one job in the folder that
    holds the trees, as `pixanote-cli --jobs 1 [ARGS] TREE`."""

    def __init__(self, cli, work):
        self.folder = os.path.join(work, "cli")
        os.makedirs(self.folder)
        self.program = os.path.join(self.folder, "pixanote-cli")
        shutil.copy(cli, self.program)

    def settings(self, options):
        lines = ["[Options]"] + ["%s=%d" % (name, value) for name, value in options.items()]
        with open(os.path.join(self.folder, "pixanote.ini"), "w", encoding="ascii") as out:
            out.write("\r\n".join(lines) + "\r\n")

    def run(self, trees, *arguments):
        done = subprocess.run([self.program, "--jobs", "1", *arguments], cwd=trees,
                              capture_output=True, timeout=600, check=False)
        out = done.stdout.decode("utf-8")
        err = done.stderr.decode("utf-8").replace(os.path.abspath(trees) + "/", "/")
        return out.splitlines(), err.splitlines()


def files_of(folder):
    """Every file under folder: its bytes by its "/"-separated path inside it."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as source:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = source.read()
    return found


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def dumps(value):
    return json.dumps(value, indent=1, ensure_ascii=False,
                      default=lambda v: repr(v) if isinstance(v, bytes) else str(v))
