#pragma once

#include <string>

#include "foundation/com/Com.h"

namespace kvds {

/// Opens a local file or folder with the shell, which wants a single-threaded apartment.
class KVDSLocalFSLaunchItem final : public ComObject<IKVDSLocalFSLaunchItemPrivate, IKVDSLaunchItem> {
public:
    STDMETHODIMP SetPath(BSTR path) override;
    STDMETHODIMP Launch(BSTR verb, long flags) override;

private:
    std::wstring path_;
};

/// Creates the item through COM, so that it lands in such an apartment whoever asks.
HRESULT CreateLocalFSLaunchItem(const wchar_t* path, IUnknown** accessor);

}  // namespace kvds
