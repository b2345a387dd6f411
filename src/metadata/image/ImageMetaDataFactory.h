#pragma once

#include "metadata/engine/FormatReader.h"
#include "metadata/image/GdiPlus.h"

namespace kvds {

/// Describes still images, a stream for each frame, with their EXIF properties, and writes four of those back. GDI+
/// does the work, except on the properties of a JPEG file.
class CImageMetaDataFactory final : public CFormatReader {
public:
    explicit CImageMetaDataFactory(GdiPlusApi gdiPlus = {}) : gdiPlus_(std::move(gdiPlus)) {}

    unsigned GetCapabilities() const override { return Extracts | WritesToUri; }
    void GetRequiredKeys(const CMetaDataKeys* requested, CMetaDataKeySet& required) const override;
    /// A write that fails leaves the file as it was.
    HRESULT WriteToUri(BSTR uri, CMediaMetaData& source) override;

private:
    bool Accepts(const std::wstring& mimeType) const override;
    bool IsWanted(const CMetaDataKeys* requested) const override;
    HRESULT Read(Extraction& extraction) override;

    GdiPlusApi gdiPlus_;
};

}  // namespace kvds
