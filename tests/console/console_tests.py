import contextlib
import unittest
import urllib.parse

import harness


class Console(harness.TestCase):
    def setUp(self):
        super().setUp()
        (self.folder / "Björk #1").mkdir()
        (self.folder / "Björk #1" / "below.txt").touch()
        (self.folder / "東京 100%.txt").write_text("12345")

    def test_list_prints_kind_size_and_name_for_paths_and_uris(self):
        uri = "file:///Z:" + self.folder.as_posix()
        with contextlib.chdir(self.folder):
            lines = self.kvds("list", self.folder, uri, ".").stdout.splitlines()
        self.assertEqual([line.split(None, 2) for line in lines],
                         3 * [["folder", "-", "Björk #1"], ["item", "5", "東京 100%.txt"]])

    def test_meta_prints_a_folder_and_then_its_files(self):
        song = self.folder / "song.mp3"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=d=1", "-metadata", "title=Ü\x1b[2J", song)
        with contextlib.chdir(self.folder):
            blocks = self.kvds("meta", ".").stdout.rstrip().split("\n\n")

        self.assertEqual([block.splitlines()[0] for block in blocks], [".", "./song.mp3", "./東京 100%.txt"])
        self.assertRegex(blocks[1], r"\n  Title {21}Ü \[2J\n")
        self.assertRegex(blocks[1], r"\n  ModificationTime +\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n")
        self.assertRegex(blocks[1], r"\n  Stream 0\n(    .*\n)*    SamplingRate {12}44100\n")

    def test_a_failure_names_object_and_reason_and_spares_the_other_objects(self):
        text = self.folder / "東京 100%.txt"
        result = self.kvds("list", self.folder / "missing", text, "unknown://x", self.folder, expect=1)
        self.assertEqual(len(result.stdout.splitlines()), 2)
        self.assertRegex(result.stderr, r"^kvds: .*missing: .*\(0x80070002\)\n"
                                        r"kvds: .*東京 100%.txt: not a directory \(0x80004001\)\n"
                                        r"kvds: unknown://x: not a directory \(0x80004001\)\n$")
        self.assertRegex(self.kvds("meta", self.folder / "missing", expect=1).stderr, r"^kvds: .*\(0x80070002\)\n$")
        # What no source claims, the metadata accessor answers with E_FAIL.
        self.assertEqual(self.kvds("meta", "unknown://x", expect=1).stderr,
                         "kvds: unknown://x: no metadata can be had for it (0x80004005)\n")

    def test_scan_names_each_object_in_utf_8(self):
        self.assertRegex(self.kvds("scan", self.folder).stdout, r"^Björk #1\\\n    below.txt\n    .* 100%.txt\n\n"
                                                                r"Saving meta data for 4 objects.\n")
        result = self.kvds("scan", self.folder / "missing", expect=1)
        self.assertEqual(result.stdout, "Scanning not successful\n")
        self.assertRegex(result.stderr, r"^kvds: .*missing: .*\(0x80070002\)\n$")

    def test_list_walks_the_tree_of_what_was_scanned(self):
        self.assertEqual(self.kvds("list", "kvdsis://user/").stdout, "")
        self.kvds("scan", self.folder)
        self.assertRegex(self.kvds("list", "kvdsis://user/").stdout, r"^folder +-  Z:\n$")
        uri = "kvdsis://user/Z%3A" + urllib.parse.quote(str(self.folder.resolve()))
        self.assertRegex(self.kvds("list", uri).stdout, r"^folder +-  Björk #1\nitem +-  東京 100%.txt\n$")
        self.assertRegex(self.kvds("list", uri + "/Bj%C3%B6rk%20%231").stdout, r"^item +-  below.txt\n$")

    def test_the_readme_shows_the_example_client_as_it_is_and_it_works(self):
        self.assertIn((harness.ROOT / "examples/PrintTitle.cpp").read_text(), (harness.ROOT / "README.md").read_text())
        output = self.run_program("print_title", harness.ROOT / "samples/chimes.mp3").stdout
        self.assertEqual(output, "Morning Chimes\n")

    def test_help_and_misuse(self):
        self.assertRegex(self.kvds("--help").stdout, r"(?s)list .*meta ")
        self.assertIn("--help", self.kvds("list", expect=2).stderr)


unittest.main()
