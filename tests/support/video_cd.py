"""Tracks of Video CDs and Super Video CDs that vcdimager makes, in the form in which a Windows drive shows their files:
a RIFF "CDXA" header, then the whole 2352-byte sectors of the track."""

import harness

SECTOR = 2352
# Where a Mode 2 sector of the file system holds its 2048 bytes.
FORM_1_DATA = 24


def encode(path, target, size, rate, seconds=6.5):
    harness.tool("ffmpeg", "-v", "error", "-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}", "-f", "lavfi", "-i",
                 "sine=sample_rate=44100", "-t", seconds, "-target", target, path)
    return path


def burn(folder, name, kind, stream, front_margin=None):
    """A disc image of one track. Without a margin, vcdimager writes what its kind of disc recommends."""
    image, cue = folder / f"{name}.bin", folder / f"{name}.cue"
    if front_margin is None:
        harness.tool("vcdimager", "-q", "-t", kind, "-c", cue, "-b", image, stream)
    else:
        control = folder / f"{name}.xml"
        harness.tool("vcdxgen", "-q", "-t", kind, "-o", control, stream)
        option = f'  <option name="track front margin" value="{front_margin}"/>\n  <info>'
        control.write_text(control.read_text().replace("  <info>", option, 1))
        harness.tool("vcdxbuild", "-q", "-c", cue, "-b", image, control)
    return image.read_bytes()


def records(image, extent, size):
    data = b"".join(image[sector * SECTOR + FORM_1_DATA:][:2048] for sector in range(extent, extent + size // 2048))
    offset = 0
    while offset < len(data):
        if length := data[offset]:
            yield data[offset:offset + length]
            offset += length
        else:
            offset = (offset // 2048 + 1) * 2048


def track_file(image, path):
    """The file of the image's ISO 9660 file system at the path, as sectors in RIFF."""
    root = image[16 * SECTOR + FORM_1_DATA + 156:][:34]
    record = root
    for name in path.split("/"):
        extent, size = int.from_bytes(record[2:6], "little"), int.from_bytes(record[10:14], "little")
        record = next(entry for entry in records(image, extent, size) if entry[33:33 + entry[32]].split(b";")[0] ==
                      name.encode())
    extent, size = int.from_bytes(record[2:6], "little"), int.from_bytes(record[10:14], "little")
    # The XA attributes, which follow the name and its padding to an even length.
    attributes = record[33 + record[32] + (1 - record[32] % 2):][:14]
    sectors = image[extent * SECTOR:(extent + size // 2048) * SECTOR]
    size_of = len(sectors).to_bytes(4, "little")
    header = b"RIFF" + (len(sectors) + 36).to_bytes(4, "little") + b"CDXAfmt \x10\0\0\0" + attributes + bytes(2)
    return header + b"data" + size_of + sectors


def leading_empty_sectors(track):
    sectors = track[44:]
    count = 0
    while count < len(sectors) // SECTOR and not any(sectors[count * SECTOR + 24:][:2324]):
        count += 1
    return count


def make_tracks(folder):
    """Track files by name, each with the number of empty sectors that begin it."""
    pal_vcd = encode(folder / "pal-vcd.mpg", "pal-vcd", "352x288", 25)
    ntsc_vcd = encode(folder / "ntsc-vcd.mpg", "ntsc-vcd", "352x240", "30000/1001")
    pal_svcd = encode(folder / "pal-svcd.mpg", "pal-svcd", "480x576", 25)
    ntsc_svcd = encode(folder / "ntsc-svcd.mpg", "ntsc-svcd", "480x480", "30000/1001")
    images = {
        "vcd2-pal": (burn(folder, "vcd2-pal", "vcd2", pal_vcd), "MPEGAV/AVSEQ01.DAT"),
        "vcd2-ntsc": (burn(folder, "vcd2-ntsc", "vcd2", ntsc_vcd), "MPEGAV/AVSEQ01.DAT"),
        "vcd2-no-margin": (burn(folder, "vcd2-no-margin", "vcd2", ntsc_vcd, front_margin=0), "MPEGAV/AVSEQ01.DAT"),
        "svcd-pal": (burn(folder, "svcd-pal", "svcd", pal_svcd), "MPEG2/AVSEQ01.MPG"),
        "svcd-margin": (burn(folder, "svcd-margin", "svcd", ntsc_svcd, front_margin=30), "MPEG2/AVSEQ01.MPG"),
        # vcdxbuild writes no longer margin.
        "svcd-longest-margin": (burn(folder, "svcd-longest", "svcd", pal_svcd, front_margin=150), "MPEG2/AVSEQ01.MPG"),
    }
    tracks = {name: track_file(image, path) for name, (image, path) in images.items()}
    return {name: (track, leading_empty_sectors(track)) for name, track in tracks.items()}
