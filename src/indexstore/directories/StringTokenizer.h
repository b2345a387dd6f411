#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvds {

/// Splits a text at every delimiter, so that n of them give n + 1 tokens, empty ones included.
class CStringTokenizer {
public:
    /// NULL gives no token at all.
    void Tokenize(const wchar_t* text, std::wstring_view delimiters) {
        tokens_.assign(text ? 1 : 0, {});
        for (; text && *text; ++text) {
            if (delimiters.find(*text) != delimiters.npos) {
                tokens_.emplace_back();
            } else {
                tokens_.back() += *text;
            }
        }
    }

    const std::vector<std::wstring>& GetTokens() const { return tokens_; }

private:
    std::vector<std::wstring> tokens_;
};

}  // namespace kvds
