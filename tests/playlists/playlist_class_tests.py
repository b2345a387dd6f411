import re
import shutil
import unittest

import harness

GENERAL = "object.container.playlistContainer"
CLASSED_ENTRY = "<KVDS.MetaData.UPnPMediaClass>OBJECT.ITEM.IMAGEITEM.x</KVDS.MetaData.UPnPMediaClass>"


class PlaylistClasses(harness.TestCase):
    def setUp(self):
        super().setUp()
        for sample, name in {"chimes.mp3": "曲 #1.mp3", "gong.aac": "a%20b.aac", "fractal.jpg": "a.jpg",
                             "zoom.avi": "a.avi", "tuning.xls": "a.xls"}.items():
            shutil.copy(harness.ROOT / "samples" / sample, self.folder / name)

    def describe(self, path):
        """The class and the title that kvds prints for a file, or for each file of a folder."""
        described = {}
        for block in self.kvds("meta", path).stdout.rstrip().split("\n\n"):
            values = dict(re.findall(r"^ +(UPnPMediaClass|Title) +(.*)$", block, re.MULTILINE))
            name = re.split(r"[\\/]", block.partition("\n")[0])[-1]
            described[name] = values.get("UPnPMediaClass"), values.get("Title")
        return described

    def check(self, playlists):
        for name, (text, *_) in playlists.items():
            (self.folder / name).write_text(text, encoding="utf-8-sig")
        described = self.describe(self.folder)
        self.assertEqual({name: described[name] for name in playlists},
                         {name: (GENERAL + suffix, title) for name, (_, suffix, title) in playlists.items()})

    def test_the_class_follows_from_the_listed_files(self):
        self.check({
            "audio.m3u": ("曲 #1.mp3\na%20b.aac", ".audioPlaylist", None),
            "video.pls": ("File1=a.avi", ".videoPlaylist", None),
            "image.wpl": ("<smil><head><title>T</title></head><media src='a.jpg'/></smil>", ".imagePlaylist", "T"),
            "show.m3u": ("a.jpg\n曲 #1.mp3\na.jpg", ".slideshow", None),
            "mixed.m3u": ("曲 #1.mp3\na.avi", "", None),
            "other.m3u": ("a.jpg\na.xls", "", None),
            "empty.m3u": ("", "", None),
            "radio.asx": ("<asx><title>T</title><entry><ref href='http://localhost:1/a.mp3'/></entry></asx>", "", "T"),
            "told.asx": (f"<asx><entry><ref href='a.avi'/>{CLASSED_ENTRY}</entry></asx>", ".imagePlaylist", None),
            "gone.asx": ("<asx><title>T</title><entry><ref href='gone.mp3'/></entry></asx>", "", None),
        })

    def test_a_playlist_may_list_itself(self):
        self.check({
            "self.asx": ("<asx><title>T</title><entryref href='self.asx'/></asx>", "", "T"),
            "ping.m3u": ("a.jpg\npong.m3u", "", None),
            "pong.m3u": ("a.jpg\nping.m3u", "", None),
            "then.m3u": ("a.jpg", ".imagePlaylist", None),
        })
        self.assertEqual(self.describe(self.folder / "self.asx"), {"self.asx": (GENERAL, "T")})

    def test_the_samples_list_files_that_are_there(self):
        described = self.describe(harness.ROOT / "samples")
        self.assertEqual([described[name][0] for name in ("pure-tones.m3u", "doorbells.pls", "bells.wpl", "zooms.asx")],
                         [GENERAL + ".audioPlaylist"] * 3 + [GENERAL + ".videoPlaylist"])


unittest.main()
