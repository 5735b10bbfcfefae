#!/usr/bin/env bash
# Plays the real program on a private X server the way a child would: every mode, a short run
# of each quiz with its report, the voice settings, the about window, and the exit button.
# Screenshots of every step are kept for a person to look at.
#
# Nothing waits a fixed time: each step waits for what it expects (a window mapped or gone, a
# region of the screen changed or steady, a file written, the process ended), polling up to
# E2E_WAIT seconds (default 20), and fails saying what never came.
#
# usage: play.sh [BIN_DIR] [ARTIFACT_DIR]
#   BIN_DIR      holds orvanta, data.EDB, data.EDT (default: the current directory)
#   ARTIFACT_DIR where screenshots and logs go (default: BIN_DIR/../Testing/e2e)
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started).
set -uo pipefail

BIN_DIR=$(cd "${1:-.}" && pwd)
ART_DIR=${2:-$BIN_DIR/../Testing/e2e}
mkdir -p "$ART_DIR" && ART_DIR=$(cd "$ART_DIR" && pwd)
rm -f "$ART_DIR"/*.png "$ART_DIR"/program.log "$ART_DIR"/USER.ini

SCREEN_W=1024 SCREEN_H=768
WAIT=${E2E_WAIT:-20}
XVFB_PID="" APP_PID="" WORK=""
STEP=0
START_TIME=$(date +%s.%N)

log() { printf '[e2e %5.1fs] %s\n' "$(echo "$(date +%s.%N) - $START_TIME" | bc)" "$*"; }

deadline_in() { echo "$(date +%s.%N) + $1" | bc; } # seconds from now, for past
past() { [ "$(echo "$(date +%s.%N) > $1" | bc)" = 1 ]; }

cleanup() {
    # Only the processes this script started, by their ids.
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null
        local deadline
        deadline=$(deadline_in 5)
        while kill -0 "$APP_PID" 2>/dev/null && ! past "$deadline"; do sleep 0.05; done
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
for f in orvanta data.EDB data.EDT; do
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
    deadline=$(deadline_in 10)
    while ! past "$deadline"; do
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
cp "$BIN_DIR"/{orvanta,data.EDB,data.EDT} "$WORK/"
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
    deadline=$(deadline_in "${2:-$WAIT}")
    while :; do
        # Runs in a subshell: the caller's fail tells that the program has gone.
        kill -0 "$APP_PID" 2>/dev/null || return 1
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        past "$deadline" && return 1
        sleep 0.1
    done
}

wait_gone() { # window-id description
    local deadline
    deadline=$(deadline_in "$WAIT")
    while ! past "$deadline"; do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    fail "$2 did not close within $WAIT s"
}

wait_focus() { # window-id description: until the window has the keyboard focus
    local deadline
    deadline=$(deadline_in "$WAIT")
    while [ "$(xdotool getwindowfocus 2>/dev/null)" != "$1" ]; do
        alive "waiting for $2 to take the focus"
        past "$deadline" && fail "$2 did not take the keyboard focus within $WAIT s"
        sleep 0.05
    done
}

wait_file() { # path description
    local deadline
    deadline=$(deadline_in "$WAIT")
    until [ -f "$1" ]; do
        past "$deadline" && fail "$2 was not written within $WAIT s ($(ls "$(dirname "$1")"))"
        sleep 0.1
    done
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

# The same, once a window that was closing has gone from the screen.
wait_only_main() { # what
    local deadline
    deadline=$(deadline_in "$WAIT")
    until [ -z "$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$MAIN")" ]; do
        past "$deadline" && break
        sleep 0.1
    done
    only_main_visible "$1"
}

click() { # x y in main-window coordinates
    alive "before a click at $1,$2"
    xdotool mousemove --window "$MAIN" "$1" "$2" click 1
}
work_click() { click $((120 + $1)) $((40 + $2)); } # x y in the work area

# The quizzes drop a press on an answer control that comes within the double-click interval
# of the last one (Qt's default, 400 ms), as a double click's second half. A second answer
# therefore waits out that interval since the last answer: the program's own rule, so the
# one wait here that is a length of time.
LAST_ANSWER=0
answer_click() { # x y in the work area
    local due
    due=$(echo "$LAST_ANSWER + 0.5" | bc)
    while ! past "$due"; do sleep 0.02; done
    work_click "$1" "$2"
    LAST_ANSWER=$(date +%s.%N)
}
key() { alive "before pressing $*"; xdotool key --delay 60 "$@"; }

# Pixels that differ between two screenshots inside a rectangle given in main-window coordinates.
region_diff() { # a.png b.png x y w h
    local crop="${5}x${6}+$((MAIN_X + $3))+$((MAIN_Y + $4))"
    local d
    d=$(compare -metric AE -fuzz 3% "$1[$crop]" "$2[$crop]" null: 2>&1)
    # Runs in a subshell, so no fail here: a non-number makes every caller's test fail.
    [[ "$d" =~ ^[0-9]+$ ]] || { echo "could not compare $1 and $2: $d" >&2; d=NaN; }
    echo "$d"
}

# A screenshot for comparing only, not kept; its path is in REF_SHOT.
snap() {
    REF_SHOT="$WORK/ref-$((++SNAPS)).png"
    import -window root "$REF_SHOT" 2>/dev/null
}
SNAPS=0

# Takes the screenshot `what` again and again until test (a function given the shot) holds,
# keeping only the last; false when WAIT seconds passed first.
shot_until() { # what test
    local deadline
    deadline=$(deadline_in "$WAIT")
    while :; do
        alive "waiting for $1"
        shot "$1"
        "$2" "$LAST_SHOT" && return 0
        past "$deadline" && return 1
        rm -f "$LAST_SHOT"
        STEP=$((STEP - 1))
        sleep 0.05
    done
}

# Waits until a rectangle differs from a reference screenshot by more than min pixels.
wait_change() { # what ref.png x y w h min
    local ref=$2 x=$3 y=$4 w=$5 h=$6 min=$7 d
    changed() { d=$(region_diff "$ref" "$1" "$x" "$y" "$w" "$h"); [ "${d%.*}" -gt "$min" ]; }
    shot_until "$1" changed ||
        fail "$1: nothing changed at $x,$y ${w}x$h within $WAIT s (differs by $d pixels, wanted more than $min)"
}

# Waits until a rectangle looks the same as in a reference screenshot.
wait_same() { # what ref.png x y w h message
    local ref=$2 x=$3 y=$4 w=$5 h=$6 d
    same() { d=$(region_diff "$ref" "$1" "$x" "$y" "$w" "$h"); [ "${d%.*}" -le 20 ]; }
    shot_until "$1" same || fail "$7 (differs by $d pixels at $x,$y ${w}x$h after $WAIT s; see $LAST_SHOT)"
}

# Waits until a rectangle stops changing: the same in two screenshots in a row, 0.1 s apart.
wait_steady() { # what x y w h
    local x=$2 y=$3 w=$4 h=$5 previous="" d
    steady() {
        local was=$previous
        previous="$WORK/steady.png"
        [ -n "$was" ] && d=$(region_diff "$was" "$1" "$x" "$y" "$w" "$h")
        cp "$1" "$previous"
        [ -n "$was" ] && [ "${d%.*}" -le 20 ]
    }
    shot_until "$1" steady || fail "$1: still changing at $x,$y ${w}x$h after $WAIT s"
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
    wait_same "$1-reset" "$WELCOME" $COUNTERS "$1: the counters are not back at 00 after the report"
}

# Back leaves the mode and the welcome view is exactly as it was at the start.
back_to_welcome() { # what
    work_click 392 452
    wait_same "$1-back" "$WELCOME" $WORK_AREA "the welcome view is not restored after leaving $1"
    only_main_visible "leaving $1"
    # The mode buttons are enabled again by a worker.
    rm -f "$LAST_SHOT"
    STEP=$((STEP - 1))
    wait_same "$1-back" "$WELCOME" $MODE_BUTTONS "the mode buttons do not look as at the start after leaving $1"
}

# A mode button: waits until the mode's window has replaced the welcome view and is drawn.
enter_mode() { # what y
    click 60 "$2"
    wait_change "$1" "$WELCOME" $WORK_AREA 2000
    rm -f "$LAST_SHOT"
    STEP=$((STEP - 1))
    wait_steady "$1" $WORK_AREA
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
SPLASH=$(wait_window '^Orvanta$') || fail "the splash window did not appear within $WAIT s"
check_window "$SPLASH" "Orvanta" 478 432 centred
# Mapped is not yet painted (a sanitizer build paints later): wait for the credits' lines.
splash_credits_shown() { [ "$(text_lines "$1" $((WIN_X + 88)) $((WIN_Y + 225)) 264 70 "rgb(0,0,255)")" = 3 ]; }
shot_until splash splash_credits_shown ||
    check_credits "the splash" "$LAST_SHOT" $((WIN_X + 88)) $((WIN_Y + 225))
log "splash shown"
MAIN=$(wait_window '^Orvanta Ver') || fail "the main window did not appear within $WAIT s after the splash"
wait_gone "$SPLASH" "the splash"
check_window "$MAIN" "Orvanta Ver:1.0" 602 602 centred
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/MAIN_/')"
only_main_visible "the start"
# Everything but the ticking clock: the view every later one is compared with.
wait_steady welcome 0 0 602 120
rm -f "$LAST_SHOT"
STEP=$((STEP - 1))
wait_steady welcome 0 160 602 442
WELCOME=$LAST_SHOT
log "main window shown"

# ---- learn: a country shown from the list, its name read aloud, its map ----
enter_mode learn 200
LEARN_EMPTY=$LAST_SHOT
key Down Down Down # the list has the focus on entering: the third country
wait_change learn-country "$LEARN_EMPTY" $((120 + 224)) $((40 + 55)) 128 128 2000
work_click 232 415 # 读国名
shot learn-read
work_click 232 450 # 看地图
MAP=$(wait_window '^看地图$') || fail "the map window did not open within $WAIT s"
check_window "$MAP" "看地图" 560 360
shot learn-map
key Escape
wait_gone "$MAP" "the map window"
back_to_welcome learn
log "learn mode played"

# ---- pick the flag: two answers, then stop ----
enter_mode pick-flag 236
PF_IDLE=$LAST_SHOT
FLAGS_ROW="$((120 + 5)) $((40 + 240)) 430 80"
work_click 302 452
wait_change pick-flag-question "$PF_IDLE" $FLAGS_ROW 8000
Q1=$LAST_SHOT
answer_click 45 280
wait_change pick-flag-answered "$Q1" $FLAGS_ROW 4000
[ "$(region_diff "$Q1" "$LAST_SHOT" $COUNTERS)" -gt 20 ] ||
    fail "pick the flag: the counters did not change after an answer"
answer_click 219 280
work_click 302 452 # 停止
answer_report pick-flag
expect_same "pick the flag: the flags stay after the run was stopped" "$PF_IDLE" "$LAST_SHOT" $FLAGS_ROW
back_to_welcome pick-flag
log "pick-the-flag played"

# ---- pick the name: choose a line, 答题, twice, then stop ----
enter_mode pick-name 272
PN_IDLE=$LAST_SHOT
work_click 302 452
wait_change pick-name-question "$PN_IDLE" $((120 + 156)) $((40 + 80)) 128 128 2000
Q1=$LAST_SHOT
work_click 220 290 # second line of the list
wait_change pick-name-chosen "$Q1" $((120 + 75)) $((40 + 260)) 290 100 500
answer_click 220 382 # 答题
wait_change pick-name-answered "$Q1" $((120 + 75)) $((40 + 80)) 290 280 2000
[ "$(region_diff "$Q1" "$LAST_SHOT" $COUNTERS)" -gt 20 ] ||
    fail "pick the name: the counters did not change after an answer"
work_click 220 350 # fifth line
answer_click 220 382
work_click 302 452 # 停止
answer_report pick-name
expect_same "pick the name: the flag stays after the run was stopped" "$PN_IDLE" "$LAST_SHOT" \
    $((120 + 75)) $((40 + 80)) 290 280
back_to_welcome pick-name
log "pick-the-name played"

# ---- fill in the name: type, 答题, then stop ----
enter_mode fill-name 310
FN_IDLE=$LAST_SHOT
work_click 302 452
wait_change fill-name-question "$FN_IDLE" $((120 + 156)) $((40 + 88)) 128 128 2000
xdotool type --delay 80 "中国"
TYPED="$((120 + 80)) $((40 + 270)) 280 30"
wait_change fill-name-typed "$FN_IDLE" $TYPED 50
rm -f "$LAST_SHOT"
STEP=$((STEP - 1))
wait_steady fill-name-typed $TYPED # both characters
Q1=$LAST_SHOT
[ "$(region_diff "$FN_IDLE" "$Q1" $TYPED)" -gt 50 ] ||
    fail "fill in the name: the typed answer does not show"
answer_click 220 342 # 答题
counters_changed() { [ "$(region_diff "$Q1" "$1" $COUNTERS)" -gt 20 ]; }
shot_until fill-name-answered counters_changed ||
    fail "fill in the name: the counters did not change within $WAIT s after an answer"
xdotool type --delay 80 "abc"
answer_click 220 342
work_click 302 452 # 停止
answer_report fill-name
back_to_welcome fill-name
log "fill-in-the-name played"

# ---- the three quizzes once more, from the keyboard alone: start, answer, stop ----
# Only the mode is entered with the mouse. Entering puts the focus on the quiz's 开始.
keyboard_run() { # what y keys-to-answer... -- keys-to-stop...
    local what=$1 y=$2 idle question
    shift 2
    enter_mode "$what-keys" "$y"
    idle=$LAST_SHOT
    key space # 开始
    wait_change "$what-keys-question" "$idle" $WORK_AREA 500
    question=$LAST_SHOT
    local answer=() stop=() into=answer
    for k in "$@"; do
        if [ "$k" = -- ]; then into=stop; continue; fi
        if [ $into = answer ]; then answer+=("$k"); else stop+=("$k"); fi
    done
    key "${answer[@]}"
    wait_change "$what-keys-answered" "$question" $COUNTERS 20
    key "${stop[@]}" # to 停止, and press it
    answer_report "$what-keys"
    back_to_welcome "$what-keys"
    log "$what played by keyboard"
}
# 看国名选国旗: a digit answers with that flag; the focus is still on 停止.
keyboard_run pick-flag 236 3 -- space
# 看国旗选国名: 答题 has the focus; Down chooses the first name, Return answers; back past the
# list and 返回 to 停止.
keyboard_run pick-name 272 Down Return -- shift+Tab shift+Tab shift+Tab space
# 看国旗填国名: with no input method on this X server the game's own pinyin entry takes the
# letters; Space takes the first character (中), Return answers; back past 返回 to 停止.
keyboard_run fill-name 310 z h o n g space Return -- shift+Tab shift+Tab space

# ---- voice settings: rate +3 and volume -4 with the keyboard, then 保存设置 ----
click 60 362
VOICE=$(wait_window '^语音设置') || fail "the voice settings window did not open within $WAIT s"
check_window "$VOICE" "语音设置" 450 300
VOICE_AREA="$((WIN_X - MAIN_X)) $((WIN_Y - MAIN_Y)) 450 300"
VOLUME_ROW="$((WIN_X - MAIN_X)) $((WIN_Y - MAIN_Y + 80)) 450 70"
wait_focus "$VOICE" "the voice settings window"
wait_steady voice-settings $VOICE_AREA
mv "$LAST_SHOT" "$WORK/voice-open.png"
STEP=$((STEP - 1))
key Right Right Right # the rate slider has the focus first
key Tab Left Left Left Left # then the volume slider, from the default 100
wait_change voice-settings "$WORK/voice-open.png" $VOLUME_ROW 30
rm -f "$LAST_SHOT"
STEP=$((STEP - 1))
wait_steady voice-settings $VOICE_AREA
xdotool mousemove --window "$VOICE" 392 221 click 1 # 保存设置
wait_gone "$VOICE" "the voice settings window after 保存设置"
INI="$WORK/USER.ini"
wait_file "$INI" "USER.ini beside the program"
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
wait_only_main "saving the voice settings"
log "voice settings saved"

# ---- about: Esc leaves it open, 知道了 closes it ----
click 60 430
ABOUT=$(wait_window '^关于 Orvanta') || fail "the about window did not open within $WAIT s"
check_window "$ABOUT" "关于 Orvanta" 478 432 centred
# The deep pink text has scrolled some way up into its panel (half a second's worth, 16 rows).
scrolled_in() { [ "$(text_lines "$1" $((WIN_X + 85)) $((WIN_Y + 130)) 275 114 "rgb(150,0,52)")" -ge 1 ]; }
shot_until about scrolled_in || fail "no text of the about window scrolled into view within $WAIT s"
check_credits "the about window" "$LAST_SHOT" $((WIN_X + 64)) $((WIN_Y + 312))
OK_BUTTON="$((WIN_X - MAIN_X + 345)) $((WIN_Y - MAIN_Y + 350)) 60 30"
snap
key Escape
# The pointer then goes over 知道了: once the button shows it, the Esc before it was handled.
xdotool mousemove --window "$ABOUT" 375 365
wait_change about-hover "$REF_SHOT" $OK_BUTTON 10
rm -f "$LAST_SHOT"
STEP=$((STEP - 1))
xwininfo -id "$ABOUT" | grep -q IsViewable || fail "Esc closed the about window"
xdotool click 1 # 知道了
wait_gone "$ABOUT" "the about window after 知道了"
wait_same welcome-again "$WELCOME" $WORK_AREA "the welcome view is not as at the start after the about window"
only_main_visible "closing the about window"
log "about window shown"

# ---- exit with the picture button ----
click_time=$(date +%s.%N)
xdotool mousemove --window "$MAIN" 583 23 click 1
deadline=$(deadline_in "$WAIT")
while kill -0 "$APP_PID" 2>/dev/null && ! past "$deadline"; do
    sleep 0.05
done
if kill -0 "$APP_PID" 2>/dev/null; then
    shot exit-hangs
    fail "the program is still running $WAIT s after the exit button"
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
