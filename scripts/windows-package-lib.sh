# Sourced by the checks of the Windows packages (windows-window-check.sh and
# windows-install-check.sh), after their `cd` to the repository:
#   source scripts/windows-package-lib.sh NAME 'GLOB' 'HINT'
# sets `package` to the first file GLOB matches (or stops with "NAME: no package; HINT"),
# `work` to a temporary folder removed at exit, and defines `fail MESSAGE`, which stops with
# "NAME: MESSAGE".
check_name=$1
packages=($2)
package=${packages[0]}
fail() { echo "$check_name: $*" >&2; exit 1; }
[ -f "$package" ] || fail "no package; $3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
