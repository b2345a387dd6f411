"""The MP4 library against files that ffmpeg makes and ffprobe judges, through the program of Mp4Tool.cpp."""

import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from harness import BUILD

VIDEO = "-f lavfi -i testsrc=size=176x144:rate=25:duration=2"
AUDIO = "-f lavfi -i sine=sample_rate=44100:duration=2"
TAGS = "-metadata title=Holiday -metadata artist=Ann -metadata track=3"
FILM = f"{VIDEO} {AUDIO} {TAGS} -ac 2 -g 10 -pix_fmt yuv420p"
SUBTITLED = f"-i lines.srt {FILM} -c:s mov_text"

MODIFIABLE = {
    "film.mp4": SUBTITLED,
    "faststart.mp4": f"{SUBTITLED} -movflags faststart -iods_video_profile 1 -skip_iods 0",
    "negative-offsets.mp4": f"{FILM} -movflags negative_cts_offsets",
    "profile.mp4": f"{FILM} -c:v mpeg4 -f psp",
    "song.m4a": f"{AUDIO} {TAGS} -ac 2",
    "lossless.m4a": f"{AUDIO} {TAGS} -c:a alac",
    "film.mov": f"{SUBTITLED} -timecode 01:00:00:00",
    "high-rate.mov": f"{FILM} -c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s24le -ar 96000",
    "compressed.mov": FILM,
    "phone.3gp": f"{FILM} -c:v h263 -c:a aac",
}
FRAGMENTED = {
    "empty-movie.mp4": f"{FILM} -bf 0 -movflags frag_keyframe+empty_moov",
    "first-part-in-movie.mp4": f"{FILM} -bf 0 -movflags frag_keyframe",
    "with-edits.mp4": f"{FILM} -movflags frag_keyframe+delay_moov",
}
AVI = {
    "mp3.avi": f"{FILM} -c:v mpeg4 -c:a libmp3lame",
    "pcm.avi": f"{FILM} -c:v libx264 -bf 0 -vtag avc1 -c:a pcm_s16le",
}
ALL = MODIFIABLE | FRAGMENTED | AVI

HANDLER_CLASSES = {"video": 1, "audio": 2}
BAD_ARGUMENT = 1


def setUpModule():
    folder = tempfile.TemporaryDirectory(dir=BUILD)
    unittest.addModuleCleanup(folder.cleanup)
    os.chdir(folder.name)
    Path("lines.srt").write_text("1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,200 --> 00:00:02,000\nBye\n")
    with ThreadPoolExecutor(3) as pool:
        list(pool.map(ffmpeg, ALL.values(), ALL.keys()))
    compress_movie_box(Path("compressed.mov"))


def compress_movie_box(path):
    def box(kind, payload):
        return struct.pack(">I4s", 8 + len(payload), kind) + payload

    data = path.read_bytes()
    start = data.rindex(b"moov") - 4
    packed = struct.pack(">I", len(data) - start) + zlib.compress(data[start:])
    path.write_bytes(data[:start] + box(b"moov", box(b"cmov", box(b"dcom", b"zlib") + box(b"cmvd", packed))))


def ffmpeg(options, name):
    subprocess.run(["ffmpeg", "-v", "error", *options.split(), name], check=True, stdin=subprocess.DEVNULL)


def ffprobe(name):
    sections = ["-show_format", "-show_streams", "-show_packets", "-show_chapters", "-show_data_hash", "md5"]
    return json.loads(subprocess.check_output(["ffprobe", "-v", "error", "-of", "json", *sections, name]))


def tool(*arguments):
    return subprocess.run([BUILD / "bin/mp4_tool", *arguments], capture_output=True, text=True)


def show(mode, name):
    """The movie and its tracks, as the library sees them."""
    run = tool(mode, name)
    assert run.returncode == 0, f"{name}: {run.returncode} {run.stderr}"
    movie, *tracks = [
        {key: int(value) for key, value in (word.split("=") for word in line.split())}
        for line in run.stdout.splitlines()
    ]
    return movie, tracks


def seconds(record):
    return record["duration"] / record["timescale"]


class Reading(unittest.TestCase):
    def test_agrees_with_ffprobe(self):
        for name in ALL:
            probe = ffprobe(name)
            for mode in "read", "metadata":
                with self.subTest(name=name, mode=mode):
                    movie, tracks = show(mode, name)
                    self.assertAlmostEqual(seconds(movie), float(probe["format"]["duration"]), delta=0.03)
                    self.assertEqual(len(tracks), len(probe["streams"]))
                    for track, stream in zip(tracks, probe["streams"]):
                        self.check_format(track, stream)
                        if mode == "read":
                            self.check_samples(name, track, stream, probe)

    def check_format(self, track, stream):
        self.assertEqual(track["class"], HANDLER_CLASSES.get(stream["codec_type"], 0))
        if stream["codec_type"] == "video":
            self.assertEqual((track["width"], track["height"]), (stream["width"], stream["height"]))
        if stream["codec_type"] == "audio":
            self.assertEqual((track["rate"], track["channels"]), (int(stream["sample_rate"]), stream["channels"]))
        if "duration" in stream:
            self.assertAlmostEqual(seconds(track), float(stream["duration"]), delta=0.03)

    def check_samples(self, name, track, stream, probe):
        sizes = [int(packet["size"]) for packet in probe["packets"] if packet["stream_index"] == stream["index"]]
        # Packets do not show an empty sample; nb_frames leaves out fragments, and counts PCM frames in an AVI file.
        is_pcm = stream.get("codec_name", "").startswith("pcm")
        by_packets = name in FRAGMENTED or (name in AVI and is_pcm)
        self.assertEqual(track["samples"], len(sizes) if by_packets else int(stream["nb_frames"]))
        if by_packets or not is_pcm:
            self.assertEqual(track["largest"], max(sizes))

    def test_metadata_mode_reads_little_of_an_hour_long_film(self):
        ffmpeg("-stream_loop 1799 -i film.mp4 -map 0:v -map 0:a -c copy", "movie-last.mp4")
        ffmpeg("-i movie-last.mp4 -c copy -movflags faststart", "movie-first.mp4")
        for name in "movie-last.mp4", "movie-first.mp4":
            with self.subTest(name=name):
                movie, _ = show("metadata", name)
                self.assertGreaterEqual(seconds(movie), 3600)
                self.assertLess(movie["read"], 64 * 1024)
                self.assertGreater(show("read", name)[0]["read"], 1024 * 1024)


class Writing(unittest.TestCase):
    def test_added_chapters_show_and_nothing_else_changes(self):
        for name in MODIFIABLE:
            with self.subTest(name=name):
                copy = shutil.copy(name, "modified-" + name)
                self.assertEqual(tool("modify", copy, "One").returncode, 0)
                self.assertEqual(tool("modify", copy, "Två", "Three").returncode, 0)
                before, after = ffprobe(name), ffprobe(copy)
                chapters = [(float(chapter["start_time"]), chapter["tags"]["title"]) for chapter in after["chapters"]]
                self.assertEqual(chapters, [(0, "One"), (0.5, "Två"), (1, "Three")])
                self.assertEqual(after["packets"], before["packets"])
                self.assertEqual(after["format"]["tags"], before["format"]["tags"])
                self.assertEqual(after["format"]["duration"], before["format"]["duration"])
                for stream in before["streams"] + after["streams"]:
                    stream.pop("bit_rate", None)  # measured anew
                self.assertEqual(after["streams"], before["streams"])

    def test_fragmented_and_avi_files_are_refused_untouched(self):
        for name in FRAGMENTED | AVI:
            with self.subTest(name=name):
                before = Path(name).read_bytes()
                self.assertEqual(tool("modify", name, "One").returncode, BAD_ARGUMENT)
                self.assertEqual(Path(name).read_bytes(), before)

    def test_created_file_opens_here_and_in_ffprobe(self):
        self.assertEqual(tool("create", "new.mp4", "Start").returncode, 0)
        self.assertEqual(show("read", "new.mp4")[0]["chapters"], 1)
        self.assertEqual(ffprobe("new.mp4")["chapters"][0]["tags"]["title"], "Start")


if __name__ == "__main__":
    unittest.main()
