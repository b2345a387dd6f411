// Whatever EXIF block parses must come out of any run of edits with the new texts, and with its other bytes in place.

#include <algorithm>
#include <cstdlib>

#include "metadata/image/ExifBlock.h"

using namespace kvds;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr ExifTag Title = 0x0320, Artist = 0x013B;
    constexpr std::size_t HeaderSize = 8;
    const ByteSpan original(data, size);
    auto block = ExifBlock::Parse({original.begin(), original.end()});
    if (!block || size > 0xFFFF) return 0;

    // What we appended ourselves may be replaced.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ByteSpan kept = original.first(std::max(HeaderSize, std::min(size, text.find("KVDS")))).subspan(HeaderSize);

    for (const std::string title : {"A first title", "2nd", "The third"}) {
        const ExifEdit edits[] = {{Title, title}, {Artist, std::nullopt}};
        const auto bytes = block->Edited(edits);
        block = ExifBlock::Parse(bytes);
        if (!block || block->Find(Title) != ExifValue(title)) std::abort();
        if (!std::ranges::equal(ByteSpan(bytes).subspan(HeaderSize, kept.size()), kept)) std::abort();
    }
    return 0;
}
