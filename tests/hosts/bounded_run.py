"""Runs a test host with bounds: in a session of its own, for a time at most,
keeping the first bytes of each stream while it drains the rest. When the host
ends, or its time is up, whatever is left of its process group is killed."""
import os
import signal
import subprocess
import threading
import time

KEEP_BYTES = 64 * 1024


def run(command, seconds, before_start=None, while_running=None, cwd=None, stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE, stderr=subprocess.PIPE):
    """The status, or None when the host did not finish within seconds, and the
    first KEEP_BYTES of standard output and of standard error, as text.
    while_running, when given, is called with the process as it runs; cwd is
    the host's working folder (None: this one's); stdin, stdout and stderr, as
    for subprocess (a stream given elsewhere is kept as "")."""
    return run_measured(command, seconds, before_start, while_running, cwd, stdin, stdout, stderr)[:3]


def run_measured(command, seconds, before_start=None, while_running=None, cwd=None, stdin=subprocess.DEVNULL,
                 stdout=subprocess.PIPE, stderr=subprocess.PIPE):
    """As run, and the host's resource usage (os.wait4's) last."""
    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=stderr,
                               start_new_session=True, preexec_fn=before_start, cwd=cwd)
    kept = [bytearray(), bytearray()]

    def drain(stream, store):
        for block in iter(lambda: stream.read1(1 << 16), b""):
            store += block[:max(0, KEEP_BYTES - len(store))]

    readers = [threading.Thread(target=drain, args=(stream, store), daemon=True)
               for stream, store in zip((process.stdout, process.stderr), kept) if stream]
    for reader in readers:
        reader.start()
    # Not reaped until its group is killed, so the group's id cannot be another's by then.
    finished = False
    deadline = time.monotonic() + seconds
    while not finished and time.monotonic() < deadline:
        finished = os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
        if not finished:
            if while_running:
                while_running(process)
            time.sleep(0.02)
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    for reader in readers:
        reader.join(timeout=10)
    return ((process.returncode if finished else None), kept[0].decode(errors="replace"),
            kept[1].decode(errors="replace"), usage)
