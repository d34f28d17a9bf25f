#!/usr/bin/env python3
"""keycmp run as a person or a script runs it: its formats read back, bad
files in the middle of a batch, standard input, its exit statuses and usage
errors, and its results checked against key files compared here, plainly.
Usage: keycmp_test.py KEYCMP [unittest arguments], such as a class: Keycmp,
Batches"""
import csv
import io
import json
import math
import operator
import os
import random
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

KEYCMP = sys.argv.pop(1)


def run(*args, stdin=None, timeout=120, cwd=None):
    return subprocess.run([KEYCMP, *args], input=stdin, capture_output=True, timeout=timeout, cwd=cwd)


def key_bytes(values, end=b"\r\n"):
    return b"".join(str(v).encode() + end for v in values)


def agreement(key1, key2, start, step):
    return sum(key1[i] == key2[(start + i * step) % 256] for i in range(256))


def key_text(key):
    """A key as keycmp reads it: a string is one line of letters, a list
    one line an entry, None for "?"."""
    if isinstance(key, str):
        return key.encode() + b"\n"
    return b"".join(b"?\n" if v is None else str(v).encode() + b"\n" for v in key)


def entries(key):
    return [None if c == "?" else c for c in key] if isinstance(key, str) else key


def brute_force(key1, key2, n):
    """Every map (start + i * step) mod n, step coprime to n, rows by step
    then start: the first row of the highest count of positions both keys
    know and agree on, that count, the positions known under it, and the
    rows that tie with it."""
    key1, key2 = entries(key1), entries(key2)
    missing1, missing2 = object(), object()
    k1 = [missing1 if v is None else v for v in key1]
    twice = [missing2 if v is None else v for v in key2] * 2
    counts = []
    for step in (s for s in range(1, n) if math.gcd(s, n) == 1):
        offsets = [i * step % n for i in range(n)]
        for start in range(n):
            counts.append(sum(map(operator.eq, k1, [twice[start + x] for x in offsets])))
    best = max(counts)
    row = counts.index(best) if best else 0
    steps = [s for s in range(1, n) if math.gcd(s, n) == 1]
    start, step = row % n, steps[row // n]
    known = sum(key1[i] is not None and key2[(start + i * step) % n] is not None for i in range(n))
    ties = [r for r, c in enumerate(counts) if c == best] if best else []
    return {"count": best, "row": row, "start": start, "step": step, "known": known, "ties": ties}


def reindexed_to(key, start, step):
    """The key whose best map against `key` is (start, step): entry
    (start + i * step) mod n of it is entry i of key."""
    out = [None] * len(key)
    for i, v in enumerate(key):
        out[(start + i * step) % len(key)] = v
    return out


def inverse(key):
    out = [None] * len(key)
    for j, v in enumerate(key):
        out[v] = j
    return out


class KeyFiles(unittest.TestCase):
    """A folder of key files of the test's own, and keycmp run on them."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        rand = random.Random(35)
        self.keys = {
            "k0.txt": [rand.randrange(256) for _ in range(256)],
            "k1.txt": [rand.randrange(256) for _ in range(256)],
            "few.txt": [rand.randrange(3) for _ in range(256)],
            "period.txt": [i % 4 for i in range(256)],
            "identity.txt": list(range(256)),
        }
        for name, values in self.keys.items():
            self.write(name, key_bytes(values))

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def keycmp(self, *args, **kwargs):
        return run(*args, **kwargs)

    def names(self, *names):
        return [self.path(n) for n in names]


class Keycmp(KeyFiles):
    @unittest.skipUnless(sys.platform.startswith("linux") and shutil.which("ldd"), "needs ldd")
    def test_loads_neither_qt_nor_highway(self):
        # Every call of keycmp in a shell loop pays the loading of each
        # library it links: Qt Core, with ICU, glib and pcre2, and Highway's
        # library cost most of a start, and keycmp needs none of them.
        # A keycmp linked statically loads none at all ("not a dynamic
        # executable").
        libraries = subprocess.run(["ldd", KEYCMP], capture_output=True).stdout
        for name in (b"libQt6", b"libhwy", b"libicu", b"libglib", b"libpcre2"):
            self.assertNotIn(name, libraries)

    def test_formats_read_back_alike_and_hold_the_maps(self):
        # A name is data, never a format: "%1" once took the count's place.
        self.keys["x%1y.txt"] = self.keys["k0.txt"][::-1]
        self.write("x%1y.txt", key_bytes(self.keys["x%1y.txt"]))
        names = self.names("k0.txt", "k1.txt", "few.txt", "x%1y.txt", "period.txt", "identity.txt")
        outputs = {fmt: self.keycmp("--all", "--ties", "--format", fmt, *names) for fmt in ("text", "tsv", "json")}
        for fmt, out in outputs.items():
            self.assertEqual(out.returncode, 0, fmt)
            self.assertEqual(out.stderr, b"", fmt)
        pairs = [(a, b) for i, a in enumerate(names) for b in names[i + 1:]]

        rows = [json.loads(line) for line in outputs["json"].stdout.decode().splitlines()]
        self.assertEqual([(r["key1"], r["key2"]) for r in rows], pairs)

        table = list(csv.reader(io.StringIO(outputs["tsv"].stdout.decode()), delimiter="\t"))
        self.assertEqual(table[0], ["key1", "key2", "count", "row", "start", "step", "ties"])
        self.assertEqual(len(table), len(pairs) + 1)

        text = [l for l in outputs["text"].stdout.decode().splitlines() if not l.startswith("  ")]
        self.assertEqual(len(text), len(pairs))
        line = re.compile(r"^(.*) (.*): (\d+) of 256 agree at row (\d+) \(start (\d+), step (\d+)\)$")
        for r, t, x in zip(rows, table[1:], text):
            fields = [r["key1"], r["key2"], str(r["count"]), str(r["row"]), str(r["start"]), str(r["step"])]
            self.assertEqual(t[:6], fields)
            self.assertEqual(t[6], " ".join(map(str, r["ties"])))
            self.assertEqual(list(line.match(x).groups()), fields)
            # The row is the map, and the map holds the count.
            self.assertEqual(r["row"], r["start"] + 256 * (r["step"] - 1) // 2)
            key1 = self.keys[os.path.basename(r["key1"])]
            key2 = self.keys[os.path.basename(r["key2"])]
            self.assertEqual(agreement(key1, key2, r["start"], r["step"]), r["count"])
            self.assertEqual(r["ties"][0], r["row"])
            for tie in r["ties"][:20]:
                self.assertEqual(agreement(key1, key2, tie % 256, 2 * (tie // 256) + 1), r["count"])

    def test_ties_are_every_map_that_reaches_the_count(self):
        out = self.keycmp("--ties", "--format", "json", *self.names("period.txt", "few.txt"))
        result = json.loads(out.stdout)
        key1, key2 = self.keys["period.txt"], self.keys["few.txt"]
        counts = [agreement(key1, key2, n % 256, 2 * (n // 256) + 1) for n in range(32768)]
        self.assertEqual(result["count"], max(counts))
        self.assertEqual(result["row"], counts.index(max(counts)))
        self.assertEqual(result["ties"], [n for n, c in enumerate(counts) if c == max(counts)])
        self.assertGreater(len(result["ties"]), 100)

    def test_progress_lines_and_grid(self):
        self.write("reverse.txt", key_bytes(range(255, -1, -1)))
        out = self.keycmp("--improvements", "--show", *self.names("identity.txt", "reverse.txt", "k0.txt"))
        lines = out.stdout.decode().splitlines()
        self.assertEqual(lines[:3], ["p1=0 p2=1 c=2", "p1=0 p2=259 c=4", "p1=0 p2=775 c=8"])
        self.assertEqual(lines[7], "p1=0 p2=32767 c=256")
        self.assertTrue(lines[8].endswith(": 256 of 256 agree at row 32767 (start 255, step 255)"))
        self.assertEqual(lines[9:25], ["  " + " ".join("#" * 16)] * 16)
        result = json.loads(self.keycmp("--format", "json", "--show", *self.names("identity.txt", "k0.txt")).stdout)
        grid = "".join(result["show"]).replace(" ", "")
        key1, key2 = self.keys["identity.txt"], self.keys["k0.txt"]
        self.assertEqual(grid, "".join("#" if key1[i] == key2[(result["start"] + i * result["step"]) % 256] else "."
                                       for i in range(256)))

    def test_what_solvers_hold_against_a_brute_force(self):
        rand = random.Random(41)
        k = list(range(256))
        rand.shuffle(k)
        k255 = list(range(255))
        rand.shuffle(k255)
        alphabet = "AJZMWYFTIPXLOCGVBNESUHKRDQ"
        last_rows_unknown = reindexed_to(k, 17, 5)
        last_rows_unknown[240:] = [None] * 16
        one_known = [None] * 256
        one_known[77] = k[5]
        holes1 = [None if i % 5 == 0 else v for i, v in enumerate(k)]
        holes2 = reindexed_to([None if i % 7 == 3 else v for i, v in enumerate(k)], 40, 99)
        overlap = sum(holes1[i] is not None and holes2[(40 + 99 * i) % 256] is not None for i in range(256))
        swapped = [alphabet[(5 + 19 * i) % 26] for i in range(26)]
        swapped[10], swapped[11] = swapped[11], swapped[10]
        # Name, options, key 1, key 2 as compared, key 2's file if another,
        # and the answer known beforehand: count, known, start, step (None
        # where the brute force alone decides).
        cases = [
            ("decimation by 19", ["--size", "26"], "ASOYDNXMKVIJUCFQELWRBPZHGT", alphabet, None, (26, 26, 0, 19)),
            ("decimation by 3", ["--size", "26"], "AMFPOVEHDJWTXCBSKQZYILGNUR", alphabet, None, (26, 26, None, 3)),
            ("decimation from 5", ["--size", "26"], "".join(alphabet[(5 + 19 * i) % 26] for i in range(26)), alphabet,
             None, (26, 26, 5, 19)),
            ("two letters swapped", ["--size", "26"], "".join(swapped), alphabet, None, (24, 26, 5, 19)),
            ("last rows unknown", [], k, last_rows_unknown, None, (240, 240, 17, 5)),
            ("inverse", ["--inverse"], k, reindexed_to(k, 3, 201), inverse(reindexed_to(k, 3, 201)), (256, 256, 3, 201)),
            ("inverse of letters", ["--inverse", "--size", "26"], alphabet, alphabet,
             "".join(chr(65 + alphabet.index(chr(65 + r))) for r in range(26)), (26, 26, 0, 1)),
            ("one known entry", [], one_known, k, None, (1, 1, None, 1)),
            ("both partial", [], holes1, holes2, None, (overlap, overlap, 40, 99)),
            ("size 2", ["--size", "2"], [1, 0], [0, 1], None, (2, 2, 1, 1)),
            ("size 255", ["--size", "255"], k255, reindexed_to(k255, 200, 254), None, (255, 255, 200, 254)),
            ("size 26 of integers mod 26", ["--size", "26"], [v % 26 for v in k[:26]],
             reindexed_to([v % 26 for v in k[:26]], 7, 25), [v + 26 for v in reindexed_to([v % 26 for v in k[:26]], 7, 25)],
             (26, 26, 7, 25)),
        ]
        for name, options, key1, key2, file2, answer in cases:
            with self.subTest(name):
                n = len(key1)
                files = [self.write("one.txt", key_text(key1)), self.write("two.txt", key_text(key2 if file2 is None else file2))]
                out = self.keycmp("--format", "json", "--ties", "--show", *options, *files)
                self.assertEqual((out.returncode, out.stderr), (0, b""))
                result = json.loads(out.stdout)
                partial = None in entries(key1) or None in entries(key2)
                if n == 256 and not partial:
                    # Whole keys of 256 read as they always have, without it.
                    self.assertNotIn("known", result)
                    result["known"] = n
                expected = brute_force(key1, key2, n)
                self.assertEqual({f: result[f] for f in expected}, expected)
                self.assertEqual(result["count"], answer[0])
                self.assertEqual(result["known"], answer[1])
                for field, value in zip(("start", "step"), answer[2:]):
                    if value is not None:
                        self.assertEqual(result[field], value)
                text = self.keycmp("--show", *options, *files).stdout.decode().splitlines()
                self.assertEqual(text[0], f"{files[0]} {files[1]}: {result['count']} of {result['known'] if partial else n} "
                                          f"{'known agree' if partial else 'agree'} at row {result['row']} "
                                          f"(start {result['start']}, step {result['step']})")
                mapped = [entries(key2)[(result["start"] + i * result["step"]) % n] for i in range(n)]
                marks = ["?" if a is None or b is None else (a == b) for a, b in zip(entries(key1), mapped)]
                if isinstance(key1, str):
                    # Key 2 as the map reads it, under key 1, and a mark under each agreement.
                    self.assertEqual(result["show"], [key1, "".join(mapped),
                                                      "".join(m if m == "?" else "|" if m else "." for m in marks)])
                else:
                    grid = "".join(m if m == "?" else "#" if m else "." for m in marks)
                    self.assertEqual(result["show"], [" ".join(grid[r:r + 16]) for r in range(0, n, 16)])
                self.assertEqual(text[1:-1], ["  " + line for line in result["show"]])

    def test_whole_keys_read_as_they_always_have(self):
        names = self.names("k0.txt", "k1.txt", "few.txt", "period.txt")
        for fmt in ("text", "tsv", "json"):
            args = ["--ties", "--format", fmt, *names] + (["--show", "--improvements"] if fmt != "tsv" else [])
            today = self.keycmp(*args)
            self.assertEqual(self.keycmp("--size", "256", *args).stdout, today.stdout, fmt)
            self.assertNotIn(b"known", today.stdout, fmt)
        # One key with an entry not known gives every pair of the run its known positions.
        self.write("hole.txt", key_bytes(["?"] + self.keys["k1.txt"][1:]))
        out = self.keycmp("--format", "tsv", *self.names("k0.txt", "k1.txt", "hole.txt"))
        table = list(csv.reader(io.StringIO(out.stdout.decode()), delimiter="\t"))
        self.assertEqual(table[0], ["key1", "key2", "count", "known", "row", "start", "step"])
        self.assertEqual([r[3] for r in table[1:]], ["256", str(brute_force(self.keys["k0.txt"], [None] + self.keys["k1.txt"][1:], 256)["known"])])

    def test_every_pair_with_inverses_inverts_all_but_the_first(self):
        rand = random.Random(11)
        perms = []
        for name in ("p1.txt", "p2.txt"):
            perm = list(range(256))
            rand.shuffle(perm)
            perms.append(perm)
            self.write(name, key_bytes(perm))
        # The first key is never a second one, so it need not be a permutation.
        out = self.keycmp("--all", "--inverse", "--format", "json", *self.names("few.txt", "p1.txt", "p2.txt"))
        self.assertEqual((out.returncode, out.stderr), (0, b""))
        results = [json.loads(line) for line in out.stdout.splitlines()]
        pairs = [(self.keys["few.txt"], perms[0]), (self.keys["few.txt"], perms[1]), (perms[0], perms[1])]
        self.assertEqual(len(results), len(pairs))
        for result, (key1, key2) in zip(results, pairs):
            expected = brute_force(key1, inverse(key2), 256)
            self.assertEqual([result[f] for f in ("count", "row")], [expected["count"], expected["row"]])

    def test_keys_that_are_no_solvers_keys(self):
        rand = random.Random(7)
        k = list(range(256))
        rand.shuffle(k)
        repeated = list(k)
        repeated[200] = repeated[3]
        letters = "ABCDEFGHIJKLMNOPQRSTUVWXYA"
        cases = [
            (["--inverse"], key_text(repeated), f"The key has no inverse: {k[3]} stands on lines 4 and 201."),
            (["--inverse"], key_text([None] + k[1:]), "The key has no inverse: line 1 is '?'"),
            (["--inverse", "--size", "26"], key_text(letters), "The key has no inverse: 'A' stands on characters 1 and 26."),
            ([], key_text([None] * 256), "No entry of the key is known."),
            (["--size", "26"], key_text("?" * 26), "No entry of the key is known."),
            (["--size", "26"], key_text(letters[:25]), f"'{letters[:25]}' holds 25 symbols, not 26."),
            (["--size", "26"], key_text(list(range(25))), "line 26: '' is not a valid integer value."),
            # The whole search is the window's, which takes no entry not known.
            (["--exhaustive"], key_text([None] + k[1:]), "line 1: '?' is not a valid integer value."),
        ]
        for options, text, message in cases:
            with self.subTest(message):
                first = self.write("first.txt", key_text(k if "--size" not in options else list(range(26))))
                bad = self.write("bad.txt", text)
                out = self.keycmp(*options, first, bad)
                self.assertEqual((out.returncode, out.stdout), (1, b""))
                self.assertEqual(out.stderr.decode(), f"keycmp: {bad}: {message}\n")

    def test_bad_files_in_the_middle_of_a_batch(self):
        self.write("bad.txt", b"12.0\r\n")
        os.mkdir(self.path("folder"))
        names = self.names("k0.txt", "k1.txt", "bad.txt", "missing.txt", "folder", "few.txt")
        out = self.keycmp(*names)
        self.assertEqual(out.returncode, 1)
        self.assertEqual([l.split(":")[0] for l in out.stdout.decode().splitlines()],
                         [f"{names[0]} {names[1]}", f"{names[0]} {names[5]}"])
        errors = out.stderr.decode().splitlines()
        self.assertEqual(len(errors), 3)
        self.assertEqual(errors[0], f"keycmp: {names[2]}: line 1: '12.0' is not a valid integer value.")
        self.assertEqual(errors[1], f"keycmp: {names[3]}: Cannot open file {names[3]}: No such file or directory.")
        self.assertEqual(errors[2], f"keycmp: {names[4]}: Cannot open file {names[4]}: Is a directory.")

        out = self.keycmp("--all", "--format", "tsv", *self.names("k0.txt", "bad.txt", "k1.txt", "few.txt"))
        self.assertEqual(out.returncode, 1)
        table = list(csv.reader(io.StringIO(out.stdout.decode()), delimiter="\t"))
        self.assertEqual([(r[0], r[1]) for r in table[1:]],
                         [tuple(self.names(a, b)) for a, b in (("k0.txt", "k1.txt"), ("k0.txt", "few.txt"), ("k1.txt", "few.txt"))])
        self.assertEqual(out.stderr.decode().count("\n"), 1)

        # Key 1 bad, or one of two: nothing to compare.
        for args in (["bad.txt", "k0.txt"], ["--all", "k0.txt", "bad.txt"]):
            out = self.keycmp(*args[:-2], *self.names(*args[-2:]))
            self.assertEqual((out.returncode, out.stdout, out.stderr.count(b"\n")), (1, b"", 1), args)

    @unittest.skipUnless(hasattr(os, "mkfifo"), "needs FIFOs")
    def test_inputs_written_slowly_are_read_to_their_end(self):
        # A pipe or FIFO whose writer is late, or pauses, ends only where its
        # writer closes it: each gives the key a file gives.
        data = key_bytes(self.keys["k1.txt"], b"\n")
        expected = self.keycmp(*self.names("k0.txt", "k1.txt")).stdout.split(b": ")[1]
        os.mkfifo(self.path("late.fifo"))

        def fifo_whose_writer_starts_late():
            def writer():
                time.sleep(0.3)
                # A reader that has not waited is gone: nobody to write to.
                try:
                    fd = os.open(self.path("late.fifo"), os.O_WRONLY | os.O_NONBLOCK)
                except OSError:
                    return
                os.set_blocking(fd, True)
                os.write(fd, data)
                os.close(fd)
            return self.path("late.fifo"), (), writer

        def pipe_written_in_two_parts():
            read, write = os.pipe()

            def writer():
                os.write(write, data[:-3])
                time.sleep(0.3)
                os.write(write, data[-3:])
                os.close(write)
            return f"/dev/fd/{read}", (read,), writer

        for case in (fifo_whose_writer_starts_late, pipe_written_in_two_parts):
            name, fds, writer = case()
            thread = threading.Thread(target=writer)
            thread.start()
            out = subprocess.run([KEYCMP, self.path("k0.txt"), name], capture_output=True, timeout=60, pass_fds=fds)
            for fd in fds:
                os.close(fd)
            thread.join()
            self.assertEqual((out.returncode, out.stderr), (0, b""), case.__name__)
            self.assertEqual(out.stdout.split(b": ")[1], expected, case.__name__)

    def test_messages_say_where_and_why(self):
        os.symlink("loop.txt", self.path("loop.txt"))
        cases = [
            # (file bytes, or None for none written; the message after "NAME: ")
            (key_bytes(range(255)), b"line 256: '' is not a valid integer value."),
            (b"1\n\x1b[31mred\n", b"line 2: '\\x1B[31mred' is not a valid integer value."),
            (b"\x1b]0;title\x07\n", b"line 1: '\\x1B]0;title\\x07' is not a valid integer value."),
            ("caf\u00e9\n".encode(), "line 1: 'caf\u00e9' is not a valid integer value.".encode()),
            (b"caf\xe9\n", b"line 1: 'caf\\xE9' is not a valid integer value."),
            (bytes(range(1, 10)) + bytes(range(11, 13)) + bytes(range(14, 256)) * 20,
             b"line 1: '\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0B\\x0C\\x0E\\x0F\\x10"),
        ]
        for number, (data, message) in enumerate(cases):
            name = self.write(f"case{number}.txt", data)
            out = self.keycmp(self.path("k0.txt"), name)
            self.assertEqual(out.returncode, 1, message)
            self.assertTrue(out.stderr.startswith(f"keycmp: {name}: ".encode() + message), out.stderr)
            self.assertNotIn(b"\x1b", out.stderr)
            # A binary file's line is cut to a length one can read.
            self.assertLess(len(out.stderr), 400, message)
        reasons = [("missing.txt", "No such file or directory"), ("loop.txt", "Too many levels of symbolic links")]
        if os.geteuid() != 0:
            os.chmod(self.write("secret.txt", b"1\n"), 0)
            reasons.append(("secret.txt", "Permission denied"))
        for name, reason in reasons:
            out = self.keycmp(self.path("k0.txt"), self.path(name))
            self.assertEqual(out.stderr.decode(),
                             f"keycmp: {self.path(name)}: Cannot open file {self.path(name)}: {reason}.\n")
        # Control characters in a name are escaped too.
        named = self.keycmp(self.path("k0.txt"), self.path("\x1b[2Jgone.txt"))
        self.assertIn(b"\\x1B[2Jgone.txt", named.stderr)
        self.assertNotIn(b"\x1b", named.stderr)

    def test_standard_input_reads_as_a_file(self):
        data = key_bytes(self.keys["k0.txt"], b"\n")
        from_file = self.keycmp("--format", "json", "--ties", *self.names("k0.txt", "k1.txt", "few.txt"))
        from_stdin = self.keycmp("--format", "json", "--ties", "-", *self.names("k1.txt", "few.txt"), stdin=data)
        self.assertEqual(from_stdin.returncode, 0)
        strip = lambda out: [{k: v for k, v in json.loads(l).items() if k != "key1"} for l in out.stdout.splitlines()]
        self.assertEqual(strip(from_stdin), strip(from_file))
        self.assertEqual(json.loads(from_stdin.stdout.splitlines()[0])["key1"], "-")
        # Named twice, it is read once and stands for the same key.
        twice = self.keycmp("-", "-", stdin=data)
        self.assertIn(b": 256 of 256 agree at row 0 ", twice.stdout)
        bad = self.keycmp("-", self.path("k0.txt"), stdin=b"7 \n")
        self.assertEqual((bad.returncode, bad.stderr), (1, b"keycmp: -: line 1: '7 ' is not a valid integer value.\n"))

    @unittest.skipUnless(os.name == "posix" and sys.platform != "darwin", "needs names of any bytes")
    def test_names_that_are_not_utf8(self):
        # The name's bytes open the file and come out as they came in; JSON
        # gives each byte outside UTF-8 as \udcXX, which os.fsencode reads
        # back.
        name = os.fsencode(self.path("k1.txt"))[:-6] + b"caf\xe9.txt"
        with open(name, "wb") as f:
            f.write(key_bytes(self.keys["k1.txt"]))
        first = os.fsencode(self.path("k0.txt"))
        tsv = self.keycmp("--format", "tsv", first, name)
        self.assertEqual((tsv.returncode, tsv.stderr), (0, b""))
        self.assertEqual(tsv.stdout.splitlines()[1].split(b"\t")[:2], [first, name])
        text = self.keycmp(first, name)
        self.assertTrue(text.stdout.startswith(first + b" " + name + b": "), text.stdout)
        line = self.keycmp("--format", "json", first, name).stdout
        self.assertIn(b"caf\\udce9.txt", line)
        self.assertEqual(os.fsencode(json.loads(line)["key2"]), name)
        # The save takes a name's bytes as they are too: the report is
        # written to that very name, and no other file is made.
        before = set(os.listdir(os.fsencode(self.dir.name)))
        report = name[:-4] + b".report"
        out = self.keycmp("--report", report, first, name)
        self.assertEqual((out.returncode, out.stderr), (0, b""))
        self.assertEqual(set(os.listdir(os.fsencode(self.dir.name))), before | {os.path.basename(report)})
        with open(report, "rb") as f:
            self.assertIn(b"\r\n", f.read())

    @unittest.skipUnless(os.name == "posix", "needs a pseudo-terminal")
    def test_progress_bar_on_a_terminal(self):
        # Standard output and standard error on one terminal of 40 columns,
        # as a person runs a batch: the bar keeps to lines of its own, fits,
        # and goes with the results or with Ctrl-C.
        import fcntl
        import pty
        import struct
        import termios
        rand = random.Random(7)
        names = [self.write(f"t{i}.txt", key_bytes([rand.randrange(256) for _ in range(256)])) for i in range(120)]
        names += [names[0]] * 4000

        def screen_lines(data):
            # Each line as the terminal leaves it: a carriage return goes
            # back to its start, and what follows overwrites it.
            lines = []
            for raw in data.split(b"\n"):
                line = b""
                for part in raw.split(b"\r"):
                    line = part + line[len(part):]
                lines.append(line.rstrip(b" "))
            return lines

        def under_terminal(args, interrupt_after_bar=False):
            controller, terminal = pty.openpty()
            fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 40, 0, 0))
            # Ctrl-C as at a terminal, even where this suite runs with it
            # ignored, as a shell leaves a job it starts in the background.
            process = subprocess.Popen([KEYCMP, *args], stdin=subprocess.DEVNULL, stdout=terminal, stderr=terminal,
                                       preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
            os.close(terminal)
            data = b""
            while True:
                if not select.select([controller], [], [], 120)[0]:
                    process.kill()
                    self.fail(f"keycmp {args[:2]} hung")
                try:
                    chunk = os.read(controller, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                data += chunk
                if interrupt_after_bar and b"pairs, " in data:
                    process.send_signal(signal.SIGINT)
                    interrupt_after_bar = False
            os.close(controller)
            return process.wait(timeout=60), data

        # Asked for, the bar shows from the first chunk of 4096 pairs on.
        status, data = under_terminal(["--progress-bar", "--all", *names[:120]])
        self.assertEqual(status, 0)
        self.assertIn(b" pairs, ", data)
        for part in re.split(rb"[\r\n]", data):
            if b"pairs" in part:
                self.assertLess(len(part), 40, part)
        results = [line for line in screen_lines(data) if line]
        self.assertEqual(len(results), 120 * 119 // 2)
        for line in results:
            self.assertIn(b" of 256 agree at row ", line)
            self.assertNotIn(b"pairs", line)

        # Ctrl-C once the bar shows, during the whole search of the second
        # pair (every key is read before the first pair, so no file can hold
        # the batch there): the bar goes with it.
        status, data = under_terminal(["--progress-bar", "--exhaustive", *names[:6]], interrupt_after_bar=True)
        self.assertEqual(status, -signal.SIGINT)
        self.assertEqual(screen_lines(data)[-1], b"")
        self.assertNotIn(b"pairs", b"".join(screen_lines(data)))

        status, data = under_terminal(["--no-progress-bar", *names[:3]])
        self.assertEqual((status, data.count(b"\r\n"), data.count(b"\r")), (0, 2, 2))

    def test_names_tsv_cannot_hold(self):
        tabbed = self.write("tab\there.txt", key_bytes(self.keys["k0.txt"]))
        out = self.keycmp("--format", "tsv", self.path("k1.txt"), tabbed, self.path("few.txt"))
        self.assertEqual(out.returncode, 1)
        self.assertEqual(len(out.stdout.decode().splitlines()), 2)
        self.assertIn("tab", out.stderr.decode())
        out = self.keycmp("--format", "json", self.path("k1.txt"), tabbed)
        self.assertEqual((out.returncode, json.loads(out.stdout)["key2"]), (0, tabbed))

    def test_threads_and_whole_search_change_nothing(self):
        names = self.names("k0.txt", "k1.txt", "few.txt", "period.txt", "identity.txt")
        one = self.keycmp("--all", "--ties", "--improvements", "--threads", "1", "--format", "json", *names)
        many = self.keycmp("--all", "--ties", "--improvements", "--threads", "7", "--format", "json", *names)
        self.assertEqual(one.stdout, many.stdout)
        self.write("reindexed.txt", key_bytes([self.keys["k0.txt"][(9 + 5 * i) % 256] for i in range(256)]))
        pairs = self.names("k0.txt", "reindexed.txt", "few.txt")
        self.assertEqual(self.keycmp("--exhaustive", "--ties", "--improvements", *pairs).stdout,
                         self.keycmp("--ties", "--improvements", *pairs).stdout)

    @unittest.skipUnless(os.path.isdir("/proc/self/task"), "needs /proc")
    def test_whole_search_keeps_to_its_threads(self):
        # One thread of the search's and the one that waits for it, however
        # many CPUs the machine has.
        process = subprocess.Popen([KEYCMP, "--exhaustive", "--threads", "1", *self.names("k0.txt", "k1.txt")],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        most = 0
        while process.poll() is None:
            try:
                most = max(most, len(os.listdir(f"/proc/{process.pid}/task")))
            except FileNotFoundError:
                break
            time.sleep(0.01)
        out, errors = process.communicate()
        self.assertEqual((process.returncode, errors, len(out.splitlines())), (0, b"", 1))
        self.assertLessEqual(most, 2)

    @unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs root, to run as a user of its own")
    def test_threads_the_system_refuses(self):
        # As a user no other process runs as (no account has a number this
        # high), with no thread beyond the first: the batch runs on it alone.
        import resource
        os.chmod(self.dir.name, 0o755)
        names = self.names("k0.txt", "k1.txt", "few.txt", "period.txt", "identity.txt")
        user = 2_000_000_000 + os.getpid()

        def limited():
            os.setgroups([])
            os.setgid(65534)
            resource.setrlimit(resource.RLIMIT_NPROC, (1, 1))
            os.setuid(user)

        out = subprocess.run([KEYCMP, "--all", "--ties", "--threads", "8", *names], capture_output=True, timeout=120,
                             preexec_fn=limited)
        self.assertEqual((out.returncode, out.stderr), (0, b""))
        self.assertEqual(out.stdout, self.keycmp("--all", "--ties", *names).stdout)

    def test_usage_errors_help_and_version(self):
        k = self.names("k0.txt", "k1.txt", "few.txt")
        self.write("-leading.txt", key_bytes(self.keys["k1.txt"]))
        # Each with what its message must name.
        for args, named in (
                (["--frobnicate", *k[:2]], [b"frobnicate"]), ([k[0]], [b"two key files"]), ([], [b"two key files"]),
                (["--format", "xml", *k[:2]], [b"--format"]), (["--threads", "0", *k[:2]], [b"--threads"]),
                ([*k[:2], "--threads"], [b"--threads"]),
                (["--report", self.path("r.txt"), *k], [b"--report"]), (["--report"], [b"--report"]),
                (["--all", "--report", self.path("r.txt"), *k[:2]], [b"--all", b"--report"]),
                (["--format", "tsv", "--show", *k[:2]], [b"--show", b"--format tsv"]),
                (["--format", "tsv", "--improvements", *k[:2]], [b"--improvements", b"--format tsv"]),
                (["--progress", *k[:2]], [b"--improvements", b"--progress-bar"]),
                ([k[0], "-leading.txt"], [b"'-leading.txt'", b"--"]),
                (["--size", "1", *k[:2]], [b"--size"]), (["--size", "257", *k[:2]], [b"--size"]),
                (["--size", "x", *k[:2]], [b"--size"]),
                (["--size", "26", "--exhaustive", *k[:2]], [b"--exhaustive"]),
                (["--size", "26", "--report", self.path("r.txt"), *k[:2]], [b"--report"]),
                (["--shard", "0/3", *k], [b"--shard"]), (["--shard", "4/3", *k], [b"--shard"]),
                (["--shard", "1", *k], [b"--shard"]), (["--best", "0", *k], [b"--best"]),
                (["--min-count", "257", *k], [b"--min-count"]),
                (["--best", "1", "--best-per-key", "1", *k], [b"--best", b"--best-per-key"]),
                (["--all", *k[:2], "--against", k[2]], [b"--all", b"--against"]),
                ([*k, "--against"], [b"--against"]), (["--against", *k], [b"--against"]),
                (["--null", *k], [b"--null"]),
                (["--report", self.path("r.txt"), "--shard", "1/1", *k[:2]], [b"--report", b"--shard"]),
                (["--files-from", "-", "--against-from", "-"], [b"--files-from", b"--against-from"]),
                (["--files-from", "-", "-", k[0]], [b"standard input"])):
            out = self.keycmp(*args, cwd=self.dir.name)
            self.assertEqual(out.returncode, 2, args)
            self.assertEqual(out.stdout, b"", args)
            self.assertTrue(out.stderr.startswith(b"keycmp: "), args)
            self.assertIn(b"--help", out.stderr, args)
            for name in named:
                self.assertIn(name, out.stderr.splitlines()[0], args)
        self.assertFalse(os.path.exists(self.path("r.txt")))
        # -- ends the options.
        out = self.keycmp(k[0], "--", "-leading.txt", cwd=self.dir.name)
        self.assertEqual((out.returncode, out.stderr), (0, b""))
        self.assertTrue(out.stdout.startswith(f"{k[0]} -leading.txt: ".encode()))
        out = self.keycmp("--help")
        self.assertEqual(out.returncode, 0)
        for option in (b"--all", b"--format", b"--ties", b"--show", b"--improvements", b"--report", b"--exhaustive",
                       b"--threads", b"--progress-bar", b"--no-progress-bar", b"--size", b"--inverse", b"--files-from",
                       b"--against", b"--against-from", b"--null", b"--min-count", b"--best", b"--best-per-key",
                       b"--shard", b"--no-header"):
            self.assertIn(option, out.stdout)
        out = self.keycmp("--version")
        self.assertEqual(out.returncode, 0)
        self.assertRegex(out.stdout.decode(), r"^keycmp \d+\.\d+\.\d+\n$")

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_results_that_cannot_be_written(self):
        full = b"keycmp: standard output: Stream write error: No space left on device.\n"
        for args, message in ((self.names("k0.txt", "k1.txt"), full), (["--help"], full), (["--version"], full)):
            with open("/dev/full", "wb") as full:
                out = subprocess.run([KEYCMP, *args], stdout=full, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual((out.returncode, out.stderr), (1, message), args)

    @unittest.skipUnless(hasattr(signal, "SIGPIPE"), "needs SIGPIPE")
    def test_a_reader_that_goes_stops_the_batch(self):
        # SIGPIPE ignored, as some service managers leave it: the first write
        # after the reader has gone ends the batch, quietly, rather than
        # the whole batch being compared for nobody.
        rand = random.Random(39)
        names = [self.write(f"many{i}.txt", key_bytes([rand.randrange(256) for _ in range(256)])) for i in range(1500)]
        started = time.monotonic()
        process = subprocess.Popen([KEYCMP, "--all", *names], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        process.stdout.readline()
        # The first chunk's time, start and reading included, bounds what is
        # left once the reader goes; the whole batch is some 270 chunks.
        first_chunk = time.monotonic() - started
        process.stdout.close()
        closed = time.monotonic()
        status = process.wait(timeout=300)
        self.assertLess(time.monotonic() - closed, max(1.0, 10 * first_chunk))
        self.assertEqual((status, process.stderr.read()), (1, b""))
        process.stderr.close()

    @unittest.skipUnless(hasattr(os, "mkfifo"), "needs FIFOs")
    def test_report_onto_what_is_no_regular_file(self):
        # Written through, in place: a FIFO or a device stays what it is.
        keys = self.names("k0.txt", "k1.txt")
        self.keycmp("--report", self.path("regular.txt"), *keys)
        with open(self.path("regular.txt"), "rb") as f:
            report = f.read()
        self.assertRegex(report, rb"^(\d+\r\n){256}\r\n\r\n\r\nCommon keys found = \d+\r\n$")

        to_stdout = self.keycmp("--report", "-", *keys)
        self.assertEqual(to_stdout.stdout, self.keycmp(*keys).stdout + report)

        os.mkfifo(self.path("report.fifo"))
        reader = os.open(self.path("report.fifo"), os.O_RDONLY | os.O_NONBLOCK)
        out = self.keycmp("--report", self.path("report.fifo"), *keys)
        got = b""
        while len(got) < len(report):
            ready = select.select([reader], [], [], 10)[0]
            chunk = os.read(reader, 65536) if ready else b""
            if not chunk:
                break
            got += chunk
        os.close(reader)
        self.assertEqual((out.returncode, out.stderr, got), (0, b"", report))
        self.assertTrue(stat.S_ISFIFO(os.stat(self.path("report.fifo")).st_mode))

        if os.geteuid() != 0:
            self.skipTest("making devices needs root")
        for device, status, message in ((3, 0, b""), (7, 1, b"Stream write error: No space left on device.")):
            path = self.path(f"device{device}")
            try:
                os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, device))
            except PermissionError:
                self.skipTest("no devices in this user namespace")
            out = self.keycmp("--report", path, *keys)
            self.assertEqual(out.returncode, status, device)
            self.assertTrue(out.stderr.endswith(message + (b"\n" if message else b"")), out.stderr)
            self.assertTrue(stat.S_ISCHR(os.stat(path).st_mode), device)

    def test_report_cannot_be_written(self):
        out = self.keycmp("--report", self.path("no/such/folder/r.txt"), *self.names("k0.txt", "k1.txt"))
        self.assertEqual(out.returncode, 1)
        self.assertEqual(out.stderr.decode().count("\n"), 1)
        self.assertIn("Cannot create file", out.stderr.decode())
        self.assertIn(b"of 256 agree", out.stdout)


class Batches(KeyFiles):
    """Batches of names from lists, two sets, the best only and slices,
    which CTest runs as a test of their own (cli_keycmp_batches)."""

    def test_names_from_lists(self):
        names = self.names("k0.txt", "k1.txt", "few.txt", "period.txt", "identity.txt")
        named = self.keycmp("--all", "--format", "json", *names)
        # One a line, CR LF lines and blank lines too, from a file or from
        # standard input; NUL-separated, where a name may hold a line break.
        self.write("names.lst", "\n".join(names[1:]).encode() + b"\n\n")
        self.write("crlf.lst", b"".join(n.encode() + b"\r\n" for n in names[1:]))
        broken = self.write("line\nbreak.txt", key_bytes(self.keys["few.txt"]))
        self.write("null.lst", b"".join(n.encode() + b"\0" for n in names[1:]))
        for args, stdin in ((["--files-from", self.path("names.lst")], None), (["--files-from", self.path("crlf.lst")], None),
                            (["--files-from", "-"], "\n".join(names[1:]).encode()),
                            (["-0", "--files-from", self.path("null.lst")], None)):
            out = self.keycmp("--all", "--format", "json", names[0], *args, stdin=stdin)
            self.assertEqual((out.returncode, out.stderr, out.stdout), (0, b"", named.stdout), args)
        self.write("broken.lst", names[0].encode() + b"\0" + broken.encode() + b"\0")
        out = self.keycmp("--null", "--files-from", self.path("broken.lst"), "--format", "json")
        self.assertEqual((out.returncode, json.loads(out.stdout)["key2"]), (0, broken))

        # More names than a command line holds: 20,000 of 100 characters.
        os.mkdir(self.path("many"))
        many = [os.path.join(self.path("many"), f"{i:05d}".ljust(96, "x") + ".txt") for i in range(20000)]
        for name in many:
            os.symlink(self.path("k1.txt"), name)
        self.write("many.lst", "\n".join(many).encode())
        out = self.keycmp("--format", "tsv", self.path("k0.txt"), "--files-from", self.path("many.lst"))
        self.assertEqual(out.returncode, 0)
        rows = out.stdout.decode().splitlines()[1:]
        self.assertEqual([r.split("\t")[1] for r in rows], many)
        self.assertEqual(len({r.split("\t", 2)[2] for r in rows}), 1)

        out = self.keycmp("--files-from", self.path("no.lst"), *names[:2])
        self.assertEqual((out.returncode, out.stdout), (1, b""))
        self.assertIn(b"no.lst", out.stderr)
        out = self.keycmp("--files-from", self.path("names.lst"), "--against-from", self.path("no-such.lst"))
        self.assertEqual((out.returncode, out.stdout), (1, b""))

    def test_two_sets(self):
        first = self.names("k0.txt", "few.txt")
        second = self.names("k1.txt", "period.txt", "identity.txt")
        out = self.keycmp("--format", "json", "--ties", *first, "--against", *second)
        self.assertEqual(out.returncode, 0)
        rows = [json.loads(l) for l in out.stdout.splitlines()]
        self.assertEqual([(r["key1"], r["key2"]) for r in rows], [(a, b) for a in first for b in second])
        # Each pair as KEY1 against KEY2 gives it.
        for a in first:
            alone = self.keycmp("--format", "json", "--ties", a, *second).stdout.splitlines()
            self.assertEqual([json.loads(l) for l in alone], [r for r in rows if r["key1"] == a])
        self.assertEqual(self.keycmp(first[0], "--against", *second).stdout, self.keycmp(first[0], *second).stdout)
        # With --inverse, every key of the second set is inverted, none of the first.
        rand = random.Random(41)
        perms = []
        for i in range(4):
            values = list(range(256))
            rand.shuffle(values)
            perms.append(self.write(f"perm{i}.txt", key_bytes(values)))
        out = self.keycmp("--inverse", "--format", "json", *perms[:2], "--against", *perms[2:])
        self.assertEqual(out.returncode, 0)
        self.assertEqual(out.stdout, b"".join(self.keycmp("--inverse", "--format", "json", a, *perms[2:]).stdout
                                              for a in perms[:2]))
        # From lists, with a bad file in each set.
        self.write("bad.txt", b"x\n")
        self.write("first.lst", "\n".join([first[0], self.path("bad.txt"), first[1]]).encode())
        self.write("second.lst", "\n".join([second[0], self.path("bad.txt"), *second[1:]]).encode())
        out = self.keycmp("--format", "json", "--ties", "--files-from", self.path("first.lst"),
                          "--against-from", self.path("second.lst"))
        self.assertEqual(out.returncode, 1)
        self.assertEqual([json.loads(l) for l in out.stdout.splitlines()], rows)
        self.assertEqual(out.stderr.decode().splitlines(), [f"keycmp: {self.path('bad.txt')}: line 1: 'x' is not a valid integer value."] * 2)

    def batch_for_selection(self):
        """Keys of few values, so that many pairs tie, and their --all TSV rows."""
        rand = random.Random(40)
        names = []
        for i in range(9):
            values = [rand.randrange(2 + i % 4) for _ in range(256)]
            self.keys[f"s{i}.txt"] = values
            names.append(self.write(f"s{i}.txt", key_bytes(values)))
        out = self.keycmp("--all", "--format", "tsv", "--no-header", *names)
        return names, [line.split("\t") for line in out.stdout.decode().splitlines()]

    def test_best_and_min_count(self):
        names, rows = self.batch_for_selection()
        counts = sorted({int(r[2]) for r in rows})
        self.assertGreater(len(rows), len(set(int(r[2]) for r in rows)))
        middle = counts[len(counts) // 2]

        def best(rows, n):
            return sorted(rows, key=lambda r: -int(r[2]))[:n]

        def per_key(rows, n):
            return [r for key in dict.fromkeys(r[0] for r in rows) for r in best([r for r in rows if r[0] == key], n)]

        reach = [r for r in rows if int(r[2]) >= middle]
        cases = [
            (["--min-count", str(middle)], reach),
            (["--min-count", "0"], rows),
            (["--min-count", "256"], []),
            (["--best", "1"], best(rows, 1)),
            (["--best", "7"], best(rows, 7)),
            (["--best", "1000"], best(rows, 1000)),
            (["--best", "5", "--min-count", str(middle)], best(reach, 5)),
            (["--best-per-key", "1"], per_key(rows, 1)),
            (["--best-per-key", "3"], per_key(rows, 3)),
            (["--best-per-key", "2", "--min-count", str(middle)], per_key(reach, 2)),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                out = self.keycmp("--all", "--format", "tsv", *args, *names)
                self.assertEqual(out.returncode, 0)
                lines = out.stdout.decode().splitlines()
                self.assertEqual(lines[0].split("\t")[0], "key1")
                self.assertEqual([l.split("\t") for l in lines[1:]], expected)
        # The other formats keep the same pairs, with what each pair shows.
        out = self.keycmp("--all", "--best", "4", "--format", "json", "--ties", *names)
        self.assertEqual([(j["key1"], j["key2"], j["count"]) for j in map(json.loads, out.stdout.splitlines())],
                         [(r[0], r[1], int(r[2])) for r in best(rows, 4)])
        out = self.keycmp("--best", "2", "--show", names[0], "--against", *names[1:])
        lines = out.stdout.decode().splitlines()
        self.assertEqual(len(lines), 2 * 18)
        self.assertTrue(lines[18].startswith(f"{names[0]} "))

    def test_shards_join_to_one_run(self):
        names, _ = self.batch_for_selection()
        self.write("bad.txt", b"x\n")
        with_bad = names[:4] + [self.path("bad.txt")] + names[4:]
        # A key with entries not known gives every line a column more, in
        # every slice, whichever slice compares it.
        partial = self.write("partial.txt", b"".join(b"?\r\n" if i % 3 else str(v).encode() + b"\r\n"
                                                     for i, v in enumerate(self.keys["s2.txt"])))
        batches = [["--all", *with_bad], [names[0], *with_bad[1:]], [*names[:3], "--against", *with_bad[3:]],
                   ["--all", partial, *names[:6]]]
        # The header is TSV's alone; the other formats join as any lines do,
        # so the first batch alone takes them. More slices than some batches
        # have pairs: empty ones too.
        for batch in batches:
            every = batch is batches[0]
            for fmt, n in (("tsv", 1), ("tsv", 3), ("tsv", 12), ("text", 3), ("json", 3)) if every else (("tsv", 3), ("tsv", 12)):
                one = self.keycmp("--format", fmt, "--ties", *batch)
                with self.subTest(batch=batch[0], fmt=fmt, n=n):
                    slices = [self.keycmp("--format", fmt, "--ties", "--shard", f"{k}/{n}", *batch) for k in range(1, n + 1)]
                    self.assertEqual(b"".join(s.stdout for s in slices), one.stdout)
                    # A slice tells the bad file, once, where its pairs name it;
                    # many slices' pairs do not.
                    for s in slices:
                        self.assertEqual(s.stderr.count(b"bad.txt"), s.returncode)
                    if with_bad[4] in batch:
                        self.assertIn(1, [s.returncode for s in slices])
                        if n == 12:
                            self.assertIn(0, [s.returncode for s in slices])
        no_header = [self.keycmp("--all", "--format", "tsv", "--no-header", "--shard", f"{k}/3", *names).stdout for k in (1, 2, 3)]
        self.assertEqual(b"".join(no_header), self.keycmp("--all", "--format", "tsv", "--no-header", *names).stdout)

        # The --best slices merged as the user guide merges them.
        guide_recipe = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cluster", "guide-recipe.sh")
        for option, n, recipe in (("--best", "10", "merge-best"), ("--best-per-key", "3", "merge-best-per-key")):
            merge = subprocess.run([guide_recipe, recipe], capture_output=True, check=True).stdout
            for tasks in (2, 13):
                with self.subTest(option=option, tasks=tasks):
                    for k in range(1, tasks + 1):
                        self.write(f"slice-{k}.tsv", self.keycmp("--all", option, n, "--no-header", "--format", "tsv", "--shard",
                                                                 f"{k}/{tasks}", *names).stdout)
                    subprocess.run(["sh", "-euc", f"tasks={tasks}\n" + merge.decode()], cwd=self.dir.name, check=True)
                    with open(self.path("best.tsv"), "rb") as f:
                        merged = f.read()
                    self.assertEqual(merged, self.keycmp("--all", option, n, "--no-header", "--format", "tsv", *names).stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
