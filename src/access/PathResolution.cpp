#include "access/PathResolution.h"

#include "access/Accessors.h"
#include "foundation/uri/UrlEscaping.h"

namespace kvds {
namespace {

Bstr ElementAt(const CUri& uri, int index) {
    std::wstring element = UnescapeUrl(uri.GetSegment(index));
    StripTrailingSlash(element);
    return Bstr(element);
}

}  // namespace

void StripTrailingSlash(std::wstring& text) {
    if (text.ends_with(L'/')) text.pop_back();
}

HRESULT ResolveParentDirectory(IKVDSDirectory* root, const CUri* uri, IKVDSDirectory** parent, BSTR* childName) try {
    RETURN_IF_FAILED(ClearOut(parent, childName));
    if (!root || !uri) return E_POINTER;

    const int first = uri->IsFile() ? 2 : 1;  // Past the leading "/", and a file URL's drive.
    const int last = uri->GetSegmentCount() - 1;
    ComPtr<IKVDSDirectory> current(root);
    if (last < first) return SetOut(parent, current);

    for (int i = first; i < last; ++i) {
        const Bstr name = ElementAt(*uri, i);
        if (name.IsEmpty()) continue;
        ComPtr<IKVDSDirectory> child;
        RETURN_IF_FAILED(GetChildAccessor(current.Get(), name.Get(), Accessor::Directory, IID_PPV_ARGS(&child)));
        current = child;
    }

    Bstr name = ElementAt(*uri, last);
    if (name.IsEmpty()) return S_OK;
    *childName = name.Detach();
    return SetOut(parent, current);
}
CATCH_RETURN()

HRESULT GetAccessorByPath(IKVDSDirectory* root, const CUri* uri, BSTR accessorName, VARIANT* accessor) {
    if (!accessor) return E_POINTER;
    VariantInit(accessor);
    ComPtr<IKVDSDirectory> parent;
    Bstr childName;
    RETURN_IF_FAILED(ResolveParentDirectory(root, uri, &parent, childName.Put()));
    return parent ? parent->GetAccessor(childName.Get(), accessorName, accessor) : KVDS_E_URI_NOT_USABLE;
}

}  // namespace kvds
