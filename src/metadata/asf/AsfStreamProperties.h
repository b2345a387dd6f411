#pragma once

#include "foundation/com/ComObject.h"
#include "metadata/asf/AsfHeader.h"
#include "metadata/asf/AsfKeys.h"
#include "metadata/asf/GuidPropertyStore.h"

namespace kvds {

/// One stream of an ASF file. The interface never leaves the library.
struct IAsfStreamInfo : IUnknown {
    /// Delivers the value of an AsfStreamKey. For a key that the stream lacks it succeeds and leaves the sink as it
    /// was, so give it an empty one.
    STDMETHOD(GetProperty)(REFGUID key, CWideStringSink* sink) = 0;
};

}  // namespace kvds

__CRT_UUID_DECL(kvds::IAsfStreamInfo, 0xFCC53536, 0x0DE7, 0x4579, 0x95, 0x40, 0x99, 0x66, 0x48, 0xCC, 0x3A, 0x30)

namespace kvds {

/// Holds its own copy of the values, and so may outlive the parser.
class CAsfStreamProperties final : public ComObject<IAsfStreamInfo> {
public:
    explicit CAsfStreamProperties(const AsfStream& stream);

    STDMETHODIMP GetProperty(REFGUID key, CWideStringSink* sink) override;

private:
    CGuidPropertyStore store_;
};

}  // namespace kvds
