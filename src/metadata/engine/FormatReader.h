#pragma once

#include <string>

#include "foundation/streams/StreamWrapper.h"
#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// What a format reader works with during one extraction.
struct Extraction {
    const CMetaDataKeys* requested;
    std::wstring mimeType;
    /// Stands at its start.
    CStreamWrapper stream;
    CMediaMetaData& target;
    /// The target's main section.
    CMetaDataSection container;
};

/// A reader of the streams of one family of MIME types. The first reader that describes an object's streams wins.
class CFormatReader : public CMetaDataFactory {
public:
    /// S_FALSE, without touching the stream, when the object is not this reader's to describe.
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) final;

protected:
    virtual bool Accepts(const std::wstring& mimeType) const = 0;
    /// Whether the reader has anything to add for a caller who wants only these keys.
    virtual bool IsWanted(const CMetaDataKeys* /*requested*/) const { return true; }
    /// A reader of tags or document properties does not, and so runs after the reader that does.
    virtual bool DescribesStreams() const { return true; }

    virtual HRESULT Read(Extraction& extraction) = 0;
};

}  // namespace kvds
