/*
 * Puts together movie boxes and RIFF chunks as byte strings, from which tests make input files and
 * expected output. Everything rests on BigEndian: the number helpers call it, Box and Chunk put a
 * size and a type around a payload, and TrackSpec, Film and their like nest boxes into whole
 * files. Sizes follow from the payloads, so a test can swap one part and still get consistent
 * outer boxes. Layout goes the other way and sums up a finished file for comparison.
 */
#pragma once

/// Builds the bytes of small movies by hand, without the library's own writer.

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvds::test {

using Data = std::string;

// Goes from the highest byte to the lowest and drops what doesn't fit: 0x55C4 in two bytes gives
// 55 C4, and -1 in four gives FF FF FF FF.
inline Data BigEndian(std::uint64_t value, int width) {
    Data bytes;
    while (width-- > 0) bytes += static_cast<char>(value >> 8 * width);
    return bytes;
}

inline Data U8(std::uint64_t value) {
    return BigEndian(value, 1);
}
inline Data U16(std::uint64_t value) {
    return BigEndian(value, 2);
}
inline Data U32(std::uint64_t value) {
    return BigEndian(value, 4);
}
inline Data U64(std::uint64_t value) {
    return BigEndian(value, 8);
}
// Zero bytes need this helper, as a string literal would end at the first of them.
inline Data Zeros(std::size_t count) {
    return Data(count, '\0');
}

// The values are 64 bits wide so that a list may mix -1 with numbers up to 0xFFFFFFFF without a
// narrowing error.
inline Data Words(std::initializer_list<std::int64_t> words) {
    Data bytes;
    for (const std::int64_t word : words) bytes += U32(word);
    return bytes;
}

/// Little-endian, as RIFF has them.
inline Data Dwords(std::initializer_list<std::int64_t> values) {
    Data bytes;
    for (const std::int64_t value : values) {
        const Data word = U32(value);
        bytes.append(word.rbegin(), word.rend());
    }
    return bytes;
}

// The stated size leaves out the header and the pad byte: a payload of 43 bytes is stated as 43
// but takes 52 in all.
inline Data Chunk(const Data& id, const Data& payload) {
    return id + Dwords({static_cast<std::uint32_t>(payload.size())}) + payload + Zeros(payload.size() % 2);
}

// Unlike a chunk's, a box's size includes its own 8 bytes, and nothing is padded.
inline Data Box(const Data& type, const Data& payload = {}) {
    return U32(8 + payload.size()) + type + payload;
}

/// A full box of version 0 whose payload is 32-bit words.
inline Data Table(const Data& type, std::initializer_list<std::int64_t> words) {
    return Box(type, Zeros(4) + Words(words));
}

// The name of four letters and the twelve bytes after it make up the 16-byte type, so other names
// give other types of the same family.
inline Data Uuid(const Data& name, const Data& payload) {
    return Box("uuid", name + "\x21\xD2\x4F\xCE\xBB\x88\x69\x5C\xFA\xC9\xC7\x40" + payload);
}

inline Data FileType() {
    return Box("ftyp", "qzas" + U32(1) + "isom");
}

// 108 bytes in all. The run of 'h' shows whether a rewrite keeps the fields it has no business
// with, and the final 9 is the next track id.
inline Data MovieHeader(std::uint32_t timescale = 1000, std::uint32_t duration = 3000) {
    return Box("mvhd", Words({0, 1, 1, timescale, duration}) + Data(76, 'h') + U32(9));
}

// Lengths are written in one byte, which holds up to 127. The outer one is 23 plus the size of
// `specific`, so that may have at most 104 bytes. `rates` must be 11 bytes long: 3 for the buffer
// size and 4 each for the maximum and average bit rate.
inline Data EsDescriptor(const Data& specific = "DSI", const Data& rates = "bufmax_avg_") {
    const Data config =
        "\x04" + U8(15 + specific.size()) + "\x40\x15" + rates + "\x05" + U8(specific.size()) + specific;
    return Box("esds", Zeros(4) + "\x03" + U8(6 + config.size()) + U16(1) + U8(0) + config + "\x06\x01\x02");
}

// The sample rate is a 16.16 number, and 48000 << 16 fits only an unsigned word. For version 1 the
// caller has to put the 16 additional bytes at the start of `rest`.
inline Data AudioEntry(const Data& type, const Data& rest, int version = 0) {
    return Box(type,
               Zeros(6) + U16(1) + U16(version) + Zeros(6) + U16(2) + U16(16) + Zeros(4) + U32(48000u << 16) + rest);
}

inline Data VisualEntry(const Data& type, const Data& rest) {
    return Box(type, Zeros(6) + U16(1) + Zeros(16) + U16(320) + U16(240) + Zeros(50) + rest);
}

/// By default an audio track of three one-second samples in one chunk, at the position where Film puts its data.
struct TrackSpec {
    // A member set to an empty string leaves its box out. The duration of 3000 in the headers is
    // fixed and doesn't follow `times`.
    Data Build() const {
        const Data description = Box("stsd", Words({0, entryCount}) + entries);
        const Data samples = Box("stbl", description + times + sampleToChunk + sizes + offsets + moreTables);
        const Data media = Box("mdhd", Words({0, 1, 1, timescale, 3000}) + U16(0x55C4) + U16(0)) +
                           Box("hdlr", Zeros(8) + handler + manufacturer + Zeros(8) + name) +
                           Box("minf", mediaBoxes + samples);
        const Data header = Box("tkhd", Words({7, 1, 1, id, 0, 3000}) + Zeros(52) + Words({720 << 16, 576 << 16}));
        return Box("trak", header + trackBoxes + Box("mdia", media));
    }

    std::uint32_t id = 1;
    Data handler = "soun";
    Data manufacturer = Zeros(4);
    Data name = "Name" + Zeros(1);
    std::uint32_t timescale = 1000;
    // Stated apart from `entries`, so a test that gives several entries has to set it too.
    std::uint32_t entryCount = 1;
    Data entries = AudioEntry("mp4a", EsDescriptor());
    Data times = Table("stts", {1, 3, 1000});
    Data sampleToChunk = Table("stsc", {1, 1, 3, 1});
    // The leading 0 says that sizes differ and are listed. They add up to 60, the length of
    // MediaData's payload.
    Data sizes = Table("stsz", {0, 3, 10, 30, 20});
    // The file type box takes 20 bytes and the header of the media data 8, so the first sample is
    // at 28.
    Data offsets = Table("stco", {1, 28});
    Data moreTables{};
    Data mediaBoxes{};
    Data trackBoxes{};
};

inline Data MediaData() {
    return Box("mdat", Data(60, 'm'));
}
inline Data Movie(const Data& content) {
    return Box("moov", MovieHeader() + content);
}
// The media data comes before the movie so that the chunk offset holds however large the movie box
// grows.
inline Data Film(const Data& movieContent) {
    return FileType() + MediaData() + Movie(movieContent);
}
inline Data FilmOf(const TrackSpec& track) {
    return Film(track.Build());
}

// The list takes 17 bytes with its header, and each chapter 9 plus its title, which one length
// byte limits to 255 bytes.
inline Data ChapterList(std::initializer_list<Data> titles) {
    Data payload = U8(1) + U32(0) + U32(titles.size());
    for (const Data& title : titles) payload += U64(5) + U8(title.size()) + title;
    return Box("chpl", payload);
}

/// A movie box that holds `movie` compressed. A stated size of 0 stands for the true one.
inline Data Compressed(const Data& movie, const Data& method = "zlib", std::uint32_t statedSize = 0) {
    // `size` goes in as the room available and comes back as the bytes used, which is where the
    // buffer is cut.
    std::vector<Bytef> packed(compressBound(movie.size()));
    uLongf size = packed.size();
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(movie.data()), movie.size());
    const Data data = U32(statedSize ? statedSize : movie.size()) + Data(packed.begin(), packed.begin() + size);
    return Box("moov", Box("cmov", Box("dcom", method) + Box("cmvd", data)));
}

/// The top-level boxes of a file, as "type:size" words.
inline std::string Layout(const Data& file) {
    std::string layout;
    for (std::size_t at = 0, size; at + 8 <= file.size(); at += size) {
        size = 0;
        // Without the cast a byte from 0x80 up could be negative and would spoil the bits already
        // gathered.
        for (const char byte : file.substr(at, 4)) size = size << 8 | static_cast<std::uint8_t>(byte);
        layout += (at ? " " : "") + file.substr(at + 4, 4) + ":" + std::to_string(size);
        // A size below 8 can't cover the box's own header, and a 0 would keep the loop in place
        // for ever. The box is still listed.
        if (size < 8) break;
    }
    return layout;
}

inline Data DecoderConfig(const auto& track) {
    return Data(track.decoderConfig, track.decoderConfig + track.decoderConfigSize);
}

}  // namespace kvds::test
