#!/usr/bin/env bash
# Installs what is missing, builds, and starts sgcenter with a virtual sign on a
# pseudo-terminal as its sign for this run. The user's saved settings are copied for the run
# and left as they were; the virtual sign stops when sgcenter ends.
# Arguments are passed to sgcenter (for example a document to open).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
build=build/release
cmake --build "$build" -j2 --target sgcenter korhelp sgsim
sim=$(find "$build" -type f -name sgsim -perm -u+x | head -n 1)

run=$(mktemp -d "${TMPDIR:-/tmp}/sgcenter-run.XXXXXX")
chmod 700 "$run"
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$sim" --transcript "$run/sign-transcript.txt" > "$run/sim.out" &
sim_pid=$!
device=
for _ in $(seq 100); do
  device=$(sed -n 's/^PTY //p' "$run/sim.out" | head -n 1)
  [ -n "$device" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "run.sh: sgsim did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$device" ] || { echo "run.sh: sgsim printed no device" >&2; exit 1; }
echo "Virtual sign on $device; what it receives is logged in $run/sign-transcript.txt"

config_home=${XDG_CONFIG_HOME:-$HOME/.config}
saved="$config_home/Orvane/Kor2006 LED Center/settings.ini"
settings="$run/settings.ini"
if [ -f "$saved" ]; then cp "$saved" "$settings"; else : > "$settings"; fi
chmod 600 "$settings"
# This run talks to the virtual sign alone: its port, its address, no address-book group.
awk -v port="$device" '
  function put() { print "ComPort=" port; print "SignAddress=1"; print "TargetGroup="; done = 1 }
  /^\[/ { if (general && !done) put(); general = ($0 == "[General]") ; print; next }
  general && /^(ComPort|SignAddress|TargetGroup)=/ { next }
  { print }
  END { if (!done) { if (!general) print "[General]"; put() } }
' "$settings" > "$settings.new"
mv "$settings.new" "$settings"

SG_SETTINGS_FILE="$settings" "$build/bin/sgcenter" "$@"
