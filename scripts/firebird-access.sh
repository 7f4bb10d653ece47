# Sourced by scripts/build, scripts/run and scripts/test before they use the embedded engine.
# The engine keeps its lock files in /tmp/firebird, which Debian's package makes firebird:firebird
# 0770, so a user reaches it through group `firebird` (scripts/install-deps adds them). A group
# added in this session counts only from the next login: until then the calling script runs again
# under `sg firebird`. Nothing here loosens the folder's mode.
if [ ! -d /tmp/firebird ] && getent group firebird >/dev/null; then
  # Made as the package's tmpfiles rule makes it where no systemd-tmpfiles has run.
  if [ "$(id -u)" -eq 0 ]; then
    install -d -o firebird -g firebird -m 0770 /tmp/firebird
  else
    sudo install -d -o firebird -g firebird -m 0770 /tmp/firebird
  fi
fi
if [ "$(id -u)" -ne 0 ] && [ -z "${VELGOR_UNDER_SG:-}" ] && ! id -Gn | tr ' ' '\n' | grep -qx firebird &&
   id -Gn "$(id -un)" | tr ' ' '\n' | grep -qx firebird; then
  export VELGOR_UNDER_SG=1
  exec sg firebird -c "$(printf '%q ' "$0" "$@")"
fi
