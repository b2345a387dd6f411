"""Our reading of MPEG and Windows Media files beside ffprobe's, and what mutagen makes of those that we have written."""

import json
import re
import shutil
import unittest
from fractions import Fraction

import harness
import video_cd
from mutagen.asf import ASF


def attributes_of(path):
    return {name: [str(value) for value in values] for name, values in ASF(path).tags.as_dict().items()}


def packets_of(path):
    return harness.tool("ffmpeg", "-v", "error", "-i", path, "-c", "copy", "-f", "framemd5", "-")


def pes_packets_of(data):
    """The packets of a program stream, each as long as its length field says."""
    offset = 0
    while 0 <= (offset := data.find(b"\0\0\1", offset)) and offset + 14 <= len(data):
        code = data[offset + 3]
        if code == 0xBA:
            is_mpeg2 = data[offset + 4] >> 6 == 0b01
            offset += 14 + (data[offset + 13] & 7) if is_mpeg2 else 12
        elif code >= 0xBB:
            end = offset + 6 + int.from_bytes(data[offset + 4:offset + 6], "big")
            yield data[offset + 6:end]
            offset = end
        else:
            offset += 4


def hidden_start_codes_of(data):
    """The start codes of audio and video packets that lie inside the packets of what our reader reads."""
    packets = pes_packets_of(data[:512 * 1024])
    return [code for packet in packets for code in re.findall(rb"\x00\x00\x01[\xC0-\xEF]", packet)]


def streams_listed(report):
    """The kind and stream id of each stream section that kvds meta prints, and the values of the main section."""
    main, *sections = re.split(r"^  Stream \d+$", report, flags=re.MULTILINE)
    values = [dict(re.findall(r"^ +(\w+) +(.*)$", section, re.MULTILINE)) for section in sections]
    streams = sorted((section["StreamType"], int(section["OriginalStreamNumber"])) for section in values)
    return streams, dict(re.findall(r"^  (\w+) +(.*)$", main, re.MULTILINE))


def streams_probed(path):
    report = json.loads(harness.tool("ffprobe", "-v", "quiet", "-show_streams", "-of", "json", path))
    kinds = {"video": "VIDEO", "audio": "AUDIO"}
    streams = [(kinds[stream["codec_type"]], int(stream["id"], 16)) for stream in report["streams"]
               if stream["codec_type"] in kinds]
    # ffprobe gives the start code of a stream, and a sub-stream of private stream 1 by its number alone.
    return sorted((kind, number & 0xFF if number > 0xFF else 0xBD00 | number) for kind, number in streams)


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


class ProgramStreams(harness.TestCase):
    SOUNDS = ["noise-mp3-2.mpg", "noise-mp3-16.mpg", "noise-mp3-59.mpg", "quiet-mp2-4.mpg", "quiet-mp2-8.mpg",
              "quiet-mp2-7.mpg"]
    FILMS = ["noise-dvd.mpg", "noise-svcd.mpg", "noise-vcd.mpg", "noise-mp3.vob", "noise-mp2.vob", "noise-mp3.mpg"]

    def test_the_streams_are_those_that_ffprobe_lists(self):
        """A packet ends where its length says, so the start codes that MPEG audio holds here and there begin no
        stream. A sound alone is music, named or not; the files with a picture list what they did."""
        for name in self.SOUNDS + self.FILMS:
            file = harness.FIXTURES / "video" / name
            data = file.read_bytes()
            if name in self.SOUNDS:
                self.assertTrue(hidden_start_codes_of(data), f"{name} no longer shows the fault")
            is_mpeg1 = data[4] >> 4 == 0b0010
            unnamed = self.folder / name.replace(".", "-")
            shutil.copy(file, unnamed)
            for path in file, unnamed:
                with self.subTest(path.name):
                    streams, values = streams_listed(self.kvds("meta", path).stdout)
                    self.assertEqual(streams, streams_probed(file))
                    self.assertEqual(values["ContainerFormat"], "MPEG1" if is_mpeg1 else "MPEG2_PS")
                    if name in self.SOUNDS:
                        self.assertEqual(values["MimeType"], "audio/mpeg")
                        self.assertEqual(values["UPnPMediaClass"], "object.item.audioItem.musicTrack")


class VideoCdTracks(harness.TestCase):
    def test_a_track_has_the_streams_and_duration_that_ffprobe_finds_behind_its_empty_sectors(self):
        """Named .DAT, a file has two types and its content decides between them. Other files so named keep theirs."""
        tracks = video_cd.make_tracks(self.folder)
        self.assertEqual({name: empty for name, (_, empty) in tracks.items()},
                         {"vcd2-pal": 30, "vcd2-ntsc": 30, "vcd2-no-margin": 0, "svcd-pal": 0, "svcd-margin": 30,
                          "svcd-longest-margin": 150})
        files = {name: track for name, (track, _) in tracks.items()}
        files["program-stream"] = (self.folder / "pal-vcd.mpg").read_bytes()
        sectors = files["vcd2-pal"]
        files["empty-sectors"] = sectors[:44] + b"".join(sectors[start:start + 24] + bytes(2328)
                                                         for start in range(44, len(sectors), 2352))
        files["other-riff"] = sectors[:8] + b"AMV " + sectors[12:]

        for name, content in files.items():
            for file_name in "AVSEQ01.DAT", "avseq01.dat":
                with self.subTest(name, file_name=file_name):
                    (self.folder / name).mkdir(exist_ok=True)
                    path = self.folder / name / file_name
                    path.write_bytes(content)
                    streams, values = streams_listed(self.kvds("meta", path).stdout)
                    if name in ("empty-sectors", "other-riff"):
                        self.assertEqual((values["MimeType"], values["UPnPMediaClass"], streams),
                                         ("application/octet-stream", "object.item", []))
                        continue
                    report = json.loads(harness.tool("ffprobe", "-v", "quiet", "-show_format", "-of", "json", path))
                    is_mpeg1 = "vcd2" in name or name == "program-stream"
                    self.assertEqual(streams, streams_probed(path))
                    self.assertEqual(int(values["Duration"]), int(float(report["format"]["duration"])))
                    self.assertEqual((values["MimeType"], values["ContainerFormat"], values["UPnPMediaClass"]),
                                     ("video/mpeg", "MPEG1", "object.item.videoItem.movie") if is_mpeg1 else
                                     ("video/mp2p", "MPEG2_PS", "object.item.videoItem.movie"))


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
