#!/bin/sh
# Runs one test in a fresh private home so that no test sees the user's files or another test's.
set -eu
root=$1; shift
mkdir -p "$root"
home=$(mktemp -d "$root/run.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/config" "$home/data" "$home/tmp" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" \
       QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="${SG_FONTCONFIG_FILE:-}"
"$@"
