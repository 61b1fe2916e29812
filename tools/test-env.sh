# Sourced by test.sh and .ci/run: a display, a persistent wine server and GNUstep's
# notification server, each started only when the caller has none, and stopped by process id.
QO_STARTED_PIDS=""

qo_start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  QO_STARTED_PIDS="$QO_STARTED_PIDS $!"
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return 0; sleep 0.1; done
  echo "test-env: Xvfb did not start" >&2
  return 1
}

qo_start_wine() {
  [ -n "${QO_WINESERVER_PID:-}" ] && return 0
  export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # wine-run.sh explains the value; the prefix set-up starts 32-bit programs too.
  export QEMU_RESERVED_VA="${QEMU_RESERVED_VA:-0x82000000}"
  tools/enable-i386.sh >/dev/null || return 1
  if [ -e /proc/sys/fs/binfmt_misc/qo-i386 ]; then export QO_I386_EMULATED=1; fi
  mkdir -p "$WINEPREFIX"
  # The 64-bit loader makes a prefix that runs 32-bit programs too, in seconds.
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  wineserver -w
  wineserver -f -p >/dev/null 2>&1 &
  QO_WINESERVER_PID=$!
  # Start wine's own services now, detached from any test's output pipe, or a
  # test runner would wait for them to close it.
  /usr/lib/wine/wine64 wineboot >/dev/null 2>&1 </dev/null
  # The display has no window manager, which wine would otherwise wait for
  # (about a second) whenever a top-level window such as a dialog is shown or hidden.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  # A crashing test prints its backtrace and ends, instead of waiting on a crash
  # dialog that no one will close.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
  export QO_WINESERVER_PID
  QO_STARTED_PIDS="$QO_STARTED_PIDS $!"
}

# GNUstep programs that activate a window start this server themselves, as a
# daemon that outlives them; started here, it is stopped with the rest.
qo_start_gnustep() {
  pgrep -x gdnc >/dev/null && return 0
  gdnc --no-fork >/dev/null 2>&1 </dev/null &
  QO_STARTED_PIDS="$QO_STARTED_PIDS $!"
}

qo_stop_started() {
  local pid
  # Wine's services outlive their server unless it takes them down itself.
  if [ -n "${QO_WINESERVER_PID:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    QO_WINESERVER_PID=""
  fi
  for pid in $QO_STARTED_PIDS; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $QO_STARTED_PIDS; do
    wait "$pid" 2>/dev/null || true
  done
  QO_STARTED_PIDS=""
}
