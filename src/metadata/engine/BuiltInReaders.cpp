#include "metadata/engine/BuiltInReaders.h"

#include "metadata/documents/DocumentReaders.h"
#include "metadata/image/ImageMetaDataFactory.h"
#include "metadata/readers/StreamCounter.h"

namespace kvds {
namespace {

template <class Reader>
std::shared_ptr<CMetaDataFactory> Create() {
    return std::make_shared<Reader>();
}

// Readers run by ascending priority, and those of equal priority in this order.
constexpr BuiltInReader Readers[] = {
    {Create<CImageMetaDataFactory>, 0.5},
    {Create<CSummaryInfoMetaDataFactory>, 0.9},
    {Create<CFilterHostMetaDataFactory>, 0.9},
    {Create<CStreamCounter>, 1.0},
};

}  // namespace

std::span<const BuiltInReader> GetBuiltInReaders() {
    return Readers;
}

}  // namespace kvds
