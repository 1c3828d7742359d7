#!/usr/bin/env bash
# Serves Pixanote's browser edition from this machine, for trying it out:
#
#   bash scripts/serve-web.sh [PORT]     (8080 unless given)
#
# Builds the page first when needed (what it needs from Debian, the web libraries from Debian's
# sources, the web preset), then serves build/web/app/web/site at http://localhost:PORT/ until
# stopped with Ctrl+C. Only this machine can reach it: the page needs a secure context, which
# localhost is; another machine needs the site on an HTTPS host (any static host will do).
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8080}
case "$port" in
  '' | *[!0-9]*) echo "usage: bash scripts/serve-web.sh [PORT]" >&2; exit 2 ;;
esac

bash scripts/setup.sh web
bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web

site=build/web/app/web/site
echo "Pixanote's page: http://localhost:$port/ (Ctrl+C stops it)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
