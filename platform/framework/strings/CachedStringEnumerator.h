#pragma once

#include <memory>

#include "foundation/com/Com.h"

namespace kvds::framework {

/// Random access to the texts of an enumerator, which is read no further than needed. Clones share the texts and each
/// has its own position. Like its source, it belongs to the apartment in which it was set up.
class CCachedStringEnumerator final : public ComObject<IKVCFCachedStringEnumerator, IKVCFCachedStringEnumeratorInit> {
public:
    CCachedStringEnumerator();

    /// Only once. Until then there are no texts.
    STDMETHODIMP Init(IKVCFStringEnumerator* source) override;

    STDMETHODIMP MoveTo(long index, VARIANT_BOOL* found) override;
    STDMETHODIMP GetCurrent(BSTR* text) override;
    /// S_FALSE and -1 when there is no such text.
    STDMETHODIMP IndexOf(BSTR text, long* index) override;
    STDMETHODIMP CloneEx(long index, IKVCFCachedStringEnumerator** copy) override;
    STDMETHODIMP Clone(IKVCFCachedStringEnumerator** copy) override;
    STDMETHODIMP Query(long wanted, long* cached, VARIANT_BOOL* complete) override;

private:
    struct Cache;

    static constexpr long Nowhere = -1;

    std::shared_ptr<Cache> cache_;
    /// Under the cache's lock.
    long position_ = Nowhere;
};

}  // namespace kvds::framework
