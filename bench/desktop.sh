# Shared by the shell benchmarks that run the real program on a private desktop: sourced, not run.
# The caller sets `work` (a scratch folder it removes) and `pids` (processes it ends), and
# installs its own traps.

# A private X server (Xvfb) with openbox and a trayer tray; exports DISPLAY.
start_desktop() {
  # The X server writes its display number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids="$pids $!"
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
  openbox --sm-disable >/dev/null 2>&1 &
  pids="$pids $!"
  sleep 1
  trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
    --SetDockType true >/dev/null 2>&1 &
  pids="$pids $!"
  sleep 1
}

# Job dates as the job file writes them: "2026/12/18 上午 07:05:09".
job_date() {
  day=$(date -d "@$1" +%Y/%-m/%-d)
  clock=$(date -d "@$1" +%I:%M:%S)
  if [ "$(date -d "@$1" +%H)" -lt 12 ]; then half=上午; else half=下午; fi
  echo "$day $half $clock"
}

# A soft 200 Hz tone of $2 seconds (8 kHz, 8-bit mono, about -30 dBFS), written to $1. Not
# silence: the alarm watchdog takes digital silence for a stream that does not sound, retries
# it and falls back to its chime, which is not what these benchmarks measure.
write_quiet_song() {
  bytes=$(($2 * 8000))
  le32() { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) \
    $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
  {
    printf 'RIFF'; le32 $((bytes + 36))
    printf 'WAVEfmt \020\000\000\000\001\000\001\000\100\037\000\000\100\037\000\000\001\000\010\000data'
    le32 "$bytes"
    LC_ALL=C awk -v n="$bytes" 'BEGIN { for (i = 0; i < n; i++) printf "%c", (int(i / 20) % 2) ? 124 : 132 }'
  } >"$1"
}

# Resident and private memory of process $1, in MiB with one decimal, as "RSS PRIVATE".
memory_of() {
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status")
  own=$(awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { printf "%.1f", kb / 1024 }' \
    "/proc/$1/smaps_rollup")
  echo "$rss $own"
}

# RSS of process $1 by mapped file (anonymous memory and the heap under their own names), the
# largest $2 first.
largest_mappings() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) printf "%8d kB  %s\n", rss[n], n }' "/proc/$1/smaps" |
    sort -rn | head -n "$2"
}
