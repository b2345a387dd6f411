#include "sources/outlook/MapiLibrary.h"

#include "foundation/SettingsKey.h"

namespace kvds {

std::vector<CDynamicLibrary::Binding> CMapiLibrary::GetBindingTable() {
    return {
        {"MAPIInitialize", MAPIInitialize},
        {"MAPIUninitialize", MAPIUninitialize},
        {"MAPILogonEx", MAPILogonEx},
        {"MAPIAllocateBuffer", MAPIAllocateBuffer},
        {"MAPIFreeBuffer", MAPIFreeBuffer},
        {"WrapCompressedRTFStream", WrapCompressedRTFStream, Optional},
        {"FBinFromHex@8", FBinFromHex, Optional},
    };
}

std::wstring GetMapiDllPath() {
    const CSettingsKey client(LR"(SOFTWARE\Clients\Mail\Microsoft Outlook)", KEY_READ, SHREGSET_HKLM);
    return client.GetString(nullptr, L"DLLPathEx", /*ignoreUser=*/true, L"");
}

}  // namespace kvds
