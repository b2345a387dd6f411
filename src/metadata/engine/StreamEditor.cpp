/*
 * Replaces ranges of a stream in place with bytes of any length, shifting what follows, and can
 * take the replacements back. Replace records each finished edit, and Revert undoes them from the
 * newest to the oldest. A replacement that fails midway tries to restore the stream itself before
 * it returns the failure.
 */
#include "metadata/engine/StreamEditor.h"

#include <algorithm>
#include <array>

namespace kvds {
namespace {

using Piece = std::array<std::uint8_t, 4096>;

std::span<std::uint8_t> AtMost(Piece& piece, std::uint64_t count) {
    return {piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), count))};
}

}  // namespace

HRESULT CStreamEditor::GetSize(std::uint64_t& size) {
    const std::int64_t reported = stream_.GetSize();
    RETURN_IF_FAILED(stream_.GetLastResult());
    return reported >= 0 ? SetOut(&size, reported) : E_FAIL;
}

HRESULT CStreamEditor::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (!stream_.SeekTo(offset)) return stream_.GetLastResult();
    return ReadStreamFully(stream_.Get(), bytes.data(), static_cast<ULONG>(bytes.size()));
}

HRESULT CStreamEditor::ReadTail(std::uint64_t size, std::span<std::uint8_t> bytes) {
    // With a size of 100 and a buffer of 128, the last 100 bytes of the buffer are filled from
    // offset 0 and its first 28 stay untouched.
    if (size < bytes.size()) bytes = bytes.last(static_cast<std::size_t>(size));
    return ReadAt(size - bytes.size(), bytes);
}

// A size of 0 inserts, and empty bytes delete. Equal content is neither written nor recorded.
HRESULT CStreamEditor::Replace(std::uint64_t offset, std::size_t size, ByteSpan bytes) {
    std::vector<std::uint8_t> old(size);
    RETURN_IF_FAILED(ReadAt(offset, old));
    if (std::ranges::equal(old, bytes)) return S_OK;
    RETURN_IF_FAILED(ReplaceOnce(offset, old, bytes));
    // The record holds the length now in the stream and the bytes that were there before, which is
    // what the reverse replacement needs.
    undoing_.push_back({offset, bytes.size(), std::move(old)});
    return S_OK;
}

HRESULT CStreamEditor::Revert() {
    // An edit's offset holds only once all later edits are undone, hence the order.
    for (; !undoing_.empty() && canUndo_; undoing_.pop_back()) {
        const StreamEdit& last = undoing_.back();
        std::vector<std::uint8_t> current(last.size);
        Undo([&] {
            // The current bytes are read first because ReplaceOnce needs them to put back should
            // the undoing fail.
            return SUCCEEDED(ReadAt(last.offset, current)) ? ReplaceOnce(last.offset, current, last.bytes) : E_FAIL;
        });
    }
    return canUndo_ ? S_OK : E_FAIL;
}

HRESULT CStreamEditor::ReplaceOnce(std::uint64_t offset, ByteSpan old, ByteSpan bytes) {
    const std::uint64_t oldEnd = offset + old.size();
    const std::uint64_t newEnd = offset + bytes.size();
    // The rest moves before the new bytes are written. For 4 bytes at 10 replaced by 6, it moves
    // from 14 to 16; writing first would destroy bytes 14 and 15.
    HRESULT result = MoveStreamData(oldEnd, newEnd);
    if (SUCCEEDED(result)) {
        result = WriteAt(offset, bytes);
        if (SUCCEEDED(result)) return S_OK;
        Undo([&] { return MoveStreamData(newEnd, oldEnd); });
    }
    // Needed even when only the move failed, since a move down overwrites the end of the old
    // bytes. It comes after the move back, which clears their place.
    Undo([&] { return WriteAt(offset, old); });
    return result;
}

HRESULT CStreamEditor::WriteAt(std::uint64_t offset, ByteSpan bytes) {
    if (!stream_.SeekTo(offset)) return stream_.GetLastResult();
    return WriteStreamFully(stream_.Get(), bytes.data(), static_cast<ULONG>(bytes.size()));
}

HRESULT CStreamEditor::SetSize(std::uint64_t size) {
    return stream_.SetSize(size) ? S_OK : stream_.GetLastResult();
}

HRESULT CStreamEditor::Grow(std::uint64_t size, std::uint64_t newSize) {
    RETURN_IF_FAILED(SetSize(newSize));
    // A sparse or compressed file takes room on the disk only when it is written.
    Piece zeros{};
    // Lack of room thus shows before any data have moved. From 100 to 5000, this writes 4096 and
    // then 804 zeros.
    for (; size < newSize; size += zeros.size()) RETURN_IF_FAILED(WriteAt(size, AtMost(zeros, newSize - size)));
    return S_OK;
}

HRESULT CStreamEditor::MoveStreamData(std::uint64_t from, std::uint64_t to) {
    if (from == to) return S_OK;
    std::uint64_t size = 0;
    RETURN_IF_FAILED(GetSize(size));
    if (from > size) return E_FAIL;

    const bool up = to > from;
    const std::uint64_t count = size - from;
    std::uint64_t copied = 0;
    HRESULT result = up ? Grow(size, to + count) : S_OK;
    if (SUCCEEDED(result)) result = Copy(from, to, count, copied);
    // The stream is cut only after the copy, or its last bytes would be lost.
    if (SUCCEEDED(result) && !up) result = SetSize(to + count);
    if (SUCCEEDED(result)) return S_OK;

    // A move up copies from the end, so what was copied is the last part: with 4096 of 10000 bytes
    // done, it starts at 5904.
    const std::uint64_t start = up ? count - copied : 0;
    std::uint64_t restored = 0;
    Undo([&] { return Copy(to + start, from + start, copied, restored); });
    // Cutting waits for the copy back, as moved bytes may lie past the old end.
    if (up) Undo([&] { return SetSize(size); });
    return result;
}

HRESULT CStreamEditor::Copy(std::uint64_t from, std::uint64_t to, std::uint64_t count, std::uint64_t& copied) {
    Piece buffer;
    for (copied = 0; copied < count;) {
        const auto piece = AtMost(buffer, count - copied);
        // Moving up goes backwards so that no piece overwrites bytes still to be read: 10000 bytes
        // go as pieces at 5904, 1808 and 0.
        const std::uint64_t offset = to > from ? count - copied - piece.size() : copied;
        RETURN_IF_FAILED(ReadAt(from + offset, piece));
        if (const HRESULT result = WriteAt(to + offset, piece); FAILED(result)) {
            // What did get written may lie over the piece's own place.
            Undo([&] { return WriteAt(from + offset, piece); });
            return result;
        }
        // Only whole written pieces count, so the caller's undo leaves out the one restored above.
        copied += piece.size();
    }
    return S_OK;
}

}  // namespace kvds
