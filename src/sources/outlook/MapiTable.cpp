#include "sources/outlook/MapiTable.h"

#include <algorithm>

namespace kvds {
namespace {

constexpr LONG AllRows = 0x7FFFFFFF;

constexpr DWORD BusyWaitMilliseconds = 500;
constexpr int MaxBusyWaits = 60;

}  // namespace

const SPropValue* FindRowValue(MapiRow row, ULONG tag) {
    const auto found = std::ranges::find(row, tag, &SPropValue::ulPropTag);
    return found != row.end() ? &*found : nullptr;
}

bool GetRowString(MapiRow row, ULONG tag, std::wstring& text) {
    const SPropValue* value = FindRowValue(row, WithType(tag, PT_UNICODE));
    if (!value) value = FindRowValue(row, WithType(tag, PT_STRING8));
    if (value) text = *TextOf(*value);
    return value != nullptr;
}

void SetStringPropTypes(SPropTagArray* tags, bool toUnicode) {
    const ULONG from = toUnicode ? PT_STRING8 : PT_UNICODE;
    const ULONG to = toUnicode ? PT_UNICODE : PT_STRING8;
    for (ULONG& tag : TagsOf(tags)) {
        if ((PROP_TYPE(tag) & ~MV_FLAG) == from) tag = WithType(tag, to | (tag & MV_FLAG));
    }
}

HRESULT CMapiTable::QueryRows(const Query& query, MapiBuffer<SRowSet>& rows) const {
    RETURN_IF_FAILED(SetColumns(query.columns, query.stringFallback));
    if (query.restriction) RETURN_IF_FAILED(table_->Restrict(query.restriction, 0));
    if (query.sortOrder) RETURN_IF_FAILED(table_->SortTable(query.sortOrder, 0));
    return FetchRows(query.rowCount != 0 ? query.rowCount : AllRows, rows);
}

HRESULT CMapiTable::ForEachRow(const Query& query, const std::function<bool(MapiRow)>& callback) const {
    MapiBuffer<SRowSet> rows(mapi_);
    RETURN_IF_FAILED(QueryRows(query, rows));
    for (const SRow& row : std::span(rows->aRow, rows->cRows)) {
        if (!callback(ValuesOf(row))) break;
    }
    return S_OK;
}

HRESULT CMapiTable::FetchRows(LONG count, MapiBuffer<SRowSet>& rows) const {
    HRESULT result = table_->QueryRows(count, TBL_NOADVANCE, rows.Put());
    for (int waits = 0; result == MAPI_E_BUSY && waits < MaxBusyWaits; ++waits) {
        if (table_->WaitForCompletion(0, BusyWaitMilliseconds, nullptr) == MAPI_E_NO_SUPPORT)
            Sleep(BusyWaitMilliseconds);
        result = table_->QueryRows(count, TBL_NOADVANCE, rows.Put());
    }
    return SUCCEEDED(result) && !rows.Get() ? E_FAIL : result;
}

HRESULT CMapiTable::SetColumns(SPropTagArray* columns, bool stringFallback) const {
    HRESULT result = table_->SetColumns(columns, 0);
    for (const bool toUnicode : {true, false}) {
        if (SUCCEEDED(result) || !stringFallback) break;
        SetStringPropTypes(columns, toUnicode);
        result = table_->SetColumns(columns, 0);
    }
    return result;
}

}  // namespace kvds
