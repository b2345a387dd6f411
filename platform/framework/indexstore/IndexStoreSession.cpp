#include "framework/indexstore/IndexStoreSession.h"

#include "foundation/text/Text.h"
#include "framework/indexstore/Query.h"

namespace kvds::framework {
namespace {

constexpr long RemoveDescendants = 0x1;
enum RemovalState { RemovalStarted, RemovalFinished };

constexpr BstrLiteral EqualsOperator = L"=";
constexpr BstrLiteral NotEmptyOperator = L"notEmpty";

std::optional<Condition> MakeTest(BSTR key, BSTR operatorName, const IndexedValue& value) {
    if (operatorName == EqualsOperator) {
        return Condition{value.IsEmpty() ? Condition::Lacks : Condition::Equals, ToUtf8(key), value.content};
    }
    if (operatorName == NotEmptyOperator && value.type == IndexedType::Boolean) {
        return Condition{std::get<std::int64_t>(value.content) ? Condition::Has : Condition::Lacks, ToUtf8(key)};
    }
    return std::nullopt;
}

HRESULT HandOut(const std::set<std::string>& texts, KVCFStringArray* out) {
    CCoTaskMemStringArray array;
    array.flags = StringArrayReadable;
    array.strings = static_cast<LPWSTR*>(CoTaskMemAlloc(texts.size() * sizeof(LPWSTR)));
    if (!array.strings) return E_OUTOFMEMORY;
    for (const std::string& text : texts) {
        wchar_t* const copy = CoTaskMemStrDup(FromUtf8(text).c_str());
        if (!copy) return E_OUTOFMEMORY;
        array.strings[array.count++] = copy;
    }
    array.Detach(out);
    return S_OK;
}

}  // namespace

STDMETHODIMP CIndexStoreSession::StoreSerializedMetaData(const BYTE* data, ULONG size, KVCFObjectKind kind,
                                                         const KVCFBlob* keyList) try {
    if (!data) return E_POINTER;
    if (kind != ObjectKindItem && kind != ObjectKindContainer) return E_INVALIDARG;
    std::optional<ByteSpan> keys;
    if (keyList) keys.emplace(keyList->data, keyList->data ? keyList->size : 0);
    database_->Store(SerializedMetaData({data, size}), kind, keys);
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::GetSerializedObject(BSTR uri, KVCFBlob* metaData, KVCFBlob* entry,
                                                     KVCFBlob* keyList) try {
    ClearOut(metaData, entry, keyList);  // Each may be missing.
    if (IsEmpty(uri)) return E_INVALIDARG;
    const ObjectName name(uri);

    StoredObject object;
    const bool wantsObject = metaData || keyList;
    if (wantsObject && !database_->Load(name, object)) return KVCF_E_NOT_STORED;
    CCoTaskMemBlob entryBlob;
    if (entry || !wantsObject) {
        const std::optional<TreeEntry> found = database_->FindEntry(name);
        if (!found) return KVCF_E_NOT_STORED;
        if (!entryBlob.Assign(SerializeEntry(found->name, found->isDirectory))) return E_OUTOFMEMORY;
    }

    if (metaData) object.metaData.Detach(metaData);
    if (keyList) object.keyList.Detach(keyList);
    if (entry) entryBlob.Detach(entry);
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::GetChildNames(BSTR uri, long, KVCFStringArray* names) try {
    RETURN_IF_FAILED(ClearOut(names));
    return IsEmpty(uri) ? E_INVALIDARG : HandOut(database_->GetChildNames(ObjectName(uri)), names);
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::RemoveObject(BSTR uri, long flags, IKVCFIndexStoreCallback* callback) try {
    if (IsEmpty(uri)) return E_INVALIDARG;
    if (callback) callback->Notify(RemovalStarted, 0.0, 0);
    const long count = database_->Remove(ObjectName(uri), flags & RemoveDescendants);
    if (callback) callback->Notify(RemovalFinished, 1.0, count);
    return count > 0 ? S_OK : S_FALSE;
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::Flush() try {
    database_->Flush();
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::Listen(BSTR uri, long* cookie) try {
    RETURN_IF_FAILED(ClearOut(cookie));
    std::optional<std::string> location;
    if (!IsEmpty(uri)) location = database_->GetLocation(ObjectName(uri));
    return SetOut(cookie, notifier_->Listen(this, std::move(location)));
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::CreateCondition(BSTR key, BSTR operatorName, IKVCFPropertyValue* value,
                                                 IUnknown* scope, IUnknown** condition) try {
    RETURN_IF_FAILED(ClearOut(condition));
    if (IsEmpty(key)) return E_INVALIDARG;
    const std::optional<Condition> test = MakeTest(key, operatorName, ToIndexedValue(value));
    if (!test) return E_INVALIDARG;
    return CreateQuery(database_, scope ? Combine(Condition::All, *test, ConditionOf(scope)) : *test, condition);
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::CombineConditions(IKVCFQueryCondition* first, IKVCFQueryCondition* second,
                                                   KVCFCombination operation, IUnknown** condition) try {
    RETURN_IF_FAILED(ClearOut(condition));
    if (operation != CombineAnd && operation != CombineOr) return E_INVALIDARG;
    const Condition::Test test = operation == CombineAnd ? Condition::All : Condition::Any;
    return CreateQuery(database_, Combine(test, ConditionOf(first), ConditionOf(second)), condition);
}
CATCH_RETURN()

STDMETHODIMP CIndexStoreSession::GetPropertyValues(BSTR key, IKVCFQueryCondition* condition,
                                                   IKVCFValueEnumerator** values) try {
    RETURN_IF_FAILED(ClearOut(values));
    if (IsEmpty(key)) return E_INVALIDARG;
    return CreateValueEnumerator(database_->GetDistinctValues(ToUtf8(key), ConditionOf(condition)), values);
}
CATCH_RETURN()

}  // namespace kvds::framework
