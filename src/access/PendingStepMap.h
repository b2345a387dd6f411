#pragma once

#include <map>
#include <memory>

#include "foundation/com/AgileGITPtr.h"
#include "foundation/com/Com.h"

namespace kvds {

/// The targets of the requests that one handler has deferred, each under a step number. Any thread may use it.
class CPendingStepMap {
public:
    CPendingStepMap(ULONG oneEnd, ULONG otherEnd)
        : firstStep_(std::min(oneEnd, otherEnd)), lastStep_(std::max(oneEnd, otherEnd)) {}

    bool Covers(ULONG step) const { return step >= firstStep_ && step <= lastStep_; }

    /// Gives the lowest free step; E_OUTOFMEMORY when there is none.
    HRESULT Add(IKVDSDirectory* directory, BSTR childId, ULONG* step);
    /// Frees the step. One that is not in use gives S_OK and NULL.
    HRESULT Take(ULONG step, IKVDSDirectory** directory, BSTR* childId);
    /// E_UNEXPECTED for a step that is not in use.
    HRESULT Lookup(ULONG step, IKVDSDirectory** directory, BSTR* childId);

private:
    struct Entry {
        CAgileGITPtr<IKVDSDirectory> directory;
        Bstr childId;

        HRESULT CopyTo(IKVDSDirectory** directoryCopy, BSTR* childIdCopy) const;
    };

    std::shared_ptr<const Entry> Find(ULONG step);

    const ULONG firstStep_;
    const ULONG lastStep_;
    /// Never held while a holder is used, since that may have to wait for the directory's apartment.
    CCritSec lock_;
    std::map<ULONG, std::shared_ptr<const Entry>> entries_;
};

}  // namespace kvds
