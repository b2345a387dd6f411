import re
import unittest
from pathlib import Path

import harness

# Each line names a system DLL and functions of it that Windows XP is documented to have.
KNOWN = Path(__file__).with_name("windows-xp-imports.txt")


def imports(binary):
    table = harness.tool("i686-w64-mingw32-objdump", "--private-headers", binary).split("The Import Tables")[1]
    for dll, entries in re.findall(r"DLL Name: (\S+)\n.*\n((?:\t\w+\t.*\n)*)", table):
        for entry in entries.splitlines():
            yield dll.lower(), entry.split()[2]


class Imports(harness.TestCase):
    def test_the_product_imports_nothing_that_windows_xp_lacks(self):
        lines = [line.split() for line in KNOWN.read_text().splitlines() if line]
        known = {(dll, function) for dll, *functions in lines for function in functions}
        for name in ("KVDataServices.dll", "KVCommonFramework.dll", "kvds.exe"):
            with self.subTest(name):
                found = set(imports(harness.BUILD / "bin" / name))
                self.assertIn(("kernel32.dll", "GetLastError"), found)
                self.assertEqual(sorted(found - known), [], f"look these up before adding them to {KNOWN.name}")


unittest.main()
