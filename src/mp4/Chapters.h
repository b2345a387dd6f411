#pragma once

/// The chapters of a file and their box, `chpl`.

#include "mp4/BoxTree.h"

namespace kvds::mp4 {

void AddChapter(File& file, std::uint64_t startTime, std::string_view title);
void DeleteChapter(File& file, std::uint32_t index);

void ReadChapterList(Reader& in, File& file);
void WriteChapterList(const std::vector<MP4Chapter>& chapters, Writer& out);

}  // namespace kvds::mp4
