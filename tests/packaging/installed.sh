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

for program in tavix tavix-admin tavix-script tavix-rtf2png; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || { echo "$program --version is wrong" >&2; exit 1; }
  [ "$("$bin/$program" -V)" = "$program $version" ] || { echo "$program -V is wrong" >&2; exit 1; }
done
# What the program loads at run time is a dependency, not a recommendation: the faces the windows
# are measured with and Qt's Russian strings.
depends="$(dpkg-deb -f "$deb" Depends)"
for p in fonts-liberation2 qt6-translations-l10n qt6-qpa-plugins; do
  printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$p\b" || { echo "Depends lacks $p: $depends" >&2; exit 1; }
done
# A removed package stays known to dpkg until it is purged (apt-get purge after apt-get remove):
# installed, removed and purged in a dpkg database of its own (root only, as dpkg --root needs).
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q '^\./postrm$' || { echo "the package has no postrm" >&2; exit 1; }
if [ "$(id -u)" -eq 0 ]; then
  db="$scratch/dpkg"
  mkdir -p "$db/var/lib/dpkg/updates" "$db/var/lib/dpkg/info" "$db/var/lib/dpkg/triggers"
  touch "$db/var/lib/dpkg/status" "$db/var/lib/dpkg/available"
  dpkg_here() { dpkg --root="$db" --force-depends --force-script-chrootless --log=/dev/null "$@" > /dev/null 2>&1; }
  dpkg_here -i "$deb" && dpkg_here -r tavix || { echo "dpkg could not install and remove the package" >&2; exit 1; }
  state="$(dpkg-query --admindir="$db/var/lib/dpkg" -W -f='${Status}' tavix 2>/dev/null || true)"
  [ "$state" = "deinstall ok config-files" ] || { echo "after remove dpkg says: '$state', purge would not find it" >&2; exit 1; }
  dpkg_here -P tavix || { echo "dpkg could not purge the package" >&2; exit 1; }
fi
# The desktop entry has one main category.
main="$(sed -n 's/^Categories=//p' "$share/applications/tavix.desktop" | tr ';' '\n' \
  | grep -cx 'AudioVideo\|Audio\|Video\|Development\|Education\|Game\|Graphics\|Network\|Office\|Science\|Settings\|System\|Utility' || true)"
[ "$main" = 1 ] || { echo "the desktop entry has $main main categories" >&2; exit 1; }
# The changelog's trailer names the maintainer (lintian: syntax-error-in-debian-changelog).
zcat "$share/doc/tavix/changelog.gz" > "$scratch/changelog"
grep -Eq '^ -- [^<]+ <[^>]+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} ' "$scratch/changelog" \
  || { echo "the changelog's trailer is wrong:" >&2; tail -n1 "$scratch/changelog" >&2; exit 1; }
if command -v dpkg-parsechangelog > /dev/null; then
  dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer | grep -q '<' \
    || { echo "dpkg-parsechangelog reads no maintainer" >&2; exit 1; }
fi
# The scenario manual and its examples, and tavix-script's page lists the steps.
for f in doc/tavix/scenarios.md doc/tavix/examples/first.tvs man/man1/tavix-script.1.gz; do
  [ -f "$share/$f" ] || { echo "the package has no $f" >&2; exit 1; }
done
zcat "$share/man/man1/tavix-script.1.gz" > "$scratch/script.1"
for step in start menu click select type key answer tick expect layout altf4; do
  grep -q "^  $step " "$scratch/script.1" || { echo "man tavix-script does not list the step $step" >&2; exit 1; }
done
# The pages are made in the build tree: none names a folder of the machine that built them.
build_dir="$(cd "$package_dir/.." && pwd)"
for page in "$share"/man/man1/*.gz; do
  if zcat "$page" | grep -qF -e "$build_dir" -e "$src" -e "$HOME/"; then
    echo "$(basename "$page") names a folder of the build machine" >&2; exit 1
  fi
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
# --yes answers the question without a terminal.
printf '[store]\npath=/elsewhere/BDR5.db\n' > "$HOME/.config/tavix/tavix.ini"
"$bin/tavix-admin" init-demo --yes < /dev/null > /dev/null 2>&1
! grep -q elsewhere "$HOME/.config/tavix/tavix.ini" || { echo "init-demo --yes kept tavix.ini" >&2; exit 1; }
# Started from another folder, the program finds the help document beside its store.
printf 'start\nmenu Помощь\nexpect windows = frmShHelp | frmTitM\nshow RTB1.text\n' > "$scratch/help.tvs"
help="$(cd "$scratch" && "$bin/tavix-script" "$scratch/help.tvs")"
printf '%s\n' "$help" | grep -q '^RTB1.text = .' && ! printf '%s\n' "$help" | grep -q 'Документ не найден' \
  || { echo "the help document is not found from another folder: $help" >&2; exit 1; }
echo "the installed package works"
