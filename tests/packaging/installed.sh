#!/usr/bin/env bash
# installed.sh PACKAGE_DIR SOURCE_DIR VERSION: unpacks the package into a scratch root and uses
# the programs there: versions, a demo made from the installed content, a scenario on it, and the
# demo made for the user (no folder given) that the program then finds from anywhere.
set -euo pipefail
package_dir="$1"; src="$2"; version="$3"
deb="$(ls "$package_dir"/tavix_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || { echo "no package in $package_dir" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
bin="$scratch/root/usr/bin"
share="$scratch/root/usr/share"

for program in tavix tavix-admin tavix-script; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || { echo "$program --version is wrong" >&2; exit 1; }
done
for f in applications/tavix.desktop icons/hicolor/scalable/apps/tavix.svg icons/hicolor/48x48/apps/tavix.png \
         metainfo/ru.tavix.Tavix.metainfo.xml man/man1/tavix-admin.1.gz tavix/schema.sql tavix/demo/demo.sql \
         doc/tavix/copyright; do
  [ -f "$share/$f" ] || { echo "the package has no $f" >&2; exit 1; }
done
# Every command of the tool is in its manual page.
zcat "$share/man/man1/tavix-admin.1.gz" > "$scratch/admin.1"
"$bin/tavix-admin" --help | sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\?$/\1/p' | while read -r command; do
  grep -q "^\.B tavix\\\\-admin ${command//-/\\\\-}" "$scratch/admin.1" \
    || { echo "man tavix-admin has no example of $command" >&2; exit 1; }
done

# The installed tool reads the installed demo content, not a copy of the source tree.
marker='{\rtf1\ansi installed help}'
printf '%s' "$marker" > "$share/tavix/demo/help/Помощь.rtf"
"$bin/tavix-admin" init-demo "$scratch/demo" > /dev/null
[ "$(cat "$scratch/demo/Помощь.rtf")" = "$marker" ] || { echo "init-demo did not use share/tavix" >&2; exit 1; }
(cd "$scratch/demo" && "$bin/tavix-script" "$src/tests/scenarios/title.tvs")

# No folder: the demo goes to the user's data folder and the user's tavix.ini points at it, so the
# program finds the store from any folder.
export HOME="$scratch/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
"$bin/tavix-admin" init-demo < /dev/null > /dev/null
[ -f "$HOME/.local/share/tavix/demo/BDR5.db" ] || { echo "no demo in ~/.local/share/tavix/demo" >&2; exit 1; }
[ -f "$HOME/.config/tavix/tavix.ini" ] || { echo "no ~/.config/tavix/tavix.ini" >&2; exit 1; }
(cd "$scratch" && "$bin/tavix-script" "$src/tests/scenarios/title.tvs")
# Run again: nothing to ask, nothing changed.
before="$(cat "$HOME/.config/tavix/tavix.ini")"
"$bin/tavix-admin" init-demo < /dev/null > /dev/null
[ "$(cat "$HOME/.config/tavix/tavix.ini")" = "$before" ] || { echo "a second init-demo changed tavix.ini" >&2; exit 1; }
# A user's own tavix.ini is replaced only on "yes".
printf '[store]\npath=/elsewhere/BDR5.db\n' > "$HOME/.config/tavix/tavix.ini"
if echo н | "$bin/tavix-admin" init-demo > /dev/null 2>&1; then
  echo "init-demo replaced tavix.ini without a yes" >&2; exit 1
fi
grep -q elsewhere "$HOME/.config/tavix/tavix.ini" || { echo "tavix.ini changed on a no" >&2; exit 1; }
echo д | "$bin/tavix-admin" init-demo > /dev/null 2>&1
(cd "$scratch" && "$bin/tavix-script" "$src/tests/scenarios/title.tvs")
echo "the installed package works"
