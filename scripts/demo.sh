#!/usr/bin/env bash
# The main job on bundled data: installs what is missing, builds a release and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
build/release/lestra --home "$home" --version
# A small element tree built, saved and read back by the script interpreter;
# the model file goes to a scratch directory.
top=$(pwd)
mkdir "$home/demo"
(cd "$home/demo" && "$top/build/release/lestra" --home "$home" watch --file "$top/data/demo/demo.lsc")
# The model file as stored.
"$top/build/release/lestra" --home "$home" model dump "$home/demo/demo.nem"
