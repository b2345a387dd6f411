#pragma once

/// The two boxes that tag items come from. Each replaces the file's items read before it.

#include "mp4/BoxTree.h"

namespace kvds::mp4 {

/// `meta`, with an iTunes-style item list.
void ReadItemListMeta(Reader& in, File& file);

/// `tags`, the product's own container, which also has a segment of items per chapter.
void ReadOwnTags(Reader& in, File& file);

/// A whole box as it must be once a chapter is deleted. In `tags`, that chapter's segments go and the later ones are
/// renumbered; any other box stays as it is.
Bytes WithoutChapterSegment(const Bytes& box, std::uint32_t chapter);

}  // namespace kvds::mp4
