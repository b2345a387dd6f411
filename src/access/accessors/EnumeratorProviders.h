/*
 * Declares two providers that differ only in the accessor name they serve and the function that
 * builds it. Their common base finds the right directory, in one step or two, and passes it to
 * that function.
 */
#pragma once

#include "access/DeferringProvider.h"
#include "access/accessors/DirectoryEnumerator.h"
#include "access/accessors/FindFileEnumerator.h"

namespace kvds {

/// Serves an accessor that works on a whole directory: the one that is asked, or the one that its child is.
class CEnumeratorProvider : public DeferringProvider<> {
protected:
    using Creator = HRESULT (*)(IKVDSDirectory* directory, IUnknown** accessor);

    CEnumeratorProvider(BSTR served, Creator create) : DeferringProvider(served), create_(create) {}

private:
    // With an empty child id this completes the request over `directory` itself. With a child id
    // such as "7" it asks further for that child's directory.
    HRESULT Resume(IKVDSDirectoryAccessorRequest* request, KVDSRequestStatus status, IKVDSDirectory* directory,
                   BSTR childId, VARIANT* result) override;
    // Takes the child's directory out of `result` and completes the request over it.
    HRESULT Finish(IKVDSDirectoryAccessorRequest* request, VARIANT* result) override;
    HRESULT CompleteOver(IKVDSDirectory* directory, IKVDSDirectoryAccessorRequest* request, VARIANT* result) const;

    // Set once by the constructor and never changed, so requests can share it without a lock.
    const Creator create_;
};

class KVDSDirAccProviderGetDirectoryEnumerator final : public CEnumeratorProvider {
public:
    KVDSDirAccProviderGetDirectoryEnumerator()
        : CEnumeratorProvider(Accessor::GetDirectoryEnumerator, CreateGetDirectoryEnumerator) {}
};

class KVDSDirAccProviderGetFindFileEnumerator final : public CEnumeratorProvider {
public:
    KVDSDirAccProviderGetFindFileEnumerator()
        : CEnumeratorProvider(Accessor::GetFindFileEnumerator, CreateGetFindFileEnumerator) {}
};

}  // namespace kvds
