#include "framework/values/MetaData.h"

#include "framework/Cursor.h"

namespace kvds::framework {
namespace {

constexpr long AtEnd = -1;

}  // namespace

STDMETHODIMP CMetaData::GetStreamProperties(long index, IKVCFPropertyContainer** properties) {
    RETURN_IF_FAILED(ClearOut(properties));
    const CCritSecLock guard(&lock_);
    return IsIndexOf(streams_, index) ? SetOut(properties, streams_[index]) : E_INVALIDARG;
}

STDMETHODIMP CMetaData::GetStreamCount(long* count) {
    const CCritSecLock guard(&lock_);
    return SetOut(count, static_cast<long>(streams_.size()));
}

STDMETHODIMP CMetaData::AddStream(long position) try {
    const CCritSecLock guard(&lock_);
    if (position < AtEnd || position > std::ssize(streams_)) return E_INVALIDARG;
    streams_.insert(position == AtEnd ? streams_.end() : streams_.begin() + position, Make<CPropertyContainer>());
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CMetaData::CopyTo(IKVCFMetaData* target) {
    if (!target) return E_POINTER;
    ComPtr<IKVCFPropertyContainer> to;
    RETURN_IF_FAILED(target->GetProperties(&to));
    RETURN_IF_FAILED(main_->CopyTo(to.Get()));

    long targetCount = 0;
    RETURN_IF_FAILED(target->GetStreamCount(&targetCount));
    ComPtr<IKVCFPropertyContainer> from;
    for (long i = 0; SUCCEEDED(GetStreamProperties(i, &from)); ++i) {
        if (i >= targetCount) RETURN_IF_FAILED(target->AddStream(AtEnd));
        RETURN_IF_FAILED(target->GetStreamProperties(i, &to));
        RETURN_IF_FAILED(from->CopyTo(to.Get()));
    }
    return S_OK;
}

}  // namespace kvds::framework
