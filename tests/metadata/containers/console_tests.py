"""The MP4 family, AVI and WAV as a user meets them: kvds meta on files that ffmpeg made, beside what ffprobe found."""

import re
import shutil
import unittest
from pathlib import Path

import harness

FILES = ("film.mp4 avc.mp4 fragments.mp4 song.m4a mono.m4a surround.m4a film.mov mono.mov phone.3gp mono.3gp "
         "film.avi surround.avi tagged.wav").split()


class Containers(harness.TestCase):
    def test_meta_prints_what_ffprobe_found(self):
        fixtures = harness.FIXTURES / "containers"
        for name in FILES:
            shutil.copy(fixtures / name, self.folder)
        blocks = self.kvds("meta", self.folder).stdout.rstrip().split("\n\n")[1:]
        printed = {re.split(r"[\\/]", block.splitlines()[0])[-1]: block for block in blocks}
        self.assertCountEqual(printed, FILES)

        for name in FILES:
            with self.subTest(name):
                # The file's own values come before its first stream; each stream's are indented below it.
                main, *streams = re.split(r"\n  Stream \d+\n", printed[name])
                sections = [dict(re.findall(r"^ +(\w+) +(.*)$", text, re.M)) for text in [main, *streams]]
                for section in sections:
                    if "Resolution" in section:  # printed as "176 x 144"
                        section["Resolution"] = section["Resolution"].replace(" x ", "x")
                for line in (fixtures / f"{name}.probe").read_text().splitlines():
                    section, key, value = line.split(" ", 2)
                    self.assertEqual(sections[int(section) + 1].get(key), value, f"{section} {key}")

    def describe(self):
        """The values that kvds prints for each file of the folder, those of its streams included."""
        blocks = self.kvds("meta", self.folder).stdout.rstrip().split("\n\n")[1:]
        files = [dict(re.findall(r"^ +(\w+) +(.*)$", block, re.M)) for block in blocks]
        return {re.split(r"[\\/]", block.splitlines()[0])[-1]: values for block, values in zip(blocks, files)}

    def test_still_pictures_in_boxes_are_neither_movies_nor_music(self):
        """They are plain items, as files of formats that the library does not know, and no other pictures whatever
        their name; the major brand tells them."""
        picture = self.folder / "picture.png"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=size=64x48", "-frames:v", "1", picture)
        harness.tool("ffmpeg", "-v", "error", "-i", picture, self.folder / "picture.jpg")
        harness.tool("heif-enc", "-o", self.folder / "photo.heic", picture)
        harness.tool("heif-enc", "--avif", "-o", self.folder / "photo.avif", picture)
        harness.tool("opj_compress", "-i", picture, "-o", self.folder / "photo.jp2")

        def box(kind, body):
            return (8 + len(body)).to_bytes(4, "big") + kind + body

        (self.folder / "photo.jxl").write_bytes(box(b"JXL ", b"\r\n\x87\n") + box(b"ftyp", b"jxl \0\0\0\0jxl ") +
                                                box(b"jxlc", b"\xff\x0a" + bytes(100)))
        (self.folder / "photo.cr3").write_bytes(box(b"ftyp", b"crx \0\0\0\x01crx isom") +
                                                box(b"moov", box(b"uuid", bytes(116))))
        plain, movie, music = ("object.item", None), ("object.item.videoItem.movie", "video/mp4"), \
            ("object.item.audioItem.musicTrack", "audio/mp4")
        expected = {"picture.png": ("object.item.imageItem.photo", "image/png", 1),
                    "picture.jpg": ("object.item.imageItem.photo", "image/jpeg", 1)}
        for kind in "heic", "avif", "jp2", "jxl", "cr3":
            photo = self.folder / f"photo.{kind}"
            copies = [Path(shutil.copy(photo, self.folder / f"{kind}.{suffix}")) for suffix in ("jpg", "jpeg", "png")]
            expected.update({named.name: (*plain, 0) for named in (photo, *copies)})

        video = "-f", "lavfi", "-i", "color=size=32x32:duration=1", "-c:v", "mpeg4"
        audio = "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"
        brands = "heic heix heim heis hevc hevx mif1 msf1 avif avis jp2 jpx jpm jxl crx".split()
        for number, brand in enumerate(brands):
            # Raw photos hold their pictures and previews as video tracks; some are named as movies.
            name = brand + ("", ".mp4", ".mov")[number % 3]
            harness.tool("ffmpeg", "-v", "error", *(video if number % 2 else audio), "-brand", brand.ljust(4),
                         "-f", "mp4", self.folder / name)
            expected[name] = (*plain, 0)
        for brand, options, kind in (("isom", video, movie), ("mp42", video, movie), ("M4V ", video, movie),
                                     ("3gp4", video, movie), ("qt  ", video, movie), ("M4A ", audio, music),
                                     ("mp41", audio, music)):
            harness.tool("ffmpeg", "-v", "error", *options, "-brand", brand, "-f", "mp4", self.folder / brand.strip())
            expected[brand.strip()] = (*kind, 1)

        described = self.describe()
        self.assertCountEqual(described, expected)
        for name, values in described.items():
            with self.subTest(name):
                streams = sum(int(values[f"NumberOf{kind}Streams"]) for kind in ("Video", "Audio", "Image"))
                self.assertEqual((values["UPnPMediaClass"], values.get("MimeType"), streams), expected[name])

if __name__ == "__main__":
    unittest.main()
