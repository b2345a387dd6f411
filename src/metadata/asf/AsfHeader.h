#pragma once

#include <objidl.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the library keeps of the header of an Advanced Systems Format file.
namespace kvds {

struct AsfFileProperties {
    std::uint64_t fileSize = 0;
    /// These two are in units of 100 ns and include the preroll.
    std::uint64_t playDuration = 0;
    std::uint64_t sendDuration = 0;
    /// In milliseconds.
    std::uint64_t preroll = 0;
    std::uint32_t maxBitRate = 0;
};

struct AsfStream {
    GUID type{};
    /// Begins with a WAVEFORMATEX for audio, and with the picture's size for video.
    std::vector<std::uint8_t> typeSpecificData;
};

struct AsfAttribute {
    std::wstring name;
    /// A byte array has none.
    std::optional<std::wstring> text;
};

/// Title, author, copyright, description and rating.
using AsfContentDescription = std::array<std::wstring, 5>;

struct AsfHeader {
    std::optional<AsfFileProperties> file;
    /// By stream number.
    std::map<int, AsfStream> streams;
    std::optional<AsfContentDescription> description;
    std::vector<AsfAttribute> extendedDescription;
    std::vector<AsfAttribute> metadataLibrary;
};

/// Reads from the start of the stream. E_FAIL for a header that is malformed or cut short; `header` then holds the
/// objects before the fault.
HRESULT ReadAsfHeader(IStream* stream, AsfHeader& header);

}  // namespace kvds
