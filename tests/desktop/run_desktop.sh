#!/usr/bin/env bash
# run_desktop.sh PROGRAM BIN_DIR TMP_ROOT
# Runs the driven program twice on a virtual display of 1366x768 (create, then find) with its own
# settings folder and a copy of the built empty database. Ends 77 (skipped) without xvfb-run.
set -euo pipefail
program=$1 bin=$2 tmp_root=$3
if ! command -v xvfb-run >/dev/null; then
  echo "desktop run: xvfb-run is missing (scripts/install-deps installs it)"
  exit 77
fi
mkdir -p "$tmp_root"
work=$(mktemp -d "$tmp_root/desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$bin/DataBase/DAZUD.FDB" "$work/DAZUD.FDB"
export VELGOR_SETTINGS_DIR=$work/settings XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$VELGOR_SETTINGS_DIR" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$bin/velgor-setup" --default-database "$work/DAZUD.FDB" \
  --default-address-database "$bin/DataBase/QVADDRESS/ADDRESS.FDB"
for phase in create find; do
  echo "desktop run: $phase"
  # The program is stopped before its display: a program that outlives its display spins and
  # keeps the embedded engine's lock.
  VELGOR_DESKTOP_PHASE=$phase QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" timeout -k 5 60 "$program"
done
