// id3_retag FILE [NAME=TEXT | NAME:NUMBER | NAME]...
// Does what a tag editor does: gets the file's metadata, sets or removes values, and stores it into the file. Prints
// the HRESULT of the write, or of the step that failed before it, which it names on standard error.

#include <cstdio>
#include <span>

#include "foundation/AccessorNames.h"
#include "foundation/com/Thread.h"
#include "support/MetaData.h"
#include "support/ProgramSteps.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

void Change(const CPropertyHelper& values, const std::wstring& change) {
    const std::size_t mark = change.find_first_of(L"=:");
    const std::wstring key = std::wstring(Key::MetaDataPrefix) + change.substr(0, mark);
    if (mark == change.npos) {
        values.Remove(key.c_str());
    } else if (change[mark] == L'=') {
        values.SetString(key.c_str(), change.substr(mark + 1));
    } else {
        values.SetLong(key.c_str(), std::stol(change.substr(mark + 1)));
    }
}

HRESULT Retag(const std::wstring& path, std::span<wchar_t*> changes) try {
    const auto factory = Step(L"creating the URI access factory",
                              [] { return Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory); });
    Variant accessor;
    Step(L"getting the metadata accessor of " + path,
         factory->GetAccessor(Bstr(path).Get(), Accessor::GetObjectMetaData, accessor.Put()));
    ComPtr<IKVDSGetObjectMetaData> getter;
    Step(L"taking the accessor out of its VARIANT", QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&getter)));

    ComPtr<IKVCFMetaData> metaData;
    Step(L"reading " + path, getter->GetObjectMetaData(ExtractAlways, &metaData));
    for (const wchar_t* change : changes) Change(MainOf(metaData), change);
    const auto setter = Step(L"asking for the setter", [&] { return Query<IKVDSSetObjectMetaData>(getter); });
    const HRESULT written = setter->SetObjectMetaData(WriteIntoContent, metaData.Get());
    Step(L"writing " + path, written);
    return written;
} catch (...) {
    return ReportFailure("id3_retag");
}

}  // namespace
}  // namespace kvds::test

int wmain(int count, wchar_t** arguments) {
    if (count < 2) return 2;
    const kvds::ApartmentScope apartment(COINIT_MULTITHREADED);
    const HRESULT result = kvds::test::Retag(arguments[1], {arguments + 2, arguments + count});
    std::printf("0x%08lX", static_cast<ULONG>(result));
    return FAILED(result);
}
