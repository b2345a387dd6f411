#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace kvds {

/// A set of names in ordinal order, to be read only.
class CMetaDataKeys {
public:
    std::size_t GetCount() const { return keys_.size(); }
    /// NULL past the end.
    const wchar_t* GetAt(std::size_t index) const {
        return index < keys_.size() ? std::next(keys_.begin(), static_cast<std::ptrdiff_t>(index))->c_str() : nullptr;
    }
    bool Contains(const wchar_t* key) const { return keys_.contains(std::wstring_view(key)); }

    auto begin() const { return keys_.begin(); }
    auto end() const { return keys_.end(); }

protected:
    std::set<std::wstring, std::less<>> keys_;
};

class CMetaDataKeySet : public CMetaDataKeys {
public:
    CMetaDataKeySet() = default;
    CMetaDataKeySet(std::initializer_list<const wchar_t*> keys) { keys_.insert(keys.begin(), keys.end()); }
    explicit CMetaDataKeySet(const CMetaDataKeys& keys) : CMetaDataKeys(keys) {}

    void Add(const wchar_t* key) { keys_.emplace(key); }
    void Clear() { keys_.clear(); }
};

/// Whether a caller wants one of the keys. NULL asks for all.
inline bool IsAnyRequested(const CMetaDataKeys* requested, std::initializer_list<const wchar_t*> keys) {
    return !requested || std::ranges::any_of(keys, [&](const wchar_t* key) { return requested->Contains(key); });
}

}  // namespace kvds
