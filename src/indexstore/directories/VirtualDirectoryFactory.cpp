/*
 * Turns client calls into query conditions, categorizers, directories and items, nearly all by
 * handing one shared set of services to the code that does the work. Initialize fills that set
 * with an index store client and a URI access factory, and has to succeed before the methods that
 * use them are called. Conditions travel as IUnknown and are queried for the real interface on the
 * way in; the methods differ in whether they refuse an object that is no condition or treat it as
 * NULL.
 */
#include "indexstore/directories/VirtualDirectoryFactory.h"

#include "indexstore/directories/DirectoryCategorizer.h"
#include "indexstore/directories/IndexStoreClientCategorizedDirectory.h"
#include "indexstore/directories/IndexStoreItemDirectory.h"
#include "indexstore/directories/VirtualDirectory.h"
#include "indexstore/directories/VirtualDirectoryItems.h"

namespace kvds {
namespace {

/// NULL for what is no condition.
ComPtr<IKVCFQueryCondition> AsCondition(IUnknown* object) {
    return TryQuery<IKVCFQueryCondition>(object);
}

}  // namespace

// The services are built in a local and stored only when complete, so a failure leaves the member
// unset instead of half filled.
HRESULT KVDSVirtualDirectoryFactory::Initialize() {
    const auto services = std::make_shared<CDirectoryServices>();
    RETURN_IF_FAILED(CreateIndexStoreClient(services->store.GetAddressOf()));
    RETURN_IF_FAILED(GetUriAccessFactory(IID_PPV_ARGS(&services->uriFactory)));
    services_ = services;
    return S_OK;
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateQueryCondition(BSTR key, BSTR operatorName, IKVCFPropertyValue* value,
                                                               IUnknown* scope, IUnknown** condition) {
    RETURN_IF_FAILED(ClearOut(condition));
    const auto within = AsCondition(scope);
    // No scope at all is fine, but an object that is no condition is refused, since dropping it
    // silently would widen the query.
    if (scope && !within) return E_INVALIDARG;
    return services_->store->CreateCondition(key, operatorName, value, within.Get(), condition);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CombineQueryConditions(IUnknown* first, IUnknown* second,
                                                                 KVCFCombination operation, IUnknown** condition) {
    // Nothing is refused here: an operand that is no condition reaches the store as NULL, just
    // like one left out. The temporary pointers keep their references until the call returns.
    return services_->store->CombineConditions(AsCondition(first).Get(), AsCondition(second).Get(), operation,
                                               condition);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateCategorizer(BSTR key,
                                                            IKVDSVirtualDirectoryDisplayNameTranslator* translator,
                                                            IKVDSDirectoryCategorizer** categorizer) {
    RETURN_IF_FAILED(ClearOut(categorizer));
    ComPtr<IKVDSDirectoryCategorizer> created;
    RETURN_IF_FAILED(kvds::CreateCategorizer(&created));
    // Key and translator are set before the categorizer is handed out, so the caller never
    // receives one that is half set up.
    RETURN_IF_FAILED(created->SetPropertyKey(key));
    RETURN_IF_FAILED(created->SetDisplayNameTranslator(translator));
    return SetOut(categorizer, created);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateCategorizedDirectory(IKVDSDirectoryCategorizer* categorizer,
                                                                     IUnknown* condition, IKVDSDirectory** directory) {
    // Without a categorizer this becomes a flat, unsorted query without a limit, and the condition
    // is then required, because CreateQueryDirectory2 refuses a missing one.
    if (!categorizer) return CreateQueryDirectory(condition, nullptr, VARIANT_FALSE, directory);
    ClearOut(directory);
    const auto scope = AsCondition(condition);
    // With a categorizer the condition may be NULL; only an object of the wrong kind is an error.
    if (condition && !scope) return E_INVALIDARG;
    ComPtr<CQueriedDirectory> created;
    RETURN_IF_FAILED(CreateIndexStoreCategorizedDirectory(services_, categorizer, scope.Get(), &created));
    return SetOut(directory, created);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateQueryDirectory(IUnknown* condition, IKVCFStringList* sortKeys,
                                                               VARIANT_BOOL ascending, IKVDSDirectory** directory) {
    return CreateQueryDirectory2(condition, sortKeys, ascending, ItemQuery::Unlimited, directory);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateQueryDirectory2(IUnknown* condition, IKVCFStringList* sortKeys,
                                                                VARIANT_BOOL ascending, long limit,
                                                                IKVDSDirectory** directory) {
    ClearOut(directory);
    // This test covers both a NULL condition and an object that is no condition. The query
    // receives the original pointer, not the queried one.
    if (!AsCondition(condition)) return E_INVALIDARG;
    ComPtr<CQueriedDirectory> created;
    RETURN_IF_FAILED(CreateIndexStoreItemDirectory(services_, {condition, sortKeys, ascending, limit}, &created));
    return SetOut(directory, created);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateItemFromDirectoryEntry(IKVDSDirectory* directory, BSTR childId,
                                                                       IKVDSVirtualDirectoryItem** item) {
    return CreateVirtualDirectoryEntryItem(directory, childId, item);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateItemFromUri(BSTR uri, IKVDSVirtualDirectoryItem** item) {
    return CreateVirtualDirectoryUriItem(services_->uriFactory.Get(), uri, item);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateVirtualDirectory(IKVDSVirtualDirectory** directory) {
    // A NULL operator means that new children go to the end.
    return CreateSortedVirtualDirectory(nullptr, directory);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::CreateSortedVirtualDirectory(IKVDSVirtualDirectoryLessOperator* less,
                                                                       IKVDSVirtualDirectory** directory) {
    RETURN_IF_FAILED(ClearOut(directory));
    ComPtr<CVirtualDirectory> created;
    RETURN_IF_FAILED(kvds::CreateVirtualDirectory(*services_, &created));
    // The order is set while nobody else has the directory, so no child can be added before it
    // applies.
    RETURN_IF_FAILED(created->SetLessOperator(less));
    return SetOut(directory, created);
}

STDMETHODIMP KVDSVirtualDirectoryFactory::LookupPropertyValues(BSTR key, IUnknown* condition,
                                                               IKVCFValueEnumerator** values) {
    // An object that is no condition counts as NULL here and is not refused.
    return services_->store->GetPropertyValues(key, AsCondition(condition).Get(), values);
}

}  // namespace kvds
