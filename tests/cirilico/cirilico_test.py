#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The cirilico program as its users run it: files and standard input, -o, the exit statuses
and messages of its failures, and its output against uconv running the scheme's rules.

usage: cirilico_test.py --cirilico PATH --scheme-scripts PATH [--prose FILE] [unittest args]
"""
import argparse
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

ARGS = None

TYPED = b"Privet, mir! Shhchuka sem'ya ob\"yom\r\n"
CONVERTED = "Привет, мир! Щука семья объём\r\n".encode()


def run(*args, stdin=b"", **kwargs):
    return subprocess.run([ARGS.cirilico, *args], input=stdin, capture_output=True,
                          check=False, **kwargs)


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="cirilico-test-")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def file(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def leftovers(self, *expected):
        return sorted(set(os.listdir(self.folder)) - set(expected))


class Inputs(Folder):
    def test_files_and_standard_input_in_order(self):
        first = self.file("first", TYPED)
        second = self.file("second", b"'\"")  # no letter: unchanged, quotes and all
        done = run(first, "-", second, stdin=b"da\nnet")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, CONVERTED + "да\nнет".encode() + b"'\"")
        self.assertEqual(done.stderr, b"")

    def test_no_file_reads_standard_input(self):
        done = run(stdin=TYPED)
        self.assertEqual((done.returncode, done.stdout), (0, CONVERTED))

    def test_each_file_is_a_text_of_its_own(self):
        # A sequence does not join across two files, and the quotes of a letter-free file stay
        # even when another file holds letters.
        done = run(self.file("a", b"'s"), self.file("b", b"hh'"), self.file("c", b"'"))
        self.assertEqual(done.stdout, "ьсххь'".encode())

    def test_a_missing_file_among_good_ones(self):
        good = self.file("good", TYPED)
        missing = os.path.join(self.folder, "missing")
        done = run(good, missing, good)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, CONVERTED + CONVERTED)
        self.assertEqual(done.stderr.decode(),
                         f"cirilico: {missing}: No such file or directory\n")

    def test_a_folder_is_reported_and_skipped(self):
        done = run(self.folder, self.file("good", TYPED))
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, CONVERTED)
        self.assertEqual(done.stderr.decode(), f"cirilico: {self.folder}: Is a directory\n")

    def test_bytes_that_are_not_text_pass_through(self):
        data = b"\xef\xbb\xbfa\x00b\xff\xc3(sh\r\n"
        done = run(self.file("bytes", data))
        self.assertEqual(done.stdout, b"\xef\xbb\xbf" + "а".encode() + b"\x00" + "б".encode()
                         + b"\xff\xc3(" + "сх".encode() + b"\r\n")


class Output(Folder):
    def test_onto_one_of_its_inputs(self):
        path = self.file("notes", TYPED)
        done = run(path, "-o", path)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(self.read(path), CONVERTED)
        self.assertEqual(self.leftovers("notes"), [])

    def test_keeps_the_permissions_of_the_file_it_replaces(self):
        path = self.file("notes", TYPED)
        os.chmod(path, 0o640)
        run(path, f"--output={path}")
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o640)

    def test_a_failed_input_leaves_the_file_as_it_was(self):
        path = self.file("notes", b"before")
        done = run(self.file("good", TYPED), os.path.join(self.folder, "missing"), "-o", path)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(self.read(path), b"before")
        self.assertEqual(self.leftovers("notes", "good"), [])

    def test_a_folder_that_cannot_be_written(self):
        # The tests may run as root, who may write anywhere but under a file or in /proc.
        plain = self.file("plain", b"")
        for target in (os.path.join(plain, "out"), "/proc/cirilico-test-out"):
            with self.subTest(target=target):
                done = run(self.file("good", TYPED), "-o", target)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, b"")
                lines = done.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertTrue(lines[0].startswith(f"cirilico: {target}: "), lines)
        self.assertEqual(self.read(plain), b"")

    def test_a_full_device(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([ARGS.cirilico], input=TYPED, stdout=full,
                                  capture_output=False, stderr=subprocess.PIPE, check=False)
        self.assertNotEqual(done.returncode, 0)
        self.assertEqual(done.stderr.decode(),
                         "cirilico: write error: No space left on device\n")

    def test_a_reader_that_goes_away_ends_it_quietly(self):
        big = self.file("big", TYPED * 200000)
        for ignored in (False, True):
            with self.subTest(sigpipe_ignored=ignored):
                def ignore():
                    signal.signal(signal.SIGPIPE, signal.SIG_IGN)
                child = subprocess.Popen([ARGS.cirilico, big], stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE,
                                         preexec_fn=ignore if ignored else None)
                child.stdout.read(1)
                child.stdout.close()
                error = child.stderr.read()
                child.stderr.close()
                child.wait()
                self.assertEqual(child.returncode, -signal.SIGPIPE)
                self.assertEqual(error, b"")


class OutputThatIsNoRegularFile(Folder):
    def test_a_symbolic_link_is_followed_and_stays(self):
        elsewhere = os.path.join(self.folder, "elsewhere")
        os.mkdir(elsewhere)
        target = os.path.join(elsewhere, "notes")
        with open(target, "wb") as f:
            f.write(b"before")
        os.chmod(target, 0o640)
        link = os.path.join(self.folder, "link")
        os.symlink(os.path.join("elsewhere", "notes"), link)
        # Through a link to a link, as well.
        link_to_link = os.path.join(self.folder, "link-to-link")
        os.symlink("link", link_to_link)
        for name in (link, link_to_link):
            with self.subTest(output=os.path.basename(name)):
                done = run(self.file("in", TYPED), "-o", name)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(os.readlink(link), os.path.join("elsewhere", "notes"))
                self.assertEqual(self.read(target), CONVERTED)
                self.assertEqual(os.stat(target).st_mode & 0o777, 0o640)
                self.assertEqual(self.leftovers("elsewhere", "in", "link", "link-to-link"), [])
                self.assertEqual(os.listdir(elsewhere), ["notes"])

    def test_a_device_or_fifo_is_written_in_place(self):
        fifo = os.path.join(self.folder, "fifo")
        os.mkfifo(fifo)
        # Opened first without waiting for a writer; the output fits in the pipe.
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        os.symlink("/dev/null", os.path.join(self.folder, "null-link"))
        os.symlink("/proc/self/fd/1", os.path.join(self.folder, "stdout"))
        node = os.path.join(self.folder, "null-node")
        try:
            os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        except PermissionError:
            node = None
        cases = [("fifo", stat.S_ISFIFO), ("null-link", stat.S_ISLNK), ("stdout", stat.S_ISLNK)]
        if node:
            cases.append(("null-node", stat.S_ISCHR))
        for name, kind in cases:
            with self.subTest(output=name):
                done = run(self.file("in", TYPED), "-o", os.path.join(self.folder, name))
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertTrue(kind(os.lstat(os.path.join(self.folder, name)).st_mode))
                self.assertEqual(done.stdout, CONVERTED if name == "stdout" else b"")
                self.assertEqual(self.leftovers("in", *[case[0] for case in cases]), [])
        self.assertEqual(os.read(reader, len(CONVERTED) + 1), CONVERTED)
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))

    def test_what_cannot_be_written_is_refused_and_left_as_it_was(self):
        os.mkdir(os.path.join(self.folder, "folder"))
        os.symlink("missing", os.path.join(self.folder, "dangling"))
        for name, reason in (("folder", "Is a directory"),
                             ("dangling", "not writing through a dangling symbolic link")):
            with self.subTest(output=name):
                path = os.path.join(self.folder, name)
                done = run(self.file("in", TYPED), "-o", path)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), f"cirilico: {path}: {reason}\n")
                self.assertEqual(self.leftovers("in", "folder", "dangling"), [])
        self.assertEqual(os.listdir(os.path.join(self.folder, "folder")), [])
        self.assertEqual(os.readlink(os.path.join(self.folder, "dangling")), "missing")


class Interrupted(Folder):
    def test_a_signal_leaves_the_output_as_it_was_and_nothing_else(self):
        def default_signals():
            for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(number, signal.SIG_DFL)
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                out = self.file("out", b"precious\n")
                child = subprocess.Popen([ARGS.cirilico, "-o", out], stdin=subprocess.PIPE,
                                         stderr=subprocess.PIPE, bufsize=0,
                                         preexec_fn=default_signals)
                # A write many times the pipe's size returns only once the program has read
                # most of it: it is converting into its output by then.
                child.stdin.write(TYPED * (1 << 15))
                child.send_signal(number)
                _, error = child.communicate()
                self.assertEqual((child.returncode, error), (-number, b""))
                self.assertEqual(self.read(out), b"precious\n")
                self.assertEqual(self.leftovers("out"), [])


class ClosedStandardDescriptors(Folder):
    """A descriptor of 0 to 2 that the caller closed is not taken by a file the program opens."""

    def test_each_fails_as_a_closed_descriptor_fails(self):
        precious = b"precious\n"
        letter_free = b"'\"" * (1 << 20)  # beyond what memory holds: the start is spooled
        cases = (
            # closed, arguments, standard input, message
            (0, ["-o", os.path.join(self.folder, "out")], None,
             "standard input: Bad file descriptor"),
            (0, [], None, "standard input: Bad file descriptor"),
            (1, [], letter_free, "write error: Bad file descriptor"),
            (1, [], TYPED, "write error: Bad file descriptor"),
        )
        for closed, args, stdin, message in cases:
            with self.subTest(closed=closed, args=args):
                out = self.file("out", precious)
                done = subprocess.run([ARGS.cirilico, *args], input=stdin,
                                      stdout=None if closed == 1 else subprocess.PIPE,
                                      stderr=subprocess.PIPE, check=False,
                                      preexec_fn=lambda fd=closed: os.close(fd))
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), f"cirilico: {message}\n")
                self.assertEqual(self.read(out), precious)
                self.assertEqual(self.leftovers("out"), [])


class CommandLine(unittest.TestCase):
    def test_unknown_options(self):
        for args in (["--bogus"], ["-x"], ["-o"], ["file", "--output"]):
            with self.subTest(args=args):
                done = run(*args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertIn(b"Usage: cirilico [OPTION]... [FILE]...", done.stderr)

    def test_dashes_end_the_options(self):
        done = run("--", "-", stdin=TYPED)
        self.assertEqual((done.returncode, done.stdout), (0, CONVERTED))

    def test_help_names_the_options_and_the_scheme(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        text = done.stdout.decode()
        for expected in ("Usage: cirilico", "--output=FILE", "--version", "Shhch Щ", "' ь",
                         "J Й", "Q, W, X, q, w, x stay"):
            self.assertIn(expected, text)

    def test_version(self):
        done = run("--version")
        expected = f"cirilico (Zorvala Cirílico) {ARGS.version}\n"
        self.assertEqual((done.returncode, done.stdout), (0, expected.encode()))


class AgainstUconv(Folder):
    def test_the_benchmark_prose_converts_as_uconv_converts_it(self):
        uconv = shutil.which("uconv")
        if not uconv or not ARGS.prose or not os.path.exists(ARGS.prose):
            self.skipTest("needs uconv (icu-devtools) and the benchmark prose")
        rules = subprocess.run([ARGS.scheme_scripts, "--icu-rules"], capture_output=True,
                               check=True).stdout.decode()
        # uconv drops a last line that has no line break.
        prose = self.file("prose", self.read(ARGS.prose) + b"\n")
        expected = subprocess.run([uconv, "-f", "utf-8", "-t", "utf-8", "-x", rules, prose],
                                  capture_output=True, check=True).stdout
        done = run(prose)
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout == expected, "cirilico and uconv differ on the prose")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cirilico", required=True)
    parser.add_argument("--scheme-scripts", required=True)
    parser.add_argument("--prose")
    parser.add_argument("--version", required=True, help="the project's version")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
