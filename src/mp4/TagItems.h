#pragma once

/// Lists of tag items, of a file or of a chapter.

#include <string_view>

#include "mp4/MP4File.h"
#include "mp4/Source.h"

namespace kvds::mp4 {

using TagItems = std::list<MP4TagItem>;

TagItems::iterator FindItem(TagItems& items, std::string_view name);
MP4TagItem& FindOrAddItem(TagItems& items, std::string_view name, std::uint32_t kind, std::uint32_t flags);

/// The last byte of a text value becomes its NUL. An empty value is not added.
void AddValue(MP4TagItem& item, Bytes value);

}  // namespace kvds::mp4
