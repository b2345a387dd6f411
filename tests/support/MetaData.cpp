/*
 * Creates metadata objects, has the registered readers fill them from a stream, and opens their
 * main or per-stream properties for a test. Failed HRESULTs become exceptions.
 */
#include "support/MetaData.h"

#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {

ComPtr<IKVCFMetaData> CreateMetaData() {
    ComPtr<IKVCFMetaData> metaData;
    ThrowIfFailed(Create<IKVCFMetaDataFactory>(CLSID_KVCFMetaDataFactory)->CreateMetaData(&metaData));
    return metaData;
}

CPropertyHelper MainOf(const ComPtr<IKVCFMetaData>& metaData) {
    CPropertyHelper properties;
    ThrowIfFailed(properties.AttachToProperties(metaData.Get()));
    return properties;
}

CPropertyHelper StreamOf(const ComPtr<IKVCFMetaData>& metaData, long index) {
    ComPtr<IKVCFPropertyContainer> container;
    ThrowIfFailed(metaData->GetStreamProperties(index, &container));
    return CPropertyHelper(container.Get());
}

long StreamCountOf(const ComPtr<IKVCFMetaData>& metaData) {
    long count = 0;
    ThrowIfFailed(metaData->GetStreamCount(&count));
    return count;
}

ComPtr<IKVCFMetaData> Extract(IStream* stream, const wchar_t* mimeType) {
    auto metaData = CreateMetaData();
    // The type has to be in the metadata before extraction starts, since the readers receive that
    // same object.
    if (mimeType) MainOf(metaData).SetString(Key::MimeType, mimeType);
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    // The null stands where ExtractKeys passes its list of keys.
    ThrowIfFailed(registry->ExtractFromStream(nullptr, stream, metaData.Get()));
    return metaData;
}

ComPtr<IKVCFMetaData> Extract(const Bytes& content, const std::wstring& fileName) {
    // The path is only what the stream's Stat reports; the content stays in memory and no such
    // file need exist.
    return Extract(Make<TestStream>(content, L"C:\\media\\" + fileName).Get());
}

}  // namespace kvds::test
