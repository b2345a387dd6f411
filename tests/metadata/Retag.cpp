// retag FILE [NAME=TEXT | NAME:NUMBER]...: reads the file's metadata, changes these values and writes it back through
// its URI. Nothing after the "=" removes the value. Prints the result, and ends with 1 when no writer took it.

#include <cstdio>
#include <cwchar>
#include <span>
#include <string>

#include "foundation/com/Thread.h"
#include "foundation/text/Text.h"
#include "support/Extraction.h"
#include "support/UriWriting.h"

using namespace kvds;
using namespace kvds::test;

int wmain(int count, wchar_t** arguments) {
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    const UniqueModule standIn = LoadWindowsMediaStandIn();
    const auto metaData = ExtractFile(arguments[1]);
    for (const wchar_t* change : std::span(arguments, count).subspan(2)) {
        std::wstring key;
        std::wstring text;
        const bool isNumber = !std::wcschr(change, L'=');
        SplitAtFirst(change, isNumber ? L":" : L"=", key, text);
        key.insert(0, Key::MetaDataPrefix);
        if (isNumber) {
            MainOf(metaData).SetLong(key.c_str(), std::stol(text));
        } else if (text.empty()) {
            MainOf(metaData).Remove(key.c_str());
        } else {
            MainOf(metaData).SetString(key.c_str(), text);
        }
    }
    const HRESULT result = WriteToUri(arguments[1], metaData);
    std::printf("0x%08lX", static_cast<ULONG>(result));
    return result == S_OK ? 0 : 1;
}
