#pragma once

#include <optional>
#include <string>

#include "foundation/LogClient.h"
#include "foundation/uri/Uri.h"

namespace kvds {

/// Both are empty for an entry that names nothing.
struct EntryUri {
    std::wstring absolute;
    /// From the playlist to the entry; empty when the playlist has no usable URI.
    std::wstring relative;
};

/// Finds what the entries of one playlist point to. An entry is a URL, a path or a relative reference.
class CEntryResolver {
public:
    /// Empty for a playlist without a URI.
    explicit CEntryResolver(std::wstring playlistUri)
        : playlistUri_(std::move(playlistUri)), base_(CreateUri(playlistUri_.c_str())) {}

    const std::wstring& GetPlaylistUri() const { return playlistUri_; }
    /// Empty unless the playlist is a file.
    std::wstring GetPlaylistPath() const { return base_ && base_->IsFile() ? base_->GetLocalPath() : L""; }

    /// Logs what it cannot use.
    EntryUri ResolvePlaylistEntryUri(const std::wstring& entry);

private:
    CUriHolder Combine(const std::wstring& entry) const;
    void LogInvalid(const wchar_t* format, const std::wstring& uri, long line);

    const std::wstring playlistUri_;
    const CUriHolder base_;
    std::optional<CLogClient> log_;
};

}  // namespace kvds
