import os
import re
import shutil
import unittest

import harness
import video_cd
from web_server import WebServer

# What follows from where an object is, and not from its content; a folder stands in for a missing album.
PLACE_KEYS = re.compile(r"  (Album|OriginalURI|ParentURI|ParentFolderName|CreationTime|ModificationTime) ")


class Http(harness.TestCase):
    def setUp(self):
        super().setUp()
        self.server = self.enterContext(WebServer(self.folder))

    def encode(self, name, *options, seconds=20):
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"sine=d={seconds}", *options, self.folder / name)
        return self.folder / name

    def values(self, uri):
        return [line for line in self.kvds("meta", uri).stdout.splitlines()[1:] if not PLACE_KEYS.match(line)]

    def secure_server(self, name, host):
        key, certificate, identity = (self.folder / f"{name}.{kind}" for kind in ("key", "crt", "pem"))
        harness.tool("openssl", "genpkey", "-quiet", "-algorithm", "RSA", "-out", key)
        harness.tool("openssl", "req", "-x509", "-key", key, "-subj", f"/O={name}/CN={host}", "-out", certificate)
        identity.write_text(key.read_text() + certificate.read_text())
        os.environ[f"KVDS_{name}_CERTIFICATE"] = harness.windows_path(certificate)
        os.environ[f"KVDS_{name}_SERVER"] = self.enterContext(WebServer(self.folder, identity)).url
        return os.environ[f"KVDS_{name}_SERVER"]

    def test_the_streams_themselves(self):
        os.environ["KVDS_WEB_SERVER"] = self.server.url
        self.encode("song.mp3", seconds=1)
        self.secure_server("SECURE", "127.0.0.1")
        self.secure_server("STRANGER", "127.0.0.1")
        self.secure_server("IMPOSTOR", "elsewhere.invalid")
        self.run_program("http_stream_tests")

    def test_a_song_has_its_local_values_and_is_not_fetched_whole(self):
        tags = "-metadata", "title=Über", "-write_id3v1", "1"
        song = self.encode("song.mp3", "-b:a", "320k", "-compression_level", "9", *tags, seconds=200)
        remote = self.values(f"{self.server.url}/paced/song.mp3")
        self.assertEqual(remote, self.values(song))
        self.assertRegex("\n".join(remote), r"(?s)Duration +200\n.*Title +Über\n")
        self.assertLessEqual(len(self.server.starts), 7, self.server.starts)
        self.assertLess(self.server.sent, song.stat().st_size / 2)

    def test_a_fast_server_sends_little_more_than_is_read(self):
        # WinInet reads the rest of what it asked for before it closes a request, as fast as the server sends it.
        song = self.encode("song.mp3", "-metadata", "title=Bells", seconds=600)
        self.assertEqual(self.values(f"{self.server.url}/ranges/song.mp3"), self.values(song))
        self.assertLessEqual(self.server.sent, 4 << 20, self.server.sent_by_request)

    def test_what_the_readers_read_of_the_start_and_the_end_is_fetched_once(self):
        tags = "-metadata", "title=Bells", "-id3v2_version", "3", "-write_id3v1", "1"
        picture = self.folder / "picture.jpg"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=s=640x480", "-frames:v", "1", picture)
        # Its readers read it whole several times, the last part of it from beyond the kept start to the kept end.
        film = self.folder / "film.mpg"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=176x144:d=2", "-f", "lavfi", "-i",
                     "anoisesrc=d=2:c=pink:seed=1", "-b:v", "600k", "-f", "mpeg", film)
        # The most requests and bytes that one meta takes. Each of the other files costs no more than before.
        most = {
            self.encode("long.mp3", *tags, seconds=600): (5, 240_000),
            self.encode("short.mp3", *tags, seconds=30): (5, 240_000),
            self.encode("late.m4a", "-c:a", "aac", seconds=30): (3, 155_551),
            self.encode("tone.wav", seconds=30): (1, 65_536),
            picture: (1, picture.stat().st_size),
            film: (3, film.stat().st_size),
        }
        for original, (requests, sent) in most.items():
            with self.subTest(original.name):
                self.server.starts.clear()
                self.server.sent_by_request.clear()
                self.assertEqual(self.values(f"{self.server.url}/ranges/{original.name}"), self.values(original))
                self.assertLessEqual(len(self.server.starts), requests, self.server.starts)
                self.assertLessEqual(self.server.sent, sent, self.server.sent_by_request)

    def test_what_the_readers_found_stands_when_the_server_fails_after_it(self):
        # Every answer after the first 64 KiB states a range past the length, and is refused: so is the seek back to the
        # start at the end, which costs nothing of what the readers read before.
        pulsed = "-af", "volume='if(lt(mod(t,2),1),1,0)':eval=frame", "-q:a", "4", "-write_xing", "0"
        song = self.encode("ferry.mp3", *pulsed, "-metadata", "title=Ferry", "-write_id3v1", "1", seconds=60)
        cut = self.folder / "cut" / song.name
        cut.parent.mkdir()
        cut.write_bytes(song.read_bytes()[:65_536])
        self.assertEqual(self.values(f"{self.server.url}/overrunning/{song.name}"), self.values(cut))
        self.assertLessEqual(len(self.server.starts), 3, self.server.starts)

    def test_a_server_without_ranges_still_gives_what_the_beginning_holds(self):
        song = self.encode("song.mp3", "-metadata", "title=Bells")
        self.assertEqual(self.values(f"{self.server.url}/plain/song.mp3"), self.values(song))
        self.assertEqual(self.server.starts, [0])

    def test_other_formats_have_their_local_values(self):
        for name in "zoom.mp4", "zoom.avi", "small-bells.ogg", "doorbell.wav":
            with self.subTest(name):
                shutil.copy(harness.ROOT / "samples" / name, self.folder)
                self.assertEqual(self.values(f"{self.server.url}/moved/{name}"), self.values(self.folder / name))

    def test_a_video_cd_track_has_its_local_values_though_only_its_content_gives_its_type(self):
        for name, (track, _) in video_cd.make_tracks(self.folder).items():
            with self.subTest(name):
                (self.folder / "AVSEQ01.DAT").write_bytes(track)
                remote = self.values(f"{self.server.url}/ranges/AVSEQ01.DAT")
                self.assertEqual(remote, self.values(self.folder / "AVSEQ01.DAT"))
                self.assertRegex("\n".join(remote), r"MimeType +video/mp(eg|2p)\n(.*\n)*  Stream 1\n")

    def test_an_error_page_gives_what_a_missing_file_gives_and_the_console_names_the_status(self):
        self.encode("song.mp3", seconds=1)
        missing = self.kvds("meta", self.folder / "missing.mp3", expect=1)
        for path, status in (("refused/401", "401 Unauthorized"), ("refused/403", "403 Forbidden"),
                             ("missing", "404 Not Found"), ("refused/500", "500 Internal Server Error"),
                             ("refused/503", "503 Service Unavailable"), ("lost", "404 Not Found")):
            with self.subTest(path):
                uri = f"{self.server.url}/{path}/song.mp3"
                self.server.starts.clear()
                result = self.kvds("meta", uri, expect=1)
                self.assertEqual(result.stdout, missing.stdout)
                # What the accessor met says it: the console asks the server nothing more.
                self.assertEqual(len(self.server.starts), 2 if path == "lost" else 1)
                code = 0x80190000 + int(status[:3])
                self.assertEqual(result.stderr, f"kvds: {uri}: the server answered {status} (0x{code:08X})\n")

    def test_the_console_names_a_failure_of_the_network_in_words(self):
        # In WinInet's own words where its message table has a text for the code, and otherwise in the console's.
        stranger = self.secure_server("STRANGER", "127.0.0.1")
        for uri, code, reason in (
                ("http://127.0.0.1:1/song.mp3", 0x80072EFD, "The attempt to connect to the server failed."),
                ("http://nowhere.invalid/song.mp3", 0x80072EE7, "The server name could not be resolved."),
                (f"{self.server.url}/circle/0", 0x80072F7C, "The server's redirects cannot be followed to an answer."),
                (f"{self.server.url}/reset/0", 0x80072EFE, "The connection with the server has been terminated."),
                (f"{self.server.url}/mute/0", 0x80072F78, "The server's answer cannot be understood."),
                (f"{stranger}/ranges/0", 0x80072F0D, "The server's certificate comes from no trusted authority."),
                (f"{self.server.url.replace('http', 'https')}/ranges/0", 0x80072F7D,
                 "No secure connection can be made with the server.")):
            with self.subTest(uri):
                self.assertEqual(self.kvds("meta", uri, expect=1).stderr, f"kvds: {uri}: {reason} (0x{code:08X})\n")

    def test_a_server_that_never_answers_is_asked_once(self):
        # After one receive time-out, Wine takes the connection for broken.
        uri = f"{self.server.url}/silent/1000"
        self.assertEqual(self.kvds("meta", uri, expect=1).stderr,
                         f"kvds: {uri}: The connection with the server has been terminated. (0x80072EFE)\n")
        self.assertEqual(self.server.connections, 1)

    def test_an_empty_resource_gives_what_an_empty_file_gives(self):
        # Its server refuses the range, since there is no first byte, and says that the resource holds none. The name
        # tells nothing of the content, which locally an extension would.
        (self.folder / "empty.part").touch()
        remote = self.values(f"{self.server.url}/ranges/empty.part")
        self.assertEqual(remote, self.values(self.folder / "empty.part"))
        self.assertIn("  UPnPMediaClass            object.item", remote)

    def test_a_movie_whose_index_cannot_be_reached_is_neither_a_movie_nor_a_song(self):
        # ffmpeg writes the index after the media, and these servers cannot seek there.
        self.encode("late.mp4", "-f", "lavfi", "-i", "testsrc=d=20:s=160x120", "-shortest")
        for path in "plain/late.mp4", "bare/late.mp4":
            with self.subTest(path):
                values = "\n".join(self.values(f"{self.server.url}/{path}"))
                self.assertNotIn("MimeType", values)
                self.assertRegex(values, r"UPnPMediaClass +object\.item\n")
        # Where it can be reached, the movie is one.
        self.assertIn("  MimeType                  video/mp4", self.values(f"{self.server.url}/ranges/late.mp4"))

    def test_a_resource_cut_for_good_gives_what_its_bytes_give(self):
        picture = self.folder / "picture.jpg"
        harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=s=320x240", "-frames:v", "1", picture)
        # A tone that breaks off every other second, so that the frames of the variable rate differ.
        pulsed = "-af", "volume='if(lt(mod(t,2),1),1,0)':eval=frame", "-q:a", "6"
        originals = {
            picture: (),
            self.encode("song.mp3", "-metadata", "title=Bells", seconds=2): (),
            # A constant rate gives the duration of the whole length, so only a cut that a reader meets counts.
            self.encode("constant.mp3", "-b:a", "128k", "-write_xing", "0", seconds=20): (12_000,),
            self.encode("variable.mp3", *pulsed, seconds=20): (60_000, 154_814),
            self.encode("tone.wav", seconds=4): (60_000,),
        }
        for original, places in originals.items():
            # Cut for good at several places, or every answer at the half of its range, which leaves all but the last
            # byte. The bytes that come with a failure count as well.
            size = original.stat().st_size
            cuts = [(f"ending/{kept}", kept) for kept in places or (size // 2, size // 3 + 1) if kept < size]
            for path, kept in [*cuts, ("halving", size - 1)]:
                with self.subTest(original.name, path=path):
                    cut = self.folder / path.replace("/", "-") / original.name
                    cut.parent.mkdir(exist_ok=True)
                    cut.write_bytes(original.read_bytes()[:kept])
                    self.assertEqual(self.values(f"{self.server.url}/{path}/{original.name}"), self.values(cut))

    def test_a_song_is_read_whole_where_later_answers_know_no_total_or_carry_their_own_time(self):
        # The title is in an ID3v1 tag at the end, which only a later answer brings.
        song = self.encode("song.mp3", "-id3v2_version", "0", seconds=600)
        with song.open("ab") as tagged:
            tagged.write(b"TAG" + b"Bells".ljust(30, b"\0") + bytes(94) + b"\xff")
        self.assertIn("  Title                     Bells", self.values(song))
        for path in "replaced/206-unsized", "stamped/0":
            with self.subTest(path):
                self.assertEqual(self.values(f"{self.server.url}/{path}/song.mp3"), self.values(song))

    def test_a_song_is_read_whole_through_a_redirect_whose_location_expires(self):
        song = self.encode("song.mp3", "-metadata", "title=Bells", seconds=600)
        for path in "signed/403", "signed/silent":
            with self.subTest(path):
                self.assertEqual(self.values(f"{self.server.url}/{path}/song.mp3"), self.values(song))

    def test_asking_for_the_metadata_of_a_broadcast_returns(self):
        self.encode("live.mp3", "-id3v2_version", "0", "-write_xing", "0", seconds=2)
        self.encode("live.ogg", seconds=2)
        self.encode("live.aac", seconds=2)
        station = self.server.url.replace("http", "shout")
        for path, expected in (("radio/live.mp3", r"BitRate +64000"), ("endless/live.mp3", r"BitRate +64000"),
                               ("endless/live.ogg", r"Format +OGG"), ("endless/live.aac", r"Format +AAC")):
            with self.subTest(path):
                values = "\n".join(self.values(f"{station}/{path}"))
                self.assertRegex(values, expected)
                self.assertNotIn("Duration", values)


for variable in "http_proxy", "https_proxy":
    os.environ.pop(variable, None)
unittest.main()
