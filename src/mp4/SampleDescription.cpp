/*
 * Reads and writes the coding formats of a track, each as fixed fields followed by configuration
 * boxes. SampleDescription::Read settles the kind of entry first, because the kind decides which
 * fixed fields are transferred and which configurations are looked for. One list of
 * configurations, ForEachConfiguration, serves both directions, so a box added there is both
 * recognised and written in that order. SetRates works on the first entry alone and can be called
 * after writing, when it also patches the bytes already out.
 */
#include "mp4/SampleDescription.h"

#include <bit>

#include "mp4/Track.h"

namespace kvds::mp4 {
namespace {

/// Calls `visit(type, slot)` for each configuration that an entry of this kind may hold, in the order of writing.
void ForEachConfiguration(SampleEntry& entry, auto visit) {
    visit("esds", entry.esds);
    if (entry.kind == EntryKind::Visual) {
        visit("avcC", entry.avcC);
        visit("btrt", entry.btrt);
        visit("d263", entry.d263);
    } else if (entry.kind == EntryKind::Audio) {
        visit("damr", entry.damr);
        visit("dawp", entry.dawp);
        visit("devc", entry.devc);
        visit("dqcp", entry.dqcp);
        visit("dsmv", entry.dsmv);
    }
}

void TransferFixedFields(SampleEntry& entry, auto& io) {
    // These two have no place in the entry: writing puts out zeros, and reading discards what it
    // finds.
    std::array<std::uint8_t, 6> reserved{};
    std::array<std::uint8_t, 12> hintFields{};
    io.Fields(reserved, entry.dataReferenceIndex);
    switch (entry.kind) {
    case EntryKind::Visual: io.Fields(entry.visual); break;
    case EntryKind::Audio: io.Fields(entry.audio); break;
    case EntryKind::Hint: io.Fields(hintFields); break;
    case EntryKind::Generic: break;
    }
}

void ReadSoundVersion2(Box& box, AudioFields& audio) {
    constexpr std::uint32_t MinStructureSize = 72;
    const std::uint32_t structureSize = box.payload.U32();
    Require(structureSize >= MinStructureSize, MP4Malformed);
    const double rate = std::bit_cast<double>(box.payload.U64());
    // The lower bound also turns away NaN, and the upper one, 2 to the 32nd, keeps the conversion
    // in range. A rate outside them is stored as 0, and RateInHertz then returns that 0 rather
    // than falling back to the 16.16 field.
    audio.wideSampleRate = rate >= 1 && rate < Max32 + 1.0 ? static_cast<std::uint32_t>(rate) : 0;
    audio.channelCount = Saturate<std::uint16_t>(box.payload.U32());
    // Passes over whatever else the structure holds, so that the search for configurations starts
    // right behind it.
    box.payload.SeekTo(box.start + structureSize);
}

/// Returns whether the box is a configuration that the entry knows.
bool ReadConfiguration(SampleEntry& entry, Box& box) {
    bool known = false;
    ForEachConfiguration(entry, [&](const BoxType& type, auto& slot) {
        if (type != box.type) return;
        known = true;
        auto& record = Create(slot);
        // A record with its own Read parses the payload itself; the others are plain big-endian
        // fields described by their Transfer.
        if constexpr (requires { record.Read(box.payload); }) {
            record.Read(box.payload);
        } else {
            box.payload.Fields(record);
        }
    });
    return known;
}

/// Returns whether any box was known.
bool ReadConfigurations(SampleEntry& entry, Reader in) {
    // The reader is taken by value, so the caller's cursor does not move during this search.
    bool found = false;
    while (auto box = NextBox(in)) {
        if (entry.kind == EntryKind::Audio && box->type == "wave") {  // QuickTime wraps them once more
            while (auto wrapped = NextBox(box->payload)) found |= ReadConfiguration(entry, *wrapped);
        } else {
            found |= ReadConfiguration(entry, *box);
        }
    }
    return found;
}

/// The kind of the entries of a track whose handler does not tell.
std::optional<EntryKind> EntryKindOf(const BoxType& type) {
    if (type == "mp4v" || type == "avc1" || type == "s263") return EntryKind::Visual;
    if (type == "mp4a" || type == "samr" || type == "sawb" || type == "sawp") return EntryKind::Audio;
    return std::nullopt;
}

}  // namespace

EntryKind EntryKindOf(MP4HandlerClass handlerClass) {
    if (IsVideo(handlerClass)) return EntryKind::Visual;
    if (handlerClass == MP4HandlerAudio) return EntryKind::Audio;
    return handlerClass == MP4HandlerHint ? EntryKind::Hint : EntryKind::Generic;
}

void SampleEntry::Read(Box box) {
    type = box.type.code;
    // Of a hint entry only the type is kept; its fields stay at their defaults.
    if (kind == EntryKind::Hint) return;
    TransferFixedFields(*this, box.payload);
    if (audio.version == 2) ReadSoundVersion2(box, audio);
    // The payload still stands behind the fixed fields here, so the extension receives everything
    // after them. Once one configuration is recognised the extension stays empty, and for a
    // generic entry it is not filled at all.
    if (!ReadConfigurations(*this, box.payload) && kind != EntryKind::Generic) extension = box.payload.Rest();
}

void SampleEntry::Write(Writer& out) {
    TransferFixedFields(*this, out);
    ForEachConfiguration(*this, [&]<class Record>(const BoxType& boxType, Slot<Record>& slot) {
        // Unread configurations count as known while reading, but are left out of an entry that is
        // written anew.
        if (!slot || std::same_as<Record, UnreadConfiguration>) return;
        out.Box(boxType, [&] {
            if constexpr (requires(Record & record, Writer & writer) { record.Write(writer); }) {
                slot->Write(out);
            } else {
                out.Fields(*slot);
            }
        });
    });
    out.Append(extension);
}

void SampleDescription::Read(Reader& in, const Anchor& anchor) {
    const MP4HandlerClass handlerClass = anchor.track->HandlerClass();
    std::optional<EntryKind> kind;
    if (handlerClass != MP4HandlerOther) kind = EntryKindOf(handlerClass);

    in.Fields(full);
    for (std::uint32_t left = std::min(in.U32(), MaxEntries); left > 0; --left) {
        const auto box = NextBox(in);
        // The first entry's type settles the kind for all that follow. If that type is not in the
        // list either, reading stops with no entries.
        if (box && !kind) kind = EntryKindOf(box->type);
        if (!box || !kind) break;
        try {
            // The entry joins the vector before it is read, so a throw leaves it in place and the
            // entries after it keep their indexes.
            entries.emplace_back(*kind).Read(*box);
        } catch (const Error&) {
            // A damaged entry keeps what was read of it and does not cost the track its other entries.
        }
    }
}

void SampleDescription::Write(Writer& out) {
    out.Fields(full);
    out.U32(entries.size());
    for (SampleEntry& entry : entries) out.Box(BoxType(entry.type), [&] { entry.Write(out); });
}

const SampleEntry& SampleDescription::First(EntryKind kind) const {
    Require(!entries.empty() && entries.front().kind == kind, MP4Missing);
    return entries.front();
}

void SampleDescription::SetRates(std::uint32_t largestSample, std::uint32_t peakBitRate, std::uint32_t averageBitRate) {
    const auto store = [&](auto& rates) {
        // The field may be narrower than 32 bits, so a larger sample is stored as the field's
        // maximum instead of being cut to its low bits.
        rates.bufferSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(largestSample, rates.MaxBufferSize));
        rates.maxBitRate = peakBitRate;
        rates.averageBitRate = averageBitRate;
        // Rates that carry a position have their encoded form patched there as well, so the output
        // agrees with memory.
        if (rates.position) Patch(*rates.position, Encode(rates));
    };
    if (entries.empty()) return;
    if (entries.front().esds) store(entries.front().esds->rates);
    if (entries.front().btrt) store(*entries.front().btrt);
}

}  // namespace kvds::mp4
