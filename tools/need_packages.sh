#!/bin/sh
# Installs those of the Debian packages named on the command line that are missing: with apt-get as
# root, through sudo otherwise. Stops with the line to run when it can do neither.
set -eu

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "not a Debian system: make sure these (or their equivalents) are installed: $*"
    exit 0
fi

missing=""
for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in *" ok installed") ;; *) missing="$missing $package" ;; esac
done
[ -n "$missing" ] || exit 0

line="apt-get install -y$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "missing Debian packages:$missing"
    echo "install them as root with: $line"
    exit 1
fi

echo "installing the missing Debian packages:$missing"
# a fresh system has no package lists yet; a stale list can name versions that are gone
lists=$(ls /var/lib/apt/lists 2>/dev/null | grep -c '_Packages' || true)
if [ "$lists" -eq 0 ]; then
    $as_root apt-get update || true
fi
if ! $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing; then
    if ! { $as_root apt-get update && $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing; }; then
        echo "could not install the missing Debian packages; as root, run: $line"
        exit 1
    fi
fi
