#pragma once

#include <cstdint>
#include <vector>

#include "metadata/engine/FormatReader.h"
#include "metadata/engine/StreamEditor.h"

namespace kvds {

/// What the readers and writers of both kinds of ID3 tag share: they work on MPEG audio, and on its main section.
/// Content that does not begin as MPEG audio does is not written, whatever its MIME type says.
class CId3Factory : public CFormatReader {
public:
    unsigned GetCapabilities() const final { return Extracts | WritesToStream; }

    HRESULT CheckWriteToStream(IStream* stream, CMediaMetaData& source) final;
    HRESULT WriteToStream(CStreamEditor& editor, CMediaMetaData& source) final;

protected:
    using Edit = StreamEdit;

    /// Works out, without changing the stream, the edits that make it hold the section's values. They are made in
    /// their order, each to the stream as the one before left it.
    virtual HRESULT PlanEdits(CStreamWrapper stream, const CMetaDataSection& section, std::vector<Edit>& edits) = 0;

private:
    bool Accepts(const std::wstring& mimeType) const final { return mimeType == L"audio/mpeg"; }
    bool DescribesStreams() const final { return false; }

    HRESULT Plan(CStreamWrapper stream, CMediaMetaData& source, std::vector<Edit>& edits);
};

}  // namespace kvds
