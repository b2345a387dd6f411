import binascii
import os
import re
import shutil
import struct
import unittest
from unittest import mock

import harness

REG = [harness.ROOT / "scripts/wine", harness.BUILD, "reg"]
SHARED_KEY = r"HKCU\Software\Tarno\Shared"


def cd_text(titles, performers):
    """The packs of one English block. Both lists begin with the album's text."""
    size_information = bytes([0, 1, len(titles) - 1]).ljust(28, b"\0") + b"\x09"
    contents = {0x80: b"\0".join(titles) + b"\0", 0x81: b"\0".join(performers) + b"\0", 0x8F: size_information}
    packs = []
    for kind, data in contents.items():
        for start in range(0, len(data), 12):
            track = start // 12 if kind == 0x8F else data[:start].count(0)
            pack = struct.pack("4B12s", kind, track, len(packs), 0, data[start:start + 12])
            packs.append(pack + struct.pack(">H", binascii.crc_hqx(pack, 0) ^ 0xFFFF))
    return b"".join(packs)


class Discs(harness.TestCase):
    def values(self, path, *keys):
        """The first value that the console prints for each key, or None."""
        output = self.kvds("meta", path).stdout
        return [next(iter(re.findall(rf"^ +{key} +(.*)$", output, re.M)), None) for key in keys]

    def test_folders_are_classed_by_their_layout(self):
        layouts = {
            "storageFolder": "VIDEO_TS/README.TXT",
            "disc.videoDisc.dvd": "video_ts/vts_07_0.ifo video_ts/vts_07_1.vob",
            "disc.videoDisc.vcd": "VCD/INFO.VCD VCD/ENTRIES.VCD MPEGAV/AVSEQ01.DAT",
            "disc.videoDisc.svcd": "SVCD/INFO.SVD SVCD/ENTRIES.SVD MPEG2/AVSEQ01.MPG",
            "disc.audioDisc.dvd": "AUDIO_TS/AUDIO_TS.IFO AUDIO_TS/AUDIO_TS.VOB",
            "disc.videoDisc.bluRay": "BDMV/index.bdmv",
            "disc.videoDisc.hddvd": "HVDVD_TS/HV000I01.IFO",
        }
        for number, (media_class, files) in enumerate(layouts.items()):
            with self.subTest(media_class):
                folder = self.folder / f"Disc {number}"
                for name in files.split():
                    (folder / name).parent.mkdir(parents=True, exist_ok=True)
                    (folder / name).touch()
                self.assertEqual(self.values(folder, "UPnPMediaClass"), ["object.container." + media_class])

    def test_the_root_of_a_drive_is_a_volume(self):
        self.assertEqual(self.values("C:\\", "UPnPMediaClass"), ["object.container.storageVolume"])

    def test_a_track_gets_its_cd_text_from_the_library_beside_the_shared_folder(self):
        track = self.folder / "Track02.cda"
        track.write_bytes(struct.pack("<4sI8sIHH16x4B", b"RIFF", 36, b"CDDAfmt ", 24, 1, 2, 30, 41, 3, 0))
        (self.folder / "album.cdt").write_bytes(
            cd_text([b"Music for an Evening", b"Overture", b"Finale"], [b"Various", b"The Orchestra", b"The Choir"]))
        (self.folder / "album.disc").write_text("track audio 0 100\ntrack audio 100 100\ncdtext album.cdt\n")
        self.enterContext(mock.patch.dict(os.environ, ZDISCMGR_Z=harness.windows_path(self.folder / "album.disc")))

        harness.tool(*REG, "add", SHARED_KEY, "/v", "Lib", "/d", harness.windows_path(self.folder / "Lib"), "/f")
        self.addCleanup(harness.tool, *REG, "delete", SHARED_KEY, "/v", "Lib", "/f")

        self.assertEqual(self.values(track, "TrackNumber", "Title"), ["2", None])
        (self.folder / "DERerodo").mkdir()
        shutil.copy(harness.BUILD / "bin/zdiscmgr.dll", self.folder / "DERerodo")
        self.assertEqual(self.values(track, "Album", "Title", "Creator"),
                         ["Music for an Evening", "Finale", "The Choir"])


if __name__ == "__main__":
    unittest.main()
