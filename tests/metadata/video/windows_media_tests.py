"""What mutagen and ffmpeg make of a Windows Media file that we have written."""

import shutil
import unittest

import harness
from mutagen.asf import ASF


def attributes_of(path):
    return {name: [str(value) for value in values] for name, values in ASF(path).tags.as_dict().items()}


def packets_of(path):
    return harness.tool("ffmpeg", "-v", "error", "-i", path, "-c", "copy", "-f", "framemd5", "-")


class WindowsMediaTests(harness.TestCase):
    def copy(self, name):
        return shutil.copy(harness.FIXTURES / "video" / name, self.folder / name)

    def test_writing_changes_only_the_attributes_given(self):
        song = self.copy("song.wma")
        attributes = attributes_of(song) | {"Title": ["満ち潮"], "WM/Genre": ["Shanty"]}
        del attributes["Author"], attributes["WM/Composer"]
        packets = packets_of(song)

        self.run_program("retag", song, "Title=満ち潮", "Genre=Shanty", "Creator=", "Composer=")
        self.assertEqual(attributes_of(song), attributes)
        self.assertEqual(packets_of(song), packets)

    def test_an_attribute_that_was_never_read_is_not_deleted(self):
        song = self.copy("remark.wma")
        self.run_program("retag", song, "Title=Tide")
        self.assertIn("Live", attributes_of(song)["Description"])


unittest.main()
