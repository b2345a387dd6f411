#pragma once

// The one interface of the Windows Media Format runtime that the library calls and MinGW's headers lack.

#include <objbase.h>
#include <wmsdkidl.h>

struct IWMMetadataEditor2 : IWMMetadataEditor {
    /// Takes the access and the share mode of CreateFile.
    virtual HRESULT STDMETHODCALLTYPE OpenEx(const WCHAR* path, DWORD access, DWORD shareMode) = 0;
};

__CRT_UUID_DECL(IWMMetadataEditor2, 0x203CFFE3, 0x2E18, 0x4FDF, 0xB5, 0x9D, 0x6E, 0x71, 0x53, 0x05, 0x34, 0xCF)
