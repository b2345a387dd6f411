/*
 * Inflates a zlib-compressed movie and reads it in place of the one that holds it. The payload
 * must be a dcom box naming zlib, then a cmvd box that unpacks to a moov box. That moov is read
 * from memory into a fresh Movie.
 */
#include "mp4/CompressedMovie.h"

#include <zlib.h>

#include "mp4/File.h"

namespace kvds::mp4 {
namespace {

/// No deflate stream expands further than this.
constexpr std::uint64_t MaxDeflateRatio = 1032;

/// Far more than the header of any film.
constexpr std::uint64_t MaxMovieSize = 64 << 20;

Reader ExpectBox(Reader& in, const BoxType& type) {
    const auto box = NextBox(in);
    Require(!in.Failed(), MP4IoError);
    Require(box && box->type == type, MP4Malformed);
    return box->payload;
}

/// `cmvd`
Bytes Decompress(Reader in) {
    const std::uint32_t statedSize = in.U32();
    const Bytes compressed = in.Rest();
    Require(!in.Failed(), MP4IoError);
    // Checked before the buffer is allocated: 100 compressed bytes may state at most 103200.
    Require(statedSize <= std::min(compressed.size() * MaxDeflateRatio, MaxMovieSize), MP4Malformed);

    Bytes plain(statedSize);
    uLongf size = statedSize;
    const int status = uncompress(plain.data(), &size, compressed.data(), static_cast<uLong>(compressed.size()));
    // Data that needs more than the stated size fails here; if it needs less, size holds the real
    // length.
    Require(status == Z_OK, MP4DecompressionFailed);
    plain.resize(size);
    return plain;
}

}  // namespace

void ReadCompressedMovie(Reader& in, File& file) {
    Movie& movie = *file.root.movie;
    Require(!movie.compressed, MP4Malformed);
    Require(movie.stored.empty(), NotModifiable);  // the boxes in front of this one would be lost

    Require(ExpectBox(in, "dcom").FourCC() == "zlib", MP4UnsupportedCompression);
    const Bytes plain = Decompress(ExpectBox(in, "cmvd"));
    MemorySource memory(plain);
    Reader whole(memory);
    Reader payload = ExpectBox(whole, "moov");

    movie = Movie();
    // Set after the reset and before Read, so that a compressed movie nested in this one is
    // refused above.
    movie.compressed = true;
    movie.Read(payload, {file});
}

}  // namespace kvds::mp4
