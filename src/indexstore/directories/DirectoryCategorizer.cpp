/*
 * Keeps the settings from which a categorized directory is built: the property key to group by,
 * the sort keys and direction, a translator, a callback and the categories with their
 * sub-categorizers. The object queries nothing itself; it stores what the setters get and hands it
 * back on request. The categories sit in a map ordered by value, so an index is a position in that
 * order and not the order of adding. A category added later can therefore shift the indexes of
 * others, and a loop over them needs the set to stay unchanged.
 */
#include "indexstore/directories/DirectoryCategorizer.h"

#include <map>

#include "indexstore/directories/LocaleLess.h"

namespace kvds {
namespace {

using Translator = IKVDSVirtualDirectoryDisplayNameTranslator;
using Callback = IKVDSVirtualDirectoryCallback;

class CDirectoryCategorizer final : public ComObject<IKVDSDirectoryCategorizer2, IKVDSDirectoryCategorizer> {
public:
    STDMETHODIMP SetPropertyKey(BSTR key) override try {
        // A refused key leaves the former one in force.
        if (IsEmpty(key)) return E_INVALIDARG;
        key_ = Bstr(key);
        return S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP GetPropertyKey(BSTR* key) override { return key_.CopyTo(key); }

    STDMETHODIMP SetSortKeys(IKVCFStringList* sortKeys, VARIANT_BOOL ascending) override {
        sortKeys_ = sortKeys;
        // A nonzero value other than VARIANT_TRUE counts as ascending too.
        isAscending_ = ascending != VARIANT_FALSE;
        return S_OK;
    }

    STDMETHODIMP GetSortKeys(IKVCFStringList** sortKeys, VARIANT_BOOL* ascending) override {
        RETURN_IF_FAILED(ClearOut(sortKeys, ascending));
        *ascending = ToVariantBool(isAscending_);
        return SetOut(sortKeys, sortKeys_);
    }

    STDMETHODIMP SetDisplayNameTranslator(Translator* translator) override {
        translator_ = translator;
        return S_OK;
    }

    STDMETHODIMP GetDisplayNameTranslator(Translator** translator) override { return SetOut(translator, translator_); }

    STDMETHODIMP SetCallback(Callback* callback) override {
        callback_ = callback;
        return S_OK;
    }

    STDMETHODIMP GetCallback(Callback** callback) override { return SetOut(callback, callback_); }

    STDMETHODIMP AddCategory(BSTR value, IKVDSDirectoryCategorizer* subCategorizer) override {
        return AddCategoryWithDisplayName(value, value, subCategorizer);
    }

    STDMETHODIMP AddCategoryWithDisplayName(BSTR displayName, BSTR value,
                                            IKVDSDirectoryCategorizer* subCategorizer) override try {
        if (!displayName || !value || !subCategorizer) return E_POINTER;
        // A category that is already there stays untouched: after adding "Rock" twice, the first
        // display name and sub-categorizer remain and the second call returns E_FAIL.
        return categories_.try_emplace(Bstr(value), Category{Bstr(displayName), subCategorizer}).second ? S_OK : E_FAIL;
    }
    CATCH_RETURN()

    STDMETHODIMP GetCategoryCount(long* count) override { return SetOut(count, static_cast<long>(categories_.size())); }

    STDMETHODIMP GetCategoryValue(long index, BSTR* value) override {
        RETURN_IF_FAILED(CheckIndex(index, value));
        return At(index).first.CopyTo(value);
    }

    STDMETHODIMP GetCategoryDisplayName(long index, BSTR* displayName) override {
        RETURN_IF_FAILED(CheckIndex(index, displayName));
        return At(index).second.displayName.CopyTo(displayName);
    }

    STDMETHODIMP GetSubCategorizer(long index, IKVDSDirectoryCategorizer** subCategorizer) override {
        RETURN_IF_FAILED(CheckIndex(index, subCategorizer));
        return SetOut(subCategorizer, At(index).second.subCategorizer);
    }

    STDMETHODIMP SetRequestHandler(IKVDSDirectoryAccessorRequestHandler*) override { return E_NOTIMPL; }

    STDMETHODIMP GetRequestHandler(IKVDSDirectoryAccessorRequestHandler** handler) override {
        // The caller's pointer is cleared although the call fails, so that it holds no garbage.
        ClearOut(handler);
        return E_NOTIMPL;
    }

private:
    struct Category {
        Bstr displayName;
        ComPtr<IKVDSDirectoryCategorizer> subCategorizer;
    };
    /// By value; the indexes count in this order.
    using Categories = std::map<Bstr, Category, LocaleLess>;

    // With three categories the indexes 0 to 2 pass, while -1 and 3 give E_INVALIDARG with the
    // output cleared.
    HRESULT CheckIndex(long index, auto* out) const {
        ClearOut(out);
        return index >= 0 && index < std::ssize(categories_) ? S_OK : E_INVALIDARG;
    }

    // The index must have passed CheckIndex, since stepping past the end of the map is undefined.
    // The walk is linear, as a map has no random access.
    const Categories::value_type& At(long index) const { return *std::next(categories_.begin(), index); }

    Bstr key_;
    ComPtr<IKVCFStringList> sortKeys_;
    bool isAscending_ = false;
    ComPtr<Translator> translator_;
    ComPtr<Callback> callback_;
    Categories categories_;
};

}  // namespace

HRESULT CreateCategorizer(IKVDSDirectoryCategorizer** categorizer) {
    return CreateObject<CDirectoryCategorizer>(categorizer);
}

}  // namespace kvds
