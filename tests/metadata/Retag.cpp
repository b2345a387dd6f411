// retag FILE NAME=TEXT...: reads the file's metadata, changes these values and writes it back through its URI. Nothing
// after the "=" removes the value. Ends with 1 when no writer took it.

#include <span>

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
        SplitAtFirst(change, L"=", key, text);
        key.insert(0, Key::MetaDataPrefix);
        if (text.empty()) {
            MainOf(metaData).Remove(key.c_str());
        } else {
            MainOf(metaData).SetString(key.c_str(), text);
        }
    }
    return WriteToUri(arguments[1], metaData) == S_OK ? 0 : 1;
}
