#!/usr/bin/env python3
"""keycmp run as a person or a script runs it: its formats read back, bad
files in the middle of a batch, standard input, its exit statuses and usage
errors, and its results checked against key files compared here, plainly.
Usage: keycmp_test.py KEYCMP [unittest arguments]"""
import csv
import io
import json
import math
import operator
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

KEYCMP = sys.argv.pop(1)


def run(*args, stdin=None, timeout=120):
    return subprocess.run([KEYCMP, *args], input=stdin, capture_output=True, timeout=timeout)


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


class Keycmp(unittest.TestCase):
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

    def test_formats_read_back_alike_and_hold_the_maps(self):
        names = self.names("k0.txt", "k1.txt", "few.txt", "period.txt", "identity.txt")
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
        out = self.keycmp("--progress", "--show", *self.names("identity.txt", "reverse.txt", "k0.txt"))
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
            args = ["--ties", "--format", fmt, *names] + (["--show", "--progress"] if fmt != "tsv" else [])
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
            (["--size", "26"], key_text(list(range(25))), "'' is not a valid integer value."),
            # The whole search is the window's, which takes no entry not known.
            (["--exhaustive"], key_text([None] + k[1:]), "'?' is not a valid integer value."),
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
        os.mkfifo(self.path("fifo"))
        names = self.names("k0.txt", "k1.txt", "bad.txt", "missing.txt", "folder", "fifo", "few.txt")
        out = self.keycmp(*names)
        self.assertEqual(out.returncode, 1)
        self.assertEqual([l.split(":")[0] for l in out.stdout.decode().splitlines()],
                         [f"{names[0]} {names[1]}", f"{names[0]} {names[6]}"])
        errors = out.stderr.decode().splitlines()
        self.assertEqual(len(errors), 4)
        self.assertEqual(errors[0], f"keycmp: {names[2]}: '12.0' is not a valid integer value.")
        self.assertEqual(errors[1], f"keycmp: {names[3]}: Cannot open file {names[3]}.")
        self.assertTrue(errors[2].startswith(f"keycmp: {names[4]}: "))
        self.assertTrue(errors[3].startswith(f"keycmp: {names[5]}: "))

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
        self.assertEqual((bad.returncode, bad.stderr), (1, b"keycmp: -: '7 ' is not a valid integer value.\n"))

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
        one = self.keycmp("--all", "--ties", "--progress", "--threads", "1", "--format", "json", *names)
        many = self.keycmp("--all", "--ties", "--progress", "--threads", "7", "--format", "json", *names)
        self.assertEqual(one.stdout, many.stdout)
        self.write("reindexed.txt", key_bytes([self.keys["k0.txt"][(9 + 5 * i) % 256] for i in range(256)]))
        pairs = self.names("k0.txt", "reindexed.txt", "few.txt")
        self.assertEqual(self.keycmp("--exhaustive", "--ties", "--progress", *pairs).stdout,
                         self.keycmp("--ties", "--progress", *pairs).stdout)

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
        for args in (["--frobnicate", *k[:2]], [k[0]], [], ["--format", "xml", *k[:2]], ["--threads", "0", *k[:2]],
                     ["--report", self.path("r.txt"), *k], ["--format", "tsv", "--show", *k[:2]], ["--report"],
                     ["--size", "1", *k[:2]], ["--size", "257", *k[:2]], ["--size", "x", *k[:2]],
                     ["--size", "26", "--exhaustive", *k[:2]], ["--size", "26", "--report", self.path("r.txt"), *k[:2]]):
            out = self.keycmp(*args)
            self.assertEqual(out.returncode, 2, args)
            self.assertEqual(out.stdout, b"", args)
            self.assertTrue(out.stderr.startswith(b"keycmp: "), args)
            self.assertIn(b"--help", out.stderr, args)
        self.assertIn(b"frobnicate", self.keycmp("--frobnicate", *k[:2]).stderr)
        out = self.keycmp("--help")
        self.assertEqual(out.returncode, 0)
        for option in (b"--all", b"--format", b"--ties", b"--show", b"--progress", b"--report", b"--exhaustive", b"--threads",
                       b"--size", b"--inverse"):
            self.assertIn(option, out.stdout)
        out = self.keycmp("--version")
        self.assertEqual(out.returncode, 0)
        self.assertRegex(out.stdout.decode(), r"^keycmp \d+\.\d+\.\d+\n$")

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_results_that_cannot_be_written(self):
        with open("/dev/full", "wb") as full:
            out = subprocess.run([KEYCMP, *self.names("k0.txt", "k1.txt")], stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual((out.returncode, out.stderr), (1, b"keycmp: standard output: Stream write error.\n"))

    def test_report_cannot_be_written(self):
        out = self.keycmp("--report", self.path("no/such/folder/r.txt"), *self.names("k0.txt", "k1.txt"))
        self.assertEqual(out.returncode, 1)
        self.assertEqual(out.stderr.decode().count("\n"), 1)
        self.assertIn("Cannot create file", out.stderr.decode())
        self.assertIn(b"of 256 agree", out.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
