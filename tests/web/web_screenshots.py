#!/usr/bin/python3
"""Takes the README's picture of the browser edition, docs/web-page.png: the page in headless
Chromium after Open Folder has described a copy of the sample textures (samples/textures, with
Scan SubFolders on) in the origin-private file system, as it would a folder the user picked.

usage: web_screenshots.py [--site build/web/app/web/site] [--out docs/web-page.png]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_page  # noqa: E402
import web_tree  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TREE = "textures"
# The page's viewport: the whole log of the samples, small enough for a README.
WIDTH, HEIGHT = 820, 470


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "app", "web", "site"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "web-page.png"))
    arguments = parser.parse_args()
    # The tree the server hands the page is samples/ itself, so its folder is named as a user's.
    trees = os.path.dirname(os.path.abspath(web_tree.SAMPLES))
    server = web_page.Server(os.path.abspath(arguments.site), trees)
    page = web_page.Page(server)
    try:
        # The viewport itself: a headless window's size counts a browser frame it never draws.
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1,
                                     "mobile": False})
        page.call("localStorage.clear();")
        page.store_options({"ScanSubFolders": 1})
        page.place(TREE, web_page.tree_listing(web_tree.SAMPLES))
        result = page.run("OpenFolder1", TREE)
        if not result["ok"] or result["messages"] or result["failures"]:
            raise SystemExit("the scan did not run as it should: %s" % web_page.dumps(result))
        page.driver.save_screenshot(os.path.abspath(arguments.out))
        page.call("await window.pixanoteChecks.remove(args[0]);", TREE)
    finally:
        page.quit()
        server.stop()
    print("wrote", arguments.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
