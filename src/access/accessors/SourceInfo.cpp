#include "access/accessors/SourceInfo.h"

namespace kvds {
namespace {

class CDirEntrySourceInfo final : public ComObject<IKVDSDirEntrySourceInfo, IKVCFFreeThreaded> {
public:
    explicit CDirEntrySourceInfo(const wchar_t* uri) : uri_(uri) {}

    STDMETHODIMP GetSourceUri(BSTR* uri) override { return uri_.CopyTo(uri); }

private:
    const Bstr uri_;
};

}  // namespace

HRESULT CreateSourceInfo(const wchar_t* sourceUri, IUnknown** object) {
    return CreateObject<CDirEntrySourceInfo>(object, sourceUri);
}

}  // namespace kvds
