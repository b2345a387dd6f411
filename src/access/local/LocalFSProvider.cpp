#include "access/local/LocalFSProvider.h"

#include "access/accessors/SourceInfo.h"
#include "access/local/LocalFSAccessors.h"
#include "access/local/LocalFSBasicInfo.h"
#include "access/local/LocalFSDirectory.h"
#include "access/local/LocalFSLaunchItem.h"
#include "foundation/uri/Uri.h"

namespace kvds {

STDMETHODIMP KVDSUriAccessProviderLocalFS::GetAccessor(BSTR uri, BSTR accessorName, VARIANT* accessor) {
    ClearOut(accessor);
    if (!uri || !accessorName) return KVDS_E_URI_NOT_USABLE;
    return UriProviderObject::GetAccessor(uri, accessorName, accessor);
}

HRESULT KVDSUriAccessProviderLocalFS::CreateAccessor(BSTR uri, BSTR accessorName, IUnknown** accessor) {
    const CUriHolder parsed = CreateUri(uri);
    if (!parsed) return KVDS_E_URI_NOT_USABLE;
    if (!parsed->IsFile()) return KVDS_E_SCHEME_NOT_SERVED;

    const wchar_t* const path = parsed->GetLocalPath().c_str();
    if (Accessor::Directory == accessorName) return CreateLocalFSDirectory(path, accessor);
    if (Accessor::LowLevelCreateStream == accessorName) return CreateLocalFSLowLevelCreateStream(path, accessor);
    if (Accessor::BasicInfo == accessorName) return CreateLocalFSBasicInfo(path, accessor);
    if (Accessor::SourceInfo == accessorName) return CreateSourceInfo(parsed->GetText().c_str(), accessor);
    if (Accessor::LaunchItem == accessorName) return CreateLocalFSLaunchItem(path, accessor);
    return KVDS_E_ACCESSOR_NOT_SERVED;
}

}  // namespace kvds
