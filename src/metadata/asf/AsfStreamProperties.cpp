#include "metadata/asf/AsfStreamProperties.h"

#include "foundation/streams/ByteReader.h"

namespace kvds {
namespace {

void StoreVideoFormat(ByteReader in, IGuidPropertyStore& store) {
    const std::uint32_t width = in.U32LE();
    const std::uint32_t height = in.U32LE();
    if (!in.Ok()) return;
    store.SetLong(AsfStreamKey::Width, static_cast<long>(width));
    store.SetLong(AsfStreamKey::Height, static_cast<long>(height));
}

void StoreAudioFormat(ByteReader in, IGuidPropertyStore& store) {
    in.Skip(2);  // format tag
    const std::uint16_t channels = in.U16LE();
    const std::uint32_t samplingRate = in.U32LE();
    const std::uint32_t bytesPerSecond = in.U32LE();
    in.Skip(2);  // block size
    const std::uint16_t bitsPerSample = in.U16LE();
    if (!in.Ok()) return;
    store.SetLong(AsfStreamKey::BitRate, static_cast<long>(bytesPerSecond * 8));
    store.SetLong(AsfStreamKey::BitsPerSample, bitsPerSample);
    store.SetLong(AsfStreamKey::Channels, channels);
    store.SetLong(AsfStreamKey::SamplingRate, static_cast<long>(samplingRate));
}

}  // namespace

CAsfStreamProperties::CAsfStreamProperties(const AsfStream& stream) {
    store_.SetGuid(AsfStreamKey::Type, stream.type);
    const ByteReader format(stream.typeSpecificData);
    if (stream.type == AsfStreamType::Video) StoreVideoFormat(format, store_);
    if (stream.type == AsfStreamType::Audio) StoreAudioFormat(format, store_);
}

STDMETHODIMP CAsfStreamProperties::GetProperty(REFGUID key, CWideStringSink* sink) try {
    if (!sink) return E_FAIL;
    store_.GetAsText(key, sink);
    return S_OK;
}
CATCH_RETURN()

}  // namespace kvds
