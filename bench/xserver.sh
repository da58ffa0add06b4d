#!/bin/bash
# A real X server for the measurements that need one: Xvfb with a window
# manager (openbox), installed with apt-get when missing.
#   bench/xserver.sh start :57 1920x1080   starts both, prints the display
#   bench/xserver.sh stop :57              stops them
set -euo pipefail
action=${1:-start}
display=${2:-:57}
size=${3:-1920x1080}
folder=/tmp/orvex-xserver${display#:}

if [ "$action" = stop ]; then
    for name in wm xvfb; do
        if [ -f "$folder/$name.pid" ]; then
            kill "$(cat "$folder/$name.pid")" 2>/dev/null || true
            rm -f "$folder/$name.pid"
        fi
    done
    exit 0
fi

missing=()
command -v Xvfb > /dev/null || missing+=(xvfb)
command -v openbox > /dev/null || missing+=(openbox)
command -v xdpyinfo > /dev/null || missing+=(x11-utils)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y --no-install-recommends "${missing[@]}" > /dev/null
fi

# A display another server holds is left alone (and its pid files too).
if [ -e "/tmp/.X${display#:}-lock" ]; then
    echo "display $display is in use: pick another" >&2
    exit 1
fi
mkdir -p "$folder"
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp > "$folder/xvfb.log" 2>&1 &
echo $! > "$folder/xvfb.pid"
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo > /dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$display openbox > "$folder/wm.log" 2>&1 &
echo $! > "$folder/wm.pid"
sleep 0.5
echo "$display"
