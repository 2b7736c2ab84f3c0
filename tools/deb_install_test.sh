#!/bin/sh
# Installs the Debian package with apt-get as a user would, tries it from a folder of its own (the
# version, a case solved by the batch tool, the library found by pkg-config, the Python package
# imported and solving), and removes it again together with any package the install brought in, so
# that the machine's packages are as they were. A brona installed under /usr/local is neither used
# nor touched: the test runs the programs of /usr/bin and imports from Debian's python3 path.
#
#   tools/deb_install_test.sh build/brona_VERSION_ARCH.deb       (as root)
set -eu
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
deb=$(realpath "$1")
version=$(dpkg-deb -f "$deb" Version)
if dpkg-query -W -f='${Status}' brona 2> /dev/null | grep -q ' installed$'; then
    echo "the package brona is installed already: this test would remove it" >&2
    exit 1
fi
work=$(mktemp -d)
dpkg-query -W -f='${Package}\n' | sort > "$work/before"
installed=no
cleanup() {
    if [ "$installed" = yes ]; then
        dpkg-query -W -f='${Package}\n' | sort > "$work/after"
        # brona, and what its install brought in
        DEBIAN_FRONTEND=noninteractive apt-get purge -y $(comm -13 "$work/before" "$work/after") > /dev/null
        dpkg-query -W -f='${Package}\n' | sort > "$work/after"
        if ! cmp -s "$work/before" "$work/after"; then
            echo "after removal the installed packages differ from before:" >&2
            diff "$work/before" "$work/after" >&2 || true
            rm -rf "$work"
            exit 1
        fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
installed=yes
mkdir "$work/elsewhere"
cd "$work/elsewhere"
examples=/usr/share/doc/brona/examples
[ "$(/usr/bin/brona-batch --version)" = "brona-batch $version" ] || { echo "brona-batch --version: not $version" >&2; exit 1; }
/usr/bin/brona-batch solve $examples/EXAMPLE.PCS --set river=75 --set dry_bulb=85 --set wet_bulb=72 --format csv \
    > solve.csv
printf 'case,river\nwarm,75\n' > cases.csv
/usr/bin/brona-batch cases $examples/EXAMPLE.PCS cases.csv -q -o out.csv --page page.html
grep -q '^2,warm,' out.csv || { echo "the case was not solved" >&2; exit 1; }
grep -q '<figure id="duration"><svg' page.html || { echo "the page has no plot" >&2; exit 1; }
[ "$(PKG_CONFIG_LIBDIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/pkgconfig pkg-config --modversion brona)" = "$version" ] ||
    { echo "pkg-config finds no brona $version" >&2; exit 1; }
/usr/bin/python3 - "$version" <<'EOF'
import sys

# Debian's own path only, not a brona installed under /usr/local
sys.path = [p for p in sys.path if not p.startswith("/usr/local")]
import brona

assert brona.__file__.startswith("/usr/lib/python3/dist-packages/brona/"), brona.__file__
assert brona.__version__ == sys.argv[1], brona.__version__
plant = brona.read_plant("/usr/share/doc/brona/examples/EXAMPLE.PCS")
print("installed: brona", brona.__version__, "unit 1 at river 75 F:", plant.solve(river=75).units[0].load_mw, "MW")
EOF
man -w brona-batch > /dev/null 2>&1 || [ -f /usr/share/man/man1/brona-batch.1.gz ] || { echo "no man page" >&2; exit 1; }
echo "the package installs, works from another folder, and is removed again"
