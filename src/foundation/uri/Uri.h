#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kvds {

enum class HostKind { Drive = 0, Name = 1, IPv4 = 2, IPv6 = 3, None = 4 };

/// How much of a URI ComposeLeftPart gives.
enum class UriLevel { Scheme = 0, Authority = 1, Path = 2 };

class CUri;
using CUriHolder = std::unique_ptr<CUri>;

/// A parsed URI. It never changes, so threads may share it. Every part but the local path is still escaped.
class CUri {
public:
    /// NULL for NULL.
    static CUriHolder Clone(const CUri* source);

    /// The whole normalised text.
    const std::wstring& GetText() const { return text_; }
    const std::wstring& GetScheme() const { return scheme_; }
    /// What stands before the "@": the user, or the user, ":" and the password.
    const std::wstring& GetUserInfo() const { return userInfo_; }
    const std::wstring& GetHost() const { return host_; }
    HostKind GetHostKind() const { return hostKind_; }
    /// As written, else the scheme's default, else -1.
    int GetPort() const { return port_; }
    /// The host, with the port unless that is the default.
    const std::wstring& GetAuthority() const { return authority_; }
    const std::wstring& GetPath() const { return path_; }
    const std::wstring& GetPathAndQuery() const { return pathAndQuery_; }
    /// With its "?", as the fragment is with its "#".
    const std::wstring& GetQuery() const { return query_; }
    const std::wstring& GetFragment() const { return fragment_; }
    /// The file-system path of a file URL; the path of any other.
    const std::wstring& GetLocalPath() const { return localPath_; }

    /// Each with its trailing "/": "file:///C:/music/a.mp3" has "C:", "/", "music/" and "a.mp3".
    const std::vector<std::wstring>& GetSegments() const { return segments_; }
    int GetSegmentCount() const { return static_cast<int>(segments_.size()); }
    /// NULL when there is no such segment.
    const wchar_t* GetSegment(int index) const;

    bool IsDefaultPort() const { return isDefaultPort_; }
    bool IsFile() const { return isFile_; }
    bool IsLocalHost() const { return isLocalHost_; }
    bool IsUnc() const { return isUnc_; }
    bool IsRaw() const { return isRaw_; }

    std::wstring ComposeLeftPart(UriLevel level) const;

    /// The reference that leads from here to the target; the target's whole text when they have no common root.
    std::wstring MakeRelative(const CUri& target) const;

private:
    friend CUriHolder CreateUri(const wchar_t* text, bool raw);

    bool Parse(const wchar_t* text, bool raw);
    bool FindLocalPath();
    void SettlePort();

    std::wstring text_;
    std::wstring scheme_;
    std::wstring userInfo_;
    std::wstring host_;
    std::wstring authority_;
    std::wstring path_;
    std::wstring pathAndQuery_;
    std::wstring query_;
    std::wstring fragment_;
    std::wstring localPath_;
    std::vector<std::wstring> segments_;
    HostKind hostKind_ = HostKind::None;
    int port_ = -1;
    bool isDefaultPort_ = false;
    bool isFile_ = false;
    bool isLocalHost_ = false;
    bool isUnc_ = false;
    bool isRaw_ = false;
};

/// Parses a URL or a plain path, which becomes a file URL. Unless `raw`, the text is first escaped with EscapeUrl.
/// NULL when it does not parse, or when it or its local path is too long for the system.
CUriHolder CreateUri(const wchar_t* text, bool raw = false);

/// Resolves a reference, written with either slash, against the base; an empty one gives a copy of the base. A path
/// with a drive or a server stands for itself. NULL on failure.
CUriHolder CombineUri(const CUri* base, const wchar_t* relative, bool raw = false);

}  // namespace kvds
