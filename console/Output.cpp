/*
 * Writes lines to the standard output and failures to the standard error. The failure overloads
 * feed one another: a code is turned into text, text and code into one reason, and that into the
 * line printed.
 */
#include "Output.h"

#include <algorithm>
#include <cstdio>

#include "InternetErrorText.h"
#include "foundation/Errors.h"
#include "foundation/com/ComException.h"
#include "foundation/text/Text.h"

namespace kvds::console {
namespace {

void WriteLine(std::FILE* file, std::wstring_view text) {
    const std::string line = ToUtf8(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), file);
}

}  // namespace

std::wstring Printable(std::wstring text) {
    // Tabs and line breaks are replaced too, which keeps a value on one line.
    std::ranges::replace_if(
        text, [](wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }, L' ');
    return text;
}

void PrintLine(std::wstring_view text) {
    WriteLine(stdout, text);
}

void ReportFailure(std::wstring_view object, std::wstring_view reason) {
    // Results still in the buffer go out first, so that the failure appears after them.
    std::fflush(stdout);
    WriteLine(stderr, Printable(std::wstring(L"kvds: ").append(object).append(L": ").append(reason)));
}

void ReportFailure(std::wstring_view object, std::wstring_view reason, HRESULT code) {
    // The copy gives `%s` the terminator that a view does not promise.
    ReportFailure(object, Format(L"%s (0x%08lX)", std::wstring(reason).c_str(), code));
}

void ReportFailure(std::wstring_view object, HRESULT reason) {
    std::wstring text = CErrorMessageMap::GetMessage(reason);
    if (text.empty()) text = InternetErrorText(reason);
    if (text.empty()) text = CComException(reason).GetTexts().message;
    ReportFailure(object, text, reason);
}

}  // namespace kvds::console
