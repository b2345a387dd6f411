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


unittest.main()
