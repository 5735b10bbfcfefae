#!/usr/bin/env bash
# Plays the real program on a private X server the way a child would: every mode, a short run
# of each quiz with its report, the voice settings, the about window, and the exit button.
# Screenshots of every step are kept for a person to look at.
#
# usage: play.sh [BIN_DIR] [ARTIFACT_DIR]
#   BIN_DIR      holds orvanta, data.EDB, data.EDT, help.chm (default: the current directory)
#   ARTIFACT_DIR where screenshots and logs go (default: BIN_DIR/../Testing/e2e)
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started).
set -uo pipefail

BIN_DIR=$(cd "${1:-.}" && pwd)
ART_DIR=${2:-$BIN_DIR/../Testing/e2e}
mkdir -p "$ART_DIR" && ART_DIR=$(cd "$ART_DIR" && pwd)
rm -f "$ART_DIR"/*.png "$ART_DIR"/program.log "$ART_DIR"/USER.ini

SCREEN_W=1024 SCREEN_H=768
XVFB_PID="" APP_PID="" WORK=""
STEP=0
START_TIME=$(date +%s.%N)

log() { printf '[e2e %5.1fs] %s\n' "$(echo "$(date +%s.%N) - $START_TIME" | bc)" "$*"; }

cleanup() {
    # Only the processes this script started, by their ids.
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null
        sleep 0.3
        kill -9 "$APP_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -n "$WORK" ] && rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

shot() { # name: keeps a numbered screenshot of the whole screen; its path is in LAST_SHOT
    STEP=$((STEP + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$ART_DIR" "$STEP" "$1")
    import -window root "$file" 2>/dev/null
    LAST_SHOT=$file
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
        wait "$APP_PID" 2>/dev/null
        echo "  the program is no longer running (exit status $?)" >&2
        APP_PID=""
    fi
    if [ -n "${DISPLAY:-}" ] && [ -n "$XVFB_PID" ]; then
        shot failure
        echo "screen at the failure: $LAST_SHOT" >&2
        xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
            echo "  visible window $w: '$(xdotool getwindowname "$w")'" >&2
        done
    fi
    [ -f "$WORK/program.log" ] && cp "$WORK/program.log" "$ART_DIR/" &&
        { echo "--- program output ---" >&2; cat "$WORK/program.log" >&2; }
    echo "screenshots: $ART_DIR" >&2
    exit 1
}

# A fault in how something looks: noted, and the play goes on so one fault hides no other.
PROBLEMS=()
problem() {
    echo "PROBLEM: $*" >&2
    PROBLEMS+=("$*")
}

for tool in xdotool xwininfo import convert compare iconv bc; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (packages xdotool, imagemagick)"
done
for f in orvanta data.EDB data.EDT help.chm; do
    [ -f "$BIN_DIR/$f" ] || fail "$BIN_DIR/$f is missing: build the program first"
done

# ---- a private X server ----
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed, no X server to play on"
    exit 77
fi
for n in $(seq 57 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 30); do
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
        if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
            export DISPLAY=":$n"
            break 2
        fi
        sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
done
if [ -z "$XVFB_PID" ]; then
    echo "SKIP: no X server could be started (tried displays :57 to :99)"
    exit 77
fi
log "X server on $DISPLAY"

# ---- a private copy of the program, so USER.ini lands beside it and nowhere else ----
WORK=$(mktemp -d /tmp/orvanta-e2e.XXXXXX)
cp "$BIN_DIR"/{orvanta,data.EDB,data.EDT,help.chm} "$WORK/"
mkdir -m 700 "$WORK/runtime" "$WORK/config"
(
    cd "$WORK" || exit 1
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config"
    exec ./orvanta
) >"$WORK/program.log" 2>&1 &
APP_PID=$!

# ---- helpers ----
alive() { kill -0 "$APP_PID" 2>/dev/null || fail "the program ended unexpectedly ($1)"; }

wait_window() { # title-regex [seconds]: prints the id of the visible window once it is there
    local deadline id
    deadline=$(echo "$(date +%s.%N) + ${2:-5}" | bc)
    while :; do
        # Runs in a subshell: the caller's fail tells that the program has gone.
        kill -0 "$APP_PID" 2>/dev/null || return 1
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        [ "$(echo "$(date +%s.%N) > $deadline" | bc)" = 1 ] && return 1
        sleep 0.1
    done
}

wait_gone() { # window-id description
    local i
    for i in $(seq 50); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    fail "$2 did not close"
}

check_window() { # id title width height [centred]; leaves the position in WIN_X, WIN_Y
    local name geo W H X Y WIDTH HEIGHT WINDOW SCREEN
    name=$(xdotool getwindowname "$1")
    [ "$name" = "$2" ] || fail "window title is '$name', expected '$2'"
    geo=$(xdotool getwindowgeometry --shell "$1")
    eval "$geo"  # sets WIDTH HEIGHT X Y
    W=$WIDTH H=$HEIGHT
    [ "$W" = "$3" ] && [ "$H" = "$4" ] || fail "'$2' is ${W}x${H}, expected ${3}x${4}"
    if [ "${5:-}" = centred ]; then
        [ "$X" = $(((SCREEN_W - W) / 2)) ] && [ "$Y" = $(((SCREEN_H - H) / 2)) ] ||
            fail "'$2' at $X,$Y is not centred on the ${SCREEN_W}x${SCREEN_H} screen"
    fi
    WIN_X=$X WIN_Y=$Y
}

only_main_visible() { # what: no box or window other than the main window is showing
    local ids
    ids=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$MAIN")
    [ -z "$ids" ] || fail "unexpected window '$(xdotool getwindowname "$(echo "$ids" | head -n1)")' after $1"
}

click() { # x y in main-window coordinates
    alive "before a click at $1,$2"
    xdotool mousemove --window "$MAIN" "$1" "$2" click 1
    sleep 0.25
}
work_click() { click $((120 + $1)) $((40 + $2)); } # x y in the work area
key() { alive "before pressing $*"; xdotool key --delay 60 "$@"; sleep 0.2; }

# Pixels that differ between two screenshots inside a rectangle given in main-window coordinates.
region_diff() { # a.png b.png x y w h
    local crop="${5}x${6}+$((MAIN_X + $3))+$((MAIN_Y + $4))"
    local d
    d=$(compare -metric AE -fuzz 3% "$1[$crop]" "$2[$crop]" null: 2>&1)
    # Runs in a subshell, so no fail here: a non-number makes every caller's test fail.
    [[ "$d" =~ ^[0-9]+$ ]] || { echo "could not compare $1 and $2: $d" >&2; d=NaN; }
    echo "$d"
}

# Waits until a rectangle differs from a reference screenshot by more than min pixels.
wait_change() { # what ref.png x y w h min
    local i d
    for i in $(seq 25); do
        shot "$1"
        d=$(region_diff "$2" "$LAST_SHOT" "$3" "$4" "$5" "$6")
        [ "${d%.*}" -gt "$7" ] && return 0
        rm -f "$LAST_SHOT"
        STEP=$((STEP - 1))
        sleep 0.12
    done
    shot "$1"
    fail "$1: nothing changed at $3,$4 ${5}x$6 (differs by $d pixels, wanted more than $7)"
}

# Fails unless a rectangle looks the same as in a reference screenshot.
expect_same() { # what ref.png cur.png x y w h
    local d
    d=$(region_diff "$2" "$3" "$4" "$5" "$6" "$7")
    [ "${d%.*}" -le 20 ] || fail "$1 (differs by $d pixels at $4,$5 ${6}x$7; see $3)"
}

WORK_AREA="120 40 440 480"
COUNTERS="20 30 80 80"
MODE_BUTTONS="15 185 90 150"

# A report box must come up and close on Return, leaving the quiz reset.
answer_report() { # what
    local box
    box=$(wait_window '^成绩报告' 3) || fail "no report box after stopping $1"
    [ "$(xdotool getwindowname "$box")" = "成绩报告" ] ||
        fail "the report box is titled '$(xdotool getwindowname "$box")', expected '成绩报告'"
    shot "$1-report"
    key Return
    wait_gone "$box" "the report box of $1"
    sleep 0.2
    shot "$1-reset"
    expect_same "$1: the counters are not back at 00 after the report" "$WELCOME" "$LAST_SHOT" $COUNTERS
}

# Back leaves the mode and the welcome view is exactly as it was at the start.
back_to_welcome() { # what
    work_click 392 452
    sleep 0.3
    shot "$1-back"
    only_main_visible "leaving $1"
    expect_same "the welcome view is not restored after leaving $1" "$WELCOME" "$LAST_SHOT" $WORK_AREA
    # The mode buttons are enabled again by a worker; give it a moment.
    local i
    for i in $(seq 10); do
        [ "$(region_diff "$WELCOME" "$LAST_SHOT" $MODE_BUTTONS)" -le 20 ] && return 0
        sleep 0.15
        shot "$1-back"
    done
    fail "the mode buttons do not look as at the start after leaving $1 (see $LAST_SHOT)"
}

# Counts the lines of text of one colour inside a rectangle of a screenshot (screen coordinates):
# bands of rows holding that colour, more than two empty rows apart.
text_lines() { # png x y w h colour
    convert "$1[${4}x${5}+${2}+${3}]" +repage -fuzz 20% -fill white -opaque "$6" -fill black +opaque white \
        -colorspace gray -scale "1x${5}!" -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 { if ($4 + 0 > 0) { if (!seen || NR - last > 3) n++; seen = 1; last = NR } }
                      END { print n + 0 }'
}

# The credits block (heading, pictures, programming) must show all three of its lines.
check_credits() { # what png x y (screen coordinates of the 264 x 70 label)
    local n
    n=$(text_lines "$2" "$3" "$4" 264 70 "rgb(0,0,255)")
    [ "$n" = 3 ] || problem "$1: the credits show $n of their 3 lines (see $2)"
}

# ---- splash, then the main window with the welcome view ----
SPLASH=$(wait_window '^Orvanta$' 10) || fail "the splash window did not appear"
check_window "$SPLASH" "Orvanta" 478 432 centred
shot splash
check_credits "the splash" "$LAST_SHOT" $((WIN_X + 88)) $((WIN_Y + 225))
log "splash shown"
MAIN=$(wait_window '^Orvanta Ver' 10) || fail "the main window did not appear after the splash"
wait_gone "$SPLASH" "the splash"
check_window "$MAIN" "Orvanta Ver:1.0" 602 602 centred
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/MAIN_/')"
sleep 0.3
only_main_visible "the start"
shot welcome
WELCOME=$LAST_SHOT
log "main window shown"

# ---- learn: a country shown from the list, its name read aloud, its map ----
click 60 200
sleep 0.3
shot learn
LEARN_EMPTY=$LAST_SHOT
work_click 75 70
key Down Down Down
wait_change learn-country "$LEARN_EMPTY" $((120 + 224)) $((40 + 55)) 128 128 2000
work_click 232 415 # 读国名
shot learn-read
work_click 232 450 # 看地图
MAP=$(wait_window '^看地图$' 5) || fail "the map window did not open"
check_window "$MAP" "看地图" 560 360
shot learn-map
key Escape
wait_gone "$MAP" "the map window"
back_to_welcome learn
log "learn mode played"

# ---- pick the flag: two answers, then stop ----
click 60 236
sleep 0.3
shot pick-flag
PF_IDLE=$LAST_SHOT
FLAGS_ROW="$((120 + 5)) $((40 + 240)) 430 80"
work_click 302 452
wait_change pick-flag-question "$PF_IDLE" $FLAGS_ROW 8000
Q1=$LAST_SHOT
work_click 45 280
wait_change pick-flag-answered "$Q1" $FLAGS_ROW 4000
[ "$(region_diff "$Q1" "$LAST_SHOT" $COUNTERS)" -gt 20 ] ||
    fail "pick the flag: the counters did not change after an answer"
work_click 219 280
sleep 0.2
work_click 302 452 # 停止
answer_report pick-flag
expect_same "pick the flag: the flags stay after the run was stopped" "$PF_IDLE" "$LAST_SHOT" $FLAGS_ROW
back_to_welcome pick-flag
log "pick-the-flag played"

# ---- pick the name: choose a line, 答题, twice, then stop ----
click 60 272
sleep 0.3
shot pick-name
PN_IDLE=$LAST_SHOT
work_click 302 452
wait_change pick-name-question "$PN_IDLE" $((120 + 156)) $((40 + 80)) 128 128 2000
Q1=$LAST_SHOT
work_click 220 290 # second line of the list
shot pick-name-chosen
work_click 220 382 # 答题
wait_change pick-name-answered "$Q1" $((120 + 75)) $((40 + 80)) 290 280 2000
[ "$(region_diff "$Q1" "$LAST_SHOT" $COUNTERS)" -gt 20 ] ||
    fail "pick the name: the counters did not change after an answer"
work_click 220 350 # fifth line
work_click 220 382
work_click 302 452 # 停止
answer_report pick-name
expect_same "pick the name: the flag stays after the run was stopped" "$PN_IDLE" "$LAST_SHOT" \
    $((120 + 75)) $((40 + 80)) 290 280
back_to_welcome pick-name
log "pick-the-name played"

# ---- fill in the name: type, 答题, then stop ----
click 60 310
sleep 0.3
shot fill-name
FN_IDLE=$LAST_SHOT
work_click 302 452
wait_change fill-name-question "$FN_IDLE" $((120 + 156)) $((40 + 88)) 128 128 2000
xdotool type --delay 80 "中国"
sleep 0.2
shot fill-name-typed
Q1=$LAST_SHOT
[ "$(region_diff "$FN_IDLE" "$Q1" $((120 + 80)) $((40 + 270)) 280 30)" -gt 50 ] ||
    fail "fill in the name: the typed answer does not show"
work_click 220 342 # 答题
sleep 0.2
shot fill-name-answered
[ "$(region_diff "$Q1" "$LAST_SHOT" $COUNTERS)" -gt 20 ] ||
    fail "fill in the name: the counters did not change after an answer"
xdotool type --delay 80 "abc"
work_click 220 342
work_click 302 452 # 停止
answer_report fill-name
back_to_welcome fill-name
log "fill-in-the-name played"

# ---- voice settings: rate +3 and volume -4 with the keyboard, then 保存设置 ----
click 60 362
VOICE=$(wait_window '^语音设置' 3) || fail "the voice settings window did not open"
check_window "$VOICE" "语音设置" 450 300
sleep 0.2
key Right Right Right # the rate slider has the focus first
key Tab Left Left Left Left # then the volume slider, from the default 100
shot voice-settings
xdotool mousemove --window "$VOICE" 392 221 click 1 # 保存设置
wait_gone "$VOICE" "the voice settings window after 保存设置"
INI="$WORK/USER.ini"
[ -f "$INI" ] || fail "USER.ini was not written beside the program ($(ls "$WORK"))"
cp "$INI" "$ART_DIR/USER.ini"
# GBK on disk: the section name's bytes, not UTF-8's.
grep -qF "$(printf '[\xd3\xef\xd2\xf4\xc9\xe8\xd6\xc3]')" "$INI" ||
    fail "USER.ini lacks the GBK bytes of [语音设置]: $(od -c "$INI" | head -n3)"
saved=$(iconv -f GBK -t UTF-8 "$INI" | tr -d '\r') || fail "USER.ini is not GBK text"
expected=$'[语音设置]\n朗读音量=96\n朗读语速=3'
[ "$saved" = "$expected" ] || fail "USER.ini holds
$saved
expected
$expected"
sleep 0.2
only_main_visible "saving the voice settings"
log "voice settings saved"

# ---- about: Esc leaves it open, 知道了 closes it ----
click 60 430
ABOUT=$(wait_window '^关于 Orvanta' 3) || fail "the about window did not open"
check_window "$ABOUT" "关于 Orvanta" 478 432 centred
sleep 0.5 # some text has scrolled into view
shot about
check_credits "the about window" "$LAST_SHOT" $((WIN_X + 64)) $((WIN_Y + 312))
key Escape
xwininfo -id "$ABOUT" | grep -q IsViewable || fail "Esc closed the about window"
xdotool mousemove --window "$ABOUT" 375 365 click 1 # 知道了
wait_gone "$ABOUT" "the about window after 知道了"
sleep 0.2
shot welcome-again
only_main_visible "closing the about window"
expect_same "the welcome view is not as at the start after the about window" "$WELCOME" "$LAST_SHOT" $WORK_AREA
log "about window shown"

# ---- exit with the picture button ----
click_time=$(date +%s.%N)
xdotool mousemove --window "$MAIN" 583 23 click 1
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$APP_PID" 2>/dev/null; then
    shot exit-hangs
    fail "the program is still running 5 s after the exit button"
fi
wait "$APP_PID"
rc=$?
exit_time=$(echo "$(date +%s.%N) - $click_time" | bc)
APP_PID=""
cp "$WORK/program.log" "$ART_DIR/"
[ "$rc" = 0 ] || fail "the program ended with exit code $rc"
log "program ended with code 0, $(printf '%.2f' "$exit_time") s after the exit button"

if [ ${#PROBLEMS[@]} -gt 0 ]; then
    echo "FAIL: played every mode, but ${#PROBLEMS[@]} thing(s) look wrong:" >&2
    printf '  - %s\n' "${PROBLEMS[@]}" >&2
    echo "screenshots: $ART_DIR" >&2
    exit 1
fi
echo "PASS: played every mode; screenshots in $ART_DIR"
exit 0
