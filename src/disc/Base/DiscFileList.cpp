#include "disc/Base/DiscFileList.h"

#include <algorithm>

#include "disc/Base/Host.h"

namespace kvds {

FileLocation CDiscFileEntry::GetStartAndSize64() const {
    return {extents_.Count() > 0 ? extents_.Start() : location_.start, location_.size};
}

FileLocation CDiscFileEntry::GetStartAndSize() const {
    return {GetStartAndSize64().start, static_cast<std::uint32_t>(location_.size)};
}

void CDiscFileList::SetRoot(std::string_view root) {
    Clear();
    driveLetter_ = ToUpperAnsi(root.substr(0, 1));
}

void CDiscFileList::AddFile(const std::string& name, std::uint32_t start, std::uint64_t size) {
    entries_.emplace_back(driveLetter_ + ':' + name, FileLocation{start, size});
}

void CDiscFileList::AddExtent(std::uint32_t partitionStart, std::uint32_t position, std::uint32_t sectors) {
    if (!entries_.empty()) entries_.back().extents_.Append(partitionStart, position, sectors);
}

const CDiscFileEntry* CDiscFileList::FindEntry(std::string_view fullName) const {
    const auto found =
        std::ranges::find(entries_.rbegin(), entries_.rend(), ToUpperAnsi(fullName), &CDiscFileEntry::Name);
    return found != entries_.rend() ? &*found : nullptr;
}

}  // namespace kvds
