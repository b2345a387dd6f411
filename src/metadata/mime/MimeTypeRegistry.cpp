/*
 * Relates MIME types, UPnP classes and file extensions through one constant table, and names
 * content by asking the sniffers in turn. A lookup by extension gathers the types of all matching
 * rows, while a lookup by type stops at the first. Sniffing runs through one of two ordered lists
 * and ends at the first sniffer that recognises the stream. Nothing here is written to after it is
 * built, so callers need no lock for the table.
 */
#include "metadata/mime/MimeTypeRegistry.h"

#include <algorithm>
#include <span>

#include "foundation/text/Text.h"
#include "metadata/mime/MediaClasses.h"
#include "metadata/mime/MimeSniffers.h"

namespace kvds {
namespace {

using namespace MediaClass;
using Names = std::initializer_list<const wchar_t*>;

// The lists only point to their elements. Those of the constant table last as long as the program,
// but a row built inside a function would leave them dangling once it is returned.
struct FileType {
    const wchar_t* mimeType;
    // More than one where the type alone does not settle it: an Ogg file may be a track or a film.
    Names classes;
    // Written without the dot. An extension may stand in several rows: "ps" is in those of
    // application/octet-stream, video/mp2p and application/postscript.
    Names extensions;
};

// Callers and stored metadata match on these texts, the unregistered ones included.
constexpr FileType FileTypes[] = {
    {L"application/octet-stream",
     {Item, Archive},
     {L"dat", L"ts", L"ps", L"xmi", L"rar", L"zip", L"gzip", L"gz", L"bz2", L"tar", L"cab", L"7z"}},
    {L"application/ogg", {Item, MusicTrack, Movie}, {L"ogg"}},
    {L"audio/s3m", {MusicTrack}, {L"s3m"}},
    {L"audio/basic", {MusicTrack}, {L"snd", L"au"}},
    {L"audio/xm", {MusicTrack}, {L"xm"}},
    {L"audio/aiff", {MusicTrack}, {L"aif", L"aiff"}},
    {L"audio/midi", {MusicTrack}, {L"mid", L"rmi"}},
    {L"audio/mp1", {MusicTrack}, {L"mp1"}},
    {L"audio/mp2", {MusicTrack}, {L"mp2"}},
    {L"audio/mpeg", {MusicTrack}, {L"mp3"}},
    {L"audio/mp4", {MusicTrack}, {L"mp4"}},
    {L"audio/x-ac3", {MusicTrack}, {L"ac3"}},
    {L"audio/x-aac", {MusicTrack}, {L"aac"}},
    {L"audio/x-atrac3", {MusicTrack}, {L"at3p"}},
    {L"audio/x-dts", {MusicTrack}, {L"dts"}},
    {L"audio/x-quicktime", {MusicTrack}, {L"mov", L"qt"}},
    {L"audio/x-pn-realaudio", {MusicTrack, Playlist}, {L"ra", L"ram"}},
    {L"audio/wav", {MusicTrack}, {L"wav"}},
    {L"audio/x-ms-wma", {MusicTrack}, {L"wma"}},
    {L"audio/x-twinvq", {MusicTrack}, {L"vqf", L"vql"}},
    {L"audio/l16", {MusicTrack}, {L"pcm", L"lpcm", L"l16"}},
    {L"audio/x-cda", {MusicTrack}, {L"cda"}},
    {L"audio/audible", {AudioBook}, {L"aa"}},
    {L"application/mmm", {Movie}, {L"mmm"}},
    {L"video/3gpp", {Movie}, {L"3gp"}},
    {L"video/avi", {Movie}, {L"avi"}},
    {L"video/x-ms-asf", {Movie}, {L"asf"}},
    {L"video/x-divx", {Movie}, {L"divx"}},
    {L"video/x-dv", {Movie}, {L"dv"}},
    {L"video/flc", {Movie}, {L"flc", L"fli"}},
    {L"video/x-motion-jpeg", {Movie}, {L"mjpg"}},
    {L"video/quicktime", {Movie}, {L"mov", L"qt"}},
    {L"video/mpeg", {Movie}, {L"mpeg", L"mpg", L"mpe", L"m1v", L"dat"}},
    {L"video/mpeg2", {Movie}, {L"mpeg", L"mpg", L"mpe", L"mpeg2", L"mpg2", L"vob"}},
    {L"video/mp2t", {Movie}, {L"mp2t", L"ts"}},
    {L"video/mp2p", {Movie}, {L"mp2p", L"ps", L"vob"}},
    {L"video/mp1s", {Movie}, {L"mpeg", L"mpg", L"mpe", L"m1v"}},
    {L"video/mp4", {Movie}, {L"mp4", L"m4p"}},
    {L"video/x-pn-realmedia", {Movie}, {L"rm"}},
    {L"video/x-ms-wmv", {Movie}, {L"wmv"}},
    {L"video/x-ms-dvr", {Movie}, {L"dvr-ms"}},
    {L"image/x-3ds", {Photo}, {L"3ds"}},
    {L"image/a11", {Photo}, {L"a11"}},
    {L"image/art", {Photo}, {L"art"}},
    {L"image/bga", {Photo}, {L"bga"}},
    {L"image/x-xbitmap", {Photo}, {L"bm"}},
    {L"image/cdr", {Photo}, {L"cdr"}},
    {L"image/pcx", {Photo}, {L"dcx", L"pcx"}},
    {L"image/x-freehand", {Photo}, {L"fh3", L"fh4"}},
    {L"image/hrf", {Photo}, {L"hrf"}},
    {L"image/jpeg", {Photo}, {L"jpe", L"jpg", L"jpeg"}},
    {L"image/x-ilbm", {Photo}, {L"lbm"}},
    {L"image/photoshop", {Photo}, {L"psd"}},
    {L"image/rgb", {Photo}, {L"rgb"}},
    {L"image/wmf", {Photo}, {L"wmf"}},
    {L"image/bmp", {Photo}, {L"bmp"}},
    {L"image/gif", {Photo}, {L"gif"}},
    {L"image/x-icon", {Photo}, {L"ico"}},
    {L"image/png", {Photo}, {L"png"}},
    {L"image/x-quicktime", {Photo}, {L"qti", L"qtf", L"qtif"}},
    {L"image/tiff", {Photo}, {L"tif", L"tiff"}},
    {L"video/x-ms-asx", {Playlist}, {L"asx"}},
    {L"audio/x-mpegurl", {Playlist}, {L"m3u"}},
    {L"audio/x-scpls", {Playlist}, {L"pls"}},
    {L"application/vnd.ms-wpl", {Playlist}, {L"wpl"}},
    {L"application/gzip", {Archive}, {L"gz"}},
    {L"application/x-compress", {Archive}, {L"z"}},
    {L"application/vnd.ms-access", {Document}, {L"mde"}},
    {L"application/vnd.ms-project", {Document}, {L"mpp"}},
    {L"application/vnd.ms-help", {Document}, {L"hlp", L"chm"}},
    {L"application/x-dvi", {TextDocument}, {L"dvi"}},
    {L"application/pagemaker", {TextDocument}, {L"pm5", L"pt5"}},
    {L"text/richtext", {TextDocument}, {L"rtf", L"rtx"}},
    {L"application/x-tex", {TextDocument}, {L"tex"}},
    {L"application/vnd.ms-word", {TextDocument}, {L"doc", L"dot"}},
    {L"text/html", {TextDocument}, {L"htm", L"html"}},
    {L"text/plain", {TextDocument}, {L"txt"}},
    {L"application/pdf", {TextDocument}, {L"pdf"}},
    {L"application/postscript", {TextDocument}, {L"ai", L"eps", L"ps"}},
    {L"application/rtf", {TextDocument}, {L"rtf"}},
    {L"application/xml", {TextDocument}, {L"xml"}},
    {L"text/csv", {Spreadsheet}, {L"csv"}},
    {L"text/tab-separated-values", {Spreadsheet}, {L"tsv"}},
    {L"application/vnd.lotus-1-2-3", {Spreadsheet}, {L"wks"}},
    {L"application/vnd.ms-excel",
     {Spreadsheet},
     {L"xlw", L"xlb", L"xlc", L"xll", L"xlm", L"xls", L"xla", L"xld", L"xlt", L"xlv"}},
    {L"application/vnd.ms-powerpoint", {Presentation}, {L"pot", L"pps", L"ppt", L"ppz"}},
    {L"application/vnd.ms-visio", {Presentation}, {L"vst", L"vsd", L"vss", L"vsw"}},
    {L"application/bat", {Application}, {L"bat"}},
    {L"text/xml", {Application}, {L"xsl"}},
    {L"application/smil", {Application}, {L"smi", L"smil"}},
    {L"application/x-javascript", {Application}, {L"js"}},
    {L"application/x-httpd-php", {Application}, {L"php", L"phtml"}},
};

// The sniffers have no data members, so one object of each serves all callers. They need static
// storage, as the constant lists below hold their addresses.
const CMagicTableSniffer magicTable;
const CMp4Sniffer mp4;
const CMpegVideoSniffer mpegVideo;
const CMpegAudioSniffer mpegAudio;
const CAc3Sniffer ac3;
const CAsfSniffer asf;

/// In the order in which they are asked.
constexpr const CMimeSniffer* Sniffers[] = {&magicTable, &mp4, &mpegVideo, &mpegAudio, &ac3, &asf};
// Keeps the order of the full list, less magicTable and mpegAudio. A sniffer added above must be
// entered here as well if it goes by layout. Content that mpegAudio would claim in the full list
// can reach ac3 and asf here.
constexpr const CMimeSniffer* LayoutSniffers[] = {&mp4, &mpegVideo, &ac3, &asf};

// Relies on each sniffer to put the stream back and to add nothing when it returns false, so the
// set holds the types of one sniffer at most. For an MP4 file that no row of magic matches, mp4
// adds its two types and the four sniffers after it are not asked. The set is empty if none
// recognises the content.
CMetaDataKeySet Sniff(IStream* stream, std::span<const CMimeSniffer* const> sniffers) {
    CMetaDataKeySet mimeTypes;
    for (const CMimeSniffer* sniffer : sniffers) {
        if (sniffer->Sniff(stream, mimeTypes)) break;
    }
    return mimeTypes;
}

// Compares whole names: "MP3" is among {"mp3"}, "mp" is not. An empty list has no match.
bool IsAmong(std::wstring_view name, Names names) {
    return std::ranges::any_of(names, [&](const wchar_t* other) { return EqualsIgnoreCase(name, other); });
}

}  // namespace

const CMimeTypeRegistry& CMimeTypeRegistry::Instance() {
    // Being constexpr, the object exists before the program runs, so first calls from several
    // threads have nothing to race for. The private constructor can be used here because this is a
    // member.
    static constexpr CMimeTypeRegistry Registry;
    return Registry;
}

// Returns the type of each row that lists the extension, in table order: ".TS" becomes "TS" and
// gives application/octet-stream and video/mp2t. An unknown extension gives an empty set.
CMetaDataKeySet CMimeTypeRegistry::GetMimeTypesForExtension(std::wstring_view extension) const {
    // The test also keeps remove_prefix from an empty view, where it would be undefined. One dot
    // is dropped and no more.
    if (extension.starts_with(L'.')) extension.remove_prefix(1);
    CMetaDataKeySet mimeTypes;
    for (const FileType& type : FileTypes) {
        if (IsAmong(extension, type.extensions)) mimeTypes.Add(type.mimeType);
    }
    return mimeTypes;
}

CMetaDataKeySet CMimeTypeRegistry::GetClassesForMimeType(std::wstring_view mimeType) const {
    for (const FileType& type : FileTypes) {
        // The first row with the type decides. A second row for the same type would still serve
        // lookups by extension, but its classes would not be found, so a type's classes belong in
        // one row.
        if (AreEquivalent(mimeType, type.mimeType)) return type.classes;
    }
    // A type that the table lacks has no classes. The whole text is compared, so a type that
    // carries parameters, as "text/html; charset=utf-8" does, ends here too.
    return {};
}

CMetaDataKeySet CMimeTypeRegistry::SniffStream(IStream* stream) const {
    return Sniff(stream, Sniffers);
}

CMetaDataKeySet CMimeTypeRegistry::SniffLayout(IStream* stream) const {
    return Sniff(stream, LayoutSniffers);
}

// Types are equivalent when they differ in letter case alone; there are no aliases, so video/mpeg
// and video/mpeg2 are different types.
bool CMimeTypeRegistry::AreEquivalent(std::wstring_view first, std::wstring_view second) const {
    return EqualsIgnoreCase(first, second);
}

// Goes through IsAmong and not AreEquivalent, so a new rule of equivalence has to be made in both
// places, or the readers and the table would disagree. The candidates are used during the call
// only, so a braced list at the call will do.
bool IsMimeTypeAmong(std::wstring_view mimeType, Names candidates) {
    return IsAmong(mimeType, candidates);
}

}  // namespace kvds
