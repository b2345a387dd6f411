#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes an AVI file from its header list.
class CAviReader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
