#!/usr/bin/env bash
# Installs the built Debian package on this machine the way a user does, starts the installed
# game as a normal user until its main window shows, then purges the package and checks that
# nothing of it is left behind.
#
#   check_package.sh dist/orvanta_<version>_amd64.deb
#
# Needs root or sudo (apt-get). As root, the game is started as the user nobody.
set -euo pipefail

deb=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
package=$(dpkg-deb -f "$deb" Package)
SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)
# Other apt runs on the machine (another checkout's scripts/setup) hold the lock for a while.
apt=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600)
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; }

work=$(mktemp -d /tmp/orvanta-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# Every path where a package's files, its maintainer scripts' work or its dpkg records can
# land; compiled Python caches and apt's own state change with any other run on the machine.
snapshot() {
  find /usr /etc /var/lib /opt -xdev \( -name __pycache__ -o -path /var/lib/apt \) -prune \
    -o -print 2>/dev/null | sort
}

if installed; then
  echo "check_package: $package is installed already, purging it first"
  "${apt[@]}" purge "$package" >/dev/null
fi
snapshot >"$work/before"

"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
installed || fail "$package is not installed after apt-get install"
for f in /usr/bin/orvanta /usr/lib/orvanta/orvanta /usr/lib/orvanta/data.EDB /usr/lib/orvanta/data.EDT \
  /usr/share/applications/org.orvanta.Orvanta.desktop \
  /usr/share/metainfo/org.orvanta.Orvanta.metainfo.xml; do
  [ -e "$f" ] || fail "$f is missing after installing"
done
[ "$(command -v orvanta)" = /usr/bin/orvanta ] || fail "orvanta on the PATH is $(command -v orvanta)"

# Started by a player, not by root: its settings belong in the player's own config directory,
# and nothing may be written into the installed copy.
home=$work/home
mkdir -p "$home" && mkdir -m 700 "$home/runtime"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The player runs the check script too: a copy it can read, wherever the checkout lies (a clone
# in a private directory is out of the player's reach).
cp "$here/check_install.sh" "$work/check_install.sh"
chmod 644 "$work/check_install.sh"
program_dir_before=$(find /usr/lib/orvanta -printf '%P %M %s %T@\n' | sort)
seen=$("${as_player[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
  ORVANTA_STARTED_WINDOW='^Orvanta Ver' bash "$work/check_install.sh" --launch /usr/bin) || true
[ "$seen" = started ] || fail "the installed game did not show its main window (it showed: $seen)"
[ "$(find /usr/lib/orvanta -printf '%P %M %s %T@\n' | sort)" = "$program_dir_before" ] \
  || fail "playing as a normal user changed /usr/lib/orvanta"
# Where the game keeps the player's USER.ini; it makes the directory when it starts.
[ -d "$home/.config/orvanta" ] || fail "the game made no settings directory in the player's ~/.config"

"${apt[@]}" purge "$package" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
installed && fail "$package is still installed after apt-get purge"
dpkg-query -W "$package" >/dev/null 2>&1 && fail "dpkg still knows $package after the purge"

# What is new since before the install must belong to some other package (dependencies apt
# may have brought along); anything else was left by this one.
comm -13 "$work/before" <(snapshot) >"$work/new"
: >"$work/left"
while IFS= read -r path; do
  dpkg-query -S "$path" >/dev/null 2>&1 || echo "$path" >>"$work/left"
done <"$work/new"
if [ -s "$work/left" ]; then
  fail "left behind after the purge:"
  sed 's/^/  /' "$work/left" >&2
fi

[ "$status" -eq 0 ] && echo "package check passed: installed, started as a player, purged without a trace"
exit "$status"
