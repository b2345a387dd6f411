#include "access/local/LocalFSAccessors.h"

#include "access/accessors/DirEntryEvent.h"
#include "access/accessors/SourceInfo.h"
#include "access/streams/FileStream.h"
#include "foundation/uri/Uri.h"

namespace kvds {
namespace {

class CLocalFSLowLevelCreateStream final : public ComObject<IKVDSLowLevelCreateStream, IKVCFFreeThreaded> {
public:
    explicit CLocalFSLowLevelCreateStream(const wchar_t* path) : path_(path) {}

    STDMETHODIMP CreateStream(long access, long share, IStream** stream) override {
        const bool writes = access & StreamWrite;
        const DWORD desiredAccess = (access & StreamRead ? GENERIC_READ : 0) | (writes ? GENERIC_WRITE : 0);
        const DWORD shareMode =
            (share & StreamRead ? FILE_SHARE_READ : 0) | (share & StreamWrite ? FILE_SHARE_WRITE : 0);
        return CreateFileStream(path_.c_str(), desiredAccess, shareMode, nullptr, writes ? OPEN_ALWAYS : OPEN_EXISTING,
                                0, nullptr, stream);
    }

private:
    const std::wstring path_;
};

class CLocalFSSubscribeEvents final : public ComObject<IKVDSSubscribeEvents, IKVCFFreeThreaded> {
public:
    explicit CLocalFSSubscribeEvents(const wchar_t* path) : path_(path) {}

    STDMETHODIMP Subscribe(IKVCFEventQueue* queue, IKVCFEventContext* context, KVDSSubscribeFlags flags,
                           IKVCFEventSubscription** subscription) override {
        RETURN_IF_FAILED(ClearOut(subscription));
        if (!queue) return E_INVALIDARG;
        ComPtr<IKVCFFileSystemEvents> registry;
        RETURN_IF_FAILED(CreateEventRegistry(&registry));
        return registry->Subscribe(path_.Get(), ToVariantBool(flags & SubscribeSubfolders), queue, context,
                                   subscription);
    }

private:
    const Bstr path_;
};

}  // namespace

HRESULT CreateLocalFSLowLevelCreateStream(const wchar_t* path, IUnknown** accessor) {
    return CreateObject<CLocalFSLowLevelCreateStream>(accessor, path);
}

HRESULT CreateLocalFSSubscribeEvents(const wchar_t* path, IUnknown** accessor) {
    return CreateObject<CLocalFSSubscribeEvents>(accessor, path);
}

HRESULT CreateLocalFSSourceInfo(const wchar_t* path, IUnknown** accessor) {
    const CUriHolder uri = CreateUri(path);
    return uri ? CreateSourceInfo(uri->GetText().c_str(), accessor) : E_FAIL;
}

}  // namespace kvds
