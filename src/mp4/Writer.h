#pragma once

#include <array>
#include <concepts>
#include <string_view>
#include <utility>

#include "mp4/Box.h"

namespace kvds::mp4 {

/// Builds boxes in memory, so that their sizes are exact and nothing reaches the file unless all of it could be built.
class Writer {
public:
    /// Big-endian fields, each as wide as its type; the counterpart of Reader::Fields.
    void Fields(auto&&... fields) { (Field(fields), ...); }
    void Number(std::uint64_t value, std::size_t width);

    void U8(std::uint64_t value) { Number(value, 1); }
    void U16(std::uint64_t value) { Number(value, 2); }
    void U32(std::uint64_t value) { Number(value, 4); }

    void Append(const auto& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    /// The text and a NUL.
    void Text(std::string_view text);

    /// The number of entries, then the entries.
    void Table(auto& entries) {
        U32(entries.size());
        for (auto& entry : entries) Field(entry);
    }

    /// A box around whatever `writePayload` writes.
    void Box(const BoxType& type, auto writePayload) {
        const std::size_t start = BeginBox(type);
        writePayload();
        FinishBox(start);
    }

    Bytes Release() { return std::move(bytes_); }

private:
    std::size_t BeginBox(const BoxType& type);
    void FinishBox(std::size_t start);

    template <class T>
    void Field(T& field) {
        if constexpr (std::integral<T>) {
            Number(static_cast<std::uint64_t>(field), sizeof field);
        } else if constexpr (std::same_as<std::remove_const_t<T>, MP4FourCC>) {
            Append(field.code);
        } else if constexpr (std::ranges::range<T>) {
            for (auto& element : field) Field(element);
        } else {
            field.Transfer(*this);
        }
    }

    Bytes bytes_;
};

/// The given fields, as they lie in a file.
Bytes Encode(auto&&... fields) {
    Writer out;
    out.Fields(fields...);
    return out.Release();
}

}  // namespace kvds::mp4
