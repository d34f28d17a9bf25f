#!/usr/bin/env python3
"""keycmp run as a person or a script runs it: its formats read back, bad
files in the middle of a batch, standard input, its exit statuses and usage
errors, and its results checked against key files compared here, plainly.
Usage: keycmp_test.py KEYCMP [unittest arguments]"""
import csv
import io
import json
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
                     ["--shard", "0/3", *k], ["--shard", "4/3", *k], ["--shard", "1", *k], ["--best", "0", *k],
                     ["--min-count", "257", *k], ["--best", "1", "--best-per-key", "1", *k], ["--all", *k[:2], "--against", k[2]],
                     [*k, "--against"], ["--against", *k], ["--null", *k], ["--report", self.path("r.txt"), "--shard", "1/1", *k[:2]],
                     ["--files-from", "-", "--against-from", "-"], ["--files-from", "-", "-", k[0]]):
            out = self.keycmp(*args)
            self.assertEqual(out.returncode, 2, args)
            self.assertEqual(out.stdout, b"", args)
            self.assertTrue(out.stderr.startswith(b"keycmp: "), args)
            self.assertIn(b"--help", out.stderr, args)
        self.assertIn(b"frobnicate", self.keycmp("--frobnicate", *k[:2]).stderr)
        out = self.keycmp("--help")
        self.assertEqual(out.returncode, 0)
        for option in (b"--all", b"--format", b"--ties", b"--show", b"--progress", b"--report", b"--exhaustive", b"--threads",
                       b"--files-from", b"--against", b"--against-from", b"--null", b"--min-count", b"--best",
                       b"--best-per-key", b"--shard", b"--no-header"):
            self.assertIn(option, out.stdout)
        out = self.keycmp("--version")
        self.assertEqual(out.returncode, 0)
        self.assertRegex(out.stdout.decode(), r"^keycmp \d+\.\d+\.\d+\n$")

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
        # From lists, with a bad file in each set.
        self.write("bad.txt", b"x\n")
        self.write("first.lst", "\n".join([first[0], self.path("bad.txt"), first[1]]).encode())
        self.write("second.lst", "\n".join([second[0], self.path("bad.txt"), *second[1:]]).encode())
        out = self.keycmp("--format", "json", "--ties", "--files-from", self.path("first.lst"),
                          "--against-from", self.path("second.lst"))
        self.assertEqual(out.returncode, 1)
        self.assertEqual([json.loads(l) for l in out.stdout.splitlines()], rows)
        self.assertEqual(out.stderr.decode().splitlines(), [f"keycmp: {self.path('bad.txt')}: 'x' is not a valid integer value."] * 2)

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
        batches = [["--all", *with_bad], [names[0], *with_bad[1:]], [*names[:3], "--against", *with_bad[3:]]]
        # The header is TSV's alone; the other formats join as any lines do.
        for batch in batches:
            for fmt, n in (("tsv", 1), ("tsv", 3), ("tsv", 40), ("text", 3), ("json", 3)):
                one = self.keycmp("--format", fmt, "--ties", *batch)
                with self.subTest(batch=batch[0], fmt=fmt, n=n):
                    slices = [self.keycmp("--format", fmt, "--ties", "--shard", f"{k}/{n}", *batch) for k in range(1, n + 1)]
                    self.assertEqual(b"".join(s.stdout for s in slices), one.stdout)
                    # A slice tells the bad file, once, where its pairs name it;
                    # many slices' pairs do not.
                    for s in slices:
                        self.assertEqual(s.stderr.count(b"bad.txt"), s.returncode)
                    self.assertIn(1, [s.returncode for s in slices])
                    if n == 40:
                        self.assertIn(0, [s.returncode for s in slices])
        no_header = [self.keycmp("--all", "--format", "tsv", "--no-header", "--shard", f"{k}/3", *names).stdout for k in (1, 2, 3)]
        self.assertEqual(b"".join(no_header), self.keycmp("--all", "--format", "tsv", "--no-header", *names).stdout)

        # The --best slices merged as the user guide merges them.
        guide_recipe = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cluster", "guide-recipe.sh")
        for option, n, recipe in (("--best", "10", "merge-best"), ("--best-per-key", "3", "merge-best-per-key")):
            merge = subprocess.run([guide_recipe, recipe], capture_output=True, check=True).stdout
            for tasks in (1, 4, 13):
                with self.subTest(option=option, tasks=tasks):
                    for k in range(1, tasks + 1):
                        self.write(f"slice-{k}.tsv", self.keycmp("--all", option, n, "--no-header", "--format", "tsv", "--shard",
                                                                 f"{k}/{tasks}", *names).stdout)
                    subprocess.run(["sh", "-euc", f"tasks={tasks}\n" + merge.decode()], cwd=self.dir.name, check=True)
                    with open(self.path("best.tsv"), "rb") as f:
                        merged = f.read()
                    self.assertEqual(merged, self.keycmp("--all", option, n, "--no-header", "--format", "tsv", *names).stdout)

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
