#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes an AIFF file whose common chunk comes first.
class CAiffReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
