#include "metadata/engine/BuiltInReaders.h"

#include "metadata/mpeg/MpegAudioReader.h"
#include "metadata/readers/AlbumFromFolder.h"
#include "metadata/readers/BasicInfoReader.h"
#include "metadata/readers/LabellingReaders.h"
#include "metadata/readers/StreamCounter.h"

namespace kvds {
namespace {

template <class Reader>
std::shared_ptr<CMetaDataFactory> Create() {
    return std::make_shared<Reader>();
}

// Readers run by ascending priority, and those of equal priority in this order.
constexpr BuiltInReader Readers[] = {
    {Create<CBasicInfoReader>, 0.1}, {Create<CMpegAudioReader>, 0.4}, {Create<CMidiReader>, 0.5},
    {Create<CDvReader>, 0.5},        {Create<CStreamCounter>, 1.0},   {Create<CAlbumFromFolder>, 1.1},
};

}  // namespace

std::span<const BuiltInReader> GetBuiltInReaders() {
    return Readers;
}

}  // namespace kvds
