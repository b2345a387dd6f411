#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// The `size` bytes at the offset are to give way to the new ones.
struct StreamEdit {
    std::uint64_t offset = 0;
    std::size_t size = 0;
    std::vector<std::uint8_t> bytes;
};

/// Reads and replaces ranges of a stream. Fewer bytes than were asked for are always a failure.
///
/// The engine gives all writers of one write the same editor, so that a failure of any of them can take back what the
/// others did.
class CStreamEditor {
public:
    explicit CStreamEditor(const CStreamWrapper& stream) : stream_(stream) {}

    const CStreamWrapper& GetStream() const { return stream_; }

    /// Fails when the stream does not know.
    HRESULT GetSize(std::uint64_t& size);
    HRESULT ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
    /// The last bytes of a stream of that size. One that is too short fills only the end of the buffer.
    HRESULT ReadTail(std::uint64_t size, std::span<std::uint8_t> bytes);

    /// Puts the bytes in the place of the `size` bytes at the offset; what follows moves up or down to fit.
    ///
    /// Nothing is written when they are there already. Room is claimed before anything moves, so a full disk costs no
    /// data, and after any failure the stream is put back as it was, as far as it still lets itself be written.
    HRESULT Replace(std::uint64_t offset, std::size_t size, ByteSpan bytes);

    /// Takes back every replacement that succeeded, the last first, so that the stream is as it was before the first.
    /// Fails when the stream no longer lets itself be put back.
    HRESULT Revert();

private:
    /// Puts the bytes in the place of the old ones, which are at the offset.
    HRESULT ReplaceOnce(std::uint64_t offset, ByteSpan old, ByteSpan bytes);
    HRESULT WriteAt(std::uint64_t offset, ByteSpan bytes);
    HRESULT SetSize(std::uint64_t size);
    HRESULT Grow(std::uint64_t size, std::uint64_t newSize);

    /// Moves all from `from` to the end of the stream so that it starts at `to`, and resizes the stream to fit.
    HRESULT MoveStreamData(std::uint64_t from, std::uint64_t to);
    /// The ranges may overlap. `copied` counts from the end when moving up, else from the start.
    HRESULT Copy(std::uint64_t from, std::uint64_t to, std::uint64_t count, std::uint64_t& copied);

    /// Takes one step back, unless an earlier one failed: data is then not where the next would expect it.
    void Undo(auto step) {
        if (canUndo_ && FAILED(step())) canUndo_ = false;
    }

    CStreamWrapper stream_;
    bool canUndo_ = true;
    /// What takes back each replacement that succeeded.
    std::vector<StreamEdit> undoing_;
};

}  // namespace kvds
