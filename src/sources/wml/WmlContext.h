#pragma once

#include <objbase.h>
#include <wmp.h>

#include <memory>
#include <string>

#include "sources/MetaDataFactories.h"

namespace kvds {

/// The media player behind one tree of directories. It belongs to the apartment that made it.
struct WmlContext {
    ComPtr<IWMPCore3> player;
    ComPtr<IWMPMediaCollection> mediaCollection;
    MetaDataFactories factories;
};

using WmlContextPtr = std::shared_ptr<const WmlContext>;

/// NULL without a player of version 10 or later that has a library.
WmlContextPtr CreateWmlContext();

/// The player can report success and yet hand out nothing; that becomes E_POINTER.
template <class Interface>
HRESULT RequireObject(HRESULT result, const ComPtr<Interface>& object) {
    return SUCCEEDED(result) && !object ? E_POINTER : result;
}

/// Fails with `ifMissing` when the library has no such item.
HRESULT FindWmlItem(const WmlContext& context, const std::wstring& trackingId, HRESULT ifMissing,
                    ComPtr<IWMPMedia>& item);

/// The normalised URI of the file or stream behind an item.
HRESULT GetWmlItemSourceUrl(const WmlContext& context, const std::wstring& trackingId, std::wstring& url);

}  // namespace kvds
