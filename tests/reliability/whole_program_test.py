#!/usr/bin/env python3
"""The built game as a shell or a phone's process manager sees it: exit codes, one clear line on
bad input, a stop signal that saves, a FIFO that does not hang the start.

Usage: whole_program_test.py --game build/default/app/threadline
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

GAME = None


def run(args, timeout=60, **kwargs):
    return subprocess.run([GAME] + args, capture_output=True, timeout=timeout, **kwargs)


def coins(prefs):
    try:
        with open(prefs) as f:
            return json.load(f).get("Coin")
    except (OSError, ValueError):
        return None


class WholeProgram(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="threadline-program-")
        self.data = os.path.join(self.folder.name, "data")
        os.makedirs(self.data)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(text)
        return path

    def test_bad_input_exits_2_with_one_line(self):
        cases = [
            (["--seconds", "inf"], b"'inf'"),
            (["--seconds", "1e300"], b"'1e300'"),
            (["--data-dir", ""], b"--data-dir needs a folder"),
            (["--frames", "99999999999999999999"], b"99999999999999999999"),
        ]
        scripts = [
            (b"key f99999999999\n", b"line 1: unknown key 'f99999999999'"),
            (b"frames 1\nseconds inf\n", b"line 2: seconds needs"),
            (b"\x1b]0;title\x07\n", b"line 1: unknown command '\\x1B]0;title\\x07'"),
        ]
        for i, (text, message) in enumerate(scripts):
            cases.append((["--headless", "--script", self.write("bad%d.txt" % i, text)], message))
        for args, message in cases:
            with self.subTest(args=args):
                result = run(args + ["--data-dir", self.data] if "--data-dir" not in args else args)
                self.assertEqual(result.returncode, 2, result.stderr)
                first = result.stderr.splitlines()[0]
                self.assertIn(message, first)
                self.assertNotIn(b"\x1b", result.stderr)

    def test_a_stop_signal_is_a_quit_that_saves(self):
        script = self.write("earn.txt", b"frames 5\nkey c\nframes 5\nseconds 100000\n")
        for stop in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=stop):
                prefs = os.path.join(self.data, "prefs.json")
                for old in (prefs, os.path.join(self.data, "persistent", "normal0.json")):
                    if os.path.exists(old):
                        os.remove(old)
                game = subprocess.Popen([GAME, "--headless", "--data-dir", self.data, "--script", script],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                # Signalled once it has earned and saved; the default action would end it with the
                # signal's code and no quit. (That the quit saves what the autosave has not is
                # tested in tests/app/session_test.cpp.)
                deadline = time.time() + 60
                while coins(prefs) != 100 and time.time() < deadline:
                    time.sleep(0.05)
                game.send_signal(stop)
                out, _ = game.communicate(timeout=30)
                self.assertEqual(game.returncode, 0, out)
                self.assertIn(b"Quitting on signal", out)
                self.assertEqual(coins(prefs), 100)

    def test_exit_3_when_the_last_save_did_not_reach_the_disk(self):
        with open(os.path.join(self.data, "persistent"), "w") as f:
            f.write("a file where the save folder should be")
        result = run(["--headless", "--data-dir", self.data, "--frames", "300"])
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn(b"did not reach the disk", result.stderr)
        # Said once, then counted: not once a frame.
        self.assertLess(result.stderr.count(b"\n"), 20, result.stderr)

    def test_a_fifo_in_place_of_either_file_does_not_hang_the_start(self):
        for name in ("prefs.json", os.path.join("persistent", "normal0.json")):
            with self.subTest(file=name):
                for leftover in ("prefs.json", os.path.join("persistent", "normal0.json")):
                    path = os.path.join(self.data, leftover)
                    if os.path.lexists(path):
                        os.remove(path)
                os.makedirs(os.path.join(self.data, "persistent"), exist_ok=True)
                os.mkfifo(os.path.join(self.data, name))
                result = run(["--headless", "--data-dir", self.data, "--frames", "10"], timeout=30)
                self.assertIn(b"a FIFO", result.stderr)
                self.assertTrue(os.path.exists(os.path.join(self.data, name)))
                self.assertFalse(os.path.exists(os.path.join(self.data, name + ".bad")))


def main():
    global GAME
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    args, rest = parser.parse_known_args()
    GAME = args.game
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
