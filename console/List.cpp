/*
 * Prints a line for each child of a directory. List hands PrintChild to ForEachChild, and SizeOf
 * fills the size column for children that are not directories. A failed listing is reported
 * through the object, whose answer becomes the result.
 */
#include "List.h"

#include "Object.h"
#include "Output.h"
#include "foundation/text/Text.h"

namespace kvds::console {
namespace {

constexpr ULONGLONG UnknownSize = ~0ULL;

std::wstring SizeOf(const Object& object) {
    ComPtr<IKVDSDirEntryBasicInfo> info;
    ULONGLONG size = 0;
    // A dash covers three cases: no size interface, a failed call, and a size with all bits set.
    const bool isKnown = SUCCEEDED(object.Get(Accessor::BasicInfo, IID_PPV_ARGS(&info))) &&
                         SUCCEEDED(info->GetSize(&size)) && size != UnknownSize;
    return isKnown ? std::to_wstring(size) : L"-";
}

void PrintChild(const Object& child, const std::wstring& name) {
    const bool isDirectory = child.IsDirectory();
    PrintLine(Format(L"%-6s %13s  ", isDirectory ? L"folder" : L"item", isDirectory ? L"-" : SizeOf(child).c_str()) +
              Printable(name));
}

}  // namespace

bool List(const wchar_t* argument) {
    const Object directory(argument);
    const HRESULT result = directory.ForEachChild(PrintChild);
    return SUCCEEDED(result) || directory.Fail(result, L"not a directory");
}

}  // namespace kvds::console
