#pragma once

#include "metadata/engine/FormatReader.h"

// Readers that name a file's format and streams from its MIME type alone.
namespace kvds {

class CMidiReader final : public CFormatReader {
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

/// Raw DV.
class CDvReader final : public CFormatReader {
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;
};

}  // namespace kvds
