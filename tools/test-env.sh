# Sourced by test.sh, or by hand to run some tests alone (README): a display,
# a persistent wine server and GNUstep's notification server, each the run's
# own, so that runs side by side on one machine neither share nor stop each
# other's. The run's folder (its wine prefix and temporary files) is made on
# first use; qo_stop_started stops what was started, by process id, removes
# the folder and puts back the variables it changed.
QO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QO_RUN_DIR=""
QO_STARTED_PIDS=""
QO_WINESERVER_PID=""
QO_GDNC_PID=""
QO_RESTORE=()

# export NAME=VALUE, keeping what to put back.
qo_export() {
  if [ -n "${!1+set}" ]; then
    QO_RESTORE+=("export $1=$(printf %q "${!1}")")
  else
    QO_RESTORE+=("unset $1")
  fi
  export "$1=$2"
}

# Temporary files go to the run's folder: a fixed name in /tmp would be
# another run's file too.
qo_run_dir() {
  [ -n "$QO_RUN_DIR" ] && return 0
  QO_RUN_DIR=$(mktemp -d -t qo-run.XXXXXX) || return 1
  mkdir -m 700 "$QO_RUN_DIR/tmp" || return 1
  qo_export TMPDIR "$QO_RUN_DIR/tmp"
}

# An inherited display is used when its server answers. Otherwise Xvfb takes
# a free number itself and writes it to the pipe once it listens; the pipe
# closes without one if the server ends first. Its messages go to a log.
# -noreset: a server that resets when its last client leaves drops a client
# that is connecting at that moment.
qo_start_display() {
  if [ -n "${DISPLAY:-}" ] && timeout 10 xdpyinfo >/dev/null 2>&1; then return 0; fi
  qo_run_dir || return 1
  local log=$QO_ROOT/build/test-xvfb.log pipe=$QO_RUN_DIR/display number=""
  mkdir -p "$QO_ROOT/build"
  # A start that failed left its pipe.
  rm -f "$pipe"
  mkfifo "$pipe" || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 3>"$pipe" &
  QO_STARTED_PIDS="$QO_STARTED_PIDS $!"
  read -r -t 30 number <"$pipe"
  if [ -z "$number" ]; then
    echo "test-env: Xvfb did not start; the end of $log:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  qo_export DISPLAY ":$number"
}

qo_start_wine() {
  [ -n "$QO_WINESERVER_PID" ] && return 0
  qo_run_dir || return 1
  qo_export WINEPREFIX "$QO_RUN_DIR/wineprefix"
  qo_export WINEDEBUG -all
  qo_export WINEDLLOVERRIDES "mscoree,mshtml="
  # wine-run.sh explains the value; the prefix set-up starts 32-bit programs too.
  qo_export QEMU_RESERVED_VA "${QEMU_RESERVED_VA:-0x82000000}"
  "$QO_ROOT/tools/enable-i386.sh" >/dev/null || return 1
  if [ -e /proc/sys/fs/binfmt_misc/qo-i386 ]; then qo_export QO_I386_EMULATED 1; fi
  mkdir -p "$WINEPREFIX"
  # The 64-bit loader makes a prefix that runs 32-bit programs too, in seconds.
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  wineserver -w
  wineserver -f -p >/dev/null 2>&1 &
  QO_WINESERVER_PID=$!
  QO_STARTED_PIDS="$QO_STARTED_PIDS $QO_WINESERVER_PID"
  # Start wine's own services now, detached from any test's output pipe, or a
  # test runner would wait for them to close it.
  /usr/lib/wine/wine64 wineboot >/dev/null 2>&1 </dev/null
  # The display has no window manager, which wine would otherwise wait for
  # (about a second) whenever a top-level window such as a dialog is shown or hidden.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  # A crashing test prints its backtrace and ends, instead of waiting on a crash
  # dialog that no one will close.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
}

# GNUstep programs find the notification server by a name kept in their
# temporary folder (TEMP, else one per user in /tmp), and start one as a daemon
# that outlives them when none is there. With the run's own folder they find
# the server started here, not another run's that may stop mid-run; their
# defaults (and the lock taken on them) are the run's own too.
qo_start_gnustep() {
  [ -n "$QO_GDNC_PID" ] && return 0
  qo_run_dir || return 1
  local conf=${GNUSTEP_CONFIG_FILE:-/etc/GNUstep/GNUstep.conf}
  { grep -v '^GNUSTEP_USER_DEFAULTS_DIR=' "$conf"; echo "GNUSTEP_USER_DEFAULTS_DIR=$QO_RUN_DIR/defaults"; } \
    >"$QO_RUN_DIR/GNUstep.conf" || return 1
  qo_export GNUSTEP_CONFIG_FILE "$QO_RUN_DIR/GNUstep.conf"
  qo_export TEMP "$QO_RUN_DIR/tmp"
  mkdir -p "$QO_ROOT/build"
  gdnc --no-fork >"$QO_ROOT/build/test-gdnc.log" 2>&1 </dev/null &
  QO_GDNC_PID=$!
  QO_STARTED_PIDS="$QO_STARTED_PIDS $QO_GDNC_PID"
  # Ready once its name is there (the file is named by the name in base64),
  # or the first test would start a server of its own.
  local name=$TEMP/NSMessagePort/names/$(printf GDNCServer | base64)
  for _ in $(seq 100); do
    [ -e "$name" ] && return 0
    kill -0 "$QO_GDNC_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "test-env: gdnc did not start (build/test-gdnc.log)" >&2
  return 1
}

qo_stop_started() {
  local pid i
  # Wine's services outlive their server unless it takes them down itself.
  if [ -n "$QO_WINESERVER_PID" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  for pid in $QO_STARTED_PIDS; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $QO_STARTED_PIDS; do
    wait "$pid" 2>/dev/null || true
  done
  QO_STARTED_PIDS="" QO_WINESERVER_PID="" QO_GDNC_PID=""
  if [ -n "$QO_RUN_DIR" ]; then
    rm -rf "$QO_RUN_DIR"
    QO_RUN_DIR=""
  fi
  for ((i = ${#QO_RESTORE[@]} - 1; i >= 0; i--)); do
    eval "${QO_RESTORE[i]}"
  done
  QO_RESTORE=()
}
