#include "metadata/engine/BuiltInReaders.h"

#include "metadata/asf/WindowsMediaReader.h"
#include "metadata/documents/DocumentReaders.h"
#include "metadata/id3/Id3v1Factory.h"
#include "metadata/id3/Id3v2Factory.h"
#include "metadata/image/ImageMetaDataFactory.h"
#include "metadata/mpeg/MpegAudioReader.h"
#include "metadata/mpeg/MpegSystemReader.h"
#include "metadata/readers/AacReader.h"
#include "metadata/readers/Ac3Reader.h"
#include "metadata/readers/AiffReader.h"
#include "metadata/readers/AlbumFromFolder.h"
#include "metadata/readers/AviReader.h"
#include "metadata/readers/BasicInfoReader.h"
#include "metadata/readers/CddaReader.h"
#include "metadata/readers/LabellingReaders.h"
#include "metadata/readers/Mp4Reader.h"
#include "metadata/readers/OggReader.h"
#include "metadata/readers/PlaylistClassReader.h"
#include "metadata/readers/StreamCounter.h"
#include "metadata/readers/WavReader.h"
#include "metadata/readers/volume/VolumeMetaDataFactory.h"

namespace kvds {
namespace {

template <class Reader>
std::shared_ptr<CMetaDataFactory> Create() {
    return std::make_shared<Reader>();
}

// Readers run by ascending priority, and those of equal priority in this order.
// clang-format off
constexpr BuiltInReader Readers[] = {
    {Create<CBasicInfoReader>, 0.1},
    {Create<CAviReader>, 0.5},
    {Create<CMp4Reader>, 0.6},
    {Create<CAacReader>, 0.5},
    {Create<CWindowsMediaReader>, 0.5},
    {Create<CMpegAudioReader>, 0.4},
    {Create<CId3v1Factory>, 0.5},
    {Create<CId3v2Factory>, 0.6},
    {Create<COggReader>, 0.5},
    {Create<CImageMetaDataFactory>, 0.5},
    {Create<CWavReader>, 0.5},
    {Create<CAiffReader>, 0.5},
    {Create<CMpegSystemReader>, 0.5},
    {Create<CAc3Reader>, 0.5},
    {Create<CCddaReader>, 0.5},
    {Create<CMidiReader>, 0.5},
    {Create<CDvReader>, 0.5},
    {Create<CPlaylistClassMetaDataFactory>, 0.5},
    {Create<CSummaryInfoMetaDataFactory>, 0.9},
    {Create<CFilterHostMetaDataFactory>, 0.9},
    {Create<CStreamCounter>, 1.0},
    {Create<CVolumeMetaDataFactory>, 1.0},
    {Create<CAlbumFromFolder>, 1.1},
};
// clang-format on

}  // namespace

std::span<const BuiltInReader> GetBuiltInReaders() {
    return Readers;
}

}  // namespace kvds
