#!/usr/bin/python3
"""Makes small pictures with ffmpeg and gives them properties with exiftool."""

import shutil
import struct
import subprocess
from pathlib import Path


def draw(name, *options, size="64x48", frames=1):
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"testsrc=size={size}:rate=10",
                    "-frames:v", str(frames), *options, name], check=True)


def tag(name, *assignments):
    subprocess.run(["exiftool", "-q", "-n", "-overwrite_original", *assignments, name], check=True)


def exif_with_makers_note(order):
    """exiftool keeps a maker's note but cannot make one. This one's text lies at an offset from the block's start."""
    def directory(*entries):
        table = b"".join(struct.pack(order + "HHII", *entry) for entry in entries)
        return struct.pack(order + "H", len(entries)) + table + bytes(4)

    make, owner = b"Canon\0", b"Ada Lindqvist\0"
    block = (b"II" if order == "<" else b"MM") + struct.pack(order + "HI", 42, 8)
    block += directory((0x010F, 2, len(make), 38), (0x8769, 4, 1, 44)) + make
    block += directory((0x927C, 7, 18 + len(owner), 62))
    block += directory((0x0009, 2, len(owner), 80)) + owner
    return b"\xff\xe1" + struct.pack(">H", len(block) + 8) + b"Exif\0\0" + block


draw("plain.jpg")
draw("thumbnail.jpg", size="16x12")
picture = Path("plain.jpg").read_bytes()
for name, order in ("intel.jpg", "<"), ("motorola.jpg", ">"):
    Path(name).write_bytes(picture[:2] + exif_with_makers_note(order) + picture[2:])
    tag(name, "-Model=Field 7", "-ImageDescription=Harbour at dawn", "-Artist= Ada Lindqvist  ", "-ISO=200",
        "-FocalLength=35", "-ShutterSpeedValue=0.125", "-ApertureValue=4", "-BrightnessValue=-1.5",
        "-ExposureTime=0.125", "-ExposureCompensation=-0.25", "-LightSource=3", "-Orientation=6", "-EXIF:Flash=25",
        "-ModifyDate=2006:11:16 10:20:30", "-GPSLatitude=59.3", "-XMP:Rating=4", "-IPTC:City=Visby",
        "-ThumbnailImage<=thumbnail.jpg")
    with open(name, "ab") as file:
        file.write(b"What some cameras put after the picture")

draw("picture.png")
draw("picture.bmp")
draw("icon.ico", "-pix_fmt", "bgra")
draw("blank.png", "-vf", "drawbox=t=fill,scale=5000:4000:flags=neighbor,format=gray,lut=0,format=monob")
draw("animation.gif", frames=10)
draw("scan.tif", "-pix_fmt", "rgb24")
tag("scan.tif", "-Artist=Ada", "-Orientation=8")
shutil.copy("scan.tif", "scan-by-bo.tif")
tag("scan-by-bo.tif", "-Artist=Bo")
shutil.copy("scan-by-bo.tif", "scan-by-bo-unturned.tif")
tag("scan-by-bo-unturned.tif", "-Orientation=")
draw("deep.tif", "-pix_fmt", "rgb48le")
draw("deep.png", "-pix_fmt", "gray16be")
draw("animation.png", "-f", "apng", frames=3)
shutil.copy("scan.tif", "negative.tif")
tag("negative.tif", "-DNGVersion=1 4 0 0")
Path("negative.tif").rename("negative.dng")
