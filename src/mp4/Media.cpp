/*
 * Reads and writes the handler and data reference boxes, whose layout varies too much for one
 * shared field list. The handler's four-character type becomes an MP4HandlerClass on reading and
 * is looked up again on writing. Names are accepted in QuickTime and ISO form but written in ISO
 * form. Data references are handled entry by entry through a pair of helpers.
 */
#include "mp4/Media.h"

namespace kvds::mp4 {
namespace {

/// In the order of MP4HandlerClass, from MP4HandlerVideo on.
constexpr std::array<MP4FourCC, 12> HandlerTypes = {"vide", "soun", "hint", "odsm", "crsm", "sdsm",
                                                    "m7sm", "ocsm", "ipsm", "mjsm", "subp", "subt"};

DataReference::Entry ReadDataEntry(Box box) {
    DataReference::Entry entry;
    Reader& in = box.payload;
    in.Fields(entry.full);
    if (box.type == "url ") {
        if (!(entry.full.flags & DataReference::SelfContained)) entry.location = in.Text(in.Remaining());
    } else if (box.type == "urn ") {
        entry.kind = DataReference::Kind::Urn;
        // A copy of the reader fetches the name, so that `in` can then advance by exactly the name
        // and its NUL. For "ab", NUL, "cd" it skips 3 bytes and the location is "cd".
        entry.name = Reader(in).Text(in.Remaining());
        in.Skip(entry.name.size() + 1);
        entry.location = in.Text(in.Remaining());
    } else {
        entry.kind = DataReference::Kind::Other;
    }
    return entry;
}

void WriteDataEntry(DataReference::Entry& entry, Writer& out) {
    // Nothing but the header of such an entry was kept, so it cannot be rebuilt.
    Require(entry.kind != DataReference::Kind::Other, MP4Missing);
    const bool named = entry.kind == DataReference::Kind::Urn;
    // The location of a `urn ` is optional and left out when empty. For a `url ` the flag decides,
    // so an empty location is still written when the flag is clear.
    const bool located = named ? !entry.location.empty() : !(entry.full.flags & DataReference::SelfContained);
    out.Box(named ? "urn " : "url ", [&] {
        out.Fields(entry.full);
        if (named) out.Text(entry.name);
        if (located) out.Text(entry.location);
    });
}

}  // namespace

void Handler::Read(Reader& in) {
    MP4FourCC componentType;
    MP4FourCC type;
    std::uint64_t componentFlags = 0;
    in.Fields(full, componentType, type, manufacturer, componentFlags);
    const auto known = std::ranges::find(HandlerTypes, type);
    // The added 1 makes room for MP4HandlerOther: "soun" at index 1 becomes 2, MP4HandlerAudio. An
    // unknown type keeps the default.
    if (known != HandlerTypes.end()) handlerClass = static_cast<MP4HandlerClass>(known - HandlerTypes.begin() + 1);

    // QuickTime counts the name where ISO ends it with a NUL, and not every QuickTime writer names a manufacturer.
    const bool looksCounted = componentType == "mhlr" && Reader(in).U8() + 1u == in.Remaining();
    // A first byte of 5 with 6 bytes left fits a counted name exactly. Otherwise the length is
    // unlimited until the next line cuts it to what the box holds.
    const std::uint64_t length = IsQuickTime() || looksCounted ? in.U8() : Max64;
    name = in.Text(std::min(length, in.Remaining()));
    Require(!in.Failed(), MP4IoError);
}

void Handler::Write(Writer& out) {
    // MP4HandlerOther would index before the array, and MP4HandlerInterleaved, 13, lies beyond its
    // 12 types.
    Require(handlerClass != MP4HandlerOther && handlerClass <= HandlerTypes.size(), MP4Missing);
    // The three zero words take the 12 bytes that Read sees as manufacturer and component flags,
    // so the result no longer counts as QuickTime.
    out.Fields(full, MP4FourCC(), HandlerTypes[handlerClass - 1], std::array<std::uint32_t, 3>{});
    out.Text(name);
}

void DataReference::Read(Reader& in) {
    in.Fields(full);
    for (std::uint32_t left = in.U32(); left > 0; --left) {
        const auto box = NextBox(in);
        // A count larger than the box can satisfy just yields fewer entries.
        if (!box) break;
        entries.push_back(ReadDataEntry(*box));
    }
}

void DataReference::Write(Writer& out) {
    out.Fields(full);
    out.U32(entries.size());
    for (Entry& entry : entries) WriteDataEntry(entry, out);
}

}  // namespace kvds::mp4
