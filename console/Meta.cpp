/*
 * Prints the metadata of a named object and, for a directory, also that of its direct children.
 * Each object takes the same path: its metadata or the server's refusal is fetched, the main
 * values are printed, then those of each stream. A failure is reported for the object that it hits
 * and the walk goes on, so the final answer is false when one of them failed, even if the rest
 * were printed.
 */
#include "Meta.h"

#include "Object.h"
#include "Output.h"
#include "ValueText.h"
#include "foundation/properties/Keys.h"
#include "foundation/properties/PropertyHelper.h"
#include "foundation/text/Text.h"

namespace kvds::console {
namespace {

// Counted from the start of the line, so the indent is part of it.
constexpr std::size_t ValueColumn = 28;

// A key with neither prefix comes back whole. The result is a view into the caller's key and must
// not outlive it.
std::wstring_view Label(std::wstring_view key) {
    for (const std::wstring_view prefix : {Key::MetaDataPrefix, std::wstring_view(L"KVDS.UserData.")}) {
        if (key.starts_with(prefix)) return key.substr(prefix.size());
    }
    return key;
}

HRESULT PrintValues(IKVCFPropertyContainer* container, const std::wstring& indent) {
    const CPropertyHelper values(container);
    std::vector<std::wstring> keys;
    RETURN_IF_FAILED(values.GetNames(keys));
    for (const std::wstring& key : keys) {
        std::wstring line = indent + std::wstring(Label(key));
        // At least one space parts label and value. A line of 10 characters is padded to 28; one
        // of 30 grows to 31 and pushes its value past the column.
        line.resize(std::max(line.size() + 1, ValueColumn), L' ');
        PrintLine(Printable(line + ValueText(values.GetValue(key.c_str()))));
    }
    return S_OK;
}

// Stops at the first failure; what was printed before it stays on the screen.
HRESULT PrintMetaData(IKVCFMetaData* metaData) {
    ComPtr<IKVCFPropertyContainer> main;
    long streamCount = 0;
    RETURN_IF_FAILED(metaData->GetProperties(&main));
    RETURN_IF_FAILED(PrintValues(main.Get(), L"  "));
    RETURN_IF_FAILED(metaData->GetStreamCount(&streamCount));
    for (long i = 0; i < streamCount; ++i) {
        ComPtr<IKVCFPropertyContainer> stream;
        RETURN_IF_FAILED(metaData->GetStreamProperties(i, &stream));
        PrintLine(Format(L"  Stream %ld", i));
        RETURN_IF_FAILED(PrintValues(stream.Get(), L"    "));
    }
    return S_OK;
}

/// The accessor says why the content could not be read, so that the object is not asked again: a server that never
/// answers would cost its time-out twice.
HRESULT GetMetaData(const Object& object, IKVCFMetaData** metaData, IKVDSHttpResponseInfo** refusal) {
    ComPtr<IKVDSGetObjectMetaData3> accessor;
    RETURN_IF_FAILED(object.Get(Accessor::GetObjectMetaData, IID_PPV_ARGS(&accessor)));
    return accessor->GetObjectMetaData3(ExtractAlways, nullptr, metaData, refusal);
}

bool Describe(const Object& object) {
    constexpr wchar_t NoMetaData[] = L"no metadata can be had for it";
    ComPtr<IKVCFMetaData> metaData;
    ComPtr<IKVDSHttpResponseInfo> refusal;
    HRESULT result = GetMetaData(object, &metaData, &refusal);
    // The accessor answers E_FAIL for what no source claims.
    if (!metaData) return object.Fail(result, NoMetaData, E_FAIL, refusal.Get());

    PrintLine(Printable(object.Name()));
    result = PrintMetaData(metaData.Get());
    // The blank line closes the block even when printing broke off halfway.
    PrintLine();
    return SUCCEEDED(result) || object.Fail(result, NoMetaData);
}

}  // namespace

bool Meta(const wchar_t* argument) {
    const Object object(argument);
    bool succeeded = Describe(object);
    if (!object.IsDirectory()) return succeeded;

    const HRESULT result = object.ForEachChild([&](const Object& child, const std::wstring&) {
        // Subdirectories are passed over, so the walk stays one level deep.
        if (!child.IsDirectory() && !Describe(child)) succeeded = false;
    });
    return SUCCEEDED(result) ? succeeded : object.Fail(result, L"cannot be listed");
}

}  // namespace kvds::console
