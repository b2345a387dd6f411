#include "sources/SourceProvider.h"

#include "access/PathResolution.h"
#include "foundation/text/Text.h"

namespace kvds {

STDMETHODIMP CSourceProvider::GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) {
    ClearOut(accessor);
    return uri && accessorName ? UriProviderObject::GetAccessor(uri, accessorName, accessor) : KVDS_E_URI_NOT_USABLE;
}

HRESULT CSourceProvider::CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) {
    RETURN_IF_FAILED(Connect());
    const CUriHolder parsed = CreateUri(uri);
    if (!parsed) return KVDS_E_URI_NOT_USABLE;
    if (!EqualsIgnoreCase(parsed->GetScheme(), scheme_)) return KVDS_E_SCHEME_NOT_SERVED;

    ComPtr<IKVDSDirectory> root;
    RETURN_IF_FAILED(CreateRoot(&root));
    Variant answer;
    RETURN_IF_FAILED(GetAccessorByPath(root.Get(), parsed.get(), accessorName, answer.Put()));
    return QueryInterfaceFromVariant(answer, IID_PPV_ARGS(accessor));
}

}  // namespace kvds
