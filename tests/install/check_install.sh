#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed copy.
#
#   check_install.sh <cmake> <build dir>
#
# As root, the installed program is started as the user nobody, the way a player starts a
# copy installed into a root-owned directory.
set -euo pipefail

app_id=org.orvanta.Orvanta
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Starts a private X server, then for each bin directory given starts the launcher found
# there and reports how far it gets: the main window (after the splash) or the voice
# question mean the data files were found; "系统出错" means they were not.
# ORVANTA_STARTED_WINDOW narrows what counts as started (a pattern of window titles).
if [ "${1:-}" = "--launch" ]; then
  shift
  started_window=${ORVANTA_STARTED_WINDOW:-'^(Orvanta Ver|系统提示)'}
  # -displayfd picks a free display and reports it once the server accepts connections.
  # -noreset keeps it from resetting when one program has ended and the next connects.
  # A server that does not answer is started again.
  for _ in 1 2 3 4 5; do
    : >"$HOME/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$HOME/display" 2>"$HOME/xvfb.log" &
    xvfb=$!
    for _ in $(seq 1 100); do [ -s "$HOME/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$HOME/display")
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  for bindir in "$@"; do
    PATH="$bindir:$PATH" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy orvanta >"$HOME/launch.log" 2>&1 &
    pid=$!
    seen=nothing
    for _ in $(seq 1 150); do
      if xdotool search --onlyvisible --name '^系统出错$' >/dev/null 2>&1; then seen=data-error; break; fi
      if window=$(xdotool search --onlyvisible --name "$started_window" 2>/dev/null | head -n1) && [ -n "$window" ]; then
        seen=started
        # Docks match a window to its launcher by the class in WM_CLASS (the second string).
        class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
        [ -z "${ORVANTA_WM_CLASS:-}" ] || [ "$class" = "$ORVANTA_WM_CLASS" ] || seen="started-as-class-$class"
        break
      fi
      if ! kill -0 "$pid" 2>/dev/null; then seen=exited; break; fi
      sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$seen"
    if [ "$seen" = nothing ] || [ "$seen" = exited ]; then sed 's/^/  | /' "$HOME/launch.log" >&2; fi
  done
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  exit 0
fi

cmake=$1
build=$2
script=$(readlink -f "$0")
work=$(mktemp -d /tmp/orvanta-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
# The player runs this script too: a copy it can read, wherever the checkout lies (a clone in a
# private directory is out of the player's reach).
cp "$script" "$work/check_install.sh"
chmod 644 "$work/check_install.sh"
script=$work/check_install.sh

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }

# Exactly these files: nothing missing, no build tool or test shipped by mistake.
expected=(
  bin/orvanta
  lib/orvanta/orvanta lib/orvanta/data.EDB lib/orvanta/data.EDT
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/scalable/apps/$app_id.svg
)
sizes=(16 24 32 48 64 128 256)
for n in "${sizes[@]}"; do expected+=("share/icons/hicolor/${n}x${n}/apps/$app_id.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | sort) \
  || fail "installed files differ from the expected list (< expected, > installed)"

# The launcher is a relative link (so a DESTDIR tree can be moved into place) that resolves
# to the private executable, which has its data beside it (the help is compiled in).
program=$prefix/lib/orvanta/orvanta
[ -L "$prefix/bin/orvanta" ] || fail "bin/orvanta is not a link"
case "$(readlink "$prefix/bin/orvanta")" in /*) fail "bin/orvanta links to an absolute path" ;; esac
[ "$(readlink -f "$prefix/bin/orvanta")" = "$program" ] || fail "bin/orvanta does not resolve to $program"
[ -x "$program" ] || fail "$program is not executable"
for f in data.EDB data.EDT; do
  cmp -s "$build/bin/$f" "$(dirname "$(readlink -f "$prefix/bin/orvanta")")/$f" \
    || fail "$f beside the resolved executable differs from the built one"
done

for n in "${sizes[@]}"; do
  size=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${n}x${n}/apps/$app_id.png" 2>/dev/null || true)
  [ "$size" = "${n}x${n}" ] || fail "icon in ${n}x${n} is $size"
done

desktop=$prefix/share/applications/$app_id.desktop
# Not even a hint: one main category, so menus list the game once.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
# Online and pedantic: an address the metadata names must be reachable, so on a machine
# without a network any address fails, as it would in a software centre's offline check.
appstreamcli validate --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry names another icon"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$(PATH="$prefix/bin" command -v "$exec_name")" = "$prefix/bin/orvanta" ] \
  || fail "Exec=$exec_name is not the launcher in bin/"

snapshot() { (cd "$prefix" && find . -printf '%P %M %s %T@\n' | sort); }
snapshot >"$work/before"

# Starting it. A copy without data.EDT first, to show that the check can tell the difference.
broken=$work/broken
mkdir -p "$broken/bin" "$broken/lib"
cp -a "$prefix/lib/orvanta" "$broken/lib/"
rm "$broken/lib/orvanta/data.EDT"
ln -s ../lib/orvanta/orvanta "$broken/bin/orvanta"
as_player=()
home=$work/home
mkdir -p "$home"
mkdir -m 700 "$home/runtime"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || fail "desktop entry has no StartupWMClass"
seen=$("${as_player[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
  ORVANTA_WM_CLASS="$wm_class" \
  bash "$script" --launch "$broken/bin" "$prefix/bin" | tr '\n' ' ') || true
[ "$seen" = "data-error started " ] \
  || fail "a copy without data.EDT and the installed copy showed: $seen(expected: data-error started)"
# Starting and running wrote nothing into the installed copy.
snapshot | diff "$work/before" - >&2 || fail "running changed the installed copy"

[ "$status" -eq 0 ] && echo "install check passed"
exit "$status"
