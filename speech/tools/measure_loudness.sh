#!/usr/bin/env bash
# Measures the loudness of the speech the program plays: every country name of the table, spoken
# by the speech engine (speak_lines of the build) onto SDL's disk audio driver, then measured by
# ffmpeg's EBU R 128 filter (integrated loudness in LUFS, true peak in dBFS). The speech device is
# mono and is heard from both speakers, so it is measured as that too, beside the music's stereo.
# With a second argument, the anthems (abc2midi of countries/anthems/{cn,us,fr}.abc, 20 s each)
# through the program's sound playback (play_music of the build), for comparison.
#   speech/tools/measure_loudness.sh build/bin/speak_lines [build/bin/play_music]
# Needs ffmpeg (apt-get install ffmpeg); takes as long as the names take to say, about 4 minutes.
set -euo pipefail
tool=${1:?usage: measure_loudness.sh SPEAK_LINES [PLAY_MUSIC]}
music=${2:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tail -n +2 "$here/countries/countries.tsv" | cut -f2 >"$work/names.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speech.raw" "$tool" 100 0 <"$work/names.txt"
loudness() { # format rate channels file [filter]
  ffmpeg -hide_banner -nostats -f s16le -ar "$2" -ac "$3" -i "$4" -af "${5:+$5,}ebur128=peak=true+sample" -f null - 2>&1 |
    sed -n '/Summary:/,$p' | grep -E 'I:|Peak:' | tr -s ' ' | paste -sd' '
}
echo "speech, mono:             $(loudness s16le 22050 1 "$work/speech.raw")"
echo "speech, on two speakers:  $(loudness s16le 22050 1 "$work/speech.raw" 'pan=stereo|c0=c0|c1=c0')"
if [ -n "$music" ]; then
  for code in cn us fr; do abc2midi "$here/countries/anthems/$code.abc" -o "$work/$code.mid" >/dev/null; done
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/music.raw" "$music" --seconds=20 "$work"/{cn,us,fr}.mid >"$work/format"
  read -r rate channels _ <"$work/format"
  echo "anthems cn, us, fr:       $(loudness s16le "$rate" "$channels" "$work/music.raw")"
fi
