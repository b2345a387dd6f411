#!/usr/bin/python3
"""Makes MPEG and Windows Media files with ffmpeg."""

import subprocess
from pathlib import Path

from mutagen.asf import ASF


def encode(name, options, size="64x48", rate=25, seconds=3.5):
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}",
                    "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", str(seconds), *options.split(), name],
                   check=True)


def noise(seconds, seed, color="pink", amplitude=1):
    return f"anoisesrc=duration={seconds}:sample_rate=44100:color={color}:seed={seed}:amplitude={amplitude}"


def encode_noise(name, sound, options, film=None):
    """Compressed noise holds the bytes of start codes here and there; the seeds below put some inside packets."""
    inputs = ["-f", "lavfi", "-i", film] if film else []
    subprocess.run(["ffmpeg", "-v", "error", *inputs, "-f", "lavfi", "-i", sound, "-ac", "2", "-b:a", "128k",
                    "-bitexact", *options.split(), name], check=True)


def as_sectors(stream):
    """The form in which a Video CD's file system shows a track."""
    sync = b"\0" + b"\xff" * 10 + b"\0"
    sectors = b"".join(sync + bytes(12) + stream[start:start + 2324] + bytes(4) for start in range(0, len(stream), 2324))
    size = len(sectors).to_bytes(4, "little")
    return b"RIFF" + (len(sectors) + 36).to_bytes(4, "little") + b"CDXAfmt \x10\0\0\0" + bytes(16) + b"data" + size + sectors


encode("system.mpg", "-c:v mpeg1video -c:a mp2 -b:a 32k -f mpeg")
encode("dvd.vob", "-map 0 -map 1 -map 1 -c:v mpeg2video -flags +ildct+ilme -aspect 16:9 -c:a:0 ac3 -c:a:1 pcm_s16be -f vob",
       rate="30000/1001")
encode("sound.mpg", "-vn -c:a mp2 -f mpeg")
encode("broadcast.ts", "-c:v mpeg2video -aspect 4:3 -c:a mp2 -b:a 32k -f mpegts")
encode("other-codec.ts", "-an -c:v mpeg4 -f mpegts")
# These are longer than what is read of their two ends.
encode("long.ts", "-c:v mpeg2video -c:a mp2 -muxrate 1M -f mpegts", seconds=12.5)
# Its 33-bit clock starts 3.7 seconds before it wraps to 0, inside what is read of the file's start.
encode("wrapped.ts", "-c:v mpeg2video -c:a mp2 -muxrate 1M -output_ts_offset 95440 -f mpegts", seconds=12.5)
encode("track.mpg", "-target pal-vcd", seconds=8.5)
Path("avseq01.dat").write_bytes(as_sectors(Path("track.mpg").read_bytes()))

# Program streams of noise alone, and with a picture.
for seed, seconds in (2, 5), (16, 8), (59, 8):
    encode_noise(f"noise-mp3-{seed}.mpg", noise(seconds, seed), "-c:a libmp3lame -f mpeg")
for seed, seconds, color in (4, 3, "brown"), (8, 8, "brown"), (7, 25, "pink"):
    encode_noise(f"quiet-mp2-{seed}.mpg", noise(seconds, seed, color, 0.001), "-c:a mp2 -f mpeg")
small = "-s 176x144 -b:v 300k"
for name, seed, options in [("noise-dvd.mpg", 8, f"-target pal-dvd {small}"),
                            ("noise-svcd.mpg", 3, f"-target pal-svcd {small}"),
                            ("noise-vcd.mpg", 3, "-target pal-vcd"),
                            ("noise-mp3.vob", 2, f"-c:v mpeg2video {small} -c:a libmp3lame -f vob"),
                            ("noise-mp2.vob", 3, f"-c:v mpeg2video {small} -c:a mp2 -f vob"),
                            ("noise-mp3.mpg", 2, f"-c:v mpeg1video {small} -c:a libmp3lame -f mpeg")]:
    encode_noise(name, noise(8, seed), options, film="testsrc=size=176x144:rate=25:duration=8")

encode("song.wma", "-vn -c:a wmav2 -ac 2 -b:a 32k")
song = ASF("song.wma")
song.update({"Title": "Tide", "Author": " Ada ", "Description": "Live", "Copyright": "Nobody", "WM/AlbumTitle": "Shore",
             "WM/Genre": "Folk", "WM/Year": "1998-05-01", "WM/TrackNumber": "7/12", "WM/Composer": "Bo",
             "WM/Director": "Cy", "WM/Mood": "Calm"})
song.save()
# ffmpeg puts the comment into the extended description, where our reader does not look for it.
encode("remark.wma", "-vn -c:a wmav2 -b:a 32k -metadata comment=Live")
encode("film.wmv", "-map 1 -map 0 -c:v wmv2 -c:a wmav2 -b:a 32k")
