#!/usr/bin/env python3
"""The leaderboard server, end to end: the real stickpuff-board on a loopback
port, on a real SQLite file or a scratch PostgreSQL cluster, spoken to over
HTTP. Run as

    board_test.py BOARD_EXE RUNS_DIR BACKEND [unittest arguments: a class or test]

BACKEND is sqlite or postgres. Tests that need runs replayed to their finish
say "skipped: needs --verify" while the build's workers cannot do so."""

import concurrent.futures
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
from board_harness import Board, PostgresCluster, request  # noqa: E402

EXE, RUNS, BACKEND = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]

NEEDS_VERIFY = "skipped: needs --verify (this build's workers cannot replay a run to its finish)"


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
        for board in self.boards:
            board.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def new_board(self, *args, data=None):
        store = ["--database", self.database] if self.pg else []
        board = Board(EXE, data or os.path.join(self.scratch, "data"), [*store, *args])
        self.boards.append(board)
        return board.start()

    def require_verify(self, board=None):
        """Skips the test when runs cannot be replayed to their finish here."""
        hills = run_file("hills")
        probe = b"\n".join(hills.split(b"\n")[:2]) + b"\n1 -\n"
        answer = (board or self.board).submit(probe, "probe")
        if answer.status == 503 and b"cannot be checked" in answer.body:
            self.skipTest(NEEDS_VERIFY)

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
        unknown = hills.replace(level_line(hills).group(1), b"1" * 64)
        cases = [  # what, body, player, status, error
            ("no name", hills, "", 400, "a player needs a name"),
            ("a bad name", hills, "a%20b", 400, "a player's name is made of A-Z a-z 0-9 _ - . only"),
            ("a long name", hills, "x" * 33, 400, "a player's name is at most 32 characters"),
            ("garbage", b"\x00\xffnot a run at all", "amy", 422, "not a run"),
            ("empty", b"", "amy", 422, "not a run"),
            ("a script without a level", b"75 R\n6 RJ\n", "amy", 422, "not a run"),
            ("an unknown level", unknown, "amy", 422, "unknown level"),
            ("a billion ticks", header[0] + b"\n" + header[1] + b"\n1000000000 R\n", "amy", 422,
             "too long"),
            ("more ticks than a count holds", header[0] + b"\n" + header[1] +
             b"\n18446744073709551615 R\n5 R\n", "amy", 422, "too long"),
        ]
        for what, body, player, status, error in cases:
            with self.subTest(what):
                answer = self.board.submit(body, player)
                self.assertError(answer, status, error)
        # Nothing refused reached the board.
        for level in self.board.get("/api/levels").json():
            self.assertEqual(level["runs"], 0)

    def test_committed_runs_rank_in_order_and_each_file_is_one_entry(self):
        self.require_verify()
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
        self.require_verify()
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
        self.require_verify()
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
                self.assertError(self.board.submit(body, "cy"), 422, error)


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
