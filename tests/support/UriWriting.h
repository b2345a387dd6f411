#pragma once

#include "foundation/com/Handles.h"
#include "support/MetaData.h"
#include "support/Test.h"

namespace kvds::test {

/// Offers the values to the registered DLL's writers. S_FALSE when none of them wrote.
inline HRESULT WriteToUri(const std::wstring& uri, const ComPtr<IKVCFMetaData>& metaData) {
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    return registry->WriteToUri(Bstr(uri).Get(), metaData.Get());
}

/// While it is loaded, the library finds the stand-in in place of the system's Windows Media runtime.
inline UniqueModule LoadWindowsMediaStandIn() {
    UniqueModule standIn(LoadLibraryW(BinaryPath(L"wmformat\\wmvcore.dll").c_str()));
    if (!standIn) ThrowIfFailed(ResultFromLastError());
    return standIn;
}

}  // namespace kvds::test
