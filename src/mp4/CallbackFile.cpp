/*
 * Gives positioned reads and writes over the open, seek, tell, size, read and write callbacks of
 * the caller or of stdio. Fetch and WriteAt both go through Transfer, which remembers where the
 * last transfer ended and seeks only when the next one starts elsewhere.
 */
#include "mp4/CallbackFile.h"

#include "mp4/Arithmetic.h"
#include "mp4/Error.h"
#include "mp4/StdioCallbacks.h"

namespace kvds::mp4 {
namespace {

// A missing write callback counts only in the modes that write; any other gap selects stdio.
MP4OpenParams ChooseCallbacks(MP4OpenParams params, MP4OpenMode mode) {
    const bool writes = mode == MP4ModeCreate || mode == MP4ModeModify;
    const bool complete = params.open && params.close && params.seek && params.tell && params.size && params.read &&
                          (params.write || !writes);
    if (!complete) UseStdioCallbacks(params);
    return params;
}

}  // namespace

CallbackFile::CallbackFile(const MP4OpenParams& params, MP4OpenMode mode) : connection_{ChooseCallbacks(params, mode)} {
    auto& [callbacks, handle] = connection_;
    const MP4Result opened = callbacks.open(callbacks.fileName, &handle, mode, callbacks.userData);
    Require(opened == MP4Ok, opened);
    Require(mode >= MP4ModeRead && mode <= MP4ModeModify, MP4BadArgument);
    Require(callbacks.tell(handle, &startPosition_, callbacks.userData) == MP4Ok, MP4IoError);
    Require(callbacks.size(handle, &size_, callbacks.userData) == MP4Ok, MP4IoError);
}

bool CallbackFile::Transfer(auto callback, std::uint64_t position, auto bytes) {
    auto& [callbacks, handle] = connection_;
    const bool inPlace = position_ == position;
    // Forgotten until the transfer succeeds, so after a failure the next one seeks again.
    position_.reset();
    // The callbacks take a 32-bit count, so a longer span is refused whole.
    if (Needs64Bits(bytes.size())) return false;
    if (!inPlace && callbacks.seek(handle, &position, callbacks.userData) != MP4Ok) return false;
    if (callback(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), callbacks.userData) != MP4Ok) {
        return false;
    }
    position_ = position + bytes.size();
    return true;
}

bool CallbackFile::Fetch(std::uint64_t position, std::span<std::uint8_t> into) {
    return Transfer(connection_.callbacks.read, position, into);
}

void CallbackFile::WriteAt(std::uint64_t position, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    position_.reset();  // stdio allows no write straight after a read
    Require(Transfer(connection_.callbacks.write, position, bytes), MP4IoError);
    // Writing 10 bytes at 95 grows a size of 100 to 105; overwriting inside the file leaves it.
    size_ = std::max(size_, position + bytes.size());
}

}  // namespace kvds::mp4
