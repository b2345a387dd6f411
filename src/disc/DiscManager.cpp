#include "disc/DiscManager.h"

#include "foundation/Platform.h"
#include "foundation/SettingsKey.h"
#include "foundation/com/Handles.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

constexpr char CreateExport[] = "DvdMgr_Create";
constexpr char DestroyExport[] = "DvdMgr_Destroy";

/// Empty when the result would be too long for a path.
std::wstring Appended(const std::wstring& folder, const std::wstring& name) {
    wchar_t path[MAX_PATH] = {};
    if (folder.size() + 1 + name.size() >= MAX_PATH) return {};
    folder.copy(path, folder.size());
    return PathAppendW(path, name.c_str()) ? path : L"";
}

std::wstring ReadDiscManagerFolder() {
    const auto settings = OpenSettingsKey(SharedSettingsKey, KEY_READ, SHREGSET_DEFAULT);
    const std::wstring shared = settings ? settings->GetString(nullptr, L"Lib", false, L"") : std::wstring();
    return shared.empty() ? shared : Appended(shared, L"..\\DERerodo");
}

}  // namespace

void DiscManagerDeleter::operator()(DiscManager* manager) const {
    void (*destroy)(DiscManager*) = nullptr;
    if (BindExport(library, DestroyExport, destroy)) destroy(manager);
}

const char* DiscManagerFileName() {
    return IsWin9x() ? "discmgr.dll" : "zdiscmgr.dll";
}

const std::wstring& GetDiscManagerFolder() {
    static const std::wstring folder = ReadDiscManagerFolder();
    return folder;
}

std::wstring GetDiscManagerPath() {
    const std::wstring name = WidenBytes(DiscManagerFileName());
    return GetDiscManagerFolder().empty() ? name : Appended(GetDiscManagerFolder(), name);
}

bool CanDestroyDiscManager(HMODULE library) {
    return library && GetProcAddress(library, DestroyExport);
}

UniqueDiscManager CreateDiscManager(HMODULE library) {
    DiscManager* manager = nullptr;
    void (*create)(DiscManager**) = nullptr;
    if (library && BindExport(library, CreateExport, create)) create(&manager);
    return UniqueDiscManager(manager, {library});
}

}  // namespace kvds
