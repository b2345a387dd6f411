#include "sources/outlook/MapiListings.h"

#include "foundation/text/Text.h"

namespace kvds {
namespace {

HRESULT Collect(const CMapiLibrary& mapi, IMAPITable* table, auto columns, auto& collector) {
    return CMapiTable(mapi, table).ForEachRow({columns.Get()}, [&](MapiRow row) { return collector.Add(row); });
}

HRESULT OpenFolderTable(IMAPIFolder* folder, ULONG tag, IMAPITable** table) {
    return folder->OpenProperty(tag, &__uuidof(IMAPITable), 0, 0, reinterpret_cast<IUnknown**>(table));
}

/// Leaves only the rows that have the text, and waits until the table has them ready.
HRESULT RestrictToText(const CMapiLibrary& mapi, IMAPITable* table, ULONG tag, _PV text) {
    SPropValue value{tag, 0, text};
    SRestriction restriction{RES_CONTENT, {.resContent{FL_FULLSTRING, tag, &value}}};
    RETURN_IF_FAILED(table->Restrict(&restriction, 0));
    MapiBuffer<SRowSet> rows(mapi);
    return CMapiTable(mapi, table).FetchRows(1, rows);
}

}  // namespace

bool CGetMessageStoresList::Add(MapiRow row) {
    std::wstring displayName;
    const SPropValue* const entryId = FindRowValue(row, PR_ENTRYID);
    if (!entryId || !GetRowString(row, PR_DISPLAY_NAME_W, displayName)) {
        status = E_FAIL;
        return false;
    }
    stores.push_back({CMapiEntryId(BytesOf(entryId->Value.bin)), std::move(displayName)});
    return true;
}

bool CFolderListing::Add(MapiRow row) {
    const SPropValue* const entryId = FindRowValue(row, PR_ENTRYID);
    const SPropValue* const objectType = FindRowValue(row, PR_OBJECT_TYPE);
    if (!entryId) return true;

    Child child{CMapiEntryId(BytesOf(entryId->Value.bin)), {}, objectType ? objectType->Value.ul : 0};
    for (const ULONG tag : {PR_DISPLAY_NAME_W, PR_SUBJECT_W}) {
        if (FindRowValue(row, WithType(tag, PT_ERROR))) continue;
        if (!GetRowString(row, tag, child.name)) return true;
        break;
    }
    children.push_back(std::move(child));
    return true;
}

bool CMailRecipients::Add(MapiRow row) {
    MailAddress& recipient = recipients.emplace_back();
    GetRowString(row, PR_DISPLAY_NAME_W, recipient.displayName);
    GetRowString(row, PR_EMAIL_ADDRESS_W, recipient.address);
    return true;
}

HRESULT ListMessageStores(const CMapiLibrary& mapi, IMAPISession* session, CGetMessageStoresList& list) {
    ComPtr<IMAPITable> table;
    RETURN_IF_FAILED(session->GetMsgStoresTable(0, &table));
    RETURN_IF_FAILED(Collect(mapi, table.Get(), MapiTags(PR_ENTRYID, PR_DISPLAY_NAME_W), list));
    return list.status;
}

HRESULT ListFolderChildren(const CMapiLibrary& mapi, IMAPIFolder* folder, CFolderListing& listing) {
    const MapiTags columns(PR_ENTRYID, PR_OBJECT_TYPE, PR_DISPLAY_NAME_W, PR_SUBJECT_W);
    for (const ULONG tag : {PR_CONTAINER_HIERARCHY, PR_CONTAINER_CONTENTS}) {
        ComPtr<IMAPITable> table;
        const HRESULT opened = OpenFolderTable(folder, tag, &table);
        if (opened == MAPI_E_NO_SUPPORT) continue;
        RETURN_IF_FAILED(opened);
        RETURN_IF_FAILED(Collect(mapi, table.Get(), columns, listing));
    }
    return S_OK;
}

HRESULT ListRecipients(const CMapiLibrary& mapi, IMessage* message, CMailRecipients& list) {
    ComPtr<IMAPITable> table;
    HRESULT opened = message->GetRecipientTable(MAPI_UNICODE, &table);
    if (opened == MAPI_E_BAD_CHARWIDTH) opened = message->GetRecipientTable(0, &table);
    RETURN_IF_FAILED(opened);
    return Collect(mapi, table.Get(), MapiTags(PR_DISPLAY_NAME_W, PR_EMAIL_ADDRESS_W), list);
}

HRESULT FindSubfolderByName(const CMapiLibrary& mapi, IMAPIFolder* folder, std::wstring name, CMapiEntryId& entryId) {
    ComPtr<IMAPITable> table;
    RETURN_IF_FAILED(OpenFolderTable(folder, PR_CONTAINER_HIERARCHY, &table));
    if (FAILED(RestrictToText(mapi, table.Get(), PR_DISPLAY_NAME_W, {.lpszW = name.data()}))) {
        std::string narrowName = ToNarrow(name, CP_THREAD_ACP);
        RETURN_IF_FAILED(RestrictToText(mapi, table.Get(), PR_DISPLAY_NAME_A, {.lpszA = narrowName.data()}));
    }

    MapiBuffer<SRowSet> rows(mapi);
    RETURN_IF_FAILED(CMapiTable(mapi, table.Get()).FetchRows(1, rows));
    const SPropValue* const found = rows->cRows > 0 ? FindRowValue(ValuesOf(rows->aRow[0]), PR_ENTRYID) : nullptr;
    if (!found) return E_FAIL;
    entryId = CMapiEntryId(BytesOf(found->Value.bin));
    return S_OK;
}

}  // namespace kvds
