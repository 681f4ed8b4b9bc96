#!/usr/bin/env bash
# The Debian packages, made by CPack as `./dev.sh deb` makes them but around
# the small corpus of tests/texts, then installed as a user would, by dpkg,
# into a scratch root: the data package's script builds there the corpus
# that codexa-build makes from the same texts, byte for byte; codexa-search
# and the reader, started by their links on the PATH, find it beside them;
# the installed builder takes the installed variant groups for one's own
# texts; removing both packages leaves nothing of them. Lintian finds no error.
#   package_test.sh BUILD-DIR CODEXA-BUILD
# shellcheck source=tests/scripts/harness.sh
source "$(dirname "$0")/harness.sh"
build_dir=$1 builder=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
texts=$source_dir/tests/texts

# The small corpus with two variant groups of its own (舉/举, 頭/头), which
# the data package ships as its variant tables.
mkdir "$work/groups"
printf '8209,4E3E\n982D,5934\n' >"$work/groups/yitizi.txt"
"$builder" --texts --variants "$work/groups" "$texts" "$work/corpus" >/dev/null
(cd "$build_dir" && CODEXA_CORPUS_SOURCE="$texts" CODEXA_CORPUS_KIND=--texts CODEXA_CORPUS_VARIANTS="$work/groups" \
  cpack -B "$work/packages") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
program=$(ls "$work"/packages/codexa_*.deb)
data=$(ls "$work"/packages/codexa-data_*_all.deb)

# Fields dpkg-shlibdeps cannot find, and the data package's architecture.
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "codexa-data is not architecture all"
dpkg-deb -f "$program" Depends | grep -q "libqt6webenginecore6-bin" || fail "no web engine helper in Depends"
dpkg-deb -f "$program" Depends | grep -q "libqt6widgets6" || fail "no Qt libraries in Depends"
dpkg-deb -f "$data" Depends | grep -q "codexa (= " || fail "codexa-data does not depend on the builder's package"
dpkg-deb -c "$program" | grep -q "Index" && fail "the program package holds corpus files"
dpkg-deb -c "$data" | grep -q "Index" && fail "the data package holds a built corpus"

# dpkg installs into the scratch root with a database of its own. The root
# has none of the system's libraries, which the programs use from the
# system: dependencies are not checked (--force-depends), and the scripts
# run outside the root, told it in DPKG_ROOT (--force-script-chrootless).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() { dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless --force-not-root "$@"; }
in_root --install "$program" "$data" >"$work/dpkg.log" 2>&1 || fail "dpkg --install: $(cat "$work/dpkg.log")"

for file in usr/lib/codexa/codexa usr/lib/codexa/codexa-build usr/lib/codexa/help.html usr/lib/codexa/splash.gif \
  usr/share/applications/invalid.codexa.codexa.desktop usr/share/metainfo/invalid.codexa.codexa.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/codexa.svg usr/share/icons/hicolor/256x256/apps/codexa.png \
  usr/share/doc/codexa/copyright usr/share/doc/codexa-data/copyright \
  usr/share/man/man1/codexa.1.gz usr/share/man/man1/codexa-build.1.gz usr/share/man/man1/codexa-search.1.gz; do
  [ -e "$root/$file" ] || fail "not installed: $file"
done
for file in "$work"/corpus/*; do
  cmp -s "$file" "$root/usr/lib/codexa/${file##*/}" || fail "the installed ${file##*/} is not the one codexa-build makes"
done
actual=$("$root/usr/bin/codexa-search" --scope 集部 明月 2>&1) || true
expected="集部	唐詩	1 五言絕句	1	3	2
全部で 1 頁で、2 箇所でした。"
[ "$actual" = "$expected" ] || fail "codexa-search from the installed package: got
$actual"

# The reader, headless, opens the installed corpus (and so keeps it among
# the recent ones) and ends on SIGTERM as at a session's end.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
"$root/usr/bin/codexa" -Embedding >"$work/reader.log" 2>&1 &
reader=$!
for _ in $(seq 100); do
  grep -rqs "$root/usr/lib/codexa" "$XDG_CONFIG_HOME" && break
  sleep 0.2
done
sleep 3
kill -TERM "$reader"
wait "$reader" || fail "the installed reader ended with status $?: $(cat "$work/reader.log")"
grep -rqs "Corpus1=$root/usr/lib/codexa" "$XDG_CONFIG_HOME" || fail "the installed reader did not open its corpus: $(cat "$work/reader.log")"

# Each copyright file gives the text of every licence its files paragraphs
# name once, in a paragraph of its own, and no text no files use.
for package in codexa codexa-data; do
  problems=$(awk 'BEGIN { RS = ""; FS = "\n" }
    /^Files:/ { for (i = 1; i <= NF; i++) if ($i ~ /^License: /) {
                  n = split(substr($i, 10), names, / (and|or) /); for (j = 1; j <= n; j++) used[names[j]] = 1 } }
    /^License: / { texts[substr($1, 10)]++ }
    END { for (name in used) if (texts[name] != 1) print name " has " texts[name] + 0 " texts"
          for (name in texts) if (!(name in used)) print name " is used by no files" }' \
    "$root/usr/share/doc/$package/copyright")
  [ -z "$problems" ] || fail "the copyright file of $package: $problems"
done

# The AppStream metadata as installed: no warning (the web addresses of the
# screenshots are not fetched), each screenshot one of res/screenshots.
metainfo=$root/usr/share/metainfo/invalid.codexa.codexa.metainfo.xml
command -v appstreamcli >/dev/null || { echo "FAIL: appstreamcli is not installed (tools/setup.sh installs it)" >&2; exit 1; }
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
grep -q "^W:" "$work/appstream.log" && fail "appstreamcli warns: $(cat "$work/appstream.log")"
for picture in $(grep -o '<image[^>]*>[^<]*' "$metainfo" | sed 's/.*\///'); do
  [ -f "$source_dir/res/screenshots/$picture" ] || fail "the metadata shows $picture, which res/screenshots lacks"
done

# The installed builder takes the installed corpus's variant groups for
# one's own texts.
"$work/root/usr/bin/codexa-build" --texts "$texts" "$work/own" >"$work/own.log" 2>&1 ||
  fail "the installed builder failed: $(cat "$work/own.log")"
grep -q "^  variant groups from $work/root/usr/lib/codexa/yitizi.txt$" "$work/own.log" ||
  fail "the installed builder did not take the installed groups: $(cat "$work/own.log")"
actual=$("$work/root/usr/bin/codexa-search" --corpus "$work/own" --scope 集部 举头 2>&1) || true
[ "$actual" = "集部	唐詩	1 五言絕句	1	3	1
全部で 1 頁で、1 箇所でした。" ] || fail "举头 in a corpus of the installed builder: got
$actual"

# Every option a program's --help lists is in its manual page too.
for tool in codexa-build codexa-search; do
  manual=$(zcat "$root/usr/share/man/man1/$tool.1.gz" | sed 's/\\-/-/g')
  for option in $("$root/usr/bin/$tool" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$manual" || fail "the manual page of $tool lacks $option"
  done
done

# Removed, both leave nothing but dpkg's own records.
in_root --purge codexa-data codexa >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
left=$(cd "$root" && find . ! -name . ! -path ./var ! -path ./var/lib ! -path "./var/lib/dpkg*")
[ -z "$left" ] || fail "left after removal: $left"
ls "$root/var/lib/dpkg/info" | grep -q codexa && fail "dpkg still keeps scripts of the packages"

command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (tools/setup.sh installs it)" >&2; exit 1; }
lintian --fail-on error "$program" "$data" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"

finish
