"""The MP4 family, AVI and WAV as a user meets them: kvds meta on files that ffmpeg made, beside what ffprobe found."""

import re
import shutil
import unittest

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


if __name__ == "__main__":
    unittest.main()
