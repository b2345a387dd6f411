"""Real encoders' files, read as ffprobe reads them and tagged through SetObjectMetaData as mutagen expects."""

import json
import random
import re
import resource
import shutil
import signal
import subprocess
import unittest
import zipfile
from pathlib import Path

import harness
from mutagen import apev2, id3

TAGS = {"title": "Пісня 歌", "artist": "Łukasz", "album": "Café", "genre": "Jazz", "composer": "Dvořák",
        "track": "3/12", "date": "1987"}
KEYS = {"title": "Title", "artist": "Creator", "album": "Album", "genre": "Genre", "composer": "Composer",
        "track": "TrackNumber", "date": "ProductionYear"}


def probe(song):
    return json.loads(harness.tool("ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", song))


def decoded_md5(song, *form):
    """Of the audio, which the options may tell ffmpeg how to find."""
    return harness.tool("ffmpeg", "-v", "error", *form, "-i", song, "-map", "0:a", "-f", "md5", "-")


def decoded_seconds(song):
    """As long as the audio that ffprobe decodes."""
    rate = int(probe(song)["streams"][0]["sample_rate"])
    frames = harness.tool("ffprobe", "-v", "fatal", "-select_streams", "a", "-show_entries", "frame=nb_samples",
                          "-of", "csv=p=0", song)
    return sum(map(int, frames.split())) / rate


def frames_of(song):
    return dict(id3.ID3(song, load_v1=False))


def comments_of(song):
    return id3.ID3(song, load_v1=False).getall("COMM")


def players_comments(song):
    """The comment frames in which players keep their own data, byte for byte in tag order."""
    content = song.read_bytes()
    body, frames = content[10:id3.ID3(song).size], []
    while len(body) >= 10 and body[0]:
        end = 10 + int.from_bytes(body[4:8], "big")  # an ID3v2.3 size
        frames.append(body[:end])
        body = body[end:]
    return [frame for frame in frames if frame.startswith(b"COMM") and "iTun".encode("utf-16-le") in frame]


def audio_of(song):
    content = song.read_bytes()
    content = content[id3.ID3(song).size:] if content.startswith(b"ID3") else content
    return content[:-128] if content[-128:-125] == b"TAG" else content


class Id3(harness.TestCase):
    def encode(self, version):
        """A song with 500 KB of cover art; at a constant rate for ID3v2.3, else at a variable one."""
        song, pixels = self.folder / f"song{version}.mp3", self.folder / "pixels"
        pixels.write_bytes(random.Random(1).randbytes(410 * 410 * 3))
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=3",
                     "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "410x410", "-i", pixels,
                     "-map", "0", "-map", "1", "-c:v", "png", "-id3v2_version", version,
                     *(("-b:a", "128k") if version == 3 else ("-q:a", "4")),
                     *(word for tag in TAGS.items() for word in ("-metadata", "=".join(tag))), song)
        self.assertGreater(song.stat().st_size, 500_000)
        return song

    def retag(self, song, *changes, expect=0, **options):
        return self.run_program("id3_retag", song, *changes, expect=expect, **options).stdout

    def sine(self, name, *options, seconds=1):
        """A sine of a second, or of so many, in the format that the name and the options ask for."""
        song = self.folder / name
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"sine=duration={seconds}", *options, song)
        return song

    def test_leaves_other_formats_that_hold_mpeg_audio_as_they_were_whatever_their_name(self):
        """The write goes as for a text, whose values live on in the index."""
        notes = self.folder / "notes.txt"
        notes.write_text("text")
        mp3 = "-c:a", "libmp3lame"
        made = [notes, self.sine("song.mka", *mp3), self.sine("song.flac"), self.sine("song.caf", *mp3),
                self.sine("song.flv", *mp3),
                self.sine("song.mkv", "-f", "lavfi", "-i", "color=size=32x32:duration=1", "-c:v", "mpeg4", *mp3)]
        for song in made + [Path(shutil.copy(song, song.with_name(song.name + ".mp3"))) for song in made[1:]]:
            with self.subTest(song=song.name):
                content = song.read_bytes()
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                self.assertTrue(song.read_bytes() == content)

    def test_an_mp3_in_riff_gives_the_stream_of_its_data_chunk_and_is_never_written(self):
        """A tag in front would break the RIFF layout, whatever the file's name."""
        plain = self.lame("plain.mp3", "-b", "128", seconds=4)
        mp3 = "-c:a", "libmp3lame", "-b:a", "128k", "-f", "wav"
        wave = self.sine("wave.wav", *mp3, seconds=4)
        # An encoder that writes to a pipe cannot go back to fill in the sizes of RIFF and the data chunk.
        piped = self.folder / "piped.wav"
        with piped.open("wb") as output:
            subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=4", *mp3, "pipe:1"],
                           stdin=subprocess.DEVNULL, stdout=output, check=True)
        self.assertEqual(piped.read_bytes()[4:8], b"\xff" * 4)
        self.assertEqual(piped.read_bytes().split(b"data", 1)[1][:4], b"\xff" * 4)
        frames = plain.read_bytes()
        listed = b"LIST" + (12).to_bytes(4, "little") + b"INFOISFT" + (0).to_bytes(4, "little")
        body = b"RMP3" + listed + b"data" + len(frames).to_bytes(4, "little") + frames
        rmp3 = self.folder / "rmp3.wav"
        rmp3.write_bytes(b"RIFF" + len(body).to_bytes(4, "little") + body)
        durations = {wave: probe(wave)["format"]["duration"], piped: probe(wave)["format"]["duration"],
                     rmp3: probe(plain)["format"]["duration"]}
        for song, duration in durations.items():
            content = song.read_bytes()
            for named in song, Path(shutil.copy(song, song.with_suffix(".mp3"))):
                with self.subTest(song=named.name):
                    shown = self.kvds("meta", named).stdout
                    if named.suffix == ".mp3" or song is not rmp3:
                        self.assertRegex(shown, r"\bStreamFormat +MPEG1_L3\n" if named.suffix == ".mp3" else
                                         r"\bStreamFormat +MPEG\n")
                        self.assertRegex(shown, rf"\bDuration +{int(float(duration))}\n")
                    self.assertEqual(self.retag(named, "Title=New"), "0x00000000")
                    self.assertTrue(named.read_bytes() == content)

    def tag_bytes(self, tag):
        """What mutagen writes of the tag alone."""
        made = self.folder / "tag alone"
        made.write_bytes(b"")
        tag.save(made)
        return made.read_bytes()

    def test_leaves_other_formats_behind_an_id3v2_tag_as_they_were_whatever_their_name(self):
        """Some programs put an ID3v2 tag in front of any file; what follows it is not MPEG audio for that."""
        tag = id3.ID3()
        tag.add(id3.TIT2(encoding=id3.Encoding.UTF8, text="Old"))
        made = [self.sine("song.flac"), self.sine("song.tta"), self.sine("song.wv"), self.sine("song.ogg"),
                self.sine("song.wav", "-c:a", "pcm_u8"), self.sine("song.m4a")]
        # Headers as these formats lay them out, then data that passes for anything
        heads = {"song.ape": b"MAC \x96\x0f\0\0" + (52).to_bytes(4, "little") + (24).to_bytes(4, "little"),
                 "song.mpc": b"MPCK\x53\x48\x0e"}
        for name, head in heads.items():
            made.append(self.folder / name)
            made[-1].write_bytes(head + random.Random(name).randbytes(20_000))
        for song in made:
            song.write_bytes(self.tag_bytes(tag) + song.read_bytes())
        for song in made + [Path(shutil.copy(song, song.with_name(song.name + ".mp3"))) for song in made]:
            with self.subTest(song=song.name):
                content = song.read_bytes()
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                self.assertTrue(song.read_bytes() == content)

    def test_leaves_other_formats_behind_tags_zeros_or_junk_as_they_were_whatever_their_name(self):
        """Another format's signature anywhere before the frames that the writers find makes the file that format's."""
        tag = id3.ID3()
        tag.add(id3.TIT2(encoding=id3.Encoding.UTF8, text="Old"))
        tag = self.tag_bytes(tag)
        no_footer = bytearray(tag)
        no_footer[5] |= 0x10  # ID3v2.4's flag of a footer
        shapes = {"zeros": tag + bytes(100), "junk": tag + random.Random(6).randbytes(1000),
                  "a footer that is not there": bytes(no_footer), "nine tags": tag * 9}
        made = {song: (song.read_bytes(), shapes) for song in map(self.sine, ("song.flac", "song.wv", "song.tta"))}
        # MP3 in CAF, with zeros in front and no tag
        caf = self.sine("song.caf", "-c:a", "libmp3lame")
        made[caf] = caf.read_bytes(), {"zeros": bytes(100)}
        for song, (audio, befores) in made.items():
            for shape, before in befores.items():
                for name in song.name, song.name + ".mp3":
                    with self.subTest(song=name, shape=shape):
                        written = self.folder / name
                        written.write_bytes(before + audio)
                        self.assertEqual(self.retag(written, "Title=New"), "0x00000000")
                        self.assertTrue(written.read_bytes() == before + audio)

    def test_another_format_amid_junk_is_told_by_its_header(self):
        """Away from where the content begins, a signature counts together with its format's header only. The first
        bytes of each real encoder's file, or a header as its format lays it out, followed by MP3 frames, make the
        file that format's: it gives no stream, and a write leaves it as it was."""
        mp3 = self.lame("frames.mp3", "-b", "128", "-t").read_bytes()
        heads = [self.sine(name).read_bytes()[:64] for name in ("song.flac", "song.wv", "song.tta", "song.ogg",
                                                                 "song.wav", "song.aiff", "song.caf", "song.flv",
                                                                 "song.mka", "song.m4a", "song.wma")]
        heads += [b"MAC \x96\x0f\0\0" + (52).to_bytes(4, "little") + (24).to_bytes(4, "little"), b"MPCK\x53\x48\x0e",
                  b"MP+\x17" + (200).to_bytes(4, "little"), b"RIFF\xff\xff\0\0RMP3data"]
        junk = b"Saved by a careless tool\r\n" + random.Random(8).randbytes(1000)
        for number, head in enumerate(heads):
            content = junk + head + mp3
            for name in f"other {number}", f"other {number}.mp3":
                with self.subTest(song=name, head=head[:12]):
                    song = self.folder / name
                    song.write_bytes(content)
                    shown = self.kvds("meta", song).stdout
                    self.assertRegex(shown, r"\bNumberOfAudioStreams +0\n")
                    if not name.endswith(".mp3"):
                        self.assertRegex(shown, r"\bUPnPMediaClass +object\.item\n")
                    self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                    self.assertTrue(song.read_bytes() == content)

    def test_leaves_disc_images_that_hold_mp3_files_as_they_were_whatever_their_name(self):
        """The frames of the songs on it lie behind the image's volume descriptors."""
        song = self.folder / "song.mp3"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=5", song)
        photo = self.folder / "photo.jpg"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=size=64x48", "-frames:v", "1", photo)
        # A bare UDF volume, with a second of MP3 where its descriptors leave room
        udf = self.folder / "udf"
        udf.write_bytes(bytes(2 << 20))
        harness.tool("mkudffs", "--media-type=hd", "--blocksize=2048", udf)
        second = self.sine("second.mp3").read_bytes()
        self.assertLess(len(second), 12 * 2048)
        udf.write_bytes(udf.read_bytes()[:20 * 2048] + second + udf.read_bytes()[20 * 2048 + len(second):])
        for kind, options in ("ISO 9660", ()), ("ISO 9660 and UDF", ("-udf",)), ("UDF", None):
            image = self.folder / "film"
            if options is None:
                udf.rename(image)
            else:
                harness.tool("genisoimage", "-quiet", *options, "-V", "FILM", "-o", image, song, photo)
            content = image.read_bytes()
            for name in "film", "film.iso", "film.img", "film.mp3":
                with self.subTest(kind=kind, name=name):
                    named = image.rename(self.folder / name)
                    shown = self.kvds("meta", named).stdout
                    self.assertNotRegex(shown, r"\b(Duration|ContainerFormat|SamplingRate)\b")
                    if not name.endswith(".mp3"):
                        self.assertNotRegex(shown, r"\bMimeType\b")
                        self.assertRegex(shown, r"\bUPnPMediaClass +object\.item\n")
                    self.assertEqual(self.retag(named, "Title=New"), "0x00000000")
                    self.assertTrue(named.read_bytes() == content)
                    if options is not None:
                        self.assertIn("SONG.MP3", harness.tool("isoinfo", "-l", "-i", named))
                    image = named

    def test_leaves_disc_images_behind_a_tag_as_they_were_whatever_their_name(self):
        """Some programs put a tag in front of any file: the volume descriptors then stand as far behind its end as they
        stand from the start of an image."""
        song = self.lame("song.mp3", "-b", "128", seconds=4)
        tag = id3.ID3()
        tag.add(id3.TIT2(encoding=id3.Encoding.LATIN1, text="Old image"))
        made = self.folder / "tag alone"
        made.write_bytes(b"")
        tag.save(made, v2_version=3, padding=lambda info: 0)
        tag = made.read_bytes()
        self.assertEqual(len(tag), 31)
        for kind, options in ("ISO 9660", ()), ("ISO 9660 and UDF", ("-udf",)):
            image = self.folder / "image"
            harness.tool("genisoimage", "-quiet", *options, "-V", "FILM", "-o", image, song)
            content = tag + image.read_bytes()
            for name in "film", "film.mp3":
                with self.subTest(kind=kind, name=name):
                    tagged = self.folder / name
                    tagged.write_bytes(content)
                    self.assertRegex(self.kvds("meta", tagged).stdout, r"\bNumberOfAudioStreams +0\n")
                    self.assertEqual(self.retag(tagged, "Title=New"), "0x00000000")
                    self.assertTrue(tagged.read_bytes() == content)

    def formats_that_hold_mp3(self):
        """A 4-second MP3 in each format that holds one, as its encoder writes it, by the file's name."""
        mp3 = "-c:a", "libmp3lame", "-b:a", "128k"
        encoded = {"song.w64": ("-f", "w64"), "rf64.wav": ("-rf64", "always"), "song.mpg": ("-f", "mpeg"),
                   "song.vob": ("-f", "vob"), "song.ts": ("-f", "mpegts"),
                   "song.m2ts": ("-f", "mpegts", "-mpegts_m2ts_mode", "1"), "song.swf": ("-f", "swf"),
                   "song.nut": ("-f", "nut"), "old.mov": ()}
        made = {name: self.sine(name, *mp3, *options, seconds=4).read_bytes() for name, options in encoded.items()}
        # As older movies come, with no file type atom
        self.assertEqual(made["old.mov"][4:8], b"ftyp")
        made["old.mov"] = made["old.mov"][:4] + b"free" + made["old.mov"][8:]

        song = self.lame("stored.mp3", "-b", "128", seconds=4)
        archive, extracting = self.folder / "song.zip", self.folder / "song.exe"
        extracting.write_bytes(b"MZ" + random.Random(10).randbytes(30_000))  # the program that extracts it
        for written, mode in (archive, "w"), (extracting, "a"):
            with zipfile.ZipFile(written, mode, zipfile.ZIP_STORED) as stored:
                stored.write(song, "song.mp3")
            made[written.name] = written.read_bytes()
        for kind, options in ("song.iso", ()), ("bridge.iso", ("-udf",)):
            image = self.folder / kind
            harness.tool("genisoimage", "-quiet", *options, "-V", "SONG", "-o", image, song)
            made[kind] = image.read_bytes()
        return made

    def test_formats_that_hold_mp3_are_never_written_whatever_stands_in_front_of_them(self):
        """A format is where its header stands: at the start, or behind a tag, zeros or junk that some programs put in
        front of any file. Whatever its name, its MP3 frames are no MPEG audio stream, and a write goes as for a text,
        whose values live on in the index."""
        tag = id3.ID3()
        tag.add(id3.TIT2(encoding=id3.Encoding.UTF8, text="Old"))
        tag = self.tag_bytes(tag)
        junk = b"Downloaded with a careless tool\r\n" + random.Random(9).randbytes(1000)
        shapes = {"alone": b"", "behind a tag": tag, "behind zeros": bytes(777), "behind junk": junk,
                  "behind a tag and zeros": tag + bytes(777), "behind a tag and junk": tag + junk}
        for name, content in self.formats_that_hold_mp3().items():
            for shape, before in shapes.items():
                for named in name, name + ".mp3":
                    with self.subTest(song=named, shape=shape):
                        song = self.folder / named
                        song.write_bytes(before + content)
                        self.assertNotRegex(self.kvds("meta", song).stdout, r"\bContainerFormat +MP[123]\n")
                        self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                        self.assertTrue(song.read_bytes() == before + content)

    def test_reads_and_writes_tags_that_hold_frames_of_size_0(self):
        """One media player writes such a frame for each field that the user left empty. They hold no value; the
        rewritten tag is what it would be without them."""
        def syncsafe(size):
            return ((size & 0x7F) | (size & 0x3F80) << 1).to_bytes(4, "big")  # for the sizes here

        def frame(version, name, data=b""):
            return name.encode() + (syncsafe if version == 4 else lambda size: size.to_bytes(4, "big"))(len(data)) \
                + b"\0\0" + data

        def text(value):
            return b"\0" + value.encode("latin-1")

        audio = self.sine("plain.mp3", "-id3v2_version", "0").read_bytes()
        for version in 3, 4:
            with self.subTest(version=version):
                frames = [frame(version, "TENC"), frame(version, "TIT2", text("Emit and exude")),
                          frame(version, "TPE1", text("she")), frame(version, "TCOP"),
                          frame(version, "TALB", text("Album")), frame(version, "TRCK", text("4")),
                          frame(version, "TDRC" if version == 4 else "TYER", text("2004")), frame(version, "TOPE")]
                body = b"".join(frames) + bytes(200)
                song = self.folder / f"empty frames {version}.mp3"
                song.write_bytes(b"ID3" + bytes([version, 0, 0]) + syncsafe(len(body)) + body + audio)
                shown = self.kvds("meta", song).stdout
                for key, value in ("Title", "Emit and exude"), ("Creator", "she"), ("Album", "Album"), \
                        ("TrackNumber", "4"), ("ProductionYear", "2004"):
                    self.assertRegex(shown, rf"\b{key} +{value}\n")

                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                written = frames_of(song)
                self.assertEqual(str(written.pop("TIT2")), "New")
                self.assertEqual({name: str(value) for name, value in written.items()},
                                 {"TPE1": "she", "TALB": "Album", "TRCK": "4", "TDRC": "2004", "TLEN": "1000"})
                self.assertNotIn(b"TENC", song.read_bytes())
                self.assertEqual(probe(song)["format"]["tags"]["title"], "New")
                self.assertTrue(audio_of(song) == audio)

    def test_tags_mp3_files_whose_first_frame_does_not_begin_them(self):
        """Junk, a cut frame, zeros or another program's tag in front: the frames are found as a player finds them,
        and whatever stands in front of them stays there."""
        song = self.sine("song.mp3", "-id3v2_version", "0")
        audio = song.read_bytes()
        ape = apev2.APEv2()
        ape["Title"] = "Ape"
        junk = random.Random(3).randbytes(2048)
        damaged = bytearray(audio)
        damaged[:1500] = random.Random(4).randbytes(1500)
        cases = {"cut": (b"", audio[100:]), "text": (b"Ripped with care\r\n", audio), "0xFF": (b"\xFF" * 37, audio),
                 "random": (random.Random(5).randbytes(300), audio), "zeros": (bytes(4096), audio),
                 "APEv2": (self.tag_bytes(ape), audio), "damaged": (b"", bytes(damaged))}
        for name, (before, frames) in cases.items():
            with self.subTest(case=name):
                song.write_bytes(before + frames)
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                self.assertEqual(str(id3.ID3(song)["TIT2"]), "New")
                self.assertEqual(song.read_bytes()[-125:-122], b"New")
                self.assertTrue(audio_of(song) == before + frames)

        with self.subTest(case="a tag that announces a footer that is not there"):
            tag = id3.ID3()
            tag.add(id3.TIT2(encoding=id3.Encoding.UTF8, text="Old"))
            flagged = bytearray(self.tag_bytes(tag))
            flagged[5] |= 0x10
            song.write_bytes(bytes(flagged) + audio)
            self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
            self.assertEqual(str(id3.ID3(song)["TIT2"]), "New")
            self.assertTrue(audio_of(song) == audio)

        with self.subTest(case="junk, then a tag"):
            tag = id3.ID3()
            tag.add(id3.TIT2(encoding=id3.Encoding.UTF8, text="Old"))
            song.write_bytes(junk + self.tag_bytes(tag) + audio)
            self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
            written = song.read_bytes()
            self.assertTrue(written.startswith(junk) and written[:-128].endswith(audio))
            self.assertRegex(self.kvds("meta", song).stdout, r"\bTitle +New\s")
            self.assertEqual(written[-125:-122], b"New")

    def test_mp3_files_behind_what_real_files_carry_are_read_and_tagged(self):
        """The letters of a format's signature amid an older tag's cover, another program's tag, a text or junk are no
        format: such files read as MP3 and are tagged with their audio and their other frames kept."""
        song = self.lame("song.mp3", "-b", "128", seconds=4)
        audio = song.read_bytes()
        duration = int(float(probe(song)["format"]["duration"]))

        def tag_of(*frames, padding=0):
            tag = id3.ID3()
            for frame in frames:
                tag.add(frame)
            made = self.folder / "tag alone"
            made.write_bytes(b"")
            tag.save(made, padding=lambda info: padding)
            return made.read_bytes()

        def picture(name):
            made = self.folder / name
            harness.tool("ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "mandelbrot=size=64x48", "-frames:v", "1",
                         made)
            return made.read_bytes()

        def ape_tag(**items):
            ape = apev2.APEv2()
            for key, value in items.items():
                ape[key.replace("_", " ")] = value
            return self.tag_bytes(ape)

        text = id3.Encoding.UTF8
        front = tag_of(id3.TIT2(encoding=text, text="Old"), id3.TPE1(encoding=text, text="Artist"))
        cases = {"an ID3v2 tag, then APEv2 texts in capitals": front + ape_tag(
            Title="LIVE PERFORMANCE", Artist="GRIFFIN")}
        for kind, extension in ("JPEG", "jpg"), ("PNG", "png"):
            cover = picture(f"cover.{extension}")
            older = tag_of(id3.TALB(encoding=text, text="An album whose name is long"),
                           id3.APIC(encoding=text, mime=f"image/{extension}", type=3, data=cover), padding=300)
            cases[f"the rest of an older tag with a {kind} cover"] = front + older[len(front):]
            cover_item = apev2.APEValue(b"cover." + extension.encode() + b"\0" + cover, apev2.BINARY)
            cases[f"APEv2 with a {kind} cover"] = ape_tag(Cover_Art_Front=cover_item)
            cases[f"an ID3v2 tag, then APEv2 with a {kind} cover"] = front + ape_tag(Cover_Art_Front=cover_item)
        for word in "OggS", "RIFF", "FORMAT", "FLV", "MP+", "BM6", "MAC OS", "TTA1", "GIF89a", "FWS", "free", "CD001":
            cases[f"a line that holds {word}"] = f"Saved by a {word} tool\r\n".encode()
        # Where the content begins, a signature counts only together with its header.
        for line in "MAC OS X", "TWINKLE", "FLV to MP3", "RIFF tools", "BM6", ".snd", "MP+ audio":
            cases[f"an ID3v2 tag, then a line that begins with {line}"] = front + f"{line} saved this\r\n".encode()
        cases["an ID3v2 tag, then zeros and OggS?"] = front + bytes(100) + b"OggS? Not here\r\n"
        junk = random.Random(7)
        cases["random bytes that hold BM6"] = junk.randbytes(5000) + b"BM6" + junk.randbytes(3000)

        for case, before in cases.items():
            with self.subTest(case=case):
                song.write_bytes(before + audio)
                shown = self.kvds("meta", song).stdout
                self.assertRegex(shown, r"\bStreamFormat +MPEG1_L3\n")
                self.assertRegex(shown, rf"\bDuration +{duration}\n")

                # ffmpeg looks for another format behind the tag where the content begins with its letters.
                decoded, rest = decoded_md5(song, "-f", "mp3"), audio_of(song)
                others = {name: str(frame) for name, frame in frames_of(song).items() if name != "TIT2"} \
                    if before.startswith(b"ID3") else {}
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                written = frames_of(song)
                self.assertEqual(str(written.pop("TIT2")), "New")
                self.assertLessEqual(others.items(), {name: str(frame) for name, frame in written.items()}.items())
                self.assertTrue(audio_of(song) == rest)
                self.assertEqual(decoded_md5(song, "-f", "mp3"), decoded)

    def test_the_duration_and_the_length_written_count_the_frames_alone(self):
        """The audio begins at its first frame and ends in front of the tags at the end: neither the rest of an older
        tag with its cover, a filler or junk in front of the frames nor an APEv2, Lyrics3 or ID3v1 tag behind them is
        played, and so none counts at the stream's bit rate."""
        def tag_of(*frames):
            tag = id3.ID3()
            for frame in frames:
                tag.add(frame)
            return self.tag_bytes(tag)

        song = self.lame("song.mp3", "-b", "128", seconds=4)
        audio = song.read_bytes()
        text = id3.Encoding.UTF8
        front = tag_of(id3.TIT2(encoding=text, text="Old"))
        cover = self.folder / "cover.jpg"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "nullsrc=size=900x900,geq=random(1)*255:128:128",
                     "-frames:v", "1", "-q:v", "1", "-qmin", "1", cover)
        self.assertGreater(cover.stat().st_size, 700_000)
        older = tag_of(id3.TIT2(encoding=text, text="An older title, and longer"),
                       id3.APIC(encoding=text, mime="image/jpeg", type=3, data=cover.read_bytes()))
        ape = apev2.APEv2()
        ape["Cover Art (Front)"] = apev2.APEValue(b"cover.jpg\0" + cover.read_bytes()[:100_000], apev2.BINARY)
        block = id3.MakeID3v1({"TIT2": id3.TIT2(text="Old")})
        lyrics = b"LYRICSBEGIN" + b"IND0000210" + b"LYR" + b"%05d" % 40_000 + b"la " * 13_333 + b"l"
        lyrics += b"%06d" % len(lyrics) + b"LYRICS200"
        junk = b"Saved by a careless tool\r\n" + random.Random(36).randbytes(40_000)

        cases = {"nothing": (b"", b""), "the rest of an older tag with a cover": (front + older[len(front):], b""),
                 "junk": (junk, b""), "an APEv2 tag with a cover behind": (b"", self.tag_bytes(ape)),
                 "Lyrics3 and ID3v1 behind": (b"", lyrics + block),
                 "a tag and junk in front, and APEv2 and ID3v1 behind": (front + junk, self.tag_bytes(ape) + block)}
        fillers = random.Random(37)
        for number in range(6):
            filler = fillers.randbytes(fillers.randrange(8 << 10, 64 << 10))
            cases[f"a tag and random filler {number}"] = front + filler, b""
        for case, (before, after) in cases.items():
            with self.subTest(case=case):
                song.write_bytes(before + audio + after)
                decoded = decoded_seconds(song)
                shown = self.kvds("meta", song).stdout
                self.assertAlmostEqual(int(re.search(r"\bDuration +(\d+)\n", shown)[1]), decoded, delta=1)
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                self.assertAlmostEqual(int(str(frames_of(song)["TLEN"])) / 1000, decoded, delta=1)

    def lame(self, name, *options, seconds=1):
        song = self.folder / name
        harness.tool("lame", "--silent", *options, self.sine(f"{name}.wav", seconds=seconds), song)
        return song

    def test_tags_mp3_files_with_and_without_tags(self):
        """Each begins with its first frame or with its tag."""
        plain = "-id3v2_version", "0"
        made = {"plain.mp3": lambda name: self.sine(name, *plain),
                "id3v1.mp3": lambda name: self.sine(name, *plain, "-write_id3v1", "1", "-metadata", "title=Old"),
                "id3v2.mp3": lambda name: self.sine(name, "-metadata", "title=Old"),
                "lame.mp3": lambda name: self.lame(name),
                "lame id3v1.mp3": lambda name: self.lame(name, "--id3v1-only", "--tt", "Old"),
                "lame id3v2.mp3": lambda name: self.lame(name, "--id3v2-only", "--tt", "Old")}
        for name, make in made.items():
            with self.subTest(song=name):
                song = make(name)
                audio = audio_of(song)
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                self.assertEqual(str(id3.ID3(song)["TIT2"]), "New")
                self.assertEqual(song.read_bytes()[-125:-122], b"New")
                self.assertTrue(audio_of(song) == audio)

    def test_a_bare_genre_number_of_id3v24_is_the_genre_that_it_names(self):
        """The ID3v1 block that mutagen adds holds that genre too, and a change of the title keeps it there."""
        cases = (4, ["17"], "Rock", 17), (4, ["35", "Rock"], "House", 35), (3, ["17"], "17", 17)
        for version, genres, name, index in cases:
            with self.subTest(version=version, genres=genres):
                song = self.sine(f"{version} {' '.join(genres)}.mp3", "-id3v2_version", "0")
                tag = id3.ID3()
                tag.add(id3.TCON(encoding=id3.Encoding.UTF8, text=genres))
                tag.save(song, v2_version=version, v1=id3.ID3v1SaveOptions.CREATE)
                self.assertEqual(song.read_bytes()[-1], index)
                self.assertRegex(self.kvds("meta", song).stdout, rf"\bGenre +{name}\s")
                if version == 3:
                    continue
                self.retag(song, "Title=New")
                self.assertEqual(song.read_bytes()[-1], index)
                self.assertEqual(id3.ID3(song, translate=False)["TCON"].text, genres)

    def test_the_comment_is_the_frame_without_a_description(self):
        """Players keep their own data in comment frames that they name, often ahead of the user's comment."""
        label = "Waterbug Records, www.anaismitchell.com"
        loudness = "iTunNORM", " 0000022E 0000025B 00001C7A 00001E53 0001A5E4 0001A5E4 00007D7B 00007D97 00014C08"
        disc = "9B0B5B0C+216920+12+150+17397+38247+55380+76190+95215+112630+131325+151475+170597+189510+208790"
        comments = [("iTunes_CDDB_TrackNumber", "3"), ("", label), loudness, ("iTunes_CDDB_1", disc)]
        songs = {name: self.sine(name, "-id3v2_version", "0") for name in ("labelled.mp3", "loudness only.mp3")}
        for song, frames in zip(songs.values(), (comments, [loudness])):
            tag = id3.ID3()
            for description, text in frames:
                tag.add(id3.COMM(encoding=id3.Encoding.UTF16, lang="eng", desc=description, text=text))
            tag.save(song, v2_version=3)
            # Saving orders them by size.
            self.assertEqual([frame.desc for frame in comments_of(song)], [desc for desc, _ in frames])

        song = songs["labelled.mp3"]
        kept = players_comments(song)
        self.assertEqual(len(kept), 3)
        self.assertRegex(self.kvds("meta", song).stdout, rf"\bComment +{re.escape(label)}\n")
        self.retag(song, "Title=New")
        self.assertEqual(song.read_bytes()[-31:-3], label[:28].encode())
        self.retag(song, "Comment=My note")
        self.assertEqual(frames_of(song)["COMM::eng"].text, ["My note"])
        self.assertTrue(players_comments(song) == kept)
        self.retag(song, "Comment")
        self.assertEqual([frame.desc for frame in comments_of(song)], [desc for desc, _ in comments if desc])
        self.assertTrue(players_comments(song) == kept)

        # Without a comment of its own, the tag lets that of the ID3v1 block stand.
        song = songs["loudness only.mp3"]
        kept = players_comments(song)
        with song.open("ab") as file:
            file.write(b"TAG" + bytes(94) + b"From the block".ljust(30, b"\0") + b"\xff")
        self.assertRegex(self.kvds("meta", song).stdout, r"\bComment +From the block\n")
        self.retag(song, "Comment=My note")
        self.assertEqual([(frame.desc, frame.lang, frame.text) for frame in comments_of(song)],
                         [(loudness[0], "eng", [loudness[1]]), ("", "eng", ["My note"])])
        self.assertTrue(players_comments(song) == kept)

    def test_reads_what_ffprobe_reports(self):
        for version in 3, 4:
            with self.subTest(version=version):
                song = self.encode(version).rename(self.folder / f"no extension {version}")
                report, shown = probe(song), self.kvds("meta", song).stdout
                expected = {key: report["format"]["tags"][tag].split("/")[0] for tag, key in KEYS.items()}
                expected["SamplingRate"] = report["streams"][0]["sample_rate"]
                expected["Duration"] = report["format"]["duration"].split(".")[0]
                for key, text in expected.items():
                    self.assertRegex(shown, rf"\b{key} +{re.escape(text)}\s")
                # False frames in the picture would drag the average away.
                bit_rate = int(re.search(r"\n +BitRate +(\d+)\n", shown)[1])
                self.assertAlmostEqual(bit_rate, int(report["streams"][0]["bit_rate"]), delta=1000)

    def test_changes_the_given_values_and_nothing_else(self):
        title, comment = "Новая 新しい ÿ € 𝄞", "注釈" * 1000
        changes = f"Title={title}", f"Comment={comment}", "ProductionYear:2024", "Composer"
        for version in 3, 4:
            with self.subTest(version=version):
                song = self.encode(version)
                frames, audio = frames_of(song), audio_of(song)
                self.retag(song, *changes)

                self.assertEqual(id3.ID3(song).version, (2, version, 0))
                written = frames_of(song)
                for name, text in {"TIT2": title, "COMM::eng": comment, "TDRC": "2024", "TLEN": "3000"}.items():
                    self.assertEqual(str(written.pop(name)), text)
                    frames.pop(name, None)
                del frames["TCOM"]
                self.assertTrue(list(map(repr, written.values())) == list(map(repr, frames.values())))
                self.assertTrue(audio_of(song) == audio)
                self.assertLessEqual({"title": title, "artist": TAGS["artist"], "comment": comment}.items(),
                                     probe(song)["format"]["tags"].items())

                content, modified = song.read_bytes(), song.stat().st_mtime_ns
                self.retag(song, *changes)
                self.assertTrue(song.read_bytes() == content)
                self.assertEqual(song.stat().st_mtime_ns, modified)

    def test_a_value_of_another_type_is_converted_or_refused_untouched(self):
        """A scripting caller passes texts: each becomes the number of its key as VariantChangeType makes it, in the tag
        and in the block, and a number given for a text key becomes its text. One that does not convert fails the
        write, before either tag changes a byte. Each write has a file of its own, whose values the index has not
        kept."""
        made = self.sine("made.mp3", "-write_id3v1", "1", "-metadata", "title=Old", "-metadata", "date=2004",
                         "-metadata", "track=3")
        original, names = made.read_bytes(), iter(range(100))
        cases = {("ProductionYear=1999",): {"TDRC": "1999", "TRCK": "3", "TIT2": "Old"},
                 ("TrackNumber=7", "Title:7"): {"TDRC": "2004", "TRCK": "7", "TIT2": "7"},
                 ("TrackNumber= 12 ", "Album:-5"): {"TRCK": "12", "TALB": "-5"}}
        for changes, frames in cases.items():
            with self.subTest(changes=changes):
                song = self.folder / f"song {next(names)}.mp3"
                song.write_bytes(original)
                self.assertEqual(self.retag(song, *changes), "0x00000000")
                for tag in frames_of(song), id3.ParseID3v1(song.read_bytes()[-128:]):
                    self.assertLessEqual(frames.items(), {name: str(frame) for name, frame in tag.items()}.items())

        refusals = {"TrackNumber=7/12": "0x80020005", "ProductionYear=soon": "0x80020005",
                    "TrackNumber=99999999999": "0x8002000A"}
        for change, result in refusals.items():
            with self.subTest(change=change):
                song = self.folder / f"song {next(names)}.mp3"
                song.write_bytes(original)
                self.assertEqual(self.retag(song, "Title=New", change, expect=1), result)
                self.assertTrue(song.read_bytes() == original)

    def test_a_track_number_written_keeps_the_size_of_its_set(self):
        """Only where the old text gives one: a number that the caller did not touch."""
        plain = self.sine("plain.mp3", "-id3v2_version", "0").read_bytes()
        cases = {"3/12": "7/12", " 3 / 12 ": "7/12", "3/": "7", "3 /  ": "7", "3": "7", "3/x": "7"}
        for old, written in cases.items():
            with self.subTest(old=old):
                song = self.folder / "song.mp3"
                song.write_bytes(plain)
                tag = id3.ID3()
                tag.add(id3.TIT2(encoding=id3.Encoding.UTF8, text="Old"))
                tag.add(id3.TRCK(encoding=id3.Encoding.UTF8, text=old))
                tag.save(song, v2_version=3)
                self.assertEqual(self.retag(song, "TrackNumber:7"), "0x00000000")
                self.assertEqual(str(frames_of(song)["TRCK"]), written)
                self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
                self.assertEqual(str(frames_of(song)["TRCK"]), written)
                self.assertRegex(self.kvds("meta", song).stdout, r"\bTrackNumber +7\n")

    def test_a_tag_whose_padding_holds_what_an_older_tag_left_is_rewritten_whole(self):
        """A tagger that shrinks a tag in place ends its frames with zeros and leaves the older tag's bytes behind them.
        The padding begins at the first zero; the rewritten tag keeps every frame, and its padding is clean."""
        song = self.sine("song.mp3", "-id3v2_version", "0")
        audio = song.read_bytes()
        tag = id3.ID3()
        for frame in id3.TIT2(text="Old"), id3.TPE1(text="Artist"), id3.TALB(text="Album"):
            tag.add(frame)
        tag.save(song, v2_version=3, padding=lambda info: 400)
        content = bytearray(song.read_bytes())
        size, end = id3.ID3(song).size, len(content) - len(audio)
        self.assertEqual(size, end)
        leftover = b"TCOM\0\0\0\x07\0\0\0Older" + b"COMM\0\0\0\x09\0\0\0engOld!"
        content[end - 300:end - 300 + len(leftover)] = leftover
        song.write_bytes(content)
        self.assertRegex(self.kvds("meta", song).stdout, r"\bAlbum +Album\n")

        self.assertEqual(self.retag(song, "Title=New"), "0x00000000")
        self.assertEqual({name: str(frame) for name, frame in frames_of(song).items()},
                         {"TIT2": "New", "TPE1": "Artist", "TALB": "Album", "TLEN": "1000"})
        written = song.read_bytes()
        self.assertNotIn(b"Older", written)
        self.assertTrue(audio_of(song) == audio)

    def test_a_write_that_the_disk_refuses_leaves_the_file_as_it_was(self):
        """Both tags take the longer title: the block in its place, and the tag, which has no padding, by growing."""
        song = self.folder / "song.mp3"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=30", "-metadata", "title=Old",
                     "-write_id3v1", "1", song)
        content = song.read_bytes()
        self.assertEqual(content[-128:-125], b"TAG")
        self.kvds("meta", song)  # so that Wine's server is up, and keeps its own files beyond the limit

        def full_disk():
            """No file may grow beyond the song's size; a write that would fails instead of ending the program."""
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (len(content), resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

        self.retag(song, "Title=A title longer than the old one", expect=1, preexec_fn=full_disk)
        self.assertTrue(song.read_bytes() == content)

    def test_a_file_with_a_broken_tag_is_refused_untouched(self):
        song = self.encode(3)
        content = bytearray(song.read_bytes())
        content[14] = 0x7F  # The size of the first frame.
        song.write_bytes(content)
        self.assertEqual(self.retag(song, "Title=New", expect=1), "0x80004005")
        self.assertTrue(song.read_bytes() == content)


unittest.main()
