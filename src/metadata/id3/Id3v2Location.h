#pragma once

#include <optional>

#include "foundation/streams/ByteReader.h"
#include "foundation/streams/StreamWrapper.h"

namespace kvds {

/// The index of the first "ID3" that a known version follows.
std::optional<std::size_t> FindId3Header(ByteSpan bytes);

// These two give the offset of a tag's header, if there is one. They fail only when the stream does, so that a writer
// never takes a tag that it could not see for none.

/// Searches the 4096 bytes from the position on.
HRESULT LocateTagAtPosition(CStreamWrapper stream, std::uint64_t position, std::optional<std::uint64_t>& offset);
/// Follows an ID3v2.4 footer at the end of the stream, or in front of an ID3v1 block there.
HRESULT LocateAppendedTag(const CStreamWrapper& stream, std::optional<std::uint64_t>& offset);

}  // namespace kvds
