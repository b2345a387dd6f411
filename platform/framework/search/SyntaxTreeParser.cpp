/*
 * Both parsers share one loop that cuts a text into phrases, and differ just in what a double
 * quote means.
 */
#include "framework/search/SyntaxTreeParser.h"

#include <cwctype>

#include "framework/strings/StringList.h"

namespace kvds::framework {
namespace {

enum class Quotes { Group, AreText };

HRESULT ParsePhrases(BSTR text, Quotes quotes, IUnknown** tree) try {
    RETURN_IF_FAILED(ClearOut(tree));
    // There is always a last phrase to append to, and a separator or quote starts a new one. So a
    // "b c" gives "a", "", "b c" and "", of which the empty ones are erased below.
    std::vector<std::wstring> phrases(1);
    bool isQuoted = false;
    for (const wchar_t c : std::wstring_view(NullToEmpty(text))) {
        const bool isQuote = c == L'"' && quotes == Quotes::Group;
        if (isQuote) isQuoted = !isQuoted;
        if (isQuote || (!isQuoted && std::iswspace(c))) {
            phrases.emplace_back();
        } else {
            phrases.back() += c;
        }
    }
    std::erase(phrases, L"");
    return isQuoted || phrases.empty() ? E_INVALIDARG : CreateObject<CStringList>(tree, std::move(phrases));
}
CATCH_RETURN()

}  // namespace

STDMETHODIMP CSyntaxTreeParser::Parse(BSTR text, IUnknown** tree) {
    return ParsePhrases(text, Quotes::Group, tree);
}

STDMETHODIMP CSyntaxTreeParserFallback::Parse(BSTR text, IUnknown** tree) {
    return ParsePhrases(text, Quotes::AreText, tree);
}

}  // namespace kvds::framework
