"""Starts real stickpuff-board processes and scratch PostgreSQL clusters for
the board's tests and its benchmark, and talks HTTP to them. Every process
started here is stopped by the owner's close(), which the tests call in
tearDown and in a finally, so nothing outlives a failing test."""

import http.client
import json
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

PG_BIN = "/usr/lib/postgresql/15/bin"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Response:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body

    def json(self):
        return json.loads(self.body)

    def header(self, name):
        return self.headers.get(name.lower())

    def __repr__(self):
        return f"{self.status} {self.body[:300]!r}"


def request(port, method, path, body=None, headers=None, source=None, timeout=30):
    """One request on a connection of its own, from `source` (any 127.x.y.z
    address is this machine's, so tests can be several clients at once).
    Without one, the connection is not bound before it connects: a bind
    picks a port no socket uses, which under load means searching past
    thousands in TIME_WAIT, and that search took a whole processor."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                            source_address=(source, 0) if source else None)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        answer = connection.getresponse()
        data = answer.read()
        return Response(answer.status, {k.lower(): v for k, v in answer.getheaders()}, data)
    finally:
        connection.close()


def requests_on_one_connection(port, method, path, count, source=None, timeout=30):
    """`count` requests one after another on one kept-alive connection, as a
    client in a hurry sends them. Each on a connection of its own would also
    meet the per-address connection cap whenever the board has not yet seen
    the last one closed; on one connection, only the rate limit answers."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                            source_address=(source, 0) if source else None)
    answers = []
    try:
        for _ in range(count):
            connection.request(method, path)
            answer = connection.getresponse()
            data = answer.read()
            if answer.will_close:
                raise AssertionError(f"the board closed the connection after a {answer.status}")
            answers.append(Response(answer.status,
                                    {k.lower(): v for k, v in answer.getheaders()}, data))
    finally:
        connection.close()
    return answers


class Board:
    """One stickpuff-board process; its log lines are kept in `lines`."""

    def __init__(self, exe, data, args=(), env=None):
        self.exe = exe
        self.data = data
        self.args = list(args)
        self.env = env
        self.lines = []
        self.process = None
        self.port = None

    def start(self, timeout=20):
        self.lines = []
        self.process = subprocess.Popen(
            [self.exe, "--data", self.data, "--listen", "127.0.0.1:0", *self.args],
            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True, env=self.env)
        ready = threading.Event()

        def read():
            for line in self.process.stderr:
                self.lines.append(line.rstrip("\n"))
                found = re.search(r"listening on port (\d+)", line)
                if found:
                    self.port = int(found.group(1))
                    ready.set()
            ready.set()

        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()
        if not ready.wait(timeout) or self.port is None:
            self.stop()
            raise RuntimeError("the board did not start: " + "\n".join(self.lines[-10:]))
        return self

    def request(self, method, path, body=None, headers=None, source=None, timeout=30):
        return request(self.port, method, path, body, headers, source, timeout)

    def get(self, path, **kw):
        return self.request("GET", path, **kw)

    def submit(self, run, player, secret=None, **kw):
        headers = {"Authorization": "Bearer " + secret} if secret else {}
        return self.request("POST", "/api/runs?player=" + player, body=run, headers=headers, **kw)

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def _closed(self):
        self.reader.join(10)
        self.process.stderr.close()

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait(10)
            self._closed()

    def stop(self):
        """Stops it as its service manager would; says how it went: None when
        it was not running, else its exit status (negative: the signal that
        ended it)."""
        if not self.alive():
            return None
        self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait(10)
        self._closed()
        return status

    def sanitizer_reports(self):
        """The lines in which a sanitizer (in a build with them) reported an
        error in the server or one of its workers, which share its stderr."""
        return [line for line in self.lines
                if re.search(r"ERROR: \w+Sanitizer|runtime error:", line)]


class PostgresCluster:
    """A scratch cluster in a folder of its own, run by the postgres user (it
    refuses root), listening on a loopback port only."""

    def __init__(self):
        if not os.path.exists(os.path.join(PG_BIN, "initdb")):
            raise RuntimeError("PostgreSQL 15 is not installed (scripts/install-deps.sh)")
        self.folder = tempfile.mkdtemp(prefix="board-pg-")
        self.port = free_port()
        postgres = pwd.getpwnam("postgres")
        os.chown(self.folder, postgres.pw_uid, postgres.pw_gid)
        self._as_postgres(["initdb", "-D", self.db, "-A", "trust", "-U", "board"])
        self.start()

    @property
    def db(self):
        return os.path.join(self.folder, "db")

    def url(self, database="postgres"):
        return f"postgresql://board@127.0.0.1:{self.port}/{database}"

    def new_database(self):
        """A fresh, empty database on the cluster; returns its address."""
        self.databases = getattr(self, "databases", 0) + 1
        name = f"board{self.databases}"
        subprocess.run(["psql", "-q", "-h", "127.0.0.1", "-p", str(self.port), "-U", "board",
                        "-d", "postgres", "-c", f"CREATE DATABASE {name}"], check=True)
        return self.url(name)

    def _as_postgres(self, command):
        subprocess.run(["runuser", "-u", "postgres", "--", os.path.join(PG_BIN, command[0]),
                        *command[1:]], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, cwd=self.folder)

    def start(self):
        self._as_postgres(["pg_ctl", "-D", self.db, "-o",
                           f"-k {self.folder} -c listen_addresses=127.0.0.1 -p {self.port}",
                           "-l", os.path.join(self.folder, "log"), "-w", "start"])

    def stop(self, mode="fast"):
        self._as_postgres(["pg_ctl", "-D", self.db, "-m", mode, "-w", "stop"])

    def close(self):
        try:
            if os.path.exists(os.path.join(self.db, "postmaster.pid")):
                self.stop("immediate")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
