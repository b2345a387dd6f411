import json
import re
import shutil
import unittest

import harness


class Samples(harness.TestCase):
    def describe(self, folder):
        """The values that kvds prints for each file of the folder, those of its streams included."""
        blocks = self.kvds("meta", folder).stdout.rstrip().split("\n\n")[1:]
        files = [dict(re.findall(r"^ +(\w+) +(.*)$", block, re.MULTILINE)) for block in blocks]
        return {re.split(r"[\\/]", block.splitlines()[0])[-1]: values for block, values in zip(blocks, files)}

    def test_every_sample_gets_a_type_and_a_class(self):
        samples = harness.ROOT / "samples"
        described = self.describe(samples)
        self.assertCountEqual(described, [file.name for file in samples.iterdir() if file.is_file()])
        del described["fractal-show.kvps"]  # Slideshows have no row in the table of file types.
        for name, values in described.items():
            self.assertLessEqual({"MimeType", "UPnPMediaClass"}, values.keys(), name)

    def test_mp3_files_without_an_extension_have_the_rates_and_duration_that_ffprobe_reports(self):
        files = [*(harness.FIXTURES / "types").glob("*.mp3"), *(harness.ROOT / "samples").glob("*.mp3")]
        for file in files:
            shutil.copy(file, self.folder / file.stem)
        described = self.describe(self.folder)

        for file in files:
            with self.subTest(file.name):
                values = described[file.stem]
                report = harness.tool("ffprobe", "-v", "error", "-show_streams", "-of", "json", file)
                audio = json.loads(report)["streams"][0]
                self.assertEqual(values["MimeType"], "audio/mpeg")
                self.assertEqual(int(values["Duration"]), int(float(audio["duration"])))
                self.assertEqual(values["SamplingRate"], audio["sample_rate"])
                self.assertEqual(int(values["NumberOfChannels"]), audio["channels"])
                self.assertAlmostEqual(int(values["BitRate"]), int(audio["bit_rate"]), delta=1000)

    def test_formats_whose_data_passes_for_adts_frames_are_plain_items(self):
        """Their signature comes first; however many frames seem to follow it, they are no ADTS or MPEG audio."""
        adts = self.folder / "adts"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=2", "-c:a", "aac", "-f", "adts",
                     adts)
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=2", "-c:a", "wavpack",
                     self.folder / "song.wv")
        frames = adts.read_bytes()
        asf = bytes.fromhex("3026B2758E66CF11A6D900AA0062CE6C")
        # Each signature with the header that its format lays out behind it
        signatures = [b"wvpk" + (1000).to_bytes(4, "little") + (0x410).to_bytes(2, "little"),
                      b"MAC \x96\x0f\0\0" + (52).to_bytes(4, "little") + (24).to_bytes(4, "little"),
                      b"TTA1\x01\0\x02\0\x10\0" + (44100).to_bytes(4, "little"), b"MPCK\x53\x48\x0e",
                      b"MP+\x07" + (200).to_bytes(4, "little"),
                      b"fLaC\0\0\0\x22\x10\0\x10\0" + bytes(6) + (44100 << 4).to_bytes(3, "big"), b"caff\0\x01\0\0",
                      b"FLV\x01\x05\0\0\0\x09", b"\x1a\x45\xdf\xa3\x8b\x42\x82\x88matroska", asf,
                      b"RIFF\x24\0\0\0RMP3"]
        for number, signature in enumerate(signatures):
            for name in f"other {number}", f"other {number}.aac":
                (self.folder / name).write_bytes(signature.ljust(32, b"\0") + frames)

        for name, values in self.describe(self.folder).items():
            with self.subTest(name):
                streams = int(values["NumberOfAudioStreams"])
                if name == "adts":
                    self.assertEqual((values["MimeType"], streams), ("audio/x-aac", 1))
                elif name.endswith(".aac"):
                    self.assertEqual((values["MimeType"], streams), ("audio/x-aac", 0))
                else:
                    self.assertEqual((values.get("MimeType"), values["UPnPMediaClass"], streams),
                                     (None, "object.item", 0))


unittest.main()
