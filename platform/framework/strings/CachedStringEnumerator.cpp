/*
 * Reads texts from a forward-only enumerator and keeps them, so that a caller can move to any
 * index. Clones share one Cache with its source, texts and lock, but each has its own position.
 * Reading goes through Fill, which takes from the source only as much as is asked for.
 */
#include "framework/strings/CachedStringEnumerator.h"

#include "framework/Cursor.h"

namespace kvds::framework {

// Fill and ReadOne take no lock, so the caller must hold it.
struct CCachedStringEnumerator::Cache {
    /// Reads until there are so many texts, or no more. A failure is final, since reading on might leave a text out.
    HRESULT Fill(std::size_t count) {
        while (texts.size() < count && source && SUCCEEDED(lastResult)) lastResult = ReadOne();
        // Success does not promise so many texts: at the end of the source there are fewer and
        // lastResult is S_OK. Callers therefore check the index afterwards. Texts read before a
        // failure can still be had.
        return texts.size() < count ? lastResult : S_OK;
    }

    HRESULT ReadOne() try {
        VARIANT_BOOL hasCurrent = VARIANT_FALSE;
        RETURN_IF_FAILED(source->MoveNext(&hasCurrent));
        if (hasCurrent) {
            Bstr text;
            RETURN_IF_FAILED(source->GetCurrent(text.Put()));
            texts.push_back(std::move(text));
        } else {
            source.Reset();
        }
        return S_OK;
    }
    CATCH_RETURN()

    CCritSec lock;
    bool isSetUp = false;
    /// Released once it has given its last text.
    ComPtr<IKVCFStringEnumerator> source;
    HRESULT lastResult = S_OK;
    std::vector<Bstr> texts;
};

CCachedStringEnumerator::CCachedStringEnumerator() : cache_(std::make_shared<Cache>()) {}

STDMETHODIMP CCachedStringEnumerator::Init(IKVCFStringEnumerator* source) {
    if (!source) return E_POINTER;
    const CCritSecLock guard(&cache_->lock);
    // The source cannot tell whether this has run, since it is released at its end.
    if (std::exchange(cache_->isSetUp, true)) return E_UNEXPECTED;
    cache_->source = source;
    return S_OK;
}

STDMETHODIMP CCachedStringEnumerator::MoveTo(long index, VARIANT_BOOL* found) {
    RETURN_IF_FAILED(ClearOut(found));
    const CCritSecLock guard(&cache_->lock);
    // Without the test, an index of -2 would become a huge count and read the whole source.
    if (index >= 0) RETURN_IF_FAILED(cache_->Fill(static_cast<std::size_t>(index) + 1));
    position_ = IsIndexOf(cache_->texts, index) ? index : Nowhere;
    return SetOut(found, ToVariantBool(position_ != Nowhere));
}

STDMETHODIMP CCachedStringEnumerator::GetCurrent(BSTR* text) {
    RETURN_IF_FAILED(ClearOut(text));
    const CCritSecLock guard(&cache_->lock);
    return position_ != Nowhere ? cache_->texts[position_].CopyTo(text) : E_FAIL;
}

STDMETHODIMP CCachedStringEnumerator::IndexOf(BSTR text, long* index) {
    RETURN_IF_FAILED(SetOut(index, Nowhere));
    const std::wstring_view wanted = NullToEmpty(text);
    const CCritSecLock guard(&cache_->lock);
    for (long candidate = 0;; ++candidate) {
        // Reads one text at a time, so an early match leaves the rest of the source unread.
        RETURN_IF_FAILED(cache_->Fill(candidate + 1));
        if (!IsIndexOf(cache_->texts, candidate)) return S_FALSE;
        if (cache_->texts[candidate].View() == wanted) return SetOut(index, candidate);
    }
}

STDMETHODIMP CCachedStringEnumerator::CloneEx(long index, IKVCFCachedStringEnumerator** copy) try {
    RETURN_IF_FAILED(ClearOut(copy));
    const auto clone = Make<CCachedStringEnumerator>();
    // Must come before MoveTo, which would otherwise look in the clone's own empty cache.
    clone->cache_ = cache_;
    VARIANT_BOOL found = VARIANT_FALSE;
    RETURN_IF_FAILED(clone->MoveTo(index, &found));
    return SetOut(copy, clone);
}
CATCH_RETURN()

STDMETHODIMP CCachedStringEnumerator::Clone(IKVCFCachedStringEnumerator** copy) {
    // CloneEx takes this lock again in MoveTo, which relies on a critical section letting its
    // owner enter twice.
    const CCritSecLock guard(&cache_->lock);
    return CloneEx(position_, copy);
}

STDMETHODIMP CCachedStringEnumerator::Query(long wanted, long* cached, VARIANT_BOOL* complete) {
    RETURN_IF_FAILED(ClearOut(cached, complete));
    const CCritSecLock guard(&cache_->lock);
    // A negative number asks for all texts, as a count that is not reached.
    RETURN_IF_FAILED(cache_->Fill(wanted < 0 ? SIZE_MAX : wanted));
    *cached = static_cast<long>(cache_->texts.size());
    // The end is known only after a read beyond the last text: with three texts, asking for 3
    // caches them all but is not complete, and asking for 4 is.
    return SetOut(complete, ToVariantBool(!cache_->source));
}

}  // namespace kvds::framework
