/*
 * Feeds the input as a disc to the UDF reader and calls its listing and lookup methods, whose
 * answers are ignored; the run itself is the test.
 */
#include "disc/Base/DiscFileList.h"
#include "disc/Base/UdfSystem.h"
#include "fuzz/FuzzedDisc.h"

using namespace kvds;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDisc disc({data, size});
    CDiscFileList list;
    CUdfSystem reader(disc, list);
    // A volume that is not recognized is still read, with translate on.
    reader.SetLocation({.translate = !reader.RecognizeVolume()});

    bool hasMap = false;
    reader.Enumerate(ListingMode::Plain, nullptr);
    reader.Enumerate(ListingMode::WithExtents, &hasMap);
    reader.MapSectors(400, 16);
    reader.FindFile("\\VIDEO_TS\\VIDEO_TS.IFO");
    reader.FindFile("A/B/C");
    reader.ReadFileEntry("VIDEO_TS\\VOB");
    return 0;
}
