#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes an AC-3 elementary stream from its first sync frame.
class CAc3Reader final : public CFormatReader {
private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
