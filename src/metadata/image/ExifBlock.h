#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/streams/ByteReader.h"

namespace kvds {

inline constexpr std::size_t TiffEntrySize = 12;

inline std::uint16_t ReadTiffShort(ByteReader& in, std::endian order) {
    return order == std::endian::big ? in.U16BE() : in.U16LE();
}

inline std::uint32_t ReadTiffLong(ByteReader& in, std::endian order) {
    return order == std::endian::big ? in.U32BE() : in.U32LE();
}

using ExifTag = std::uint16_t;

enum class ExifType : std::uint16_t { Ascii = 2, Short = 3, Rational = 5, SignedRational = 10 };

template <class Number>
struct Fraction {
    Number numerator;
    Number denominator;

    bool operator==(const Fraction&) const = default;
};

using ExifRational = Fraction<std::uint32_t>;
using ExifSignedRational = Fraction<std::int32_t>;

/// A field's text up to its first zero, or its first number.
using ExifValue = std::variant<std::string, std::uint16_t, ExifRational, ExifSignedRational>;

/// Nothing for any other type, or when the bytes are too few.
std::optional<ExifValue> DecodeExifValue(ExifType type, ByteSpan bytes, std::endian order);

/// A text field to be set or, without a text, to be removed.
struct ExifEdit {
    ExifTag tag;
    std::optional<std::string> text;
};

/// The TIFF structure in which a JPEG file keeps its EXIF fields. Portable: it includes no Windows header.
class ExifBlock {
public:
    /// A block without fields.
    ExifBlock();
    /// Nothing unless the header and the whole first directory are there.
    static std::optional<ExifBlock> Parse(std::vector<std::uint8_t> bytes);

    /// Looks in the first directory, then in the EXIF directory.
    std::optional<ExifValue> Find(ExifTag tag) const;

    /// The block's bytes with the edits made to its first directory.
    ///
    /// Makers' notes hold offsets that no other program can know of, so nothing may move: a new first directory is
    /// appended, and of the old bytes only the header's pointer changes. What an earlier edit appended is replaced, so
    /// the block does not grow with every edit.
    std::vector<std::uint8_t> Edited(std::span<const ExifEdit> edits) const;

private:
    struct Entry {
        ExifTag tag;
        ExifType type;
        std::uint32_t count;
        /// A value of up to four bytes, or else its offset.
        std::uint32_t field;
        /// A value that is to be written with the directory, which then decides the field.
        std::optional<std::string> attached;
    };

    struct Directory {
        std::uint32_t offset = 0;
        std::vector<Entry> entries;
        std::uint32_t next = 0;
    };

    std::optional<Directory> ReadDirectory(std::uint32_t offset) const;
    std::optional<ExifValue> Find(const Directory& directory, ExifTag tag) const;
    std::optional<Directory> FindAppendedDirectory() const;
    std::vector<std::uint8_t> Compose(std::size_t keptBytes, const Directory& directory) const;

    std::vector<std::uint8_t> bytes_;
    std::endian order_ = std::endian::big;
    Directory first_;
    Directory exif_;
};

}  // namespace kvds
