#!/usr/bin/env bash
# The main job on bundled data: installs what is missing, builds a release and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
top=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"
lestra() { "$top/build/release/lestra" --home "$home" "$@"; }
lestra --version
# The sample unit is converted into a new Vorg 98 directory; the source is
# only read (a copy keeps the bundled files as they are).
cp -r data/sample "$work/sample"
lestra convert vorg98-vorg98 --source "$work/sample/zdroj" --dest "$work/copy/zdroj"
lestra table dump "$work/copy/zdroj/ODDELENI.DB"
lestra table dump "$work/copy/zdroj/DREVINA.DB" > "$work/drevina.csv"
head -n 12 "$work/drevina.csv"
# The same unit as IS HÚL 98 files, with the sample's column lists.
# UnivExp.ini in the home holds the master list for every source.
cp data/sample/vorg.ini "$home/vorg.ini"
cp data/sample/vorg.ini "$home/UnivExp.ini"
lestra convert vorg98-ishul98 --source "$work/sample/zdroj"
ls "$work/sample/zdroj/ISHUL"
head -n 40 "$work/sample/zdroj/ISHUL/PP.FST" > "$work/pp-head.fst"
iconv -f CP852 -t UTF-8 "$work/pp-head.fst"
# A small element tree built, saved and read back by the script interpreter.
mkdir "$work/demo"
(cd "$work/demo" && "$top/build/release/lestra" --home "$home" watch --file "$top/data/demo/demo.lsc")
lestra model dump "$work/demo/demo.nem"
