#include "disc/Base/BDFSystem.h"
#include "disc/Base/DiscFileList.h"
#include "fuzz/FuzzedDisc.h"

using namespace kvds;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDisc disc({data, size});
    CDiscFileList list;
    CBDFSystem reader(disc, list);

    reader.Enumerate(ListingMode::WithExtents, nullptr);
    reader.FindFile("BDAV\\INFO.BDAV");
    if (const CDiscFileEntry* entry = list.FindEntry(":\\BDAV\\INFO.BDAV")) entry->MapSectors(5000, 16);
    return 0;
}
