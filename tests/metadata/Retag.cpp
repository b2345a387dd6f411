// retag FILE [NAME=TEXT | NAME:NUMBER]...: reads the file's metadata, changes these values and writes it back through
// its URI. Nothing after the "=" removes the value. Prints the result of the write. Ends with 1, and names the step on
// standard error, when a step fails or no writer took the values.

#include <cstdio>
#include <cwchar>
#include <span>
#include <string>

#include "foundation/com/Handles.h"
#include "foundation/com/Thread.h"
#include "foundation/text/Text.h"
#include "support/Extraction.h"
#include "support/ProgramSteps.h"
#include "support/UriWriting.h"

using namespace kvds;
using namespace kvds::test;

namespace {

/// The writers swallow their own failures, and the chain only reports that none of them wrote. The Windows Media
/// editor opens the file for itself alone, so a handle still open elsewhere is the cause worth naming.
std::wstring WhyNoWriterTookIt(const std::wstring& path) {
    const UniqueHandle file(
        NullIfInvalid(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (file) return L"no writer took the values; the file opens for writing alone";
    const HRESULT opening = ResultFromLastError();
    return Format(L"no writer took the values; opening the file for writing alone fails with 0x%08lX: %s",
                  static_cast<ULONG>(opening), CComException(opening).GetTexts().message.c_str());
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
    return RunSteps("retag", [&] {
        const std::wstring path = arguments[1];
        const ApartmentScope apartment(COINIT_MULTITHREADED);
        Step(L"entering the multithreaded apartment", apartment.Result());
        const UniqueModule standIn = Step(L"loading the Windows Media stand-in", LoadWindowsMediaStandIn);
        const auto metaData = Step(L"reading " + path, [&] { return ExtractFile(path); });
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
        const HRESULT written = WriteToUri(path, metaData);
        std::printf("0x%08lX", static_cast<ULONG>(written));
        Step(L"writing " + path, written);
        if (written != S_OK) throw CStepFailure(L"writing " + path, written, WhyNoWriterTookIt(path));
        return 0;
    });
}
