#include "access/local/LocalFSDirectoryEnumerator.h"

#include "access/Accessors.h"
#include "access/local/LocalFSBasicInfo.h"
#include "access/local/LocalPaths.h"

namespace kvds {
namespace {

class CLocalFSGetDirectoryEnumerator final : public ComObject<IKVDSGetDirectoryEnumerator, IKVCFFreeThreaded> {
public:
    explicit CLocalFSGetDirectoryEnumerator(const wchar_t* path) : path_(path) {}

    STDMETHODIMP GetDirectoryEnumerator(long, IKVDSDirectoryEnumerator** enumerator) override {
        return CreateLocalFSDirectoryEnumerator(path_, enumerator);
    }

private:
    const std::wstring path_;
};

bool IsSelfOrParent(std::wstring_view name) {
    return name == L"." || name == L"..";
}

}  // namespace

HRESULT CreateLocalFSGetDirectoryEnumerator(const wchar_t* path, IUnknown** accessor) {
    return CreateObject<CLocalFSGetDirectoryEnumerator>(accessor, path);
}

HRESULT CLocalFSDirectoryEnumerator::Initialize(const std::wstring& folder) {
    folder_ = folder;
    RETURN_IF_FAILED(GetUriAccessFactory(IID_PPV_ARGS(&factory_)));
    return Open();
}

HRESULT CLocalFSDirectoryEnumerator::Open() {
    std::wstring pattern;
    RETURN_IF_FAILED(AppendToPath(folder_, L"*.*", pattern));
    const DWORD error = search_.Open(pattern.c_str());
    return HRESULT_FROM_WIN32(error);
}

STDMETHODIMP CLocalFSDirectoryEnumerator::MoveNext(VARIANT_BOOL* hasCurrent) {
    RETURN_IF_FAILED(ClearOut(hasCurrent));
    const CCritSecLock guard(&lock_);
    bool more = false;
    do {
        if (search_.Next(more) != ERROR_SUCCESS) return E_FAIL;
    } while (more && IsSelfOrParent(search_.GetData()->cFileName));
    return SetOut(hasCurrent, ToVariantBool(more));
}

STDMETHODIMP CLocalFSDirectoryEnumerator::GetCurrentChildId(BSTR* childId) {
    RETURN_IF_FAILED(ClearOut(childId));
    WIN32_FIND_DATAW entry;
    RETURN_IF_FAILED(CopyCurrent(entry));
    return CopyToBstr(childId, entry.cFileName);
}

STDMETHODIMP CLocalFSDirectoryEnumerator::GetCurrentAccessor(BSTR accessorName, VARIANT* accessor) try {
    ClearOut(accessor);
    WIN32_FIND_DATAW entry;
    RETURN_IF_FAILED(CopyCurrent(entry));
    if (Accessor::BasicInfo == accessorName) {
        ComPtr<IUnknown> basicInfo;
        RETURN_IF_FAILED(CreateLocalFSFindDataBasicInfo(entry, &basicInfo));
        return CopyToVariant(accessor, basicInfo.Get());
    }

    std::wstring path;
    RETURN_IF_FAILED(GetChildPath(folder_, entry.cFileName, path));
    return factory_->GetAccessor(Bstr(path).Get(), accessorName, accessor);
}
CATCH_RETURN()

HRESULT CLocalFSDirectoryEnumerator::CopyCurrent(WIN32_FIND_DATAW& entry) {
    const CCritSecLock guard(&lock_);
    const WIN32_FIND_DATAW* const current = search_.GetData();
    return current ? SetOut(&entry, *current) : E_FAIL;
}

}  // namespace kvds
