#pragma once

// Tags built byte by byte, without the library's help, and the doors through which the tests read and write them.

#include <random>
#include <string>

#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {

using namespace std::string_literals;

inline std::string Size(std::size_t size, int bitsPerByte, int width = 4) {
    std::string bytes;
    while (width-- > 0) bytes += static_cast<char>(size >> bitsPerByte * width & ((1 << bitsPerByte) - 1));
    return bytes;
}

inline std::string Frame2(const std::string& id, const std::string& data) {
    return id + Size(data.size(), 8, 3) + data;
}

inline std::string Frame3(const std::string& id, const std::string& data, unsigned flags = 0) {
    return id + Size(data.size(), 8) + Size(flags, 8, 2) + data;
}

inline std::string Frame4(const std::string& id, const std::string& data, unsigned flags = 0) {
    return id + Size(data.size(), 7) + Size(flags, 8, 2) + data;
}

/// The data of a text frame in encoding 0.
inline std::string Text(const std::string& text) {
    return '\0' + text + '\0';
}

inline std::string Comment(const std::string& language, const std::string& text, const std::string& description = {}) {
    return '\0' + language + description + '\0' + text + '\0';
}

/// Padded to the total size, when one is given.
inline std::string Tag(char version, std::string body, std::size_t totalSize = 0, int flags = 0) {
    if (totalSize > 0) body.resize(totalSize - 10);
    return "ID3"s + version + '\0' + static_cast<char>(flags) + Size(body.size(), 7) + body;
}

inline std::string TagWithFooter(const std::string& body) {
    const std::string tag = Tag(4, body, 0, 0x10);
    return tag + "3DI" + tag.substr(3, 7);
}

struct V1 {
    std::string title{}, artist{}, album{}, year{}, comment{};
    int track = 0;
    int genre = 0xFF;

    std::string Block() const {
        std::string block = "TAG" + std::string(124, '\0') + static_cast<char>(genre);
        block[126] = static_cast<char>(track);
        for (const auto& [offset, text] : {std::pair{3, title}, {33, artist}, {63, album}, {93, year}, {97, comment}}) {
            block.replace(offset, text.size(), text);
        }
        return block;
    }
};

/// Stands for audio or a picture: no part of it is like another.
inline std::string Noise(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 0xFF);
    return bytes;
}

/// Begins as MPEG audio may, with a few zeros and a frame's header, which the writers look for. No frame follows it, so
/// that readers find no duration; and it is more than two of the pieces in which the writers move it.
inline const std::string Audio = "\0\0\0\0\xFF\xFB\x90\x64"s + Noise(10'000).substr(8);

inline ComPtr<TestStream> StreamOver(const std::string& content) {
    return Make<TestStream>(ToBytes(content), L"C:\\song.mp3");
}

inline std::string ContentOf(const ComPtr<TestStream>& stream) {
    return {stream->bytes.begin(), stream->bytes.end()};
}

inline ComPtr<IKVCFMetaData> Read(const std::string& content) {
    return Extract(StreamOver(content).Get(), L"audio/mpeg");
}

inline HRESULT Write(const ComPtr<TestStream>& stream, const ComPtr<IKVCFMetaData>& values) {
    return Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry)
        ->WriteToStream(stream.Get(), values.Get());
}

inline ComPtr<IKVCFMetaData> NoValues() {
    auto values = CreateMetaData();
    MainOf(values).SetString(Key::MimeType, L"audio/mpeg");
    return values;
}

/// The content after a write that must succeed.
inline std::string Written(const std::string& content, const ComPtr<IKVCFMetaData>& values) {
    const auto stream = StreamOver(content);
    EXPECT_OK(Write(stream, values));
    return ContentOf(stream);
}

}  // namespace kvds::test
