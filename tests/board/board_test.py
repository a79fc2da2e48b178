#!/usr/bin/env python3
"""The leaderboard server, end to end: the real stickpuff-board on a loopback
port, on a real SQLite file or a scratch PostgreSQL cluster, spoken to over
HTTP. Run as

    board_test.py BOARD_EXE RUNS_DIR BACKEND [unittest arguments: a class or test]

BACKEND is sqlite or postgres."""

import concurrent.futures
import json
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_harness import Board, PostgresCluster, request, requests_on_one_connection  # noqa: E402

EXE, RUNS, BACKEND = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]
# The replay tool of the same build, for the tests that compare verdicts with it.
REPLAY = os.environ.get("STICKPUFF_REPLAY")


def run_file(name):
    with open(os.path.join(RUNS, name + ".rec"), "rb") as f:
        return f.read()


def level_line(run):
    return re.search(rb"^# level sha256:([0-9a-f]{64}) (\S+)", run, re.M)


class BoardCase(unittest.TestCase):
    """Each test gets a board of its own on a fresh store: a new SQLite file,
    or a new database on the class's PostgreSQL cluster."""
    board_args = []
    pg = None

    @classmethod
    def setUpClass(cls):
        if BACKEND == "postgres":
            cls.pg = PostgresCluster()

    @classmethod
    def tearDownClass(cls):
        if cls.pg:
            cls.pg.close()

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="board-test-")
        self.boards = []
        self.database = self.pg.new_database() if self.pg else None
        self.board = self.new_board(*self.board_args)

    def tearDown(self):
        problems = []
        for board in self.boards:
            status = board.stop()
            # A board stopped by SIGTERM ends cleanly, its workers too: in the
            # sanitizer build, a leak or an error at exit shows here.
            if status not in (None, 0):
                problems.append(f"the board exited with {status} when stopped: "
                                + "\n".join(board.lines[-20:]))
            problems += board.sanitizer_reports()
        shutil.rmtree(self.scratch, ignore_errors=True)
        self.assertEqual(problems, [])

    def new_board(self, *args, data=None):
        store = ["--database", self.database] if self.pg else []
        board = Board(EXE, data or os.path.join(self.scratch, "data"), [*store, *args])
        self.boards.append(board)
        return board.start()

    def assertError(self, answer, status, words):
        self.assertEqual(answer.status, status, answer)
        self.assertEqual(answer.header("content-type"), "application/json", answer)
        self.assertEqual(answer.json()["error"], words, answer)

    def level_digest(self, name):
        for level in self.board.get("/api/levels").json():
            if level["name"] == name:
                return level["level"]
        self.fail(f"level {name} is not listed")


class ApiTests(BoardCase):
    def test_health_levels_and_the_answers_to_wrong_requests(self):
        health = self.board.get("/healthz")
        self.assertEqual(health.status, 200, health)
        self.assertEqual(health.json()["store"], "postgresql" if self.pg else "sqlite")
        levels = self.board.get("/api/levels").json()
        names = {level["name"] for level in levels}
        self.assertTrue({"classic", "gaps", "hills", "stairs"} <= names, names)
        for level in levels:
            self.assertRegex(level["level"], "^[0-9a-f]{64}$")
            self.assertEqual(level["board"], f"/api/levels/{level['level']}/board")
        hills = self.level_digest("hills")
        self.assertEqual(self.board.get(f"/api/levels/{hills}/board").json(), [])
        cases = [  # method, path, status, error
            ("GET", "/api/levels/" + "0" * 64 + "/board", 404, "unknown level"),
            ("GET", f"/api/levels/{hills}/board?limit=0", 400, None),
            ("GET", f"/api/levels/{hills}/board?limit=101", 400, None),
            ("GET", f"/api/levels/{hills}/board?limit=1x", 400, None),
            ("GET", "/api/levels/" + "A" * 64 + "/board", 404, "not found"),
            ("GET", "/api/runs/1.rec", 404, "no such run"),
            ("GET", "/api/runs/-1.rec", 404, "not found"),
            ("GET", "/api/runs/99999999999999999999999.rec", 404, "not found"),
            ("GET", "/api/nothing", 404, "not found"),
            ("DELETE", "/api/levels", 405, "method not allowed"),
            ("GET", "/api/runs?player=amy", 405, "method not allowed"),
            ("GET", "/", 404, "not found"),  # no --web
        ]
        for method, path, status, error in cases:
            with self.subTest(path=path, method=method):
                answer = self.board.request(method, path)
                self.assertEqual(answer.status, status, answer)
                if error:
                    self.assertEqual(answer.json()["error"], error)
        # One line a request, with its answer.
        time.sleep(0.2)
        self.assertTrue(any(re.search(r" 127\.0\.0\.1 DELETE /api/levels 405 \d+ [\d.]+ms$", line)
                            for line in self.board.lines), self.board.lines[-5:])

    def test_runs_refused_before_their_replay_name_the_reason(self):
        hills = run_file("hills")
        header = hills.split(b"\n", 2)
        unknown = hills.replace(level_line(hills).group(0),
                                b"# level sha256:" + b"1" * 64 + b" nowhere")
        cases = [  # what, body, player, status, error
            ("no name", hills, "", 400, "a player needs a name"),
            ("a bad name", hills, "a%20b", 400, "a player's name is made of A-Z a-z 0-9 _ - . only"),
            ("a long name", hills, "x" * 33, 400, "a player's name is at most 32 characters"),
            ("garbage", b"\x00\xffnot a run at all", "amy", 422, "not a run"),
            ("an unknown level", unknown, "amy", 422, "unknown level"),
            ("a billion ticks", header[0] + b"\n" + header[1] + b"\n1000000000 R\n", "amy", 422,
             "too long"),
            # The recording reader refuses a run whose ticks cannot be counted.
            ("more ticks than a count holds", header[0] + b"\n" + header[1] +
             b"\n18446744073709551615 R\n5 R\n", "amy", 422, "not a run"),
        ]
        for what, body, player, status, error in cases:
            with self.subTest(what):
                answer = self.board.submit(body, player)
                self.assertError(answer, status, error)
        # Nothing refused reached the board.
        for level in self.board.get("/api/levels").json():
            self.assertEqual(level["runs"], 0)

    def test_committed_runs_rank_in_order_and_each_file_is_one_entry(self):
        entries = {}
        for name in ("gaps", "hills", "stairs"):
            run = run_file(name)
            answer = self.board.submit(run, "amy", secret=entries.get("secret"))
            self.assertEqual(answer.status, 201, answer)
            body = answer.json()
            if "secret" in body:
                entries["secret"] = body["secret"]
            self.assertEqual(body["level"], level_line(run).group(1).decode())
            self.assertEqual(body["rank"], 1)
            self.assertGreater(body["ticks"], 0)
            entries[name] = body
            # The exact file back, and the same file again is the same entry.
            self.assertEqual(self.board.get(body["file"]).body, run)
            again = self.board.submit(run, "someone.else")
            self.assertEqual(again.status, 200, again)
            self.assertEqual(again.json()["id"], body["id"])
            self.assertEqual(again.json()["player"], "amy")
            self.assertNotIn("secret", again.json())
        self.assertIn("secret", entries)
        board = self.board.get(f"/api/levels/{entries['hills']['level']}/board").json()
        self.assertEqual([(e["id"], e["player"], e["ticks"], e["rank"]) for e in board],
                         [(entries["hills"]["id"], "amy", entries["hills"]["ticks"], 1)])
        record = {l["name"]: l["record"] for l in self.board.get("/api/levels").json()}
        self.assertEqual(record["stairs"]["id"], entries["stairs"]["id"])

    def test_a_name_is_its_first_runs_and_needs_its_secret(self):
        first = self.board.submit(run_file("hills"), "bo")
        self.assertEqual(first.status, 201, first)
        secret = first.json()["secret"]
        self.assertRegex(secret, "^[0-9a-f]{64}$")
        gaps = run_file("gaps")
        self.assertError(self.board.submit(gaps, "bo"), 401,
                         "the name bo is taken: send its secret")
        self.assertError(self.board.submit(gaps, "bo", secret="0" * 64), 403,
                         "the secret is not the one of bo")
        self.assertError(self.board.request("POST", "/api/runs?player=bo", body=gaps,
                                            headers={"Authorization": "Basic " + secret}),
                         401, "the Authorization header is not 'Bearer SECRET'")
        second = self.board.submit(gaps, "bo", secret=secret)
        self.assertEqual(second.status, 201, second)
        self.assertNotIn("secret", second.json())
        # Only the secret's hash is kept.
        if not self.pg:
            with sqlite3.connect(os.path.join(self.board.data, "board.sqlite")) as db:
                stored = db.execute("SELECT secret_hash FROM players WHERE name='bo'").fetchone()
            self.assertNotEqual(stored[0], secret)
            self.assertNotIn(secret.encode(), open(os.path.join(self.board.data, "board.sqlite"),
                                                   "rb").read())

    def test_edited_and_unfinished_runs_are_refused_with_the_reason(self):
        hills = run_file("hills")
        lines = hills.decode().split("\n")
        key = next(i for i, l in enumerate(lines) if re.match(r"^\d+ ", l))
        key_changed = lines.copy()
        key_changed[key] = "1 -"
        other = level_line(run_file("gaps"))
        cases = [  # what, body, error
            ("a key line changed", "\n".join(key_changed).encode(), "edited"),
            ("the level line changed", hills.replace(level_line(hills).group(0), other.group(0)),
             "edited"),
            ("stopped before the finish", b"\n".join(hills.split(b"\n")[:key + 2]) + b"\n",
             "does not finish"),
        ]
        finish = re.search(rb"^# finish.*$", hills, re.M)
        if finish:
            cases.append(("the finish line changed",
                          hills.replace(finish.group(0), re.sub(rb"\d+", b"7", finish.group(0))),
                          "edited"))
        for what, body, error in cases:
            with self.subTest(what):
                answer = self.board.submit(body, "cy")
                if finish or error != "edited":
                    self.assertError(answer, 422, error)
                else:
                    # A run that states no finish cannot be seen to be edited:
                    # it is refused as whatever its replay makes of it.
                    self.assertEqual(answer.status, 422, answer)
                    self.assertIn(answer.json()["error"], ("edited", "does not finish"))


class VerifyAgreementTests(BoardCase):
    """The board ranks what `stickpuff-replay --verify` finds and refuses what
    it refuses, in the same words: both check a run through the same code, and
    a run's fate must not depend on where it was checked."""

    def verify(self, run):
        path = os.path.join(self.scratch, "run.rec")
        with open(path, "wb") as f:
            f.write(run)
        done = subprocess.run([REPLAY, "--verify", path, "--json"], capture_output=True,
                              timeout=120, check=False)
        # 0 finishes, 3 does not finish, 4 refused; anything else is no verdict.
        self.assertIn(done.returncode, (0, 3, 4), done)
        return json.loads(done.stdout)

    def test_the_board_and_verify_agree_on_every_kind_of_run(self):
        runs = {name: run_file(name) for name in ("gaps", "hills", "peaks", "stairs")}
        hills = runs["hills"]
        lines = hills.split(b"\n")
        key = next(i for i, l in enumerate(lines) if re.match(rb"^\d+ ", l))
        key_changed = lines.copy()
        key_changed[key] = b"1 -"
        stated = hills + b"# finish 1282\n"
        line = level_line(hills).group(0)
        cases = [  # what, body
            *((f"{name}'s committed run", run) for name, run in runs.items()),
            ("hills' run stating its finish", stated),
            ("a key line changed, the finish stated", b"\n".join(key_changed) + b"# finish 1282\n"),
            ("a key line changed, no finish stated", b"\n".join(key_changed)),
            ("the finish line changed", stated.replace(b"# finish 1282", b"# finish 1281")),
            ("the level line names gaps", stated.replace(line, level_line(runs["gaps"]).group(0))),
            ("hills' name with another fingerprint", hills.replace(level_line(hills).group(1),
                                                                    b"2" * 64)),
            ("an unknown level", hills.replace(line, b"# level sha256:" + b"3" * 64 + b" elsewhere")),
            ("stopped before the finish", b"\n".join(lines[:key + 2]) + b"\n"),
            ("a script without a level line", b"75 R\n6 RJ\n"),
            ("an empty file", b""),
            ("not a run", b"\x00\xffnot a run at all\n"),
            ("an unreadable line", hills.replace(lines[key], b"seven R")),
        ]
        seen = {}
        for number, (what, body) in enumerate(cases):
            with self.subTest(what):
                verdict = self.verify(body)
                seen[what] = verdict.get("error", "finishes")
                answer = self.board.submit(body, f"p{number}")
                if verdict["finished"]:
                    self.assertEqual(answer.status, 201, answer)
                    self.assertEqual((answer.json()["ticks"], answer.json()["level"]),
                                     (verdict["finish_tick"], verdict["level"]))
                else:
                    self.assertEqual(answer.status, 422, answer)
                    self.assertEqual((answer.json()["error"], answer.json().get("detail", "")),
                                     (verdict["error"], verdict["detail"]))
        # The cases reach every verdict a shipped level's run can get.
        self.assertEqual({seen[f"{name}'s committed run"] for name in runs}, {"finishes"})
        self.assertLessEqual({"edited", "unknown level", "does not finish", "not a run"},
                             set(seen.values()), seen)


def raw_exchange(port, data, source="127.0.0.1", wait=5.0, pause=0.0):
    """Sends `data` (bytes, or a list of pieces sent `pause` seconds apart) on
    a raw connection and returns what comes back before the server closes it
    or `wait` seconds pass."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=wait, source_address=(source, 0))
    try:
        for piece in data if isinstance(data, list) else [data]:
            try:
                sock.sendall(piece)
            except (BrokenPipeError, ConnectionResetError):
                break
            time.sleep(pause)
        if not pause:
            try:
                sock.shutdown(socket.SHUT_WR)
            except OSError:  # already closed by the server
                pass
        got = b""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                chunk = sock.recv(65536)
            except (socket.timeout, ConnectionResetError):
                break
            if not chunk:
                break
            got += chunk
        return got
    finally:
        sock.close()


def status_of(raw):
    found = re.match(rb"HTTP/1\.[01] (\d{3})", raw)
    return int(found.group(1)) if found else None


class HostileTests(BoardCase):
    """Clients that send too much, too slowly, too often or nonsense: each gets
    a clear answer (or its connection closed), and the board keeps serving the
    others meanwhile. Each misbehaving client comes from an address of its own
    on the loopback network, as it would from the Internet."""

    board_args = ["--max-body", "65536", "--rate", "5", "--per-address", "4",
                  "--idle-seconds", "2", "--body-seconds", "3"]

    def assertStillServing(self, source="127.0.0.1"):
        started = time.monotonic()
        answer = self.board.get("/healthz", source=source, timeout=5)
        self.assertEqual(answer.status, 200, answer)
        self.assertLess(time.monotonic() - started, 1.0)

    def test_bodies_over_the_cap_are_refused_before_they_are_read(self):
        port = self.board.port
        declared = raw_exchange(port, b"POST /api/runs?player=amy HTTP/1.1\r\nHost: x\r\n"
                                b"Content-Length: 100000000\r\n\r\n", source="127.0.0.5")
        self.assertEqual(status_of(declared), 413, declared)
        self.assertIn(b'"error":"too long"', declared)
        chunk = b"1 R\n" * 4096
        chunked = [b"POST /api/runs?player=amy HTTP/1.1\r\nHost: x\r\n"
                   b"Transfer-Encoding: chunked\r\n\r\n"]
        chunked += [b"%x\r\n%s\r\n" % (len(chunk), chunk)] * 5 + [b"0\r\n\r\n"]
        answer = raw_exchange(port, chunked, source="127.0.0.6")
        self.assertEqual(status_of(answer), 413, answer[:200])
        self.assertStillServing()

    def test_slow_senders_cost_only_their_own_connections(self):
        port = self.board.port
        # One address trickles headers on as many connections as it may have...
        slow = []
        for _ in range(4):
            sock = socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.2", 0))
            sock.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
            slow.append(sock)
        try:
            # ...and one more is refused at once...
            extra = raw_exchange(port, b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
                                 source="127.0.0.2", wait=2)
            self.assertEqual(extra, b"")
            # ...while everyone else is served at once, as long as it goes on.
            for round in range(6):
                for sock in slow:
                    sock.sendall(b"X-Slow: a\r\n")
                self.assertStillServing()
                time.sleep(0.4)
        finally:
            for sock in slow:
                sock.close()
        # A silent connection is closed after the idle time (2 s here).
        started = time.monotonic()
        self.assertEqual(raw_exchange(port, [b"GET /healthz HTTP/1.1\r\n"], source="127.0.0.3",
                                      wait=8, pause=0.01), b"")
        self.assertLess(time.monotonic() - started, 5)
        # A body trickled a byte at a time is cut off at its deadline (3 s here).
        started = time.monotonic()
        trickle = [b"POST /api/runs?player=amy HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n"]
        trickle += [b"1"] * 40
        raw_exchange(port, trickle, source="127.0.0.4", wait=10, pause=0.25)
        self.assertLess(time.monotonic() - started, 8)
        self.assertStillServing()

    def test_a_flood_from_one_address_is_told_to_wait(self):
        answers = requests_on_one_connection(self.board.port, "GET", "/api/levels", 40,
                                             source="127.0.0.3")
        statuses = [a.status for a in answers]
        self.assertIn(429, statuses)
        self.assertGreaterEqual(statuses.count(200), 20)  # the burst: four seconds' worth
        limited = next(a for a in answers if a.status == 429)
        self.assertEqual(limited.json()["error"], "too many requests from this address")
        wait = int(limited.header("retry-after"))
        self.assertGreaterEqual(wait, 1)
        # Others are not held back, and /healthz is never limited.
        self.assertEqual(self.board.get("/api/levels").status, 200)
        self.assertStillServing(source="127.0.0.3")
        time.sleep(wait)
        self.assertEqual(self.board.get("/api/levels", source="127.0.0.3").status, 200)

    def test_malformed_requests_get_a_4xx_and_harm_nothing(self):
        port = self.board.port
        cases = [  # what, bytes, expected status (None: closed without an answer)
            ("not HTTP", b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\x00" * 64, None),
            ("a request line of one word", b"HELLO\r\n\r\n", None),
            ("a header without a colon", b"GET /healthz HTTP/1.1\r\nHost: x\r\nNoColon\r\n\r\n",
             400),
            ("no Host in HTTP/1.1", b"GET /healthz HTTP/1.1\r\n\r\n", 400),
            ("headers over the cap", b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " +
             b"a" * 40000 + b"\r\n\r\n", 431),
            ("a bad chunk size", b"POST /api/runs?player=amy HTTP/1.1\r\nHost: x\r\n"
             b"Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400),
            ("two lengths", b"POST /api/runs?player=amy HTTP/1.1\r\nHost: x\r\n"
             b"Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde", 400),
            ("a name with a NUL", b"POST /api/runs?player=a%00b HTTP/1.1\r\nHost: x\r\n"
             b"Content-Length: 0\r\n\r\n", 400),
            ("a run id past 64 bits", b"GET /api/runs/99999999999999999999.rec HTTP/1.1\r\n"
             b"Host: x\r\n\r\n", 404),
            ("a bad escape", b"GET /api/runs/%zz.rec HTTP/1.1\r\nHost: x\r\n\r\n", 404),
            ("a bearer of control bytes", b"POST /api/runs?player=amy HTTP/1.1\r\nHost: x\r\n"
             b"Authorization: Bearer \x01\x02\r\nContent-Length: 0\r\n\r\n", None),
        ]
        for number, (what, data, status) in enumerate(cases):
            with self.subTest(what):
                answer = raw_exchange(port, data, source=f"127.0.1.{number + 1}")
                if status is None:
                    self.assertTrue(answer == b"" or 400 <= status_of(answer) < 500, answer[:200])
                else:
                    self.assertEqual(status_of(answer), status, answer[:300])
                self.assertStillServing()

    def test_path_tricks_reach_nothing_outside_the_web_folder(self):
        web = os.path.join(self.scratch, "web")
        os.makedirs(os.path.join(web, "sub"))
        for name, text in [("index.html", "<p>page</p>"), ("sub/game.js", "let x;"),
                           ("game.wasm", "\0asm"),
                           (".secret", "hidden"), ("sub/.env", "hidden")]:
            with open(os.path.join(web, name), "w") as f:
                f.write(text)
        os.symlink("/etc/passwd", os.path.join(web, "outside"))
        os.symlink(os.path.join(web, "sub", "game.js"), os.path.join(web, "inside.js"))
        board = self.new_board("--web", web)
        served = [("/", "text/html; charset=utf-8", b"<p>page</p>"),
                  ("/index.html", "text/html; charset=utf-8", b"<p>page</p>"),
                  ("/sub/game.js", "text/javascript; charset=utf-8", b"let x;"),
                  ("/inside.js", "text/javascript; charset=utf-8", b"let x;"),
                  ("/game.wasm", "application/wasm", b"\0asm")]
        for path, media_type, body in served:
            with self.subTest(path):
                answer = board.get(path)
                self.assertEqual((answer.status, answer.header("content-type"), answer.body,
                                  answer.header("x-stickpuff-board")),
                                 (200, media_type, body, "/api"))
        refused = ["/../etc/passwd", "/%2e%2e/etc/passwd", "/sub/../../etc/passwd",
                   "/sub/%2E%2E/%2E%2E/etc/passwd", "/.secret", "/sub/.env", "/outside",
                   "//etc/passwd", "/sub//game.js", "/sub%5cgame.js", "/sub/", "/nothing",
                   "/%00", "/index.html%00.js", "/..%2f..%2fetc%2fpasswd"]
        for path in refused:
            with self.subTest(path):
                answer = board.get(path)
                self.assertIn(answer.status, (400, 404), answer)
                self.assertNotIn(b"root:", answer.body)
        self.assertEqual(board.request("POST", "/index.html").status, 405)

    def test_a_full_queue_answers_503_and_the_board_serves_on(self):
        board = self.new_board("--workers", "1", "--queue", "1", "--rate", "0",
                               "--per-address", "64", "--max-body", str(8 << 20))
        hills = run_file("hills")
        # A long run: the worker takes a while to read it before it refuses it.
        long_run = b"\n".join(hills.split(b"\n")[:2]) + b"\n" + b"1 R\n1 L\n" * 500000
        with concurrent.futures.ThreadPoolExecutor(12) as pool:
            answers = list(pool.map(lambda i: board.submit(long_run, f"p{i}", timeout=120),
                                    range(12)))
            during = board.get("/healthz")
        self.assertEqual(during.status, 200)
        full = [a for a in answers if a.status == 503]
        self.assertTrue(full, answers)
        for answer in full:
            self.assertEqual(answer.json()["error"], "the verification queue is full")
            self.assertGreaterEqual(int(answer.header("retry-after")), 1)
        for answer in answers:
            if answer.status != 503:
                self.assertError(answer, 422, "too long")
        self.assertEqual(board.submit(long_run, "after", timeout=120).status, 422)

    def test_other_origins_only_when_the_operator_allows_one(self):
        origin = {"Origin": "https://play.example"}
        answer = self.board.get("/api/levels", headers=origin)
        self.assertEqual(answer.status, 200)
        self.assertIsNone(answer.header("access-control-allow-origin"))
        self.assertEqual(self.board.request("OPTIONS", "/api/runs", headers={
            **origin, "Access-Control-Request-Method": "POST"}).status, 403)
        allowing = self.new_board("--allow-origin", "https://play.example",
                                  "--allow-origin", "http://127.0.0.1:8000")
        for allowed in ("https://play.example", "http://127.0.0.1:8000"):
            with self.subTest(allowed):
                answer = allowing.get("/api/levels", headers={"Origin": allowed})
                self.assertEqual(answer.header("access-control-allow-origin"), allowed)
                preflight = allowing.request("OPTIONS", "/api/runs", headers={
                    "Origin": allowed, "Access-Control-Request-Method": "POST",
                    "Access-Control-Request-Headers": "authorization"})
                self.assertEqual(preflight.status, 204)
                self.assertEqual(preflight.header("access-control-allow-origin"), allowed)
                self.assertIn("POST", preflight.header("access-control-allow-methods"))
                self.assertIn("Authorization", preflight.header("access-control-allow-headers"))
        # Another origin, one differing only in its port or scheme among them.
        for other in ("https://evil.example", "http://127.0.0.1:8001", "http://play.example"):
            with self.subTest(other):
                answer = allowing.get("/api/levels", headers={"Origin": other})
                self.assertEqual(answer.status, 200)
                self.assertIsNone(answer.header("access-control-allow-origin"))
                preflight = allowing.request("OPTIONS", "/api/runs", headers={
                    "Origin": other, "Access-Control-Request-Method": "POST"})
                self.assertEqual(preflight.status, 403)
                self.assertIsNone(preflight.header("access-control-allow-origin"))


def copies(count):
    """`count` different files of the committed runs: the same keys with a
    comment of their own, so each is an entry of its own."""
    runs = [run_file(name) for name in ("gaps", "hills", "stairs")]
    return [runs[i % 3] + b"# copy %d\n" % i for i in range(count)]


class FaultTests(BoardCase):
    board_args = ["--rate", "0", "--per-address", "64"]

    def test_a_database_restart_gives_503s_and_the_board_recovers_by_itself(self):
        if not self.pg:
            self.skipTest("PostgreSQL only: the SQLite file is never away")
        stop = threading.Event()
        seen = []

        def read():  # each request as (sent, status, answer)
            while not stop.is_set():
                sent = time.monotonic()
                try:
                    answer = self.board.get("/api/levels", timeout=15)
                    seen.append((sent, answer.status, answer))
                except OSError as error:
                    seen.append((sent, None, error))
                time.sleep(0.02)

        readers = [threading.Thread(target=read) for _ in range(4)]
        for reader in readers:
            reader.start()
        try:
            time.sleep(1)
            self.pg.stop("immediate")
            stopped = time.monotonic()
            time.sleep(3)
            health = self.board.get("/healthz")
            self.assertEqual(health.status, 503, health)
            # A run sent meanwhile is told to come back, not lost silently.
            self.assertError(self.board.submit(run_file("hills") + b"# away\n", "away"), 503,
                             "the board's database is unavailable")
            self.pg.start()
            started = time.monotonic()
            deadline = started + 20
            while time.monotonic() < deadline:
                if any(t > started and status == 200 for t, status, _ in list(seen)):
                    break
                time.sleep(0.2)
        finally:
            stop.set()
            for reader in readers:
                reader.join(30)
        # Requests sent while the database was down (not those under way as it stopped).
        away = [a for t, status, a in seen if stopped + 0.5 < t < started - 0.5 and status is not None]
        self.assertTrue(away)
        for answer in away:
            self.assertError(answer, 503, "the board's database is unavailable")
            self.assertEqual(answer.header("retry-after"), "5")
        self.assertTrue(any(t > started and status == 200 for t, status, _ in seen),
                        "the board did not recover")
        self.assertNotIn(None, [status for _, status, _ in seen])  # every request answered
        self.assertEqual(self.board.get("/healthz").status, 200)
        # And it stores runs again.
        back = self.board.submit(run_file("hills") + b"# away\n", "away")
        self.assertEqual(back.status, 201, back)
        self.assertEqual(self.board.get(back.json()["file"]).status, 200)

    def test_kill_9_under_load_loses_no_run_that_got_its_201(self):
        accepted = {}
        lock = threading.Lock()
        runs = copies(400)

        def submit(i):
            try:
                answer = self.board.submit(runs[i], f"runner{i}", timeout=10)
            except OSError:
                return
            if answer.status == 201:
                with lock:
                    accepted[answer.json()["id"]] = runs[i]

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            futures = [pool.submit(submit, i) for i in range(len(runs))]
            time.sleep(3)
            self.board.kill()
            concurrent.futures.wait(futures, timeout=60)
        self.assertGreater(len(accepted), 0, "no run was accepted before the kill")
        board = self.new_board(*self.board_args)
        for run_id, run in accepted.items():
            self.assertEqual(board.get(f"/api/runs/{run_id}.rec").body, run)
        total = sum(l["runs"] for l in board.get("/api/levels").json())
        self.assertGreaterEqual(total, len(accepted))

    def test_a_full_disk_answers_507_and_keeps_the_file_whole(self):
        if self.pg:
            self.skipTest("SQLite only: PostgreSQL's disk is the database's own")
        if os.geteuid() != 0:
            self.skipTest("mounting a small tmpfs needs root")
        small = os.path.join(self.scratch, "small")
        os.makedirs(small)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", small], check=True)
        try:
            board = self.new_board(*self.board_args, data=small)
            filler = os.path.join(small, "filler")
            with open(filler, "wb", buffering=0) as f:
                try:
                    while True:
                        f.write(b"\0" * 4096)
                        f.flush()
                except OSError:
                    pass
            # Runs until the disk refuses one, and a few after it: each is a
            # whole check, slow under the sanitizers.
            answers = []
            for i, run in enumerate(copies(60)):
                answers.append(board.submit(run, f"filler{i}"))
                if sum(a.status == 507 for a in answers) == 3:
                    break
            statuses = {a.status for a in answers}
            self.assertIn(507, statuses, answers[-1])
            full = next(a for a in answers if a.status == 507)
            self.assertEqual(full.json()["error"], "the board's disk is full")
            self.assertEqual(board.get("/api/levels").status, 200)
            os.remove(filler)
            after = board.submit(run_file("hills") + b"# after\n", "after")
            self.assertEqual(after.status, 201, after)
            kept = [a.json()["id"] for a in answers if a.status == 201] + [after.json()["id"]]
            board.stop()
            with sqlite3.connect(os.path.join(small, "board.sqlite")) as db:
                self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
                ids = {row[0] for row in db.execute("SELECT id FROM runs")}
            self.assertTrue(set(kept) <= ids)
        finally:
            for board in self.boards:
                board.stop()
            subprocess.run(["umount", "-l", small], check=False)


class TwoBoardsTests(BoardCase):
    """Two boards on one PostgreSQL database, as behind a proxy."""
    board_args = ["--rate", "0", "--per-address", "64"]

    def test_two_boards_share_one_database_and_rank_alike(self):
        if not self.pg:
            self.skipTest("PostgreSQL only: a SQLite file is one board's")
        other = self.new_board(*self.board_args, data=os.path.join(self.scratch, "other"))
        self.assertEqual(self.board.get("/api/levels").json(), other.get("/api/levels").json())
        boards = [self.board, other]
        runs = copies(60)
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = list(pool.map(lambda i: boards[i % 2].submit(runs[i], f"p{i % 7}x{i}"),
                                    range(len(runs))))
            # The same file at both at once is still one entry.
            twice = list(pool.map(lambda b: b.submit(runs[0] + b"# twice\n", "twice"), boards))
        self.assertTrue(all(a.status == 201 for a in answers), [a for a in answers
                                                                if a.status != 201][:3])
        self.assertEqual(sorted(a.status for a in twice), [200, 201])
        self.assertEqual(twice[0].json()["id"], twice[1].json()["id"])
        for level in self.board.get("/api/levels").json():
            path = f"{level['board']}?limit=100"
            self.assertEqual(self.board.get(path).json(), other.get(path).json())
        ids = {a.json()["id"] for a in answers}
        listed = set()
        for level in other.get("/api/levels").json():
            listed |= {e["id"] for e in other.get(f"{level['board']}?limit=100").json()}
        self.assertTrue(ids <= listed)


class SchemaTests(BoardCase):
    def test_the_schema_carries_its_version_and_a_newer_one_is_refused(self):
        if self.pg:
            self.skipTest("the SQLite file shows the same steps as PostgreSQL's tables")
        self.board.stop()
        path = os.path.join(self.board.data, "board.sqlite")
        with sqlite3.connect(path) as db:
            self.assertEqual(db.execute("SELECT version FROM board_schema").fetchall(), [(1,)])
            self.assertEqual(db.execute("PRAGMA journal_mode").fetchone()[0], "wal")
            db.execute("UPDATE board_schema SET version = 99")
        result = subprocess.run([EXE, "--data", self.board.data, "--listen", "127.0.0.1:0"],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn("schema version 99; this board knows up to 1", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
