// Starting MAPI, logging on, and the session.

#include "common/Unimplemented.h"
#include "mapi/Controls.h"
#include "mapi/Objects.h"
#include "mapi/Table.h"

namespace kvds::mapi {
namespace {

// One set of counters and switches for the session and the exported functions below. They record
// calls here and take from it the failures they are to return.
Controls controls{};

class CSession final : public ComObject<IMAPISession> {
public:
    // Logoff takes this count back, not the destruction of the object, so a session released
    // without Logoff stays counted.
    CSession() { ++controls.sessionsLoggedOn; }

    STDMETHODIMP GetMsgStoresTable(ULONG /*flags*/, IMAPITable** table) override try {
        std::vector<Properties> rows;
        for (const Store& store : GetStores()) rows.push_back(store.properties);
        // The list of stores is itself never old, so it accepts Unicode columns even though one of
        // its rows describes an old store.
        return CreateTable(std::move(rows), /*isOld=*/false, table);
    }
    CATCH_RETURN()

    STDMETHODIMP OpenMsgStore(ULONG_PTR, ULONG idSize, ENTRYID* id, LPCIID, ULONG flags, IMsgStore** object) override {
        RETURN_IF_FAILED(ClearOut(object));
        // Counts attempts, including those refused below.
        ++controls.storeOpenings;
        // Without MDB_NO_DIALOG the call ends as if a user had dismissed a dialog. This comes
        // before the countdown, so such a call uses up none of the planned failures.
        if (!(flags & MDB_NO_DIALOG)) return MAPI_E_USER_CANCEL;
        // With the count at 2, the next two openings fail with a network error and the third goes
        // on to look for the store.
        if (controls.failingStoreOpenings > 0) {
            --controls.failingStoreOpenings;
            return MAPI_E_NETWORK_ERROR;
        }
        const Store* const store = FindStore({reinterpret_cast<BYTE*>(id), idSize});
        return store ? OpenStore(*store, object) : MAPI_E_NOT_FOUND;
    }

    STDMETHODIMP Logoff(ULONG_PTR, ULONG, ULONG) override {
        --controls.sessionsLoggedOn;
        return S_OK;
    }

    UNIMPLEMENTED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
    UNIMPLEMENTED(OpenAddressBook, ULONG_PTR, LPCIID, ULONG, LPADRBOOK*)
    UNIMPLEMENTED(OpenProfileSection, LPMAPIUID, LPCIID, ULONG, LPPROFSECT*)
    UNIMPLEMENTED(GetStatusTable, ULONG, LPMAPITABLE*)
    UNIMPLEMENTED(OpenEntry, ULONG, LPENTRYID, LPCIID, ULONG, ULONG*, LPUNKNOWN*)
    UNIMPLEMENTED(CompareEntryIDs, ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*)
    UNIMPLEMENTED(Advise, ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*)
    UNIMPLEMENTED(Unadvise, ULONG)
    UNIMPLEMENTED(MessageOptions, ULONG_PTR, ULONG, LPTSTR, LPMESSAGE)
    UNIMPLEMENTED(QueryDefaultMessageOpt, LPTSTR, ULONG, ULONG*, LPSPropValue*)
    UNIMPLEMENTED(EnumAdrTypes, ULONG, ULONG*, LPTSTR**)
    UNIMPLEMENTED(QueryIdentity, ULONG*, LPENTRYID*)
    UNIMPLEMENTED(SetDefaultStore, ULONG, ULONG, LPENTRYID)
    UNIMPLEMENTED(AdminServices, ULONG, LPSERVICEADMIN*)
    UNIMPLEMENTED(ShowForm, ULONG_PTR, LPMDB, LPMAPIFOLDER, LPCIID, ULONG, LPMESSAGE, ULONG, ULONG, ULONG, ULONG, LPSTR)
    UNIMPLEMENTED(PrepareForm, LPCIID, LPMESSAGE, ULONG*)
};

}  // namespace
}  // namespace kvds::mapi

using kvds::mapi::controls;

extern "C" kvds::mapi::Controls* WINAPI GetMapiControls() {
    return &controls;
}

extern "C" HRESULT WINAPI MAPIInitialize(void* options) {
    // Null options are allowed and count as no flags. Each call overwrites the flags of the one
    // before.
    controls.initializeFlags = options ? static_cast<MAPIINIT_0*>(options)->ulFlags : 0;
    // A balance and not a switch: after two calls, one MAPIUninitialize still leaves logging on
    // possible.
    ++controls.initializations;
    return S_OK;
}

extern "C" void WINAPI MAPIUninitialize() {
    --controls.initializations;
}

extern "C" HRESULT WINAPI MAPILogonEx(ULONG_PTR, LPTSTR, LPTSTR, ULONG flags, IMAPISession** session) {
    if (controls.initializations <= 0) return MAPI_E_NOT_INITIALIZED;
    // The attempt and its flags are noted before logonResult can end the call, so a planned
    // failure shows up in logons but not in sessionsLoggedOn.
    ++controls.logons;
    controls.logonFlags = flags;
    RETURN_IF_FAILED(controls.logonResult);
    return kvds::CreateObject<kvds::mapi::CSession>(session);
}
