#pragma once

#include <optional>

#include "metadata/id3/Id3Factory.h"

namespace kvds {

/// Reads the ID3v2 tags at the start and at the end of MPEG audio, and writes the one at the start.
///
/// Writing keeps the frames that it does not know, and moves the audio only when the tag outgrows its space. A stream
/// whose leading tag cannot be read is not written at all.
class CId3v2Factory final : public CId3Factory {
private:
    bool IsWanted(const CMetaDataKeys* requested) const override;
    HRESULT Read(Extraction& extraction) override;
    HRESULT PlanEdits(CStreamWrapper stream, const CMetaDataSection& section, std::vector<Edit>& edits) override;

    /// Sets the values of the tag at the offset, if there is one.
    static HRESULT ApplyTag(const Extraction& extraction, std::optional<std::uint64_t> offset);
};

}  // namespace kvds
