#include "metadata/engine/BuiltInReaders.h"

#include "metadata/readers/StreamCounter.h"

namespace kvds {
namespace {

template <class Reader>
std::shared_ptr<CMetaDataFactory> Create() {
    return std::make_shared<Reader>();
}

// Readers run by ascending priority, and those of equal priority in this order.
constexpr BuiltInReader Readers[] = {
    {Create<CStreamCounter>, 1.0},
};

}  // namespace

std::span<const BuiltInReader> GetBuiltInReaders() {
    return Readers;
}

}  // namespace kvds
