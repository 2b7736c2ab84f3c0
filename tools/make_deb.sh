#!/bin/sh
# Builds the Debian package of the tree that BUILD installs (a build configured with
# CMAKE_INSTALL_PREFIX=/usr): the two programs and their man pages, the bash completion, the library
# with its header, CMake package and pkg-config file, the Python package with its metadata in
# Debian's python3 path, and the example plants. The version is the project's (CMakeLists.txt),
# Depends comes from the shared libraries the binaries link (dpkg-shlibdeps) and the Python modules
# the package imports. Writes OUT/brona_VERSION_ARCH.deb and checks it with lintian, which must
# report no error.
#
#   tools/make_deb.sh BUILD OUT
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BUILD OUT" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)
version=$(sed -nE 's/^project\(brona VERSION ([0-9.]+).*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
if ! grep -qs '^CMAKE_INSTALL_PREFIX:PATH=/usr$' "$build/CMakeCache.txt"; then
    echo "$build is not configured with CMAKE_INSTALL_PREFIX=/usr" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr > /dev/null
python_dir=$root/usr/lib/python3/dist-packages
[ -d "$python_dir/brona" ] || { echo "the build holds no Python package" >&2; exit 1; }

# what Debian asks of a package's files: compressed man pages, stripped objects, a copyright and
# a changelog, no byte-compiled leftovers, plain permissions
find "$root/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root"/usr/bin/* "$python_dir"/brona/*.so
find "$root/usr/lib" -name '*.a' -exec strip --strip-debug --remove-section=.comment {} +
find "$root" -name __pycache__ -prune -exec rm -rf {} +
doc=$root/usr/share/doc/brona
mkdir -p "$doc/examples"
cp "$source_dir"/examples/*.PCS "$source_dir/examples/synthetic_year.csv" "$doc/examples/"
gzip -9n "$doc/examples/synthetic_year.csv"
year=$(git -C "$source_dir" log -1 --format=%ad --date=format:%Y 2>/dev/null || date +%Y)
cat > "$doc/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: brona
Comment: The source tree states no license; this package is for the machines of its own users.

Files: *
Copyright: $year the BRONA developers
License: none-stated
 The source tree of BRONA names no license. Its developers keep every right.
EOF
date=$(git -C "$source_dir" log -1 --format=%aD 2>/dev/null || date -R)
printf 'brona (%s) unstable; urgency=medium\n\n  * Built from the source tree by tools/make_deb.sh.\n\n -- BRONA developers <brona@users.noreply.github.com>  %s\n' \
    "$version" "$date" | gzip -9n > "$doc/changelog.gz"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# Depends: the shared libraries the objects need, the interpreter the extension was built for, and
# the modules the package imports (numpy and pandas for the DataFrames; Dask only for the fleet)
mkdir -p "$work/shlibs/debian"
printf 'Source: brona\n\nPackage: brona\nArchitecture: any\n' > "$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root"/usr/bin/* "$python_dir"/brona/*.so 2> /dev/null |
    sed -n 's/^shlibs:Depends=//p')
# the terminal backend loads ncursesw when it starts, so no object names it: its package by hand
curses=$(sed -n 's/^libncursesw 6 //p' "$(dpkg-query --control-path libncursesw6 shlibs)" | head -n 1)
[ -n "$curses" ] || curses=libncursesw6
python=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
next=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
mkdir -p "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<EOF
Package: brona
Version: $version
Architecture: $arch
Maintainer: BRONA developers <brona@users.noreply.github.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $shlibs, $curses, python3 (>= $python), python3 (<< $next), python3-numpy, python3-pandas
Suggests: python3-distributed, librsvg2-bin
Section: science
Priority: optional
Description: cooling system model of a steam power plant
 BRONA models the cooling system of a steam power plant: up to six
 generating units with their condensers and up to six cooling towers,
 once-through or recirculating. It solves the plant's response to its
 operating state and weather, with units curtailed at their backpressure
 limit.
 .
 The package holds the interactive 80 x 25 console program (brona), the
 batch tool for scripts and studies (brona-batch: case lists, weather
 files, plots and study pages), the C++ library with its CMake package
 and pkg-config file, and the Python package (import brona).
EOF
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k 2) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$out/brona_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb.tmp" > /dev/null
mv "$deb.tmp" "$deb"
if command -v lintian > /dev/null; then
    # lintian leaves a scratch file of its own behind: it gets the work folder as its TMPDIR
    mkdir "$work/lintian"
    TMPDIR=$work/lintian lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" ||
        { echo "lintian reports errors in $deb" >&2; exit 1; }
fi
echo "built $deb"
