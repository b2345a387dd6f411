#pragma once

#include "metadata/engine/FormatReader.h"

namespace kvds {

/// A reader of a document's title, author, comments, subject and keywords. It leaves alone what is already set.
class CDocumentReader : public CFormatReader {
protected:
    bool IsWanted(const CMetaDataKeys* requested) const override;
    bool DescribesStreams() const final { return false; }
};

/// Reads the summary information of an OLE compound document.
class CSummaryInfoMetaDataFactory final : public CDocumentReader {
private:
    bool Accepts(const std::wstring& mimeType) const override { return mimeType.starts_with(L"application/"); }
    HRESULT Read(Extraction& extraction) override;
};

/// Reads the summary information that a document's IFilter reports. The framework's filter host finds the filter.
class CFilterHostMetaDataFactory final : public CDocumentReader {
public:
    CFilterHostMetaDataFactory();
    ~CFilterHostMetaDataFactory() override;

private:
    bool Accepts(const std::wstring&) const override { return host_.Get() != nullptr; }
    HRESULT Read(Extraction& extraction) override;

    ComPtr<IKVCFFilterHost> host_;
};

}  // namespace kvds
