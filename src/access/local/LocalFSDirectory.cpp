#include "access/local/LocalFSDirectory.h"

#include "access/DirectoryObject.h"
#include "access/local/LocalFSAccessors.h"
#include "access/local/LocalFSBasicInfo.h"
#include "access/local/LocalFSDirectoryEnumerator.h"
#include "access/local/LocalFSLaunchItem.h"
#include "access/local/LocalPaths.h"

namespace kvds {
namespace {

enum Targets { Folder = 1, Child = 2 };

struct ServedAccessor {
    std::wstring_view name;
    int targets;
    HRESULT (*create)(const wchar_t* path, IUnknown** accessor);
};

constexpr ServedAccessor ServedAccessors[] = {
    {Accessor::SourceInfo.View(), Folder | Child, CreateLocalFSSourceInfo},
    {Accessor::BasicInfo.View(), Folder | Child, CreateLocalFSBasicInfo},
    {Accessor::GetDirectoryEnumerator.View(), Folder | Child, CreateLocalFSGetDirectoryEnumerator},
    {Accessor::LaunchItem.View(), Folder | Child, CreateLocalFSLaunchItem},
    {Accessor::SubscribeEvents.View(), Folder, CreateLocalFSSubscribeEvents},
    {Accessor::LowLevelCreateStream.View(), Child, CreateLocalFSLowLevelCreateStream},
    {Accessor::Directory.View(), Child, CreateLocalFSDirectory},
};

class CLocalFSDirectory final : public DirectoryObject<IKVCFFreeThreaded> {
public:
    HRESULT Initialize(const wchar_t* path) {
        RETURN_IF_FAILED(HoldAccessorFactory());
        return SetPath(path);
    }

    STDMETHODIMP GetChildEnumerator(long, IKVCFStringEnumerator** childIds) override {
        return CreateLocalFSDirectoryEnumerator(path_, childIds);
    }

    STDMETHODIMP GetChildDisplayName(BSTR childId, long, BSTR* displayName) override {
        return CopyToBstr(displayName, childId);
    }

    STDMETHODIMP HandleRequest(IKVDSDirectoryAccessorRequest* request, IKVDSDirectory* directory, BSTR childId,
                               BSTR accessorName, VARIANT* result) override {
        if (directory != this) return E_FAIL;
        return DirectoryObject::HandleRequest(request, directory, childId, accessorName, result);
    }

private:
    HRESULT SetPath(const wchar_t* path) { return ResolveFolderPath(path, path_); }

    HRESULT CreateAccessor(IKVDSDirectory*, BSTR childId, BSTR accessorName, IUnknown** accessor) override {
        const Targets target = IsEmpty(childId) ? Folder : Child;
        std::wstring path = path_;
        if (target == Child) RETURN_IF_FAILED(GetChildPath(path_, childId, path));
        for (const auto& [name, targets, create] : ServedAccessors) {
            if ((targets & target) && name == NullToEmpty(accessorName)) return create(path.c_str(), accessor);
        }
        return S_OK;
    }

    std::wstring path_;
};

}  // namespace

HRESULT CreateLocalFSDirectory(const wchar_t* path, IUnknown** directory) {
    return CreateObject<CLocalFSDirectory>(directory, path);
}

}  // namespace kvds
