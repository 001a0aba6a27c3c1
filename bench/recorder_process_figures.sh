#!/usr/bin/env bash
# The running recorder as a user has it, in its window on an Xvfb of its
# own, everything it writes in a folder of its own:
#   - start to the main screen shown: from the start of the process until
#     the window shows the soft keys' bar (polled with xwd, so a few
#     milliseconds coarse), best of five warm starts;
#   - the CPU the recorder takes while the main screen waits idle, and its
#     resident memory then;
#   - its resident memory while it records an hour of a tone through the
#     file backend at 100 times real time, every simulated ten minutes;
#   - the CPU of the whole program while it records a tone at real time as
#     an MP3 note of 44.1 kHz with Boost and voice activation on, the panel
#     refreshing; and, for comparison, the CPU of sonalin-cli playing a
#     128 kbit/s MP3 through the same playback chain.
#
#   bench/recorder_process_figures.sh [build folder]   (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
program=$build/apps/sonalin
for tool in Xvfb xdotool xwd; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps installs it)"; exit 1; }
done
root=$(mktemp -d /tmp/sonalin-figures-XXXXXX)
mkdir -p "$root"/{config,state,runtime,data,documents}
chmod 700 "$root/runtime"
export XDG_CONFIG_HOME=$root/config XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/runtime XDG_DATA_HOME=$root/data
export SONALIN_FOLDER_MY_DOCUMENTS=$root/documents SONALIN_FOLDER_STARTUP=$root/config/autostart
export SONALIN_REGISTRY=$root/config/registry SONALIN_STORAGE_CARDS= SONALIN_TELEPHONY=sim
export SDL_RENDER_DRIVER=software
unset SONALIN_DISPLAY

Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp -noreset 3>"$root/display" 2>/dev/null &
xvfb=$!
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$root/display")

now_ms() { date +%s%3N; }
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The share of one core a process takes over the next N seconds.
cpu_share() {
  local pid=$1 seconds=$2 ticks before after
  ticks=$(getconf CLK_TCK)
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  python3 -c "print(f'{($after - $before) / $ticks / $seconds * 100:.3f}')"
}

# The bar of soft keys is blue, the screen around the window black; the
# window is centred on the 800 x 1000 screen, so the bar of its 480 x 640
# device screen lies at 800/2, 1000/2 + 300.
bar_shown() {
  xwd -root -silent | python3 -c '
import sys, struct
b = sys.stdin.buffer.read()
w = lambda i: struct.unpack(">I", b[i*4:i*4+4])[0]
header, stride, bits, colours = w(0), w(12), w(11), w(19)
x, y = 400, 500 + 300
p = header + colours * 12 + y * stride + x * (bits // 8)
blue, green, red = b[p], b[p + 1], b[p + 2]
sys.exit(0 if blue > 90 and red < 40 else 1)'
}

best=
for run in 1 2 3 4 5; do
  start=$(now_ms)
  SONALIN_AUDIO=none "$program" >/dev/null 2>&1 &
  pid=$!
  until bar_shown; do sleep 0.002; done
  shown=$(( $(now_ms) - start ))
  [ -z "$best" ] || [ "$shown" -lt "$best" ] && best=$shown
  kill -TERM "$pid"; wait "$pid" || true; pid=
done
echo "start to the main screen shown (best of 5, warm): ${best} ms"

SONALIN_AUDIO=none "$program" >/dev/null 2>&1 &
pid=$!
until bar_shown; do sleep 0.01; done
sleep 2
echo "idle main screen: $(cpu_share "$pid" 30) % of a core over 30 s"
echo "resident memory, idle main screen: $(rss_kib "$pid") KiB"
kill -TERM "$pid"; wait "$pid" || true; pid=

SONALIN_AUDIO="file:tone:440,,speed=100" "$program" record >/dev/null 2>&1 &
pid=$!
until bar_shown; do sleep 0.01; done
echo "resident memory while recording an hour at 100 times real time (MP3 44.1 kHz 64 kbit/s):"
for minutes in 0 10 20 30 40 50 60; do
  echo "  after ${minutes} min of audio: $(rss_kib "$pid") KiB"
  [ "$minutes" -lt 60 ] && sleep 6
done
kill -TERM "$pid"; wait "$pid" || true; pid=
ls -l "$root/documents/My Sonalin" | tail -n +2 | awk '{print "  note: " $5 " bytes"}'

# The settings the idle run saved, with Boost and voice activation on.
python3 - "$root/config/sonalin/Settings.ini" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('utf-16')
for key, value in (('Boost', '2'), ('VasLevel', '0.1'), ('Format', '1')):
    text = re.sub(rf'^{key}=.*$', f'{key}={value}', text, flags=re.M)
open(path, 'wb').write(text.encode('utf-16'))
PY
SONALIN_AUDIO="file:tone:440," "$program" record >/dev/null 2>&1 &
pid=$!
until bar_shown; do sleep 0.01; done
sleep 2
echo "recording MP3 44.1 kHz 64 kbit/s with Boost and voice activation, real time: $(cpu_share "$pid" 20) % of a core over 20 s"
kill -TERM "$pid"; wait "$pid" || true; pid=

sox -n -r 44100 -c 2 -b 16 "$root/tone.wav" synth 30 sine 440 2>/dev/null
lame --quiet -b 128 "$root/tone.wav" "$root/tone.mp3"
SONALIN_AUDIO="file:silence,$root/played.wav" "$build/apps/sonalin-cli" play "$root/tone.mp3" >/dev/null 2>&1 &
pid=$!
sleep 2
echo "playing a 128 kbit/s MP3 (sonalin-cli, same chain, no window): $(cpu_share "$pid" 20) % of a core over 20 s"
kill -TERM "$pid"; wait "$pid" || true; pid=
