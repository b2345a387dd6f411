/*
 * Serves a list of property maps as a MAPI table held in memory. A caller may choose columns and
 * narrow the rows, then reads from a position that moves forward. In an old store's table, each of
 * those two changes makes QueryRows answer MAPI_E_BUSY until WaitForCompletion succeeds. The
 * tablesHang switch in the shared controls overrides this and makes both reading and waiting fail.
 */
#include "mapi/Table.h"

#include <algorithm>

#include "common/Unimplemented.h"
#include "foundation/text/Text.h"
#include "mapi/Buffers.h"
#include "mapi/Controls.h"

namespace kvds::mapi {
namespace {

class CTable final : public ComObject<IMAPITable> {
public:
    // rows_ is copied from the member, because the parameter has been moved from by then. This
    // needs allRows_ to stay declared before rows_.
    CTable(std::vector<Properties> rows, bool isOld) : allRows_(std::move(rows)), rows_(allRows_), isOld_(isOld) {}

    STDMETHODIMP SetColumns(SPropTagArray* columns, ULONG /*flags*/) override try {
        const std::span tags(columns->aulPropTag, columns->cValues);
        // Checks all tags before storing any, so a refused call leaves the former columns in
        // place.
        if (std::ranges::any_of(tags, [&](ULONG tag) { return Refuses(tag); })) return MAPI_E_BAD_CHARWIDTH;
        columns_.assign(tags.begin(), tags.end());
        isBusy_ = isOld_;
        return S_OK;
    }
    CATCH_RETURN()

    /// Knows one restriction: that a text be exactly the given one.
    STDMETHODIMP Restrict(SRestriction* restriction, ULONG /*flags*/) override try {
        // Only binds a reference into the union. Nothing is read through it until rt has proved to
        // be RES_CONTENT.
        const SContentRestriction& content = restriction->res.resContent;
        if (restriction->rt != RES_CONTENT || content.ulFuzzyLevel != FL_FULLSTRING) return MAPI_E_TOO_COMPLEX;
        if (content.ulPropTag != content.lpProp->ulPropTag) return MAPI_E_INVALID_PARAMETER;
        if (Refuses(content.ulPropTag)) return MAPI_E_BAD_CHARWIDTH;

        const _PV& text = content.lpProp->Value;
        // Rows hold wide text, so an 8-bit text is widened from the system's ANSI code page before
        // comparing.
        const std::wstring wanted =
            PROP_TYPE(content.ulPropTag) == PT_UNICODE ? text.lpszW : ToWide(text.lpszA, CP_ACP);
        // Starts again from all rows, so a new restriction replaces the last one and does not add
        // to it.
        rows_ = allRows_;
        std::erase_if(rows_, [&](const Properties& row) {
            const auto found = row.find(PROP_ID(content.ulPropTag));
            // Rows without the property go too. The comparison is exact, case included.
            return found == row.end() || std::get<std::wstring>(found->second) != wanted;
        });
        // The old position could lie beyond the fewer rows that remain, and the unsigned
        // subtraction in QueryRows would then wrap round.
        position_ = 0;
        isBusy_ = isOld_;
        return S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP QueryRows(LONG wanted, ULONG flags, SRowSet** out) override try {
        RETURN_IF_FAILED(ClearOut(out));
        if (wanted <= 0) return MAPI_E_INVALID_PARAMETER;
        if (isBusy_ || GetMapiControls()->tablesHang) return MAPI_E_BUSY;

        // With 5 rows, position 3 and 10 wanted, this gives 2. The next call gives 0 and still
        // succeeds, so an empty set marks the end.
        const auto count = static_cast<ULONG>(std::min<std::size_t>(wanted, rows_.size() - position_));
        auto* const set = static_cast<SRowSet*>(Allocate(CbNewSRowSet(std::max(count, 1UL))));
        set->cRows = count;
        std::ranges::transform(std::span(rows_).subspan(position_, count), set->aRow, [&](const Properties& row) {
            return SRow{0, static_cast<ULONG>(columns_.size()), AllocateValues(row, columns_, !isOld_)};
        });
        // With TBL_NOADVANCE the same rows come again on the next call.
        if (!(flags & TBL_NOADVANCE)) position_ += count;
        return SetOut(out, set);
    }
    CATCH_RETURN()

    /// Never keeps a test waiting: a time-out comes at once.
    STDMETHODIMP WaitForCompletion(ULONG /*flags*/, ULONG /*timeout*/, ULONG* status) override {
        if (GetMapiControls()->tablesHang) return MAPI_E_TIMEOUT;
        isBusy_ = false;
        SetOut(status, TBLSTAT_COMPLETE);
        return S_OK;
    }

    UNIMPLEMENTED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
    UNIMPLEMENTED(Advise, ULONG, LPMAPIADVISESINK, ULONG*)
    UNIMPLEMENTED(Unadvise, ULONG)
    UNIMPLEMENTED(GetStatus, ULONG*, ULONG*)
    UNIMPLEMENTED(QueryColumns, ULONG, LPSPropTagArray*)
    UNIMPLEMENTED(GetRowCount, ULONG, ULONG*)
    UNIMPLEMENTED(SeekRow, BOOKMARK, LONG, LONG*)
    UNIMPLEMENTED(SeekRowApprox, ULONG, ULONG)
    UNIMPLEMENTED(QueryPosition, ULONG*, ULONG*, ULONG*)
    UNIMPLEMENTED(FindRow, LPSRestriction, BOOKMARK, ULONG)
    UNIMPLEMENTED(CreateBookmark, BOOKMARK*)
    UNIMPLEMENTED(FreeBookmark, BOOKMARK)
    UNIMPLEMENTED(SortTable, LPSSortOrderSet, ULONG)
    UNIMPLEMENTED(QuerySortOrder, LPSSortOrderSet*)
    UNIMPLEMENTED(Abort)
    UNIMPLEMENTED(ExpandRow, ULONG, LPBYTE, ULONG, ULONG, LPSRowSet*, ULONG*)
    UNIMPLEMENTED(CollapseRow, ULONG, LPBYTE, ULONG, ULONG*)
    UNIMPLEMENTED(GetCollapseState, ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*)
    UNIMPLEMENTED(SetCollapseState, ULONG, ULONG, LPBYTE, BOOKMARK*)

private:
    bool Refuses(ULONG tag) const { return isOld_ && PROP_TYPE(tag) == PT_UNICODE; }

    const std::vector<Properties> allRows_;
    std::vector<Properties> rows_;
    const bool isOld_;
    // The name is asked for as 8-bit text, which suits old tables too, as they refuse Unicode
    // columns.
    std::vector<ULONG> columns_{PR_ENTRYID, PR_DISPLAY_NAME_A};
    std::size_t position_ = 0;
    bool isBusy_ = false;
};

}  // namespace

HRESULT CreateTable(std::vector<Properties> rows, bool isOld, IMAPITable** table) {
    return CreateObject<CTable>(table, std::move(rows), isOld);
}

}  // namespace kvds::mapi
