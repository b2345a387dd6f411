"""Our reading of MPEG and Windows Media files beside ffprobe's, and what mutagen makes of those that we have written."""

import json
import re
import shutil
import unittest
from fractions import Fraction

import harness
from mutagen.asf import ASF


def attributes_of(path):
    return {name: [str(value) for value in values] for name, values in ASF(path).tags.as_dict().items()}


def packets_of(path):
    return harness.tool("ffmpeg", "-v", "error", "-i", path, "-c", "copy", "-f", "framemd5", "-")


class Reading(harness.TestCase):
    def test_the_values_are_those_that_ffprobe_reports(self):
        for name in "system.mpg", "dvd.vob", "long.ts", "avseq01.dat", "film.wmv":
            with self.subTest(name):
                file = harness.FIXTURES / "video" / name
                ours = dict(re.findall(r"^ +(\w+) +(.*)$", self.kvds("meta", file).stdout, re.MULTILINE))
                report = harness.tool("ffprobe", "-v", "quiet", "-show_streams", "-show_format", "-of", "json", file)
                theirs = json.loads(report)
                [video] = (stream for stream in theirs["streams"] if stream["codec_type"] == "video")
                audio = [stream for stream in theirs["streams"] if stream["codec_type"] == "audio"]
                self.assertEqual(ours["Resolution"], f"{video['width']} x {video['height']}")
                self.assertEqual(int(ours["Duration"]), int(float(theirs["format"]["duration"])))
                self.assertEqual(int(ours["NumberOfAudioStreams"]), len(audio))
                if name == "film.wmv":
                    self.assertEqual(ours["SamplingRate"], audio[0]["sample_rate"])
                else:
                    self.assertAlmostEqual(float(ours["FrameRate"]), float(Fraction(video["avg_frame_rate"])), 3)


class WindowsMediaWriting(harness.TestCase):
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
