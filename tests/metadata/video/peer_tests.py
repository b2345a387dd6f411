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

    def test_a_value_of_another_type_is_converted_or_refused_untouched(self):
        """A text for a number key is the number that it reads as, and the track "7" keeps its "/12" as the number 7
        does; a number for a text key is its text. One that does not convert fails the write."""
        song = self.copy("song.wma")
        original, attributes = song.read_bytes(), attributes_of(song)
        cases = {("ProductionYear=2001", "Title:5"): {"WM/Year": ["2001"], "Title": ["5"]},
                 ("TrackNumber=7", "ProductionYear=1998"): {}}
        for changes, written in cases.items():
            with self.subTest(changes=changes):
                song.write_bytes(original)
                self.assertEqual(self.run_program("retag", song, *changes).stdout, "0x00000000")
                self.assertEqual(attributes_of(song), attributes | written)

        with self.subTest(changes="TrackNumber=9/12"):
            song.write_bytes(original)
            self.assertEqual(self.run_program("retag", song, "Title=New", "TrackNumber=9/12", expect=1).stdout,
                             "0x80020005")
            self.assertTrue(song.read_bytes() == original)

    def test_an_attribute_that_was_never_read_is_not_deleted(self):
        song = self.copy("remark.wma")
        self.run_program("retag", song, "Title=Tide")
        self.assertIn("Live", attributes_of(song)["Description"])


unittest.main()
