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
    def test_writing_changes_only_the_attributes_given(self):
        song = shutil.copy(harness.FIXTURES / "video/song.wma", self.folder / "song.wma")
        attributes = attributes_of(song) | {"Title": ["満ち潮"], "WM/Genre": ["Shanty"]}
        del attributes["Author"], attributes["WM/Composer"]
        packets = packets_of(song)

        self.run_program("retag", song, "Title=満ち潮", "Genre=Shanty", "Creator=", "Composer=")
        self.assertEqual(attributes_of(song), attributes)
        self.assertEqual(packets_of(song), packets)


unittest.main()
