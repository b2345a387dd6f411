#pragma once

#include "metadata/asf/WindowsMediaEditor.h"
#include "metadata/engine/FormatReader.h"

namespace kvds {

/// Describes WMA, WMV, ASF and DVR-MS files, and writes their attributes. Only writing needs the platform's runtime.
class CWindowsMediaReader final : public CFormatReader {
public:
    unsigned GetCapabilities() const override { return Extracts | WritesToUri; }
    HRESULT WriteToUri(BSTR uri, CMediaMetaData& source) override;

private:
    bool Accepts(const std::wstring& mimeType) const override;
    HRESULT Read(Extraction& extraction) override;

    WindowsMediaEditor editor_;
};

}  // namespace kvds
