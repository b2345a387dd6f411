/*
 * Pairs a directory with the enumerator of its child ids, so that a caller can step through the
 * children and ask the current one for accessors. CGetDirectoryEnumerator is the accessor that
 * hands out such walks. The position lives in the id enumerator, so MoveNext decides what both
 * getters answer.
 */
#include "access/accessors/DirectoryEnumerator.h"

#include "foundation/com/AgileGITPtr.h"

namespace kvds {
namespace {

class CDirectoryEnumerator final : public ComObject<IKVDSDirectoryEnumerator, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVDSDirectory* directory, long flags) {
        if (!directory) return E_POINTER;
        ComPtr<IKVCFStringEnumerator> childIds;
        // Asked for at creation, so a directory that cannot list its children fails here and not
        // at the first MoveNext. The flags are used only in this call.
        RETURN_IF_FAILED(directory->GetChildEnumerator(flags, &childIds));
        RETURN_IF_FAILED(directory_.Attach(directory));
        return childIds_.Attach(childIds.Get());
    }

    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override {
        RETURN_IF_FAILED(ClearOut(hasCurrent));
        ComPtr<IKVCFStringEnumerator> childIds;
        // The holders are read anew in each call because the object is free-threaded and the
        // caller may be in another apartment than the one that created it.
        RETURN_IF_FAILED(childIds_.CopyTo(&childIds));
        return childIds->MoveNext(hasCurrent);
    }

    STDMETHODIMP GetCurrentChildId(BSTR* childId) override {
        RETURN_IF_FAILED(ClearOut(childId));
        ComPtr<IKVCFStringEnumerator> childIds;
        RETURN_IF_FAILED(childIds_.CopyTo(&childIds));
        return childIds->GetCurrent(childId);
    }

    STDMETHODIMP GetCurrentAccessor(BSTR accessorName, VARIANT* accessor) override {
        RETURN_IF_FAILED(ClearOut(accessor));
        Bstr childId;
        ComPtr<IKVDSDirectory> directory;
        // The id is read from the current position and handed to the directory, so this does not
        // move the walk. If there is no current id to be had, that failure is returned and the
        // directory is not asked.
        RETURN_IF_FAILED(GetCurrentChildId(childId.Put()));
        RETURN_IF_FAILED(directory_.CopyTo(&directory));
        return directory->GetAccessor(childId.Get(), accessorName, accessor);
    }

private:
    CAgileGITPtr<IKVDSDirectory> directory_;
    CAgileGITPtr<IKVCFStringEnumerator> childIds_;
};

class CGetDirectoryEnumerator final : public ComObject<IKVDSGetDirectoryEnumerator, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVDSDirectory* directory) { return directory ? directory_.Attach(directory) : E_POINTER; }

    // Each call asks the directory for its child ids again and wraps them in a new object. Only
    // the directory is kept between calls.
    STDMETHODIMP GetDirectoryEnumerator(long flags, IKVDSDirectoryEnumerator** enumerator) override {
        RETURN_IF_FAILED(ClearOut(enumerator));
        ComPtr<IKVDSDirectory> directory;
        RETURN_IF_FAILED(directory_.CopyTo(&directory));
        return CreateDirectoryEnumerator(directory.Get(), flags, enumerator);
    }

private:
    CAgileGITPtr<IKVDSDirectory> directory_;
};

}  // namespace

HRESULT CreateGetDirectoryEnumerator(IKVDSDirectory* directory, IUnknown** accessor) {
    return CreateObject<CGetDirectoryEnumerator>(accessor, directory);
}

HRESULT CreateDirectoryEnumerator(IKVDSDirectory* directory, long flags, IKVDSDirectoryEnumerator** enumerator) {
    return CreateObject<CDirectoryEnumerator>(enumerator, directory, flags);
}

}  // namespace kvds
