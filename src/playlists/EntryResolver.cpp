#include "playlists/EntryResolver.h"

#include <shlwapi.h>

namespace kvds {
namespace {

/// Whether the entry is neither a URL nor a path with a drive or a server.
bool IsRelative(const std::wstring& entry) {
    return entry.find(L':') == entry.npos && entry.find_first_not_of(L"\\/") < 2;
}

std::wstring EscapePercentSigns(std::wstring_view text) {
    std::wstring escaped;
    for (const wchar_t c : text) escaped += c == L'%' ? std::wstring_view(L"%25") : std::wstring_view(&c, 1);
    return escaped;
}

}  // namespace

EntryUri CEntryResolver::ResolvePlaylistEntryUri(const std::wstring& entry) {
    if (base_) {
        if (const CUriHolder uri = Combine(entry)) return {uri->GetText(), base_->MakeRelative(*uri)};
    } else if (!playlistUri_.empty()) {
        LogInvalid(L"Invalid playlist URI '%s'!", playlistUri_, __LINE__);
    }

    if (const CUriHolder uri = CreateUri(entry.c_str())) return {uri->GetText(), {}};
    LogInvalid(L"Invalid playlist item URI '%s'!", entry, __LINE__);
    return {};
}

/// Some programs write "a%20b.mp3" for "a b.mp3", and some files really have that name. Only the disk can tell.
CUriHolder CEntryResolver::Combine(const std::wstring& entry) const {
    if (base_->IsFile() && entry.find(L'%') != entry.npos && IsRelative(entry)) {
        CUriHolder literal = CombineUri(base_.get(), EscapePercentSigns(entry).c_str());
        if (literal && PathFileExistsW(literal->GetLocalPath().c_str())) return literal;
    }
    return CombineUri(base_.get(), entry.c_str());
}

void CEntryResolver::LogInvalid(const wchar_t* format, const std::wstring& uri, long line) {
    if (!log_) log_.emplace(L"KVDataServices");
    if (!log_->IsErrorEnabled()) return;
    Bstr message;
    log_->LogError(*FormatBstr(message.Put(), format, uri.c_str()), L"KVDSPlaylistManager", line);
}

}  // namespace kvds
