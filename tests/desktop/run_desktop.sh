#!/usr/bin/env bash
# run_desktop.sh PROGRAM BIN_DIR TMP_ROOT [PHASES]
# Runs the driven program on a virtual display of 1366x768 once per phase (by default create, then
# find) with its own settings folder and a copy of the built empty database. Before the
# certificate phase a GOST certificate with its key, made by OpenSSL's command line, is imported
# as a PKCS#12 file with velgor-certs, as a user would. Ends 77 (skipped) without xvfb-run.
set -euo pipefail
program=$1 bin=$2 tmp_root=$3 phases=${4:-create find}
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
if [[ " $phases " == *" certificate "* ]]; then
  export VELGOR_DESKTOP_CERTIFICATE="Тестов Тест Тестович"
  openssl genpkey -engine gost -algorithm gost2012_256 -pkeyopt paramset:A -out "$work/own.key" 2>/dev/null
  openssl req -engine gost -new -x509 -utf8 -key "$work/own.key" -days 30 -out "$work/own.pem" \
    -subj "/CN=$VELGOR_DESKTOP_CERTIFICATE/O=ООО Ромашка" 2>/dev/null
  openssl pkcs12 -engine gost -export -in "$work/own.pem" -inkey "$work/own.key" -passout pass: \
    -out "$work/own.p12" 2>/dev/null
  "$bin/velgor-certs" import-pkcs12 "$work/own.p12"
fi
for phase in $phases; do
  echo "desktop run: $phase"
  # The program is stopped before its display: a program that outlives its display spins and
  # keeps the embedded engine's lock.
  VELGOR_DESKTOP_PHASE=$phase QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" timeout -k 5 60 "$program"
done
