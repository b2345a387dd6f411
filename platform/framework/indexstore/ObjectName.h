#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The store files an object under its location, a UTF-8 text made from its URI. That of a file is its path in the
// folder tree, however the URI spells it:
//
//     C:\My Music\a.mp3    file:///c:/My%20Music/a.mp3    kvdsis://user/C%3A/My%20Music/a.mp3    /C:/My Music/a.mp3
//     \\NAS\music          file://nas/music/              kvdsis://user/nas/music                /nas/music
//                                                         kvdsis://user/                         (empty)
//
// The location of any other object is a colon and its URI, which puts it outside the tree.
namespace kvds::framework {

inline constexpr char LocationSeparator = '/';

/// What a URI says about the object that it names.
struct ObjectName {
    enum Form {
        Original,   ///< The object's own URI.
        TreeEntry,  ///< A kvdsis URI, which may also name a folder that is there only for what it holds.
        Id          ///< A kvdsisid URI, which has no location.
    };

    explicit ObjectName(std::wstring_view uri);

    Form form = Original;
    std::string location;
    /// 0, which no object has, when the URI has no number.
    std::int64_t id = 0;
};

bool IsInTree(std::string_view location);
bool IsAtOrBelow(std::string_view location, std::string_view folder);
/// What follows the last separator.
std::string_view LastNameOf(std::string_view location);

}  // namespace kvds::framework
