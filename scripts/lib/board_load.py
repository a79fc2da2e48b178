#!/usr/bin/env python3
"""The board under load for a bounded time: submitters send runs (the shipped
levels' committed runs, each copy made a file of its own by a comment) while
readers fetch boards, on one store. Prints runs checked a second, board reads
a second, the 50th and 99th percentile of each, the seconds of play checked
per second of the workers' CPU, and whether every 201 is on the board.

    board_load.py BOARD_EXE RUNS_DIR sqlite|postgres SECONDS [SUBMITTERS READERS]"""

import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "board"))
from board_harness import Board, PostgresCluster  # noqa: E402

TICK_SECONDS = 0.016


def cpu_seconds(pid):
    """CPU time of a process and its living children (the workers)."""
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0.0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(entry) == pid or int(fields[1]) == pid:
            total += (int(fields[11]) + int(fields[12])) / ticks
    return total


def worker_cpu_seconds(pid):
    return cpu_seconds(pid) - own_cpu_seconds(pid)


def own_cpu_seconds(pid):
    ticks = os.sysconf("SC_CLK_TCK")
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def percentile(values, share):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    exe, runs_dir, backend, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    submitters = int(sys.argv[5]) if len(sys.argv) > 5 else 4
    readers = int(sys.argv[6]) if len(sys.argv) > 6 else 4
    runs = [open(os.path.join(runs_dir, name), "rb").read()
            for name in sorted(os.listdir(runs_dir)) if name.endswith(".rec")]
    scratch = tempfile.mkdtemp(prefix="board-load-")
    pg = PostgresCluster() if backend == "postgres" else None
    args = ["--rate", "0", "--per-address", "256", "--queue", "64"]
    if pg:
        args += ["--database", pg.new_database()]
    board = Board(exe, os.path.join(scratch, "data"), args)
    try:
        board.start()
        levels = [l["board"] + "?limit=10" for l in board.get("/api/levels").json()]
        stop = threading.Event()
        lock = threading.Lock()
        checked, reads, refused, accepted = [], [], {}, {}
        counter = [0]

        def submit():
            while not stop.is_set():
                with lock:
                    n = counter[0]
                    counter[0] += 1
                run = runs[n % len(runs)] + b"# load %d\n" % n
                started = time.monotonic()
                answer = board.submit(run, f"load{n % 50}x{n}")
                took = time.monotonic() - started
                with lock:
                    if answer.status == 201:
                        body = answer.json()
                        checked.append(took)
                        accepted[body["id"]] = body["ticks"]
                    else:
                        reason = answer.json().get("error", str(answer.status))
                        refused[reason] = refused.get(reason, 0) + 1
                        if answer.status == 503:
                            time.sleep(0.05)

        def read():
            i = 0
            while not stop.is_set():
                started = time.monotonic()
                answer = board.get(levels[i % len(levels)])
                took = time.monotonic() - started
                i += 1
                if answer.status == 200:
                    with lock:
                        reads.append(took)

        threads = [threading.Thread(target=submit) for _ in range(submitters)]
        threads += [threading.Thread(target=read) for _ in range(readers)]
        cpu_before = cpu_seconds(board.process.pid)
        workers_before = worker_cpu_seconds(board.process.pid)
        started = time.monotonic()
        for thread in threads:
            thread.start()
        time.sleep(seconds)
        stop.set()
        for thread in threads:
            thread.join(60)
        elapsed = time.monotonic() - started
        cpu = cpu_seconds(board.process.pid) - cpu_before
        workers = worker_cpu_seconds(board.process.pid) - workers_before
        on_board = set()
        for path in levels:
            on_board |= {e["id"] for e in board.get(path.replace("limit=10", "limit=100")).json()}
        missing = [i for i in accepted if board.get(f"/api/runs/{i}.rec").status != 200]
        play = sum(accepted.values()) * TICK_SECONDS
        print(f"{backend}: {elapsed:.0f} s, {submitters} submitters, {readers} readers")
        print(f"  runs checked and stored: {len(checked) / elapsed:.1f}/s, "
              f"p50 {percentile(checked, 0.5) * 1000:.1f} ms, "
              f"p99 {percentile(checked, 0.99) * 1000:.1f} ms ({len(checked)} in all)")
        print(f"  board reads: {len(reads) / elapsed:.1f}/s, "
              f"p50 {percentile(reads, 0.5) * 1000:.1f} ms, "
              f"p99 {percentile(reads, 0.99) * 1000:.1f} ms")
        print(f"  refused: {refused or 'none'}")
        print(f"  CPU: board and workers {cpu:.1f} s, workers {workers:.1f} s; "
              f"play checked {play:.0f} s = "
              f"{play / workers if workers > 0 else float('nan'):.0f} s of play per s of worker CPU")
        print(f"  every 201 kept: {'yes' if not missing else 'NO, missing ' + str(missing[:5])}")
        return 0 if not missing else 1
    finally:
        board.stop()
        if pg:
            pg.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
