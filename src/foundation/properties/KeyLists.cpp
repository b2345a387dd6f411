#include "foundation/properties/KeyLists.h"

#include <cstring>

#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"

namespace kvds {
namespace {

constexpr wchar_t PackedListVersion = 1;

HRESULT BuildStringList(std::span<const std::wstring> texts, ComPtr<IKVCFStringListBuilder>& builder) {
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFStringList, IID_PPV_ARGS(&builder)));
    for (const std::wstring& text : texts) RETURN_IF_FAILED(builder->Add(Bstr(text).Get()));
    return S_OK;
}

}  // namespace

HRESULT CreateStringList(std::span<const std::wstring> texts, IKVCFStringList** list) {
    RETURN_IF_FAILED(ClearOut(list));
    ComPtr<IKVCFStringListBuilder> builder;
    RETURN_IF_FAILED(BuildStringList(texts, builder));
    return builder->QueryInterface(IID_PPV_ARGS(list));
}

HRESULT CreateStringEnumerator(std::span<const std::wstring> texts, IKVCFStringEnumerator** enumerator) {
    RETURN_IF_FAILED(ClearOut(enumerator));
    ComPtr<IKVCFStringListBuilder> builder;
    RETURN_IF_FAILED(BuildStringList(texts, builder));
    return builder->GetEnumerator(enumerator);
}

HRESULT CollectChangedMetaDataKeys(IKVCFPropertyContainer* previous, IKVCFPropertyContainer* current,
                                   std::vector<std::wstring>& keys) {
    if (!current) return E_POINTER;
    const CPropertyHelper before(previous);
    const CPropertyHelper now(current);
    std::vector<std::wstring> names;
    RETURN_IF_FAILED(now.GetNames(names));

    for (std::wstring& name : names) {
        if (!name.starts_with(Key::MetaDataPrefix)) continue;
        const auto oldValue = before.GetValue(name.c_str());
        const auto newValue = now.GetValue(name.c_str());
        VARIANT_BOOL equal = VARIANT_FALSE;
        if (oldValue && newValue) RETURN_IF_FAILED(newValue->IsEqual(oldValue.Get(), &equal));
        if (!equal) keys.push_back(std::move(name));
    }
    return S_OK;
}

bool PackStringList(std::span<const std::wstring> texts, CCoTaskMemBlob& blob) {
    std::wstring words(1, PackedListVersion);
    for (const std::wstring& text : texts) words.append(text).push_back(L'\0');
    words.push_back(L'\0');
    return blob.Assign({reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * sizeof(wchar_t)});
}

HRESULT UnpackStringList(const CCoTaskMemBlob& blob, std::vector<std::wstring>& texts) {
    if (!blob.data) return S_OK;
    if (blob.size < 2 * sizeof(wchar_t) || blob.size % sizeof(wchar_t) != 0) return E_INVALIDARG;
    std::wstring words(blob.size / sizeof(wchar_t), L'\0');
    std::memcpy(words.data(), blob.data, blob.size);
    if (words.front() != PackedListVersion || words.back() != L'\0') return E_INVALIDARG;

    for (std::size_t start = 1; start < words.size() && words[start]; start += texts.back().size() + 1) {
        texts.emplace_back(&words[start]);
    }
    return S_OK;
}

}  // namespace kvds
