import contextlib
import io
import subprocess
import sys
import unittest
from unittest import mock

import harness
import under_wine

# Stand-ins for Wine, which note each run. Under WINEDEBUG=-all the first fails as Wine does when it cannot start a
# program; with the error channel on, it says why and then runs the program, which prints its line.
WINE_FAILS_ONCE = """
if [ "$WINEDEBUG" = err+all ]; then echo '0024:err:server:start cannot reach the server' >&2; shift 2; echo "$@"; exit 0; fi
exit 1
"""
WINE_FAILS_AGAIN = """
if [ "$WINEDEBUG" = err+all ]; then echo '0024:err:server:start cannot reach the server' >&2; fi
exit 1
"""
PROGRAM_FAILS = """
echo "kvds: $4: no such object (0x80070002)" >&2
exit 1
"""


class WineFailures(harness.TestCase):
    def wine(self, script):
        wine = self.folder / "wine"
        wine.write_text(f'#!/bin/sh\necho run >>"{self.folder}/runs"\n{script}')
        wine.chmod(0o755)
        return wine

    def runs(self):
        return len((self.folder / "runs").read_text().splitlines())

    def test_a_run_that_fails_without_a_word_runs_once_more_and_wines_lines_are_shown(self):
        cases = ((WINE_FAILS_ONCE, 0, "list x\n", 2, "cannot reach the server"),
                 (WINE_FAILS_AGAIN, 1, "", 2, "cannot reach the server"),
                 (PROGRAM_FAILS, 1, "", 1, ""))
        for script, status, stdout, runs, shown in cases:
            with self.subTest(status=status, runs=runs):
                (self.folder / "runs").unlink(missing_ok=True)
                shell = io.StringIO()
                with mock.patch.object(harness, "WINE", self.wine(script)), contextlib.redirect_stderr(shell):
                    result = self.kvds("list", "x", expect=status)
                self.assertEqual((result.stdout, self.runs()), (stdout, runs))
                # The program's own lines stay apart from Wine's.
                self.assertNotIn("err:", result.stderr)
                self.assertIn(shown, shell.getvalue())

    def test_the_emulator_of_the_tests_does_the_same_and_passes_the_output_on(self):
        for script, status, runs in (WINE_FAILS_ONCE, 0, 2), (WINE_FAILS_AGAIN, 1, 2), (PROGRAM_FAILS, 1, 1):
            with self.subTest(status=status, runs=runs):
                (self.folder / "runs").unlink(missing_ok=True)
                command = [sys.executable, under_wine.__file__, self.wine(script), harness.BUILD, "program", "x"]
                result = subprocess.run(command, capture_output=True, encoding="utf-8")
                self.assertEqual((result.returncode, self.runs()), (status, runs), result.stderr)
                self.assertEqual("cannot reach the server" in result.stderr, runs == 2, result.stderr)


unittest.main()
