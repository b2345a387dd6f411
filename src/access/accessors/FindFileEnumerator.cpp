/*
 * Filters a directory walk by a wildcard pattern. The enumerator wraps the one that the
 * directory's GetDirectoryEnumerator accessor gives, and its MoveNext steps that inner walk until
 * a child's source URI matches. Both getters then pass straight through, since the inner walk
 * rests on the matching child. CGetFindFileEnumerator is the accessor that starts such searches
 * over its own directory.
 */
#include "access/accessors/FindFileEnumerator.h"

#include <shlwapi.h>

#include "access/Accessors.h"
#include "foundation/com/AgileGITPtr.h"
#include "foundation/uri/Uri.h"

namespace kvds {
namespace {

// Asks the current child for its SourceInfo accessor and takes the URI from there. It fails for a
// child that does not offer one.
HRESULT GetCurrentSourceUri(IKVDSDirectoryEnumerator* children, BSTR* uri) {
    Variant accessor;
    ComPtr<IKVDSDirEntrySourceInfo> sourceInfo;
    RETURN_IF_FAILED(children->GetCurrentAccessor(Accessor::SourceInfo, accessor.Put()));
    RETURN_IF_FAILED(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&sourceInfo)));
    return sourceInfo->GetSourceUri(uri);
}

class CFindFileEnumerator final : public ComObject<IKVDSDirectoryEnumerator, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVDSDirectory* directory, BSTR childId, long matchMode, BSTR pattern) {
        // The arguments are checked before the directory is asked for anything, so a bad pattern
        // or mode costs no access to it.
        if (IsEmpty(pattern)) return E_INVALIDARG;
        if (!directory) return E_POINTER;
        if (matchMode == MatchRegularExpression) return E_NOTIMPL;
        // A copy, because the BSTR belongs to the caller and the pattern is needed in every later
        // MoveNext.
        pattern_ = pattern;
        matchMode_ = matchMode;

        ComPtr<IKVDSGetDirectoryEnumerator> accessor;
        ComPtr<IKVDSDirectoryEnumerator> children;
        // Goes through the accessor and does not build the enumerator directly, so a directory
        // with its own way of listing children can supply it. An empty child id stands for the
        // directory itself.
        RETURN_IF_FAILED(
            GetChildAccessor(directory, childId, Accessor::GetDirectoryEnumerator, IID_PPV_ARGS(&accessor)));
        RETURN_IF_FAILED(accessor->GetDirectoryEnumerator(0, &children));
        return children_.Attach(children.Get());
    }

    // The try block turns an exception from the matching, such as a failed allocation, into an
    // HRESULT, since none may cross a COM interface.
    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override try {
        RETURN_IF_FAILED(ClearOut(hasCurrent));
        ComPtr<IKVDSDirectoryEnumerator> children;
        RETURN_IF_FAILED(children_.CopyTo(&children));
        // With "*.mp3" over a.mp3, b.txt and c.mp3, the first call stops at a.mp3, the second
        // passes b.txt and stops at c.mp3, and the third reaches the end.
        for (;;) {
            VARIANT_BOOL hasChild = VARIANT_FALSE;
            const HRESULT result = children->MoveNext(&hasChild);
            // At the end or on a failure the inner result is passed on, and `hasCurrent` keeps the
            // false that it was cleared to.
            if (FAILED(result) || !hasChild) return result;
            if (CurrentMatches(children.Get())) {
                *hasCurrent = VARIANT_TRUE;
                return result;
            }
        }
    }
    CATCH_RETURN()

    STDMETHODIMP GetCurrentChildId(BSTR* childId) override {
        RETURN_IF_FAILED(ClearOut(childId));
        ComPtr<IKVDSDirectoryEnumerator> children;
        RETURN_IF_FAILED(children_.CopyTo(&children));
        return children->GetCurrentChildId(childId);
    }

    STDMETHODIMP GetCurrentAccessor(BSTR accessorName, VARIANT* accessor) override {
        RETURN_IF_FAILED(ClearOut(accessor));
        ComPtr<IKVDSDirectoryEnumerator> children;
        RETURN_IF_FAILED(children_.CopyTo(&children));
        return children->GetCurrentAccessor(accessorName, accessor);
    }

private:
    bool CurrentMatches(IKVDSDirectoryEnumerator* children) const {
        Bstr text;
        // A child whose URI cannot be had is skipped, so that one such child does not end the
        // whole walk.
        if (FAILED(GetCurrentSourceUri(children, text.Put()))) return false;
        const CUriHolder uri = CreateUri(text.Get());
        // The segment count is tested first because back() on an empty list is undefined.
        // PathMatchSpecW ignores case and takes several patterns separated by semicolons, as in
        // "*.mp3;*.wav".
        return uri && uri->GetSegmentCount() > 0 && matchMode_ == MatchWildcard &&
               PathMatchSpecW(uri->GetSegments().back().c_str(), pattern_.c_str());
    }

    CAgileGITPtr<IKVDSDirectoryEnumerator> children_;
    std::wstring pattern_;
    long matchMode_ = MatchWildcard;
};

class CGetFindFileEnumerator final : public ComObject<IKVDSGetFindFileEnumerator, IKVCFFreeThreaded> {
public:
    HRESULT Initialize(IKVDSDirectory* directory) { return directory ? directory_.Attach(directory) : E_POINTER; }

    STDMETHODIMP GetFindFileEnumerator(long, KVDSMatchMode matchMode, BSTR pattern,
                                       IKVDSDirectoryEnumerator** enumerator) override {
        RETURN_IF_FAILED(ClearOut(enumerator));
        ComPtr<IKVDSDirectory> directory;
        RETURN_IF_FAILED(directory_.CopyTo(&directory));
        // The null child id makes the search cover the held directory itself, not one of its
        // children.
        return CreateFindFileEnumerator(directory.Get(), nullptr, matchMode, pattern, enumerator);
    }

private:
    CAgileGITPtr<IKVDSDirectory> directory_;
};

}  // namespace

HRESULT CreateGetFindFileEnumerator(IKVDSDirectory* directory, IUnknown** accessor) {
    return CreateObject<CGetFindFileEnumerator>(accessor, directory);
}

HRESULT CreateFindFileEnumerator(IKVDSDirectory* directory, BSTR childId, long matchMode, BSTR pattern,
                                 IKVDSDirectoryEnumerator** enumerator) {
    return CreateObject<CFindFileEnumerator>(enumerator, directory, childId, matchMode, pattern);
}

}  // namespace kvds
