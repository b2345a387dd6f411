#include "sources/wml/WmlAccessors.h"

#include "access/PathResolution.h"
#include "access/accessors/TimelessBasicInfo.h"
#include "foundation/properties/Keys.h"
#include "foundation/text/Text.h"
#include "sources/wml/WmlTables.h"

namespace kvds {
namespace {

template <KVDSEntryAttributes Attributes>
class CWMLBasicInfo final : public TimelessBasicInfo<> {
public:
    STDMETHODIMP GetSize(ULONGLONG* size) override { return SetOut(size, 0); }
    STDMETHODIMP GetAttributes(long* attributes) override { return SetOut(attributes, Attributes); }
};

using CWMLContainerBasicInfo = CWMLBasicInfo<EntryContainer>;
using CWMLItemBasicInfo = CWMLBasicInfo<EntryItem>;

/// Counted from 1; empty when the path is shorter.
std::wstring PathElement(const CUri& uri, int position) {
    std::wstring element = NullToEmpty(uri.GetSegment(position));
    StripTrailingSlash(element);
    return element;
}

const WmlTreeNode* FindTreeNode(const CUri& uri) {
    const std::wstring category = PathElement(uri, 1);
    const std::wstring subCategory = PathElement(uri, 2);
    for (const WmlTreeNode& node : WMLDirectoryTree) {
        if (EqualsIgnoreCase(node.category, category) && EqualsIgnoreCase(node.subCategory, subCategory)) return &node;
    }
    return nullptr;
}

class CWMLLowLevelGetMetaData final : public ComObject<IKVDSLowLevelGetMetaData> {
public:
    CWMLLowLevelGetMetaData(const std::wstring& uri, const WmlContextPtr& context) : uri_(uri), context_(context) {}

    STDMETHODIMP GetMetaData(long flags, IKVCFMetaData** out) override try {
        RETURN_IF_FAILED(ClearOut(out));
        if (flags != 0) return E_INVALIDARG;
        const CUriHolder uri = CreateUri(uri_.c_str());
        const WmlTreeNode* const node = uri ? FindTreeNode(*uri) : nullptr;
        if (!node) return E_FAIL;

        ComPtr<IKVCFMetaData> metaData;
        CPropertyHelper properties;
        RETURN_IF_FAILED(context_->factories.CreateMetaData(metaData, properties));
        return properties.SetString(Key::UPnPMediaClass, node->mediaClass) ? SetOut(out, metaData) : E_FAIL;
    }
    CATCH_RETURN()

private:
    const std::wstring uri_;
    const WmlContextPtr context_;
};

}  // namespace

HRESULT CreateWMLContainerBasicInfo(IUnknown** accessor) {
    return CreateObject<CWMLContainerBasicInfo>(accessor);
}

HRESULT CreateWMLItemBasicInfo(IUnknown** accessor) {
    return CreateObject<CWMLItemBasicInfo>(accessor);
}

HRESULT CreateWMLLowLevelGetMetaData(const std::wstring& uri, const WmlContextPtr& context, IUnknown** accessor) {
    return CreateObject<CWMLLowLevelGetMetaData>(accessor, uri, context);
}

}  // namespace kvds
