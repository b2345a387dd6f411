"""What the script tests share. kvds_script_test puts this folder on the path and names the build in KVDS_BUILD."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import under_wine

ROOT = Path(__file__).resolve().parents[2]
WINE = ROOT / "scripts/wine"
BUILD = Path(os.environ["KVDS_BUILD"])
FIXTURES = BUILD / "fixtures"


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def tool(*command):
    """Runs one of Debian's programs and returns its output."""
    return subprocess.run([str(word) for word in command], check=True, stdout=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, encoding="utf-8").stdout


class TestCase(unittest.TestCase):
    """Each test has a folder and an index store of its own."""

    maxDiff = None

    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory(dir=BUILD)))
        self.index_folder = Path(self.enterContext(tempfile.TemporaryDirectory(dir=BUILD)))

    def run_program(self, name, *arguments, expect=0, **options):
        """Runs a program of the build under Wine, once more where Wine itself may have failed (see under_wine). A
        Path among the arguments becomes a Windows path; the options go to subprocess.run."""
        command = [WINE, BUILD, BUILD / "bin" / f"{name}.exe"]
        command += [windows_path(word) if isinstance(word, Path) else word for word in arguments]
        environment = dict(os.environ, KVCF_INDEX_FOLDER=windows_path(self.index_folder))
        result = under_wine.run(command, env=environment, timeout=600, **options)
        self.assertEqual(result.returncode, expect, result.stdout + result.stderr)
        return result

    def kvds(self, *arguments, expect=0):
        return self.run_program("kvds", *arguments, expect=expect)
