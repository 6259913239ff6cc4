#!/usr/bin/env bash
# lintian.sh PACKAGE_DIR: lintian finds no error in the package (warnings are printed).
set -euo pipefail
command -v lintian > /dev/null || { echo "lintian is not installed" >&2; exit 77; }
deb="$(ls "$1"/tavix_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || { echo "no package in $1" >&2; exit 1; }
out="$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)"
[ -z "$out" ] || printf '%s\n' "$out"
! printf '%s\n' "$out" | grep -q '^E:'
