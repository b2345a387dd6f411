#include "access/http/HTTPHeaders.h"

#include <algorithm>
#include <charconv>

#include "foundation/text/Text.h"

namespace kvds {
namespace {

HRESULT AppendHeaders(IKVCFHttpHeaders* source, std::vector<HTTPHeader>& headers) {
    ComPtr<IKVCFHttpHeaderEnumerator> enumerator;
    RETURN_IF_FAILED(source->GetEnumerator(&enumerator));
    if (!enumerator) return E_POINTER;
    for (;;) {
        VARIANT_BOOL hasCurrent = VARIANT_FALSE;
        RETURN_IF_FAILED(enumerator->MoveNext(&hasCurrent));
        if (!hasCurrent) return S_OK;

        Bstr name;
        Bstr value;
        RETURN_IF_FAILED(enumerator->GetName(name.Put()));
        RETURN_IF_FAILED(enumerator->GetValue(value.Put()));
        if (!name.IsEmpty()) headers.push_back({name.ToString(), value.ToString()});
    }
}

/// Removes the first line from the lines, and returns it.
std::wstring TakeLine(std::wstring_view& lines) {
    std::wstring line(lines.substr(0, lines.find(L'\0')));
    lines.remove_prefix(std::min(line.size() + 1, lines.size()));
    return line;
}

}  // namespace

std::wstring_view TrimSpaces(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(L' ');
    return first == text.npos ? std::wstring_view() : text.substr(first, text.find_last_not_of(L' ') + 1 - first);
}

std::optional<std::int64_t> ParseByteCount(std::wstring_view text) {
    const std::string digits = ToUtf8(TrimSpaces(text));
    const char* const end = digits.data() + digits.size();
    std::int64_t count = 0;
    const auto [stop, error] = std::from_chars(digits.data(), end, count);
    return error == std::errc() && stop == end && count >= 0 ? std::optional(count) : std::nullopt;
}

ContentRange ParseContentRange(std::wstring_view text) {
    const std::size_t slash = text.find(L'/');
    const std::wstring_view part = TrimSpaces(text.substr(0, slash));
    const std::wstring_view total = slash == text.npos ? std::wstring_view() : text.substr(slash + 1);
    // Some servers leave the unit out, and some repeat the request's "bytes=".
    const std::wstring_view bounds = part.substr(part.find_last_of(L" =") + 1);

    ContentRange range;
    range.isInBytes = !total.empty() && StartsWithIgnoreCase(part, L"bytes ");
    range.isUnsatisfied = bounds == L"*";
    const std::size_t dash = bounds.find(L'-');
    range.first = ParseByteCount(bounds.substr(0, dash));
    if (dash != bounds.npos) range.last = ParseByteCount(bounds.substr(dash + 1));
    range.isTotalUnknown = range.isInBytes && total == L"*";
    if (range.isInBytes) range.total = ParseByteCount(total);
    return range;
}

bool FitsInHeader(std::wstring_view text) {
    return std::ranges::none_of(text, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\0'; });
}

HRESULT CollectRequestHeaders(std::wstring_view userAgent, IKVCFHttpHeaders* extra, std::int64_t first,
                              std::int64_t last, std::vector<HTTPHeader>& headers) {
    headers = {{L"User-Agent", std::wstring(userAgent)}};
    if (extra) RETURN_IF_FAILED(AppendHeaders(extra, headers));
    headers.push_back({L"Range", Format(L"bytes=%I64d-%I64d", first, last)});

    const auto fits = [](const HTTPHeader& header) { return FitsInHeader(header.name) && FitsInHeader(header.value); };
    return std::ranges::all_of(headers, fits) ? S_OK : E_INVALIDARG;
}

std::optional<std::wstring> FindHeader(IKVCFHttpHeaders* headers, std::wstring_view name) {
    std::vector<HTTPHeader> all;
    if (!headers || FAILED(AppendHeaders(headers, all))) return std::nullopt;
    const auto found = std::ranges::find(all, name, &HTTPHeader::name);
    return found == all.end() ? std::nullopt : std::optional(found->value);
}

HRESULT CreateResponseHeaders(std::wstring_view rawHeaders, IKVCFHttpHeaderBuilder** headers) {
    ComPtr<IKVCFHttpHeaderBuilder> builder;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVCFHttpHeaders, IID_PPV_ARGS(&builder)));

    TakeLine(rawHeaders);  // The status line.
    for (std::wstring line; !(line = TakeLine(rawHeaders)).empty();) {
        HTTPHeader header;
        SplitAtFirst(line.c_str(), L":", header.name, header.value);
        CharUpperBuffW(header.name.data(), static_cast<DWORD>(header.name.size()));
        RETURN_IF_FAILED(builder->Add(Bstr(header.name).Get(), Bstr(TrimSpaces(header.value)).Get()));
    }
    return SetOut(headers, builder);
}

}  // namespace kvds
