/*
 * Reads tag items from two kinds of container into the same item lists, and rewrites one of them
 * when a chapter is deleted. Both readers begin with `StartTags`, so the container read last
 * supplies the file's items. They walk the child boxes and pass names and values to
 * `FindOrAddItem` and `AddValue`. Items of chapters go into the chapter list, which must therefore
 * be filled before `ReadOwnTags` meets a segment with items.
 */
#include "mp4/TagBoxes.h"

#include "mp4/File.h"
#include "mp4/TagItems.h"

namespace kvds::mp4 {
namespace {

constexpr std::uint32_t TextKind = 0;
constexpr std::string_view CoverName = "cover";

struct ListedItem {
    MP4FourCC code;
    std::string_view name;
    std::uint32_t kind;
};

// \251 is the copyright sign of Mac OS Roman.
constexpr ListedItem ListedItems[] = {
    {"\251nam", "title", TextKind}, {"\251ART", "artist", TextKind},  {"\251alb", "album", TextKind},
    {"\251too", "tool", TextKind},  {"\251cmt", "comment", TextKind}, {"\251gen", "genre", TextKind},
    {"\251day", "year", TextKind},  {"covr", CoverName, MP4TagRaw},
};

// Adds the byte that `AddValue` sets to NUL. Without it, the last character of the text would be
// overwritten.
Bytes Terminated(Bytes text) {
    text.push_back(0);
    return text;
}

void ReadListedItem(Box box, TagItems& items) {
    constexpr std::uint32_t TypeAndLocaleSize = 8;
    const auto known = std::ranges::find(ListedItems, box.type.code, &ListedItem::code);
    // Items with codes outside the table are skipped, not reported.
    if (known == std::end(ListedItems)) return;
    // Only the first child is looked at, so an item gives at most one value, and none if something
    // else precedes its `data`.
    auto data = NextBox(box.payload);
    if (!data || data->type != "data") return;
    data->payload.Skip(TypeAndLocaleSize);
    Bytes value = data->payload.Rest();
    if (data->payload.Failed()) return;
    MP4TagItem& item = FindOrAddItem(items, known->name, known->kind, 0);
    // Pictures keep their exact bytes. An empty text is still stored, as a lone NUL, while an
    // empty picture is dropped by `AddValue`.
    AddValue(item, known->kind & MP4TagRaw ? std::move(value) : Terminated(std::move(value)));
}

/// Calls `store` with each of `count` values that have a 32-bit length in front.
void ReadSizedValues(Reader& in, std::uint32_t count, auto store) {
    // Each value needs at least its 4-byte length, so an impossible count fails before the loop:
    // with 10 bytes left, at most 2 can follow.
    Require(count <= in.Remaining() / sizeof(std::uint32_t), MP4Malformed);
    for (; count > 0; --count) {
        Bytes value = in.Take(in.U32());
        if (in.Failed()) return;
        store(std::move(value));
    }
}

void ReadOwnItemList(Reader& in, TagItems& items) {
    constexpr std::uint16_t KindZeroFlag = 0x8000;
    constexpr std::uint8_t MaxStoredNameLength = 32;
    constexpr std::size_t MaxItems = 1024;  // finding an item by its name takes longer with each one

    for (std::uint32_t left = in.U32(); left > 0; --left) {
        const std::uint16_t flags = in.U16();
        const std::uint8_t nameLength = in.U8();
        // Checked before the name length, so that a list cut off here ends quietly with the items
        // read so far, instead of failing over a length that was not read.
        if (in.Failed()) return;
        Require(nameLength >= 1 && nameLength <= MaxStoredNameLength, MP4Missing);
        Require(items.size() < MaxItems, MP4Malformed);
        const std::string name = in.Text(nameLength);
        if (in.Failed()) return;
        // The flag selects kind 0, and its absence kind 1. If the name is already in the list,
        // that item keeps its kind and flags and just gains the values.
        MP4TagItem& item = FindOrAddItem(items, name, flags & KindZeroFlag ? 0 : 1, flags);
        ReadSizedValues(in, in.U16(), [&](Bytes value) { AddValue(item, Terminated(std::move(value))); });
    }
}

void ReadOwnCover(Reader& in, TagItems& items) {
    // The flags come before the number of images, so the two reads must stay in this order.
    MP4TagItem& item = FindOrAddItem(items, CoverName, MP4TagRaw, in.U32());
    ReadSizedValues(in, in.U32(), [&](Bytes image) { AddValue(item, std::move(image)); });
}

/// The payload of the `tshd` that a segment must start with; it holds the chapter's index.
std::optional<Reader> SegmentHeader(Reader& segment) {
    const auto header = NextBox(segment);
    const bool valid = header && header->type == "tshd" && header->payload.Remaining() >= sizeof(std::uint32_t);
    return valid ? std::optional(header->payload) : std::nullopt;
}

void ReadSegment(Reader& in, std::vector<MP4Chapter>& chapters) {
    auto header = SegmentHeader(in);
    if (!header) return;
    const std::uint32_t chapter = header->U32();
    while (auto box = NextBox(in)) {
        if (box->type != "meta") continue;
        // The index is 0-based. It is checked only once a `meta` turns up, so a segment without
        // items may name a chapter that does not exist.
        Require(chapter < chapters.size(), MP4Missing);
        ReadOwnItemList(box->payload, chapters[chapter].items);
    }
}

Bytes RenumberedSegment(Box box, std::uint32_t deleted) {
    Bytes bytes = box.Copy();
    auto header = box.type == "tseg" ? SegmentHeader(box.payload) : std::nullopt;
    if (!header) return bytes;
    // The offset of the index within the copied box. It must be taken before `U32` moves the
    // reader on.
    const auto indexAt = static_cast<std::size_t>(header->Position() - box.start);
    const std::uint32_t chapter = header->U32();
    // With chapter 2 deleted, segment 1 stays, segment 2 yields no bytes and segment 3 becomes 2.
    // Only the index is overwritten, so the size stays the same.
    if (chapter == deleted) return {};
    if (chapter > deleted) std::ranges::copy(Encode(chapter - 1), &bytes[indexAt]);
    return bytes;
}

void StartTags(File& file, MP4TagContainer container, MP4FileFlags flag) {
    file.items.clear();
    file.tagContainer = container;
    // Flags accumulate, so a file with both containers has both set, although only the later one's
    // items remain.
    file.flags |= flag;
}

}  // namespace

void ReadItemListMeta(Reader& in, File& file) {
    StartTags(file, MP4TagsItemList, MP4FlagItemList);
    FullBox full;
    in.Fields(full);
    while (auto box = NextBox(in)) {
        if (box->type != "ilst") continue;
        while (const auto item = NextBox(box->payload)) ReadListedItem(*item, file.items);
    }
}

void ReadOwnTags(Reader& in, File& file) {
    StartTags(file, MP4TagsOwn, MP4FlagOwnData);
    while (auto box = NextBox(in)) {
        if (box->type == "meta") ReadOwnItemList(box->payload, file.items);
        if (box->type == "tseg") ReadSegment(box->payload, file.chapters);
        if (box->type == "covr") ReadOwnCover(box->payload, file.items);
    }
}

Bytes WithoutChapterSegment(const Bytes& box, std::uint32_t chapter) {
    MemorySource memory(box);
    Reader whole(memory);
    auto tags = NextBox(whole);
    if (!tags || tags->type != "tags") return box;

    Writer out;
    out.Box(tags->type, [&] {
        while (const auto child = NextBox(tags->payload)) out.Append(RenumberedSegment(*child, chapter));
        // Keeps any bytes left over once no further child box can be read.
        out.Append(tags->payload.Rest());
    });
    return out.Release();
}

}  // namespace kvds::mp4
