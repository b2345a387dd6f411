#include "access/PendingStepMap.h"

namespace kvds {

HRESULT CPendingStepMap::Entry::CopyTo(IKVDSDirectory** directoryCopy, BSTR* childIdCopy) const {
    Bstr id;
    RETURN_IF_FAILED(childId.CopyTo(id.Put()));
    RETURN_IF_FAILED(directory.CopyTo(directoryCopy));
    return SetOut(childIdCopy, id.Detach());
}

HRESULT CPendingStepMap::Add(IKVDSDirectory* directory, BSTR childId, ULONG* step) try {
    RETURN_IF_FAILED(ClearOut(step));
    const auto entry = std::make_shared<Entry>();
    RETURN_IF_FAILED(entry->directory.Attach(directory));
    entry->childId = Bstr(childId);

    const CCritSecLock guard(&lock_);
    ULONG free = firstStep_;
    for (auto used = entries_.begin(); used != entries_.end() && used->first == free; ++used, ++free) {
        if (free == lastStep_) return E_OUTOFMEMORY;
    }
    entries_.emplace(free, entry);
    return SetOut(step, free);
}
CATCH_RETURN()

HRESULT CPendingStepMap::Take(ULONG step, IKVDSDirectory** directory, BSTR* childId) {
    RETURN_IF_FAILED(ClearOut(directory, childId));
    Lookup(step, directory, childId);

    decltype(entries_)::node_type taken;  // Ends after the lock has been left.
    const CCritSecLock guard(&lock_);
    taken = entries_.extract(step);
    return S_OK;
}

HRESULT CPendingStepMap::Lookup(ULONG step, IKVDSDirectory** directory, BSTR* childId) {
    RETURN_IF_FAILED(ClearOut(directory, childId));
    const auto entry = Find(step);
    return entry ? entry->CopyTo(directory, childId) : E_UNEXPECTED;
}

std::shared_ptr<const CPendingStepMap::Entry> CPendingStepMap::Find(ULONG step) {
    const CCritSecLock guard(&lock_);
    const auto found = entries_.find(step);
    return found != entries_.end() ? found->second : nullptr;
}

}  // namespace kvds
