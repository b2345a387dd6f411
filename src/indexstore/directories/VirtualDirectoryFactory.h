/*
 * Declares the COM factory through which clients obtain virtual directories and the parts that
 * define them. One object answers for the factory interface, its extended second form and the
 * lookup of property values. Its only state is the set of services that Initialize fills and the
 * other methods draw on.
 */
#pragma once

#include "indexstore/directories/DirectoryServices.h"

namespace kvds {

/// Makes the directories that lie on no medium, and the conditions, categorizers and items that define them. What it
/// makes may outlive it.
class KVDSVirtualDirectoryFactory final
    : public ComObject<IKVDSVirtualDirectoryFactory2, IKVDSVirtualDirectoryFactory, IKVDSLookupPropertyValues> {
public:
    // Call this first and go on only if it succeeds; most other methods use the services without
    // checking for them.
    HRESULT Initialize();

    // The scope may be NULL; anything else must be a query condition, or the call fails with
    // E_INVALIDARG.
    STDMETHODIMP CreateQueryCondition(BSTR key, BSTR operatorName, IKVCFPropertyValue* value, IUnknown* scope,
                                      IUnknown** condition) override;
    STDMETHODIMP CombineQueryConditions(IUnknown* first, IUnknown* second, KVCFCombination operation,
                                        IUnknown** condition) override;
    STDMETHODIMP CreateCategorizer(BSTR key, IKVDSVirtualDirectoryDisplayNameTranslator* translator,
                                   IKVDSDirectoryCategorizer** categorizer) override;
    // The condition may be NULL only if there is a categorizer; without one the result is a plain
    // query directory.
    STDMETHODIMP CreateCategorizedDirectory(IKVDSDirectoryCategorizer* categorizer, IUnknown* condition,
                                            IKVDSDirectory** directory) override;
    STDMETHODIMP CreateQueryDirectory(IUnknown* condition, IKVCFStringList* sortKeys, VARIANT_BOOL ascending,
                                      IKVDSDirectory** directory) override;
    STDMETHODIMP CreateItemFromDirectoryEntry(IKVDSDirectory* directory, BSTR childId,
                                              IKVDSVirtualDirectoryItem** item) override;
    STDMETHODIMP CreateItemFromUri(BSTR uri, IKVDSVirtualDirectoryItem** item) override;
    STDMETHODIMP CreateVirtualDirectory(IKVDSVirtualDirectory** directory) override;

    // CreateQueryDirectory is this call with ItemQuery::Unlimited as the limit.
    STDMETHODIMP CreateQueryDirectory2(IUnknown* condition, IKVCFStringList* sortKeys, VARIANT_BOOL ascending,
                                       long limit, IKVDSDirectory** directory) override;
    STDMETHODIMP CreateSortedVirtualDirectory(IKVDSVirtualDirectoryLessOperator* less,
                                              IKVDSVirtualDirectory** directory) override;

    STDMETHODIMP LookupPropertyValues(BSTR key, IUnknown* condition, IKVCFValueEnumerator** values) override;

private:
    // Shared ownership lets directories that were given the services keep them after the factory
    // is gone.
    DirectoryServicesPtr services_;
};

}  // namespace kvds
