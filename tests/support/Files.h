#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvds::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// The smallest song that the MPEG audio reader takes for one: four frames of MPEG-1 layer III at 128 kbit/s.
inline Bytes TinySong() {
    Bytes song;
    for (int frame = 0; frame < 4; ++frame) {
        song.insert(song.end(), {0xFF, 0xFB, 0x90, 0x00});
        song.resize(song.size() + 413);
    }
    return song;
}

Bytes ReadBytes(const std::wstring& path);
/// Creates the folders on the way.
void WriteBytes(const std::wstring& path, const Bytes& bytes);

/// The full path of a file in the build's bin folder.
std::wstring BinaryPath(const std::wstring& name);
/// The full path of a file that kvds_fixtures made, such as L"id3\\cover.mp3".
std::wstring FixturePath(const std::wstring& name);

/// A new folder, which is removed with all that is in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L'\\' + name; }

    /// Returns the file's full path.
    std::wstring Write(const std::wstring& name, const Bytes& bytes) const;
    std::wstring Write(const std::wstring& name, std::string_view text) const { return Write(name, ToBytes(text)); }

private:
    std::wstring path_;
};

}  // namespace kvds::test
