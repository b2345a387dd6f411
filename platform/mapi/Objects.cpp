#include "mapi/Objects.h"

#include <algorithm>

#include "common/Unimplemented.h"
#include "mapi/Buffers.h"
#include "mapi/Controls.h"
#include "mapi/Table.h"

namespace kvds::mapi {
namespace {

HRESULT OpenEntryOf(const Store& store, ULONG idSize, ENTRYID* id, LPCIID iid, ULONG* type, IUnknown** object);

/// The properties of a store, folder or message.
template <class... List>
class PropertyObject : public ComObject<List..., IMAPIProp> {
public:
    PropertyObject(const Store& store, const Properties& properties) : store_(store), properties_(properties) {}

    STDMETHODIMP GetProps(SPropTagArray* tags, ULONG flags, ULONG* count, SPropValue** values) override try {
        RETURN_IF_FAILED(ClearOut(count, values));
        RETURN_IF_FAILED(CheckWidth(flags));
        *values = AllocateValues(properties_, {tags->aulPropTag, tags->cValues}, !store_.isOld);
        *count = tags->cValues;
        const auto isError = [](const SPropValue& value) { return PROP_TYPE(value.ulPropTag) == PT_ERROR; };
        return std::any_of(*values, *values + *count, isError) ? MAPI_W_ERRORS_RETURNED : S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP GetPropList(ULONG flags, SPropTagArray** tags) override try {
        RETURN_IF_FAILED(ClearOut(tags));
        RETURN_IF_FAILED(CheckWidth(flags));
        *tags = static_cast<SPropTagArray*>(Allocate(CbNewSPropTagArray(properties_.size())));
        (*tags)->cValues = static_cast<ULONG>(properties_.size());
        std::ranges::transform(properties_, (*tags)->aulPropTag, [&](const auto& property) {
            return TagOf(property.first, property.second, flags & MAPI_UNICODE);
        });
        return S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP GetNamesFromIDs(SPropTagArray** tags, GUID*, ULONG flags, ULONG* count, MAPINAMEID*** out) override
        try {
        RETURN_IF_FAILED(ClearOut(count, out));
        const std::span asked((*tags)->aulPropTag, (*tags)->cValues);
        auto** const names = static_cast<MAPINAMEID**>(Allocate(asked.size() * sizeof(MAPINAMEID*)));
        std::ranges::transform(asked, names, [&](ULONG tag) -> MAPINAMEID* {
            const MAPINAMEID* const name = FindPropertyName(PROP_ID(tag));
            if (!name || (name->ulKind == MNID_STRING && (flags & MAPI_NO_STRINGS))) return nullptr;
            return new (Allocate(sizeof(MAPINAMEID), names)) MAPINAMEID(*name);
        });
        *count = (*tags)->cValues;
        *out = names;
        return std::count(names, names + *count, nullptr) > 0 ? MAPI_W_ERRORS_RETURNED : S_OK;
    }
    CATCH_RETURN()

    UNIMPLEMENTED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
    UNIMPLEMENTED(SaveChanges, ULONG)
    UNIMPLEMENTED(OpenProperty, ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*)
    UNIMPLEMENTED(SetProps, ULONG, LPSPropValue, LPSPropProblemArray*)
    UNIMPLEMENTED(DeleteProps, LPSPropTagArray, LPSPropProblemArray*)
    UNIMPLEMENTED(CopyTo, ULONG, LPCIID, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG,
                  LPSPropProblemArray*)
    UNIMPLEMENTED(CopyProps, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG, LPSPropProblemArray*)
    UNIMPLEMENTED(GetIDsFromNames, ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*)

protected:
    HRESULT CheckWidth(ULONG flags) const {
        return store_.isOld && (flags & MAPI_UNICODE) ? MAPI_E_BAD_CHARWIDTH : S_OK;
    }

    const Store& store_;

private:
    const Properties& properties_;
};

class CMessage final : public PropertyObject<IMessage> {
public:
    CMessage(const Store& store, const Entry& message) : PropertyObject(store, message.properties), message_(message) {}

    STDMETHODIMP GetRecipientTable(ULONG flags, IMAPITable** table) override try {
        RETURN_IF_FAILED(CheckWidth(flags));
        return CreateTable(message_.recipients, store_.isOld, table);
    }
    CATCH_RETURN()

    UNIMPLEMENTED(GetAttachmentTable, ULONG, LPMAPITABLE*)
    UNIMPLEMENTED(OpenAttach, ULONG, LPCIID, ULONG, LPATTACH*)
    UNIMPLEMENTED(CreateAttach, LPCIID, ULONG, ULONG*, LPATTACH*)
    UNIMPLEMENTED(DeleteAttach, ULONG, ULONG, LPMAPIPROGRESS, ULONG)
    UNIMPLEMENTED(ModifyRecipients, ULONG, LPADRLIST)
    UNIMPLEMENTED(SubmitMessage, ULONG)
    UNIMPLEMENTED(SetReadFlag, ULONG)

private:
    const Entry& message_;
};

class CFolder final : public PropertyObject<IMAPIFolder> {
public:
    CFolder(const Store& store, const Entry& folder) : PropertyObject(store, folder.properties), folder_(folder) {}

    STDMETHODIMP OpenProperty(ULONG tag, LPCIID iid, ULONG, ULONG, IUnknown** object) override try {
        RETURN_IF_FAILED(ClearOut(object));
        if (tag != PR_CONTAINER_HIERARCHY && tag != PR_CONTAINER_CONTENTS) return MAPI_E_NOT_FOUND;
        if (*iid != __uuidof(IMAPITable)) return MAPI_E_INTERFACE_NOT_SUPPORTED;

        const ULONG type = tag == PR_CONTAINER_HIERARCHY ? MAPI_FOLDER : MAPI_MESSAGE;
        std::vector<Properties> rows;
        for (const Entry& child : folder_.children) {
            if (child.Type() == type) rows.push_back(child.properties);
        }
        if (store_.isOld && type == MAPI_FOLDER && rows.empty()) return MAPI_E_NO_SUPPORT;
        return CreateTable(std::move(rows), store_.isOld, reinterpret_cast<IMAPITable**>(object));
    }
    CATCH_RETURN()

    STDMETHODIMP OpenEntry(ULONG idSize, ENTRYID* id, LPCIID iid, ULONG, ULONG* type, IUnknown** object) override {
        return OpenEntryOf(store_, idSize, id, iid, type, object);
    }

    UNIMPLEMENTED(GetContentsTable, ULONG, LPMAPITABLE*)
    UNIMPLEMENTED(GetHierarchyTable, ULONG, LPMAPITABLE*)
    UNIMPLEMENTED(SetSearchCriteria, LPSRestriction, LPENTRYLIST, ULONG)
    UNIMPLEMENTED(GetSearchCriteria, ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*)
    UNIMPLEMENTED(CreateMessage, LPCIID, ULONG, LPMESSAGE*)
    UNIMPLEMENTED(CopyMessages, LPENTRYLIST, LPCIID, LPVOID, ULONG, LPMAPIPROGRESS, ULONG)
    UNIMPLEMENTED(DeleteMessages, LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG)
    UNIMPLEMENTED(CreateFolder, ULONG, LPTSTR, LPTSTR, LPCIID, ULONG, LPMAPIFOLDER*)
    UNIMPLEMENTED(CopyFolder, ULONG, LPENTRYID, LPCIID, LPVOID, LPTSTR, ULONG, LPMAPIPROGRESS, ULONG)
    UNIMPLEMENTED(DeleteFolder, ULONG, LPENTRYID, ULONG, LPMAPIPROGRESS, ULONG)
    UNIMPLEMENTED(SetReadFlags, LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG)
    UNIMPLEMENTED(GetMessageStatus, ULONG, LPENTRYID, ULONG, ULONG*)
    UNIMPLEMENTED(SetMessageStatus, ULONG, LPENTRYID, ULONG, ULONG, ULONG*)
    UNIMPLEMENTED(SaveContentsSort, LPSSortOrderSet, ULONG)
    UNIMPLEMENTED(EmptyFolder, ULONG, LPMAPIPROGRESS, ULONG)

private:
    const Entry& folder_;
};

template <class... More>
class StoreObject : public PropertyObject<IMsgStore, More...> {
public:
    explicit StoreObject(const Store& store) : PropertyObject<IMsgStore, More...>(store, store.properties) {}

    UNIMPLEMENTED(OpenEntry, ULONG, LPENTRYID, LPCIID, ULONG, ULONG*, LPUNKNOWN*)
    UNIMPLEMENTED(StoreLogoff, ULONG*)
    UNIMPLEMENTED(Advise, ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*)
    UNIMPLEMENTED(Unadvise, ULONG)
    UNIMPLEMENTED(CompareEntryIDs, ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*)
    UNIMPLEMENTED(SetReceiveFolder, LPTSTR, ULONG, ULONG, LPENTRYID)
    UNIMPLEMENTED(GetReceiveFolder, LPTSTR, ULONG, ULONG*, LPENTRYID*, LPTSTR*)
    UNIMPLEMENTED(GetReceiveFolderTable, ULONG, LPMAPITABLE*)
    UNIMPLEMENTED(AbortSubmit, ULONG, LPENTRYID, ULONG)
    UNIMPLEMENTED(GetOutgoingQueue, ULONG, LPMAPITABLE*)
    UNIMPLEMENTED(SetLockState, LPMESSAGE, ULONG)
    UNIMPLEMENTED(FinishedMsg, ULONG, ULONG, LPENTRYID)
    UNIMPLEMENTED(NotifyNewMail, LPNOTIFICATION)
};

class CStore final : public StoreObject<> {
public:
    using StoreObject::StoreObject;

    STDMETHODIMP OpenEntry(ULONG idSize, ENTRYID* id, LPCIID iid, ULONG, ULONG* type, IUnknown** object) override {
        return OpenEntryOf(store_, idSize, id, iid, type, object);
    }

    STDMETHODIMP StoreLogoff(ULONG* flags) override {
        ++GetMapiControls()->storeLogoffs;
        return SetOut(flags, LOGOFF_COMPLETE);
    }
};

class CStoreWrapper final : public StoreObject<IProxyStoreObject> {
public:
    using StoreObject::StoreObject;

    STDMETHODIMP UnwrapNoRef(void** store) override { return SetOut(store, inner_.Get()); }

    UNIMPLEMENTED(PlaceHolder1)
    UNIMPLEMENTED(PlaceHolder2)

private:
    const ComPtr<IMsgStore> inner_ = Make<CStore>(store_);
};

HRESULT OpenEntryOf(const Store& store, ULONG idSize, ENTRYID* id, LPCIID iid, ULONG* type, IUnknown** object) {
    RETURN_IF_FAILED(ClearOut(type, object));
    const Entry* const entry = idSize == 0 ? &store.root : store.root.Find({reinterpret_cast<BYTE*>(id), idSize});
    if (!entry) return MAPI_E_NOT_FOUND;

    *type = entry->Type();
    ComPtr<IUnknown> opened;
    RETURN_IF_FAILED(*type == MAPI_FOLDER ? CreateObject<CFolder>(opened.GetAddressOf(), store, *entry)
                                          : CreateObject<CMessage>(opened.GetAddressOf(), store, *entry));
    return opened->QueryInterface(iid ? *iid : IID_IUnknown, reinterpret_cast<void**>(object));
}

}  // namespace

HRESULT OpenStore(const Store& store, IMsgStore** object) {
    return store.isOld ? CreateObject<CStore>(object, store) : CreateObject<CStoreWrapper>(object, store);
}

}  // namespace kvds::mapi
