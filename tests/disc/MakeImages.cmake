# Makes the disc images that the tests read, in the current folder. Every file on them begins with its own path.
find_program(GENISOIMAGE genisoimage REQUIRED)
find_program(MKUDFFS mkudffs PATHS /usr/sbin /sbin REQUIRED)

function(add_file tree path)
    string(REPEAT "." 3000 filler)
    file(WRITE ${tree}/${path} "${path}${filler}")
endfunction()

function(run)
    execute_process(COMMAND ${ARGN} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE dvd vcd udf102.img udf201.img vat.img)

# Enough title sets for the directory to take several sectors on both sides of the bridge.
add_file(dvd VIDEO_TS/VIDEO_TS.IFO)
foreach(set RANGE 10 49)
    add_file(dvd VIDEO_TS/VTS_${set}_0.IFO)
    add_file(dvd VIDEO_TS/VTS_${set}_1.VOB)
endforeach()
add_file(dvd EXTRAS/STILLS/FOURTEEN14.JPG)
add_file(dvd README.TXT)
file(MAKE_DIRECTORY dvd/AUDIO_TS)
run(${GENISOIMAGE} -quiet -iso-level 2 -o dvd.iso dvd)
run(${GENISOIMAGE} -quiet -iso-level 2 -udf -o bridge.iso dvd)

foreach(path VCD/INFO.VCD VCD/ENTRIES.VCD MPEGAV/AVSEQ01.DAT)
    add_file(vcd ${path})
endforeach()
run(${GENISOIMAGE} -quiet -o vcd.iso vcd)

set(new --new-file --blocksize=2048)
run(${MKUDFFS} ${new} --media-type=hd --udfrev=1.02 udf102.img 600)
run(${MKUDFFS} ${new} --media-type=hd --udfrev=2.01 udf201.img 600)
run(${MKUDFFS} ${new} --media-type=cdr --udfrev=2.01 --vat vat.img 600)
