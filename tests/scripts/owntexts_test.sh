#!/usr/bin/env bash
# The example folder of one's own texts (tests/texts, shown in the README)
# built with codexa-build --texts and searched with codexa-search, as a user
# would; the variant groups it takes by default or from --variants; then a file that is not UTF-8 stops a rebuild, which names it and
# leaves the corpus as it was.
#   owntexts_test.sh CODEXA-BUILD CODEXA-SEARCH
# shellcheck source=tests/scripts/harness.sh
source "$(dirname "$0")/harness.sh"
build=$1 search=$2
texts=$(cd "$(dirname "$0")/../texts" && pwd)

# The builder in a program folder of its own, as installed beside the
# default corpus, whose variant table (here two groups: 舉/举, 頭/头) a
# build without --variants takes.
mkdir "$work/bin" "$work/bare"
cp "$build" "$work/bin/codexa-build"
cp "$build" "$work/bare/codexa-build"
printf '8209,4E3E\n982D,5934\n' >"$work/bin/yitizi.txt"
build=$work/bin/codexa-build

"$build" --texts "$texts" "$work/corpus" >"$work/build.log" 2>&1 || fail "the build failed: $(cat "$work/build.log")"
grep -q "^Read 4 text files" "$work/build.log" || fail "no files read: $(cat "$work/build.log")"
grep -q "^Built 5 pages.* 2 variant groups in " "$work/build.log" || fail "not 5 pages, 2 groups: $(cat "$work/build.log")"
grep -q "^  variant groups from $work/bin/yitizi.txt$" "$work/build.log" || fail "no origin: $(cat "$work/build.log")"

# expect "QUERY ARGS..." EXPECTED: codexa-search's output on the corpus.
expect() {
  local expected=$1 actual
  shift
  actual=$("$search" --corpus "$work/corpus" "$@" 2>&1) || true
  [ "$actual" = "$expected" ] || fail "codexa-search $*: got
$actual
expected
$expected"
}
tab=$'\t'
# Main text, across the volumes of a work and on the second page of one.
expect "集部${tab}唐詩${tab}1 五言絕句${tab}1${tab}3${tab}2
全部で 1 頁で、2 箇所でした。" --scope 集部 明月
expect "經部${tab}論語${tab}02 為政${tab}2${tab}2${tab}4
全部で 1 頁で、4 箇所でした。" --scope '經部\論語\02 為政' 可知
# Bracketed text is annotation: found in the full text and the annotations,
# not in the main text.
expect "集部${tab}唐詩${tab}1 五言絕句${tab}1${tab}3${tab}1
集部${tab}唐詩${tab}2 七言絕句${tab}1${tab}4${tab}1
全部で 2 頁で、2 箇所でした。" --scope 集部 --target notes 李白
expect "全部で 0 頁で、0 箇所でした。" --scope 集部 --target main 李白
expect "經部${tab}論語${tab}01 學而${tab}1${tab}0${tab}1
全部で 1 頁で、1 箇所でした。" --target full 音悅

# The program folder's groups fold: 举头 finds 舉頭.
expect "集部${tab}唐詩${tab}1 五言絕句${tab}1${tab}3${tab}1
全部で 1 頁で、1 箇所でした。" --scope 集部 举头
expect "全部で 0 頁で、0 箇所でした。" --scope 集部 --no-variants 举头

# Without a table beside the builder the build still succeeds and says the
# corpus has no groups.
"$work/bare/codexa-build" --texts "$texts" "$work/plain" >"$work/plain.log" 2>&1 ||
  fail "the build without a table failed: $(cat "$work/plain.log")"
grep -q " 0 variant groups in " "$work/plain.log" || fail "groups from nowhere: $(cat "$work/plain.log")"
grep -q "^  no variant groups: .* beside codexa-build in $work/bare " "$work/plain.log" ||
  fail "the summary does not say there are no groups: $(cat "$work/plain.log")"
expect "全部で 0 頁で、0 箇所でした。" --corpus "$work/plain" --scope 集部 举头

# --variants takes a corpus folder's table instead: 国 finds 國, 举头 no
# longer finds 舉頭.
mkdir "$work/groups"
printf '570B,56FD\n' >"$work/groups/yitizi.txt"
"$build" --texts --variants "$work/groups" "$texts" "$work/folded" >"$work/folded.log" 2>&1 ||
  fail "the build with variants failed: $(cat "$work/folded.log")"
grep -q " 1 variant groups in " "$work/folded.log" || fail "no group taken: $(cat "$work/folded.log")"
expect "經部${tab}論語${tab}01 學而${tab}1${tab}0${tab}1
全部で 1 頁で、1 箇所でした。" --corpus "$work/folded" 千乘之国
expect "全部で 0 頁で、0 箇所でした。" --corpus "$work/folded" --no-variants 千乘之国
expect "全部で 0 頁で、0 箇所でした。" --corpus "$work/folded" --scope 集部 举头

# A rebuild with a file in another encoding fails and changes nothing.
cp -r "$texts" "$work/texts"
printf '\xb4\xb2\xc7\xb0\xc3\xf7\xd4\xc2\xb9\xe2\n' >"$work/texts/集部/唐詩/3 GBK.txt"
before=$(cat "$work/corpus"/* | md5sum)
if "$build" --texts "$work/texts" "$work/corpus" >"$work/bad.log" 2>&1; then fail "a GBK file was built"; fi
grep -q "集部/唐詩/3 GBK.txt is not UTF-8 (line 1, byte 1)" "$work/bad.log" || fail "no clear error: $(cat "$work/bad.log")"
grep -q "is as it was" "$work/bad.log" || fail "no word on the corpus: $(cat "$work/bad.log")"
[ "$(cat "$work/corpus"/* | md5sum)" = "$before" ] || fail "the corpus changed"
[ -z "$(find "$work/corpus" -name '.codexa-build*')" ] || fail "a temporary folder was left"

finish
