#include "access/local/LocalFSLaunchItem.h"

#include <shellapi.h>

#include <algorithm>

#include "foundation/FirstFieldOf.h"

namespace kvds {
namespace {

constexpr BstrLiteral OpenVerb = L"open";

/// The shell answers with a number up to this one when it fails.
constexpr INT_PTR LastShellError = 32;

/// The shell's other codes are Win32 errors as they stand.
constexpr std::pair<INT_PTR, DWORD> ShellErrors[] = {
    {0, ERROR_NOT_ENOUGH_MEMORY},
    {SE_ERR_SHARE, ERROR_SHARING_VIOLATION},
    {SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
    {SE_ERR_DDETIMEOUT, ERROR_DDE_FAIL},
    {SE_ERR_DDEFAIL, ERROR_DDE_FAIL},
    {SE_ERR_DDEBUSY, ERROR_DDE_FAIL},
    {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
    {SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND},
};

HRESULT ResultFromShell(HINSTANCE answer) {
    const auto code = reinterpret_cast<INT_PTR>(answer);
    if (code > LastShellError) return S_OK;
    const auto row = std::ranges::find(ShellErrors, code, FirstFieldOf);
    const DWORD error = row != std::end(ShellErrors) ? row->second : static_cast<DWORD>(code);
    return HRESULT_FROM_WIN32(error);
}

}  // namespace

STDMETHODIMP KVDSLocalFSLaunchItem::SetPath(BSTR path) try {
    path_ = NullToEmpty(path);
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP KVDSLocalFSLaunchItem::Launch(BSTR verb, long) {
    if (path_.empty()) return E_INVALIDARG;
    if (OpenVerb != verb) return E_NOTIMPL;
    return ResultFromShell(ShellExecuteW(nullptr, OpenVerb, path_.c_str(), nullptr, nullptr, SW_SHOW));
}

HRESULT CreateLocalFSLaunchItem(const wchar_t* path, IUnknown** accessor) {
    ComPtr<IKVDSLocalFSLaunchItemPrivate> item;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSLocalFSLaunchItem, IID_PPV_ARGS(&item)));
    RETURN_IF_FAILED(item->SetPath(Bstr(path).Get()));
    return SetOut(accessor, item);
}

}  // namespace kvds
