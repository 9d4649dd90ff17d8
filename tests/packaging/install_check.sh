#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program on a fresh user
# folder: it must find its shared files there and make a first installation that zuvactl accepts.
# Usage: install_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d /tmp/zuva-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

share=$prefix/share/zuva
for f in bin/zuva bin/zuvactl share/zuva/skin/1.qss share/zuva/sound/msg.wav share/zuva/image/bg.jpg \
         share/zuva/template/婚礼庆典合同.docx share/applications/zuva.desktop \
         share/icons/hicolor/64x64/apps/zuva.png share/icons/hicolor/scalable/apps/zuva.svg \
         share/metainfo/org.zuva.Zuva.metainfo.xml; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(ls "$share/template"/*.docx | wc -l)" -eq 6 ] || fail "six contract templates expected in $share/template"
[ ! -e "$prefix/bin/template" ] || fail "templates left beside the programs"

export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$work/xdg XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$prefix/bin/zuva" --version | grep -qx "zuva $version" || fail "zuva --version"

# The first installation goes into $XDG_DATA_HOME/zuva and copies the shipped files.
out=$("$prefix/bin/zuva" --create-home empty) || fail "zuva --create-home empty: $out"
home=$XDG_DATA_HOME/zuva
echo "$out" | grep -q "admin（门店01）：" || fail "no administrator password shown: $out"
for f in skin/1.qss sound/msg.wav image/bg.jpg template/婚礼庆典合同.docx; do
    cmp -s "$share/$f" "$home/$f" || fail "$f not copied from $share"
done
for f in mediaset.ini flag.ini skin.ini Config.ini data/kel.db; do
    [ -s "$home/$f" ] || fail "first installation lacks $f"
done
grep -q "dbpath=data/kel.db" "$home/mediaset.ini" || fail "mediaset.ini does not name data/kel.db"
"$prefix/bin/zuvactl" check "$home/data/kel.db" >"$work/check.log" || { cat "$work/check.log"; fail "zuvactl check"; }
if "$prefix/bin/zuvactl" init-db "$home/data/kel.db" --admin-password x >/dev/null 2>&1; then
    fail "the first installation's database has no user"
fi

# A second time the folder is kept as it is.
before=$(cd "$home" && find . -type f -exec md5sum {} + | sort)
if "$prefix/bin/zuva" --create-home empty >/dev/null 2>"$work/again.err"; then fail "second --create-home succeeded"; fi
grep -q "不是空的" "$work/again.err" || fail "no reason given: $(cat "$work/again.err")"
[ "$(cd "$home" && find . -type f -exec md5sum {} + | sort)" = "$before" ] || fail "the existing folder was changed"

# A home named on the command line is used as before, never the user's data folder.
"$prefix/bin/zuva" --home "$work/other" --create-home empty >/dev/null || fail "--home with --create-home"
[ -s "$work/other/data/kel.db" ] || fail "--home not honoured"
[ "$(cd "$home" && find . -type f -exec md5sum {} + | sort)" = "$before" ] || fail "--home wrote into the data folder"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/zuva.desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate not installed: skipped"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.zuva.Zuva.metainfo.xml" || fail "appstreamcli validate"
else
    echo "appstreamcli not installed: skipped"
fi
echo "installation OK"
