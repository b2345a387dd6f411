/*
 * Binds an object either to the factory and its URI or to a directory and a child id, then sends
 * accessor requests down the road that was bound. Bind has to succeed before the first request,
 * since the factory pointer alone tells the two roads apart.
 */
#include "access/accessors/AccessorBase.h"

namespace kvds {

HRESULT CAccessorBase::Bind(const ObjectAddress& address) {
    if (const auto* const entry = std::get_if<DirectoryEntry>(&address)) {
        RETURN_IF_FAILED(CopyToBstr(childId_.Put(), entry->childId));
        return entry->directory ? directory_.Attach(entry->directory) : E_POINTER;
    }
    // The URI is copied before the factory is fetched, so an object that counts as bound to a URI
    // also has one.
    RETURN_IF_FAILED(CopyToBstr(uri_.Put(), std::get<BSTR>(address)));
    return GetUriAccessFactory(IID_PPV_ARGS(&factory_));
}

HRESULT CAccessorBase::GetAccessor(BSTR name, VARIANT* accessor) const {
    if (IsBoundToUri()) return factory_->GetAccessor(uri_.Get(), name, accessor);
    ComPtr<IKVDSDirectory> directory;
    RETURN_IF_FAILED(directory_.CopyTo(&directory));
    return directory->GetAccessor(childId_.Get(), name, accessor);
}

HRESULT CAccessorBase::GetAccessorAs(BSTR name, REFIID iid, void** accessor) const {
    RETURN_IF_FAILED(ClearOut(accessor));
    Variant answer;
    RETURN_IF_FAILED(GetAccessor(name, answer.Put()));
    return QueryInterfaceFromVariant(answer, iid, accessor);
}

}  // namespace kvds
