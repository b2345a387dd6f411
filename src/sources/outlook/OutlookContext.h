#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/com/CritSec.h"
#include "sources/MetaDataFactories.h"
#include "sources/outlook/MapiLibrary.h"

namespace kvds {

/// The MAPI session behind the objects of one Outlook provider, and the stores that it has opened.
class OutlookContext {
public:
    /// Open and Failed are final.
    enum class State { NotOpened, Open, Failed };

    ~OutlookContext() { CloseMapiSession(); }

    /// Called once, before the context is shared.
    bool Initialize();
    State GetState() const { return state_; }

    // For an open context, from any thread.

    const CMapiLibrary& Mapi() const { return *mapi_; }
    IMAPISession* Session() const { return session_.Get(); }
    const MetaDataFactories& Factories() const { return factories_; }

    /// The first store with exactly that name, which then stays open. E_INVALIDARG when the profile has none.
    HRESULT OpenStoreByName(const wchar_t* displayName, IMsgStore** store);

private:
    bool OpenMapiSession();
    bool LogOn();
    void CloseMapiSession();

    State state_ = State::NotOpened;
    std::unique_ptr<CMapiLibrary> mapi_;
    bool isMapiInitialized_ = false;
    ComPtr<IMAPISession> session_;
    MetaDataFactories factories_;

    CCritSec storesLock_;
    std::map<std::wstring, ComPtr<IMsgStore>> stores_;
};

/// The last one unloads MAPI, so a class declares it before the MAPI objects that it holds.
using OutlookContextPtr = std::shared_ptr<OutlookContext>;

}  // namespace kvds
