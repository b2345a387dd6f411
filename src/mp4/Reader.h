#pragma once

#include <array>
#include <concepts>
#include <string>

#include "mp4/MP4File.h"
#include "mp4/Source.h"

namespace kvds::mp4 {

/// A cursor over one stretch of a source, usually the payload of a box. A copy moves on its own.
///
/// A fixed field beyond the end reads as zero, for files in use cut their boxes short. A length or a count that goes
/// beyond the end is MP4Malformed, before anything is allocated for it.
class Reader {
public:
    /// Over the whole source.
    explicit Reader(Source& source);

    std::uint64_t Position() const { return position_; }
    std::uint64_t End() const { return end_; }
    std::uint64_t Remaining() const { return end_ - position_; }
    std::uint64_t SourceSize() const { return source_->Size(); }
    bool Failed() const { return source_->Failed(); }

    void SeekTo(std::uint64_t position) { position_ = std::min(position, end_); }
    void Skip(std::uint64_t count) { position_ += std::min(count, Remaining()); }

    /// A cursor over a stretch of this one, cut at this one's end. A stretch of the whole source is not cut: what it
    /// lacks is then found missing by the reads, as a truncation.
    Reader Stretch(std::uint64_t begin, std::uint64_t end) const;

    std::uint8_t U8() { return static_cast<std::uint8_t>(BigEndian(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(BigEndian(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(BigEndian(4)); }
    std::uint64_t U64() { return BigEndian(8); }
    std::uint64_t BigEndian(std::size_t width);

    std::uint16_t U16LE() { return static_cast<std::uint16_t>(LittleEndian(2)); }
    std::uint32_t U32LE() { return static_cast<std::uint32_t>(LittleEndian(4)); }
    std::uint64_t U64LE() { return LittleEndian(8); }

    MP4FourCC FourCC();

    /// The next bytes; none when the source ends before them.
    Bytes Take(std::uint64_t count);
    Bytes Rest() { return Take(Remaining()); }

    /// The next bytes up to the first NUL among them; the cursor passes them all.
    std::string Text(std::uint64_t count);

    /// Big-endian fields, each as wide as its type. Writer has the same two operations, so a record states its layout
    /// once, in a member `Transfer(auto& io)`.
    void Fields(auto&... fields) { (Field(fields), ...); }

    template <std::integral T>
    void Number(T& field, std::size_t width) {
        field = static_cast<T>(BigEndian(width));
    }

    /// Calls `visit` with a cursor over each of `count` entries of `entrySize` bytes, which are fetched in one read.
    void ForEachEntry(std::uint32_t count, std::uint32_t entrySize, auto visit) {
        const Bytes bytes = Take(std::uint64_t{count} * entrySize);
        MemorySource memory(bytes);
        const Reader all(memory);
        for (std::size_t at = 0; at < bytes.size(); at += entrySize) visit(all.Stretch(at, at + entrySize));
    }

    /// `count` entries that lie in the file as they do in memory.
    template <class Entry>
    std::vector<Entry> Table(std::uint64_t count) {
        std::vector<Entry> entries;
        ForEachEntry(static_cast<std::uint32_t>(count), sizeof(Entry),
                     [&](Reader entry) { entry.Fields(entries.emplace_back()); });
        return entries;
    }

private:
    void Read(std::span<std::uint8_t> into);
    std::uint64_t LittleEndian(std::size_t width);

    void Field(MP4FourCC& field) { field = FourCC(); }

    template <std::size_t Size>
    void Field(std::array<std::uint8_t, Size>& bytes) {
        Read(bytes);
    }

    template <class T>
    void Field(T& field) {
        if constexpr (std::integral<T>) {
            Number(field, sizeof field);
        } else if constexpr (std::ranges::range<T>) {
            for (auto& element : field) Field(element);
        } else {
            field.Transfer(*this);
        }
    }

    Source* source_;
    std::uint64_t position_ = 0;
    std::uint64_t end_;
    bool wholeSource_ = true;
};

}  // namespace kvds::mp4
