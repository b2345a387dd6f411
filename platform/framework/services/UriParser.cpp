/*
 * Takes the scheme from the start of a text and keeps it for GetScheme, under one lock.
 */
#include "framework/services/UriParser.h"

#include <algorithm>

namespace kvds::framework {
namespace {

bool IsLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsSchemeCharacter(wchar_t c) {
    return IsLetter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

/// Empty when the text has none.
std::wstring_view FindScheme(std::wstring_view text) {
    if (text.starts_with(L'\\')) return L"file";
    const std::wstring_view name(text.begin(), std::ranges::find_if_not(text, IsSchemeCharacter));
    if (name.empty() || !IsLetter(name.front()) || !text.substr(name.size()).starts_with(L':')) return {};
    // A single letter is a drive, as in "C:\a".
    return name.size() == 1 ? L"file" : name;
}

}  // namespace

STDMETHODIMP CUriParser::SetText(BSTR uri) try {
    const CCritSecLock guard(&lock_);
    // A refused text also clears the scheme found before.
    scheme_ = FindScheme(NullToEmpty(uri));
    return scheme_.empty() ? E_INVALIDARG : S_OK;
}
CATCH_RETURN()

STDMETHODIMP CUriParser::GetScheme(BSTR* scheme) {
    const CCritSecLock guard(&lock_);
    return CopyToBstr(scheme, scheme_);
}

}  // namespace kvds::framework
