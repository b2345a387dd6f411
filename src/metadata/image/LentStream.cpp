/*
 * Forwards reads, seeks and status queries to the lent stream until it is taken back. Each call
 * holds its own reference and runs outside the lock, so TakeBack does not wait for a running read,
 * whose source lives until it returns.
 */
#include "metadata/image/LentStream.h"

namespace kvds {

ComPtr<IStream> CLentStream::Source() {
    const CCritSecLock guard(&lock_);
    return source_;
}

void CLentStream::TakeBack() {
    // Must be declared before the guard, since locals are destroyed in reverse order.
    ComPtr<IStream> source;  // released after the lock is left
    const CCritSecLock guard(&lock_);
    source.Swap(source_);
}

STDMETHODIMP CLentStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read) *read = 0;
    const auto source = Source();
    return source ? source->Read(buffer, count, read) : STG_E_REVERTED;
}

STDMETHODIMP CLentStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    const auto source = Source();
    return source ? source->Seek(move, origin, position) : STG_E_REVERTED;
}

STDMETHODIMP CLentStream::Stat(STATSTG* statistics, DWORD flags) {
    const auto source = Source();
    return source ? source->Stat(statistics, flags) : STG_E_REVERTED;
}

}  // namespace kvds
