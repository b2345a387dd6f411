#include "metadata/mpeg/StreamBitReader.h"

#include <algorithm>

namespace kvds {
namespace {

constexpr ULONG BlockSize = 4096;

}  // namespace

CStreamBitReader::CStreamBitReader(IStream* stream) : stream_(stream) {
    Load(1);
}

ByteSpan CStreamBitReader::Load(std::size_t count) {
    const auto wanted = static_cast<std::int64_t>(count);
    while (Buffered() < wanted && !isExhausted_ && !IsAtLimit(position_)) LoadBlock();

    const std::int64_t available = std::max<std::int64_t>(Buffered(), 0);
    if (isExhausted_ && available == 0) hasRunOut_ = true;
    return ByteSpan(buffer_).last(static_cast<std::size_t>(available)).first(std::min(available, wanted));
}

void CStreamBitReader::LoadBlock() {
    const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(Buffered(), 0));
    buffer_.erase(buffer_.begin(), buffer_.end() - kept);
    buffer_.resize(kept + BlockSize);

    ULONG read = 0;
    const HRESULT result = stream_->Read(buffer_.data() + kept, BlockSize, &read);
    read = std::min(read, BlockSize);
    buffer_.resize(kept + read);
    loaded_ += read;
    // A failure ends the data after the bytes that came with it; the stream is not asked again.
    isExhausted_ = read == 0 || FAILED(result);
}

}  // namespace kvds
