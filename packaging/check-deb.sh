#!/usr/bin/env bash
# Installs a built package on a clean Debian system and starts it there, as a shop's computer
# would: debootstrap makes a minimal bookworm in a scratch folder, `apt install ./zuva_*.deb`
# (without recommended packages, so Depends alone must be enough) installs it, and an ordinary
# user makes a demo installation, checks it and starts the program (offscreen).
# Needs root and Debian's package archive; takes a few minutes, so it is not part of the tests.
# Usage: packaging/check-deb.sh build/ci/zuva_0.1.0_amd64.deb [SCRATCH]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d /tmp/zuva-clean.XXXXXX)}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and chroot)"
command -v debootstrap >/dev/null || apt-get install -y -q debootstrap >/dev/null

if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 ||
        fail "debootstrap, see $root.debootstrap.log"
fi
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
chroot "$root" bash -c "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends /tmp/$name" >"$root/tmp/apt.log" 2>&1 ||
    { tail -20 "$root/tmp/apt.log"; fail "apt install ./$name"; }

chroot "$root" bash -s <<'INSIDE' || fail "the installed program"
set -euo pipefail
id shop >/dev/null 2>&1 || useradd -m shop
runuser -u shop -- env -i HOME=/home/shop PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR=/tmp/rt-shop bash -c '
set -euo pipefail
mkdir -p -m 700 /tmp/rt-shop
rm -rf ~/.local/share/zuva
zuva --version
zuva --create-home demo >/dev/null
zuvactl check ~/.local/share/zuva/data/kel.db | tail -n 1
set +e
timeout 10 zuva >/tmp/zuva-run.log 2>&1
status=$?
set -e
[ $status -eq 124 ] || { cat /tmp/zuva-run.log; echo "zuva ended with $status before 10 s"; exit 1; }
echo "zuva ran for 10 s on the demo installation"
'
for f in /usr/share/applications/zuva.desktop /usr/share/icons/hicolor/64x64/apps/zuva.png \
         /usr/share/metainfo/org.zuva.Zuva.metainfo.xml /usr/share/zuva/template; do
    [ -e "$f" ] || { echo "not installed: $f"; exit 1; }
done
INSIDE
echo "package OK on a clean system: $root"
