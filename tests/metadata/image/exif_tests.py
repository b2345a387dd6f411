"""What exiftool makes of the JPEG files that we have written."""

import json
import os
import shutil
import unittest

import harness

TITLE = "IFD0:Exif_0x0320"


def tags_of(path):
    """Every tag of the content, the unknown ones and the maker's included."""
    return json.loads(harness.tool("exiftool", "-json", "-G1", "-a", "-u", "-b", "-n", "-charset", "exif=latin",
                                   "--System:all", path))[0]


def faults_of(path):
    """All that exiftool objects to, but for the title's tag, which is GDI+'s own."""
    warnings = harness.tool("exiftool", "-api", "validate", "-a", "-s3", "-warning", "-error", path).splitlines()
    return {warning for warning in warnings if "IFD0 tag 0x0320" not in warning}


def around_exif(path):
    """The bytes before the EXIF segment, its block, and the bytes after it."""
    content = path.read_bytes()
    start = content.index(b"Exif\0\0") - 4
    end = start + 2 + int.from_bytes(content[start + 2:start + 4], "big")
    return content[:start], content[start + 10:end], content[end:]


class ExifTests(harness.TestCase):
    def copy(self, name):
        return shutil.copy(harness.FIXTURES / "image" / name, self.folder / name)

    def test_retitling_keeps_every_other_tag_and_byte(self):
        for name in "intel.jpg", "motorola.jpg":
            with self.subTest(name):
                photo = self.copy(name)
                tags, faults = tags_of(photo), faults_of(photo)
                before, block, after = around_exif(photo)
                self.assertEqual(tags["Canon:OwnerName"], "Ada Lindqvist")

                for title in "Fog", "Café on the quay":
                    self.run_program("retag", photo, f"Title={title}")
                    self.assertEqual(tags_of(photo), tags | {TITLE: title})
                    new_before, new_block, new_after = around_exif(photo)
                    self.assertEqual((new_before, new_block[8:len(block)], new_after), (before, block[8:], after))
                self.assertEqual(faults_of(photo), faults)

    def test_values_are_changed_and_removed(self):
        photo = self.copy("intel.jpg")
        tags = tags_of(photo) | {"IFD0:Artist": "Bo Ek"}
        del tags["IFD0:ImageDescription"]
        self.run_program("retag", photo, "Creator=Bo Ek", "Comment=")
        self.assertEqual(tags_of(photo), tags)

    def test_a_value_of_another_type_is_converted_or_refused_untouched(self):
        """As a scripting caller sets them, through SetObjectMetaData: a text for the date, a number for a text. Each
        write has a file of its own, whose values the index has not kept."""
        made = self.copy("intel.jpg")
        original, names = made.read_bytes(), iter(range(100))
        cases = {"CreationTime=2021-05-06 07:08:09": {"IFD0:ModifyDate": "2021:05:06 07:08:09"}, "Title:7": {TITLE: 7}}
        for change, written in cases.items():
            with self.subTest(change=change):
                photo = self.folder / f"photo {next(names)}.jpg"
                photo.write_bytes(original)
                tags = tags_of(photo)
                self.assertEqual(self.run_program("id3_retag", photo, change).stdout, "0x00000000")
                self.assertEqual(tags_of(photo), tags | written)

        for change in "CreationTime=2021:05:06 07:08:09", "CreationTime=soon":
            with self.subTest(change=change):
                photo = self.folder / f"photo {next(names)}.jpg"
                photo.write_bytes(original)
                self.assertEqual(self.run_program("id3_retag", photo, "Title=New", change, expect=1).stdout,
                                 "0x80020005")
                self.assertTrue(photo.read_bytes() == original)

    def test_a_picture_without_exif_gets_a_segment_after_its_jfif_header(self):
        photo = self.copy("plain.jpg")
        original = photo.read_bytes()
        self.run_program("retag", photo, "Title=Bars", "Creator=Bo")
        tags = tags_of(photo)
        self.assertEqual((tags[TITLE], tags["IFD0:Artist"]), ("Bars", "Bo"))
        before, _, after = around_exif(photo)
        self.assertIn(b"JFIF", before)
        self.assertEqual(before + after, original)

    def test_a_retitled_picture_gets_no_date_from_the_file_system(self):
        photo = self.copy("plain.jpg")
        # Through SetObjectMetaData, as a tag editor writes, with the metadata that it read. Every write replaces the
        # file, and between writes another program sets its times.
        for moment, title in (1600000000, "Bars"), (1600003600, "Bars"), (1600007200, "Fog"):
            os.utime(photo, (moment, moment))
            self.run_program("id3_retag", photo, f"Title={title}")
            tags = tags_of(photo)
            self.assertEqual(tags[TITLE], title)
            self.assertNotIn("IFD0:ModifyDate", tags)


unittest.main()
