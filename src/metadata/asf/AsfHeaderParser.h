#pragma once

#include "metadata/asf/AsfStreamProperties.h"

namespace kvds {

/// The header of a Windows Media file, read without the platform's runtime. The interface never leaves the library.
struct IAsfHeaderParser : IUnknown {
    /// Forgets the last header and reads the stream's, from its start. After a failure, what came before it is kept.
    STDMETHOD(Parse)(IStream* stream) = 0;
    /// Delivers the value of an AsfKey. E_FAIL when the header has none; the sink then gets "", or "-1" for a number.
    STDMETHOD(GetProperty)(REFGUID key, CWideStringSink* sink) = 0;
    STDMETHOD(GetStreamCount)(long* count) = 0;
    /// Streams come in the order of their numbers.
    STDMETHOD(GetStream)(long index, IAsfStreamInfo** stream) = 0;
};

}  // namespace kvds

__CRT_UUID_DECL(kvds::IAsfHeaderParser, 0x0BDAB256, 0xE0A2, 0x4A83, 0xAF, 0x03, 0xD5, 0x80, 0xFA, 0xCE, 0x9E, 0xA6)

namespace kvds {

class CAsfHeaderParser final : public ComObject<IAsfHeaderParser> {
public:
    STDMETHODIMP Parse(IStream* stream) override;
    STDMETHODIMP GetProperty(REFGUID key, CWideStringSink* sink) override;
    STDMETHODIMP GetStreamCount(long* count) override;
    STDMETHODIMP GetStream(long index, IAsfStreamInfo** stream) override;

private:
    AsfHeader header_;
};

HRESULT CreateAsfHeaderParser(IAsfHeaderParser** parser);

}  // namespace kvds
