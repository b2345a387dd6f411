/*
 * Groups the store's objects by the values of one property and opens a group as a folder of the
 * objects in it. Build asks the store for the values and files them in a map for lookup and a list
 * for the order; enumeration, display names and child requests all go through EnsureList first,
 * under the lock. Opening a group turns its value into a condition, makes an item directory from
 * that, and adds a folder for each category of the categorizer. Such a folder is again a
 * categorized directory, with the group's condition as its scope, so the nesting follows the tree
 * of sub-categorizers.
 */
#include "indexstore/directories/IndexStoreClientCategorizedDirectory.h"

#include "foundation/LogClient.h"
#include "foundation/properties/KeyLists.h"
#include "foundation/properties/PropertyValue.h"
#include "foundation/text/Text.h"
#include "indexstore/directories/IndexStoreItemDirectory.h"
#include "indexstore/directories/VirtualDirectoryItems.h"

namespace kvds {
namespace {

// The id under which the group of objects without a value is listed. Later steps recognize that
// group by its NULL value in the map, not by this text.
constexpr wchar_t EmptyGroupId[] = L"EMPTY_CHILD_ID{0F443AD4-A43B-40eb-B441-0F84FF7679A4}";

constexpr BstrLiteral EqualsOperator = L"=";
// Paired with the value false, this selects the objects whose key is empty.
constexpr BstrLiteral NotEmptyOperator = L"notEmpty";

constexpr wchar_t LogSource[] = L"KVDataServices";
constexpr wchar_t LogFile[] = L"IndexStoreClientCategorizedDirectory";

void LogUnknownChild(const wchar_t* childId) {
    const CLogClient log(LogSource);
    // The level is asked first, so that no message is formatted when nobody will read it.
    if (!log.IsErrorEnabled()) return;
    log.LogError(Format(L"Tried to retrieve display name for an unknown child id '%s'.", childId).c_str(), LogFile,
                 __LINE__);
}

void LogDeprecatedCategorizer() {
    const CLogClient log(LogSource);
    if (!log.IsWarningEnabled()) return;
    log.LogWarning(L"Categorizer object implements deprecated IKVDSDirectoryCategorizer interface only!", LogFile,
                   __LINE__);
}

class CCategorizedDirectory final : public CQueriedDirectory {
public:
    HRESULT Initialize(DirectoryServicesPtr services, IKVDSDirectoryCategorizer* categorizer,
                       IKVCFQueryCondition* scope);

    STDMETHODIMP GetChildEnumerator(long flags, IKVCFStringEnumerator** childIds) override;
    STDMETHODIMP GetChildDisplayName(BSTR childId, long flags, BSTR* displayName) override;

private:
    HRESULT HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId, BSTR accessorName,
                               VARIANT* result) override;

    HRESULT Build() noexcept override;
    HRESULT AddValueGroups(BSTR key);
    HRESULT AddEmptyGroup(BSTR key);
    void AddGroup(const std::wstring& childId, IKVCFPropertyValue* value);

    HRESULT OpenGroup(const Bstr& displayName, IKVCFPropertyValue* value, CQueriedDirectory** group);
    HRESULT SelectGroup(IKVCFPropertyValue* value, IUnknown** condition);
    HRESULT AddCategoryFolder(long index, IUnknown* condition, IKVDSVirtualDirectory* group);
    HRESULT GetCategoryName(long index, const Bstr& value, BSTR* displayName);
    HRESULT Announce(IKVDSVirtualDirectory* directory);

    ComPtr<IKVDSDirectoryCategorizer> categorizer_;
    ComPtr<IKVCFQueryCondition> scope_;
    // Made once in Initialize; each build takes from it the boolean that the condition for the
    // empty group needs.
    ComPtr<IKVCFPropertyValueFactory> valueFactory_;
    // Made anew by each build, before the empty group is filed, so SelectGroup can hand it out
    // whenever a group has a NULL value.
    ComPtr<IUnknown> emptyCondition_;

    /// NULL for the objects without a value. The ids are compared exactly, as the store compares values: a locale takes
    /// some different texts for the same, and one group would then hide another.
    std::map<std::wstring, ComPtr<IKVCFPropertyValue>> values_;
    // The ids in the order in which the store gave the values, with the empty group last. The map
    // cannot serve for this, since it sorts by the characters' codes.
    std::vector<std::wstring> childIds_;
};

HRESULT CCategorizedDirectory::Initialize(DirectoryServicesPtr services, IKVDSDirectoryCategorizer* categorizer,
                                          IKVCFQueryCondition* scope) {
    if (!categorizer) return E_POINTER;
    // Connect comes before the value factory, which is obtained through services_.
    RETURN_IF_FAILED(Connect(std::move(services)));
    categorizer_ = categorizer;
    scope_ = scope;
    ComPtr<IKVCFPropertyValueFactorySource> source;
    RETURN_IF_FAILED(services_->valueFactorySources.CreateInstance(IID_PPV_ARGS(&source)));
    RETURN_IF_FAILED(source->GetValueFactory(&valueFactory_));
    // Last, since the callback may use the directory at once.
    return Announce(this);
}

STDMETHODIMP CCategorizedDirectory::GetChildEnumerator(long, IKVCFStringEnumerator** childIds) try {
    RETURN_IF_FAILED(ClearOut(childIds));
    const CCritSecLock guard(&lock_);
    RETURN_IF_FAILED(EnsureList());
    return CreateStringEnumerator(childIds_, childIds);
}
CATCH_RETURN()

STDMETHODIMP CCategorizedDirectory::GetChildDisplayName(BSTR childId, long, BSTR* displayName) try {
    RETURN_IF_FAILED(ClearOut(displayName));
    if (IsEmpty(childId)) return E_FAIL;
    const CCritSecLock guard(&lock_);
    // The result waits until after the lookup. An id that is not in the list is logged and gives
    // E_FAIL even when the build failed; an id that was filed before the failure gives the build's
    // own error.
    const HRESULT built = EnsureList();
    const auto found = values_.find(childId);
    if (found == values_.end()) {
        LogUnknownChild(childId);
        return E_FAIL;
    }
    RETURN_IF_FAILED(built);

    // The translator gets NULL for the empty group, so it need not know the special id.
    const BSTR valueText = found->second ? childId : nullptr;
    ComPtr<IKVDSVirtualDirectoryDisplayNameTranslator> translator;
    RETURN_IF_FAILED(categorizer_->GetDisplayNameTranslator(&translator));
    // Without a translator the id is its own display name, for the empty group as well.
    return translator ? translator->GetDisplayName(valueText, displayName) : CopyToBstr(displayName, childId);
}
CATCH_RETURN()

HRESULT CCategorizedDirectory::HandleChildRequest(IKVDSDirectoryAccessorRequest* request, BSTR childId,
                                                  BSTR accessorName, VARIANT* result) {
    // Held to the end, while GetChildDisplayName takes it once more on the same thread. The lock
    // must therefore stay a recursive one.
    const CCritSecLock guard(&lock_);
    RETURN_IF_FAILED(EnsureList());
    const auto found = values_.find(childId);
    // An unknown child is no error here: S_OK comes back with the request neither completed nor
    // redirected.
    if (found == values_.end()) return S_OK;
    // Answered before the group is opened, which would create directories and call the client's
    // callback for nothing.
    if (Accessor::BasicInfo == accessorName) return CompleteRequest(request, GetBasicInfo(), result);

    // A reference of its own, because GetChildDisplayName runs EnsureList again. Should that
    // rebuild the list, the map is cleared and the iterator no longer valid.
    const ComPtr<IKVCFPropertyValue> value = found->second;
    Bstr displayName;
    ComPtr<CQueriedDirectory> group;
    RETURN_IF_FAILED(GetChildDisplayName(childId, 0, displayName.Put()));
    RETURN_IF_FAILED(OpenGroup(displayName, value.Get(), &group));
    // A request for the directory gets the new folder itself. Any other accessor is left to the
    // folder, to which the request is redirected without a child id.
    if (Accessor::Directory == accessorName) return CompleteRequest(request, group->AsInterface(), result);
    request->Redirect(group.Get(), nullptr, accessorName);
    return S_OK;
}

HRESULT CCategorizedDirectory::Build() noexcept try {
    // Both go together, since a failed build leaves what it had filed and the next try would
    // otherwise list those ids twice.
    values_.clear();
    childIds_.clear();
    RETURN_IF_FAILED(ListenToStore());
    Bstr key;
    RETURN_IF_FAILED(categorizer_->GetPropertyKey(key.Put()));
    RETURN_IF_FAILED(AddValueGroups(key.Get()));
    return AddEmptyGroup(key.Get());
}
CATCH_RETURN()

HRESULT CCategorizedDirectory::AddValueGroups(BSTR key) {
    ComPtr<IKVCFValueEnumerator> values;
    RETURN_IF_FAILED(services_->store->GetPropertyValues(key, scope_.Get(), &values));
    if (!values) return E_POINTER;
    for (;;) {
        VARIANT_BOOL hasValue = VARIANT_FALSE;
        RETURN_IF_FAILED(values->MoveNext(&hasValue));
        if (!hasValue) return S_OK;

        ComPtr<IKVCFPropertyValue> value;
        RETURN_IF_FAILED(values->GetCurrent(&value));
        // A value with an empty text gets no group, as its id would be empty and
        // GetChildDisplayName refuses such an id.
        if (const std::wstring text = CPropertyValue(value).ToString(); !text.empty()) AddGroup(text, value.Get());
    }
}

/// The condition is made for each build, since the categorizer's key may have changed.
HRESULT CCategorizedDirectory::AddEmptyGroup(BSTR key) {
    const auto no = CPropertyValueFactory(valueFactory_.Get()).CreateBoolean(false);
    // ReleaseAndGetAddressOf lets go of the condition from the previous build before the new one
    // is stored.
    RETURN_IF_FAILED(services_->store->CreateCondition(key, NotEmptyOperator, no.Get(), scope_.Get(),
                                                       emptyCondition_.ReleaseAndGetAddressOf()));
    // The condition has to be a query as well, for it is asked whether anything matches. Without a
    // match the empty group is not listed.
    const auto query = TryQuery<IKVCFQuery>(emptyCondition_.Get());
    if (!query) return E_POINTER;
    VARIANT_BOOL hasMatches = VARIANT_FALSE;
    RETURN_IF_FAILED(query->HasMatches(&hasMatches));
    if (hasMatches) AddGroup(EmptyGroupId, nullptr);
    return S_OK;
}

void CCategorizedDirectory::AddGroup(const std::wstring& childId, IKVCFPropertyValue* value) {
    values_.try_emplace(childId, value);
    childIds_.push_back(childId);
}

HRESULT CCategorizedDirectory::OpenGroup(const Bstr& displayName, IKVCFPropertyValue* value,
                                         CQueriedDirectory** group) {
    ItemQuery query;
    ComPtr<CQueriedDirectory> folder;
    // Comes first, because the condition serves twice: it selects the folder's objects and becomes
    // the scope of the category folders.
    RETURN_IF_FAILED(SelectGroup(value, &query.condition));
    RETURN_IF_FAILED(categorizer_->GetSortKeys(&query.sortKeys, &query.ascending));
    RETURN_IF_FAILED(CreateIndexStoreItemDirectory(services_, query, &folder));

    long count = 0;
    RETURN_IF_FAILED(categorizer_->GetCategoryCount(&count));
    for (long i = 0; i < count; ++i) RETURN_IF_FAILED(AddCategoryFolder(i, query.condition.Get(), folder.Get()));
    // The title and the category folders are in place before the folder is announced, so the
    // callback meets it complete. An empty name leaves the title unset.
    if (!displayName.IsEmpty()) RETURN_IF_FAILED(folder->SetTitle(displayName.Get()));
    RETURN_IF_FAILED(Announce(folder.Get()));
    return SetOut(group, folder);
}

HRESULT CCategorizedDirectory::SelectGroup(IKVCFPropertyValue* value, IUnknown** condition) {
    // A NULL value comes from the map, where Build puts it only after making this condition.
    if (!value) return SetOut(condition, emptyCondition_);
    Bstr key;
    // The key is read from the categorizer again here. For the value "Jazz" the condition reads:
    // key = "Jazz", within the directory's scope.
    RETURN_IF_FAILED(categorizer_->GetPropertyKey(key.Put()));
    return services_->store->CreateCondition(key.Get(), EqualsOperator, value, scope_.Get(), condition);
}

/// Adds a folder that groups the group's objects once more.
HRESULT CCategorizedDirectory::AddCategoryFolder(long index, IUnknown* condition, IKVDSVirtualDirectory* group) {
    ComPtr<IKVDSDirectoryCategorizer> subCategorizer;
    ComPtr<IKVCFQueryCondition> scope;
    ComPtr<CQueriedDirectory> folder;
    RETURN_IF_FAILED(categorizer_->GetSubCategorizer(index, &subCategorizer));
    // Narrows the new folder to this group. If the group is one artist and the sub-categorizer's
    // key is the album, the folder lists that artist's albums and no others.
    RETURN_IF_FAILED(condition->QueryInterface(IID_PPV_ARGS(&scope)));
    RETURN_IF_FAILED(CreateIndexStoreCategorizedDirectory(services_, subCategorizer.Get(), scope.Get(), &folder));

    Bstr value;
    Bstr displayName;
    RETURN_IF_FAILED(categorizer_->GetCategoryValue(index, value.Put()));
    RETURN_IF_FAILED(GetCategoryName(index, value, displayName.Put()));
    RETURN_IF_FAILED(folder->SetTitle(displayName.Get()));

    ComPtr<IKVDSVirtualDirectoryItem> item;
    RETURN_IF_FAILED(CreateVirtualDirectoryEntryItem(folder.Get(), nullptr, &item));
    // The category's value becomes the child id, so the folder can be addressed without its
    // display name.
    return group->AddItemWithId(item.Get(), displayName.Get(), value.Get());
}

// Display names exist only in the second version of the interface. For a categorizer with just the
// first, the value takes their place and a warning is logged.
HRESULT CCategorizedDirectory::GetCategoryName(long index, const Bstr& value, BSTR* displayName) {
    if (const auto current = TryQuery<IKVDSDirectoryCategorizer2>(categorizer_.Get())) {
        return current->GetCategoryDisplayName(index, displayName);
    }
    LogDeprecatedCategorizer();
    return value.CopyTo(displayName);
}

HRESULT CCategorizedDirectory::Announce(IKVDSVirtualDirectory* directory) {
    ComPtr<IKVDSVirtualDirectoryCallback> callback;
    RETURN_IF_FAILED(categorizer_->GetCallback(&callback));
    // What the callback returns is ignored, so a client cannot stop a directory from being
    // created. A failure to get the callback does stop it.
    if (callback) callback->OnDirectoryCreated(directory);
    return S_OK;
}

}  // namespace

HRESULT CreateIndexStoreCategorizedDirectory(DirectoryServicesPtr services, IKVDSDirectoryCategorizer* categorizer,
                                             IKVCFQueryCondition* scope, CQueriedDirectory** directory) {
    return CreateObject<CCategorizedDirectory>(directory, std::move(services), categorizer, scope);
}

}  // namespace kvds
