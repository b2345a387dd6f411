#include "foundation/indexing/IndexStoreClient.h"

#include "foundation/indexing/PropertySetReader.h"
#include "foundation/indexing/PropertySetWriter.h"

namespace kvds {
namespace {

using Session = IKVCFIndexStoreService;

}  // namespace

HRESULT CIndexStoreClient::Initialize() {
    struct Attempt {
        CIndexStoreClient& client;
        HRESULT result = E_UNEXPECTED;

        static void __stdcall Run(void* context) {
            auto& attempt = *static_cast<Attempt*>(context);
            attempt.result = attempt.client.Connect();
        }
    };

    RETURN_IF_FAILED(launcher_.CreateInstance(CLSID_KVCFIndexStoreLauncher));
    ComPtr<IKVCFIndexStoreLauncher> launcher;
    RETURN_IF_FAILED(launcher_.CopyTo(&launcher));
    Attempt attempt{*this};
    RETURN_IF_FAILED(launcher->RunWhenReady(Attempt::Run, &attempt));
    return attempt.result;
}

HRESULT CIndexStoreClient::Connect() {
    RETURN_IF_FAILED(CIndexStoreEventHub::Acquire(hub_));
    ComPtr<IKVCFIndexStoreConnection> connection;
    RETURN_IF_FAILED(hub_->GetConnection(&connection));
    ComPtr<Session> session;
    RETURN_IF_FAILED(connection->OpenSession(GetCurrentProcessId(), &session));
    RETURN_IF_FAILED(session_.Attach(session.Get()));
    RETURN_IF_FAILED(containerFactory_.CreateInstance(CLSID_KVCFPropertyContainerFactory));
    return metaDataFactory_.CreateInstance(CLSID_KVCFMetaDataFactory);
}

template <class Method, class... Arguments>
HRESULT CIndexStoreClient::Forward(Method method, Arguments... arguments) const {
    ComPtr<Session> session;
    RETURN_IF_FAILED(GetSession(&session));
    return (session.Get()->*method)(arguments...);
}

STDMETHODIMP CIndexStoreClient::StoreSerializedMetaData(const BYTE* data, ULONG size, KVCFObjectKind kind,
                                                        const KVCFBlob* keyList) {
    return Forward(&Session::StoreSerializedMetaData, data, size, kind, keyList);
}

STDMETHODIMP CIndexStoreClient::StoreMetaData(IKVCFMetaData* metaData, KVCFObjectKind kind, const KVCFBlob* keyList) {
    CCoTaskMemBlob blob;
    RETURN_IF_FAILED(SerializeContainerList(metaData, &blob));
    return StoreSerializedMetaData(blob.data, blob.size, kind, keyList);
}

STDMETHODIMP CIndexStoreClient::GetObject(BSTR uri, IKVCFMetaData** metaData, IKVCFPropertyContainer** entry,
                                          KVCFBlob* keyList) {
    ClearOut(metaData, entry, keyList);  // Each may be missing.

    ComPtr<IKVCFMetaDataFactory> metaDataFactory;
    ComPtr<IKVCFMetaData> newMetaData;
    if (metaData) {
        RETURN_IF_FAILED(metaDataFactory_.CopyTo(&metaDataFactory));
        RETURN_IF_FAILED(metaDataFactory->CreateMetaData(&newMetaData));
    }
    ComPtr<IKVCFPropertyContainer> newEntry;
    if (entry) {
        ComPtr<IKVCFPropertyContainerFactory> containerFactory;
        RETURN_IF_FAILED(containerFactory_.CopyTo(&containerFactory));
        RETURN_IF_FAILED(containerFactory->CreateContainer(&newEntry));
    }

    CCoTaskMemBlob metaDataBlob;
    CCoTaskMemBlob entryBlob;
    const HRESULT result = Forward(&Session::GetSerializedObject, uri, metaData ? &metaDataBlob : nullptr,
                                   entry ? &entryBlob : nullptr, keyList);
    RETURN_IF_FAILED(result);
    if (metaData) RETURN_IF_FAILED(DeserializeContainerList(&metaDataBlob, newMetaData.Get(), metaDataFactory.Get()));
    if (entry) RETURN_IF_FAILED(DeserializeContainer(&entryBlob, newEntry.Get()));

    if (metaData) *metaData = newMetaData.Detach();
    if (entry) *entry = newEntry.Detach();
    return result;
}

STDMETHODIMP CIndexStoreClient::GetChildNames(BSTR uri, long flags, KVCFStringArray* names) {
    RETURN_IF_FAILED(ClearOut(names));
    CCoTaskMemStringArray received;
    const HRESULT result = Forward(&Session::GetChildNames, uri, flags, &received);
    if (SUCCEEDED(result)) received.Detach(names);
    return result;
}

STDMETHODIMP CIndexStoreClient::RemoveObject(BSTR uri, long flags, IKVCFIndexStoreCallback* callback) {
    return Forward(&Session::RemoveObject, uri, flags, callback);
}

STDMETHODIMP CIndexStoreClient::Listen(BSTR uri, long* cookie) {
    return Forward(&Session::Listen, uri, cookie);
}

STDMETHODIMP CIndexStoreClient::Reserved10(IUnknown* input, ULONG_PTR first, ULONG_PTR second, IUnknown** result) {
    RETURN_IF_FAILED(ClearOut(result));
    return input ? Forward(&Session::Reserved10, input, first, second, result) : E_POINTER;
}

STDMETHODIMP CIndexStoreClient::CreateCondition(BSTR key, BSTR operatorName, IKVCFPropertyValue* value, IUnknown* scope,
                                                IUnknown** condition) {
    RETURN_IF_FAILED(ClearOut(condition));
    return Forward(&Session::CreateCondition, key, operatorName, value, scope, condition);
}

STDMETHODIMP CIndexStoreClient::CombineConditions(IKVCFQueryCondition* first, IKVCFQueryCondition* second,
                                                  KVCFCombination operation, IUnknown** condition) {
    RETURN_IF_FAILED(ClearOut(condition));
    return first && second ? Forward(&Session::CombineConditions, first, second, operation, condition) : E_POINTER;
}

STDMETHODIMP CIndexStoreClient::GetPropertyValues(BSTR key, IKVCFQueryCondition* condition,
                                                  IKVCFValueEnumerator** values) {
    RETURN_IF_FAILED(ClearOut(values));
    return key ? Forward(&Session::GetPropertyValues, key, condition, values) : E_POINTER;
}

STDMETHODIMP CIndexStoreClient::Flush() {
    return Forward(&Session::Flush);
}

HRESULT CreateIndexStoreClient(IUnknown** client) {
    return CreateObject<CIndexStoreClient>(client);
}

HRESULT CreateIndexStoreClient(CIndexStoreClient** client) {
    return CreateObject<CIndexStoreClient>(client);
}

}  // namespace kvds
