#pragma once

#include <functional>

#include "sources/outlook/MapiProperties.h"

namespace kvds {

/// The values of one row, in the order of the columns.
using MapiRow = std::span<const SPropValue>;

inline MapiRow ValuesOf(const SRow& row) {
    return {row.lpProps, row.cValues};
}

/// NULL when the row has no value with exactly that tag.
const SPropValue* FindRowValue(MapiRow row, ULONG tag);
/// Takes the text in whichever form the row has it. False when it has neither.
bool GetRowString(MapiRow row, ULONG tag, std::wstring& text);

/// Turns every text tag, single or multi-valued, into its Unicode or its 8-bit form.
void SetStringPropTypes(SPropTagArray* tags, bool toUnicode);

/// Reads one of MAPI's tables. The library must outlive it.
class CMapiTable {
public:
    struct Query {
        SPropTagArray* columns;
        /// When the table refuses the columns, they are changed to ask for Unicode texts, and then for 8-bit ones.
        bool stringFallback = true;
        SRestriction* restriction = nullptr;
        SSortOrderSet* sortOrder = nullptr;
        /// 0 for all.
        LONG rowCount = 0;
    };

    CMapiTable(const CMapiLibrary& mapi, IMAPITable* table) : mapi_(mapi), table_(table) {}

    HRESULT QueryRows(const Query& query, MapiBuffer<SRowSet>& rows) const;
    /// Stops early when the callback returns false.
    HRESULT ForEachRow(const Query& query, const std::function<bool(MapiRow)>& callback) const;

    /// The first rows of the table as it is set up. A table that stays busy for half a minute gives MAPI_E_BUSY.
    HRESULT FetchRows(LONG count, MapiBuffer<SRowSet>& rows) const;

private:
    HRESULT SetColumns(SPropTagArray* columns, bool stringFallback) const;

    const CMapiLibrary& mapi_;
    const ComPtr<IMAPITable> table_;
};

}  // namespace kvds
