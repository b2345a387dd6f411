#pragma once

#include "metadata/id3/Id3Factory.h"

namespace kvds {

/// Reads the ID3v1 block at the end of MPEG audio, and writes it anew from the source's values, as ID3v1.1.
class CId3v1Factory final : public CId3Factory {
private:
    bool IsWanted(const CMetaDataKeys* requested) const override;
    HRESULT Read(Extraction& extraction) override;
    HRESULT PlanEdits(CStreamWrapper stream, const CMetaDataSection& section, std::vector<Edit>& edits) override;
};

}  // namespace kvds
