/*
 * Wraps a Condition in a COM object that clients can run or hand back to the store, and wraps
 * result values in an enumerator. The calls of a query go to the shared database through Select,
 * and HandOut turns the matches into memory that the caller owns. When a query comes back as an
 * argument, ConditionOf reaches its condition through the private interface IOwnQuery.
 */
#include "framework/indexstore/Query.h"

#include "foundation/com/ComException.h"
#include "foundation/text/Text.h"
#include "framework/Cursor.h"

namespace kvds::framework {

/// How the store knows its own queries again. It has no proxy.
struct IOwnQuery : IUnknown {
    // The reference points into the query, so the query must be held while it is used.
    virtual const Condition& GetCondition() const = 0;
};

}  // namespace kvds::framework

// Gives the interface its IID. The macro specializes global templates and therefore stands outside
// the namespace.
__CRT_UUID_DECL(kvds::framework::IOwnQuery, 0x7C0B5E52, 0x31AD, 0x4F6E, 0x9B, 0x47, 0xD2, 0x68, 0x1E, 0xA3, 0x5C, 0x90)

namespace kvds::framework {
namespace {

/// The caller gets all the records or none.
HRESULT HandOut(const std::vector<Match>& matches, long* count, KVCFQueryRecord** records) {
    // Leaves both outputs untouched, so the caller must have cleared them.
    if (matches.empty()) return S_OK;
    // All texts are converted before the array is allocated. If a conversion throws, the Bstr
    // objects free their strings and no raw memory is lost.
    std::vector<std::pair<Bstr, Bstr>> texts;
    texts.reserve(matches.size());
    for (const Match& match : matches) texts.emplace_back(FromUtf8(match.uri), FromUtf8(match.displayName));

    *records = static_cast<KVCFQueryRecord*>(CoTaskMemAlloc(matches.size() * sizeof(KVCFQueryRecord)));
    if (!*records) return E_OUTOFMEMORY;
    // Detach gives up the ownership of each string, which passes to the caller together with the
    // array.
    for (std::size_t i = 0; i < matches.size(); ++i) {
        (*records)[i] = {texts[i].first.Detach(), texts[i].second.Detach(), matches[i].id, matches[i].kind};
    }
    return SetOut(count, static_cast<long>(matches.size()));
}

/// Not free-threaded, so that another apartment gets a proxy, which COM unwraps on its way back. Given the object
/// itself, that apartment may hand back a proxy of its own making, behind which the store cannot see.
class CQuery final : public ComObject<IKVCFQueryCondition, IKVCFQuery, IOwnQuery> {
public:
    CQuery(std::shared_ptr<CIndexDatabase> database, Condition condition)
        : database_(std::move(database)), condition_(std::move(condition)) {}

    const Condition& GetCondition() const override { return condition_; }

    STDMETHODIMP HasMatches(VARIANT_BOOL* hasMatches) override try {
        RETURN_IF_FAILED(ClearOut(hasMatches));
        // One match settles the answer, so the search is limited to one and needs no order.
        return SetOut(hasMatches, ToVariantBool(!database_->Select(condition_, {}, 1).empty()));
    }
    // No exception may cross a COM interface, so it becomes an HRESULT here.
    CATCH_RETURN()

    STDMETHODIMP GetIds(long maximum, long* count, KVCFQueryRecord** records) override {
        return GetSortedIds(nullptr, VARIANT_TRUE, maximum, count, records);
    }

    STDMETHODIMP GetSortedIds(IKVCFStringList* sortKeys, VARIANT_BOOL ascending, long maximum, long* count,
                              KVCFQueryRecord** records) override try {
        // Clearing comes first, so that the outputs hold nothing when a later step fails or finds
        // no match.
        RETURN_IF_FAILED(ClearOut(count, records));
        const SortOrder order{TextsOf(sortKeys), ascending != VARIANT_FALSE};
        return HandOut(database_->Select(condition_, order, maximum), count, records);
    }
    CATCH_RETURN()

private:
    // Shared, so that the database lives on while a client still holds a query.
    const std::shared_ptr<CIndexDatabase> database_;
    const Condition condition_;
};

// Owns its values and does not go back to the database, so later changes there do not show.
class CValueEnumerator final : public ComObject<IKVCFValueEnumerator, IKVCFFreeThreaded> {
public:
    explicit CValueEnumerator(std::vector<IndexedValue> values) : cursor_(std::move(values)) {}

    STDMETHODIMP MoveNext(VARIANT_BOOL* hasCurrent) override { return cursor_.MoveNext(hasCurrent); }

    STDMETHODIMP GetCurrent(IKVCFPropertyValue** value) override try {
        RETURN_IF_FAILED(ClearOut(value));
        const IndexedValue* const current = cursor_.Current();
        return current ? SetOut(value, ToPropertyValue(*current)) : E_FAIL;
    }
    CATCH_RETURN()

private:
    Cursor<IndexedValue> cursor_;
};

}  // namespace

HRESULT CreateQuery(std::shared_ptr<CIndexDatabase> database, Condition condition, IUnknown** query) {
    return CreateObject<CQuery>(query, std::move(database), std::move(condition));
}

Condition ConditionOf(IUnknown* query) {
    if (!query) return {};
    // Another implementation of the public query interfaces lacks this one and is refused.
    const auto own = TryQuery<IOwnQuery>(query);
    if (!own) ThrowIfFailed(E_INVALIDARG);
    // The condition is copied, so the result outlives the query object.
    return own->GetCondition();
}

HRESULT CreateValueEnumerator(std::vector<IndexedValue> values, IKVCFValueEnumerator** enumerator) {
    return CreateObject<CValueEnumerator>(enumerator, std::move(values));
}

std::vector<std::string> TextsOf(IKVCFStringList* list) {
    // Without a list the count stays 0 and the result is empty. A failure at one text discards
    // those already read.
    long count = 0;
    if (list) ThrowIfFailed(list->GetCount(&count));
    std::vector<std::string> texts;
    for (long i = 0; i < count; ++i) {
        Bstr text;
        ThrowIfFailed(list->GetAt(i, text.Put()));
        texts.push_back(ToUtf8(text.View()));
    }
    return texts;
}

}  // namespace kvds::framework
