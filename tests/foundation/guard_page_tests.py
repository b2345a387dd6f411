import unittest

import harness

ACCESS_VIOLATION = 0xC0000005 & 0xFF
STOPPED = 3


class GuardedBuild(harness.TestCase):
    def test_ends_a_program_at_its_memory_error(self):
        for fault, status in (("none", 0), ("overread", ACCESS_VIOLATION), ("freed", ACCESS_VIOLATION),
                              ("overwrite", STOPPED), ("outsized", STOPPED)):
            with self.subTest(fault):
                self.run_program("memory_fault", fault, expect=status)


unittest.main()
