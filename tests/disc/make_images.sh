#!/usr/bin/env bash
# Makes the disc images that the tests read. Every file on them begins with its own path, and 3000 more bytes follow.
set -euo pipefail
PATH=$PATH:/usr/sbin

add_files() {
    local tree=$1 path
    shift
    for path; do
        mkdir -p "$(dirname "$tree/$path")"
        printf '%s%3000s' "$path" "" >"$tree/$path"
    done
}

# Enough title sets for the directory to take several sectors on both sides of the bridge.
add_files dvd VIDEO_TS/VIDEO_TS.IFO VIDEO_TS/VTS_{10..49}_{0.IFO,1.VOB} EXTRAS/STILLS/FOURTEEN14.JPG README.TXT
mkdir dvd/AUDIO_TS
genisoimage -quiet -iso-level 2 -o dvd.iso dvd
genisoimage -quiet -iso-level 2 -udf -o bridge.iso dvd

add_files vcd VCD/INFO.VCD VCD/ENTRIES.VCD MPEGAV/AVSEQ01.DAT
genisoimage -quiet -o vcd.iso vcd
add_files karaoke VCD/INFO.VCD VCD/ENTRIES.VCD MPEGAV/AVSEQ01.DAT KARAOKE/KARAOKE.DAT
genisoimage -quiet -o karaoke.iso karaoke

new_udf() { mkudffs --new-file --blocksize=2048 "$@" 600 >/dev/null; }
new_udf --media-type=hd --udfrev=1.02 udf102.img
new_udf --media-type=hd --udfrev=2.01 udf201.img
new_udf --media-type=cdr --udfrev=2.01 --vat vat.img
