/*
 * Prints the title of each URI on the command line, going from factory to accessor, metadata,
 * properties and value, each got from the one before. A failing COM call makes CheckError throw,
 * and since nothing catches it here, that ends the run.
 */
#include <KVDataServices.h>
#include <comdef.h>
#include <wrl/client.h>

#include <cstdio>

using _com_util::CheckError;
using Microsoft::WRL::ComPtr;

void PrintTitle(const wchar_t* uri) {
    ComPtr<IKVDSUriAccessFactory> factory;
    CheckError(CoCreateInstance(CLSID_KVDSUriAccessFactory, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&factory)));

    _variant_t answer;
    ComPtr<IKVDSGetObjectMetaData> accessor;
    CheckError(factory->GetAccessor(_bstr_t(uri), _bstr_t(L"KVDS.Accessor.GetObjectMetaData"), &answer));
    // `answer` keeps its own reference to the object and releases it on return; the query adds one
    // for `accessor`.
    CheckError(answer.punkVal->QueryInterface(IID_PPV_ARGS(&accessor)));

    ComPtr<IKVCFMetaData> metaData;
    CheckError(accessor->GetObjectMetaData(ExtractIfStale | StoreExtracted, &metaData));
    if (!metaData) return;  // The object cannot be read.

    ComPtr<IKVCFPropertyContainer> properties;
    ComPtr<IKVCFPropertyValue> value;
    ComPtr<IKVCFStringValue> text;
    _bstr_t title;
    CheckError(metaData->GetProperties(&properties));
    CheckError(properties->GetValue(_bstr_t(L"KVDS.MetaData.TitleOrFileName"), &value));
    CheckError(value.As(&text));
    CheckError(text->Get(title.GetAddress()));
    std::printf("%ls\n", static_cast<const wchar_t*>(title));
}

int wmain(int count, wchar_t** arguments) {
    CheckError(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    for (int i = 1; i < count; ++i) PrintTitle(arguments[i]);
    // PrintTitle has released its interfaces when it returns, as they must be gone before this
    // call.
    CoUninitialize();
    return 0;
}
