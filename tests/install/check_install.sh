#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs to list the program:
# the executable, its icon and a desktop entry that names both and passes desktop-file-validate.
# Exits 77 (skipped) when desktop-file-validate is not installed.
# Usage: check_install.sh <build folder>
set -euo pipefail
build=$1
if ! command -v desktop-file-validate >/dev/null; then
    echo "desktop-file-validate is missing (package desktop-file-utils): skipped"
    exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
for f in bin/tallowmere share/icons/hicolor/scalable/apps/tallowmere.svg share/applications/tallowmere.desktop; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; failed=1; }
done
[ -x "$prefix/bin/tallowmere" ] || { echo "not executable: bin/tallowmere"; failed=1; }
entry=$prefix/share/applications/tallowmere.desktop
if [ -f "$entry" ]; then
    out=$(desktop-file-validate "$entry" 2>&1) || { echo "$out"; failed=1; }
    [ -z "$out" ] || { echo "desktop-file-validate: $out"; failed=1; }
    for line in Exec=tallowmere Icon=tallowmere; do
        grep -qx "$line" "$entry" || { echo "missing in the desktop entry: $line"; failed=1; }
    done
    grep -Eq '^Categories=(.*;)?Video;' "$entry" || { echo "the desktop entry is not in the Video category"; failed=1; }
fi
icon=$prefix/share/icons/hicolor/scalable/apps/tallowmere.svg
if [ -f "$icon" ] && ! grep -q '<svg' "$icon"; then
    echo "the icon is no SVG picture"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "installed layout is complete"
exit "$failed"
