/*
 * Carries values between a metadata section and the frames of an ID3v2 tag, guided by one table
 * that pairs keys with frames. Both sides are brought to the same optional value, so that they can
 * be compared directly. Reading sets the keys for which the tag has a value; writing touches the
 * frames whose value differs from the section's and leaves the others as they are. The frames are
 * reached through pointers that come from the tag.
 */
#include "metadata/id3/Id3v2Fields.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "metadata/id3/Id3Genres.h"

namespace kvds {
namespace {

// The kind decides how a frame's text is turned into a value and back. Text, Genre and Comment are
// handled as strings, the others as numbers.
enum class Kind { Text, Genre, Number, Year, Duration, Comment };

struct Field {
    const wchar_t* key;
    Id3FrameId id;
    Kind kind;
};

// clang-format off
constexpr Field Fields[] = {
    {Key::Album, Id3Frame::Album, Kind::Text},         {Key::Title, Id3Frame::Title, Kind::Text},
    {Key::Creator, Id3Frame::Artist, Kind::Text},      {Key::Genre, Id3Frame::ContentType, Kind::Genre},
    {Key::Composer, Id3Frame::Composer, Kind::Text},   {Key::TrackNumber, Id3Frame::Track, Kind::Number},
    {Key::ProductionYear, Id3Frame::Year, Kind::Year}, {Key::Duration, Id3Frame::Length, Kind::Duration},
    {Key::Comment, Id3Frame::Comment, Kind::Comment},
};
// clang-format on

constexpr long MillisecondsPerSecond = 1000;

using Value = std::variant<CWideString, long>;

/// The frames that hold the field; the first is the one that is read. Only the year can stand in two.
std::vector<CId3v2Frame*> FindFrames(const CId3v2Tag& tag, const Field& field) {
    std::vector frames{field.kind == Kind::Comment ? tag.FindPreferredComment() : tag.FindFrame(field.id)};
    if (field.kind == Kind::Year) frames.push_back(tag.FindFrame(Id3Frame::RecordingTime));
    // With the null pointers gone, callers can take an empty vector to mean that the tag lacks the
    // field, and may use the first entry otherwise.
    std::erase(frames, nullptr);
    return frames;
}

// From version 4 on, a new year goes into the recording time frame, which FindFrames looks for as
// well.
CId3v2Frame* AddFrame(CId3v2Tag& tag, const Field& field) {
    return tag.AddFrame(field.kind == Kind::Year && tag.GetVersion() >= 4 ? Id3Frame::RecordingTime : field.id);
}

// A blank frame counts as missing, so reading it does not overwrite a value that the section has.
std::optional<Value> UnlessBlank(const CWideString& text) {
    CWideString trimmed = TrimWideString(text);
    return trimmed.empty() ? std::nullopt : std::optional<Value>(std::move(trimmed));
}

std::optional<Value> ValueIn(const std::vector<CId3v2Frame*>& frames, Kind kind) {
    if (frames.empty()) return std::nullopt;
    const CId3v2Frame& frame = *frames.front();
    switch (kind) {
    case Kind::Text: return UnlessBlank(frame.GetText());
    case Kind::Genre: return UnlessBlank(ParseId3Genre(frame.GetText(), frame.GetVersion()));
    case Kind::Comment: return frame.GetCommentText();
    // Fractions of a second are dropped: 215500 gives 215. As writing compares in seconds too, a
    // section that still says 215 leaves the exact 215500 in the frame.
    case Kind::Duration: return LeadingNumber(frame.GetText()) / MillisecondsPerSecond;
    case Kind::Year: {
        // As for ID3v1: a text without a year in it ("unknown", "----") gives none.
        const long year = LeadingNumber(frame.GetText());
        return year > 0 ? std::optional<Value>(year) : std::nullopt;
    }
    default: return LeadingNumber(frame.GetText());
    }
}

/// A value of another type than the field's is converted; one that does not convert fails.
HRESULT ValueIn(const CMetaDataSection& section, const Field& field, std::optional<Value>& value) {
    value.reset();
    // No value and S_OK tell the writer to remove the field's frames, which a failed conversion
    // must not do.
    if (!section.Has(field.key)) return S_OK;
    if (field.kind == Kind::Text || field.kind == Kind::Genre || field.kind == Kind::Comment) {
        std::wstring text;
        RETURN_IF_FAILED(section.ConvertString(field.key, text));
        // The comment keeps its outer blanks, as it does when read from a frame. Trimmed on one
        // side alone, it would look changed at each write.
        value = field.kind == Kind::Comment ? CWideString(text.c_str()) : TrimWideString(text);
        return S_OK;
    }
    long number = 0;
    RETURN_IF_FAILED(section.ConvertLong(field.key, number));
    value = number;
    return S_OK;
}

/// The size of the set that a track's number is given within, as "3/12" or " 3 / 12" gives "12"; empty when it has
/// none.
CWideString SizeOfSet(const CWideString& number) {
    const std::ptrdiff_t slash = number.Find(L'/');
    if (slash < 0) return {};
    const CWideString size = TrimWideString(number.Mid(static_cast<std::size_t>(slash) + 1));
    const auto isDigit = [](wchar_t unit) { return unit >= L'0' && unit <= L'9'; };
    // Stops at the first character that is no digit: "3/12 b" gives "12", and "3/x" gives nothing.
    return size.Left(static_cast<std::size_t>(std::ranges::find_if_not(size, isDigit) - size.begin()));
}

/// What the frame is to hold in place of its text `old`.
CWideString ToFrameText(const Value& value, Kind kind, const CWideString& old) {
    if (const auto* text = std::get_if<CWideString>(&value)) return kind == Kind::Genre ? EscapeId3Genre(*text) : *text;
    // Wider than long, which has 32 bits on Windows: 3000000 seconds are 3000000000 milliseconds,
    // beyond its range.
    const std::int64_t number = std::get<long>(value);
    CWideString text = std::to_wstring(kind == Kind::Duration ? number * MillisecondsPerSecond : number);
    // A new number keeps the size of the set, which the caller did not touch.
    if (const CWideString size = kind == Kind::Number ? SizeOfSet(old) : CWideString(); !size.empty()) {
        // Track 5 written over "3/12" becomes "5/12".
        text += L'/' + size;
    }
    return text;
}

void SetValue(const CMetaDataSection& section, const Field& field, const Value& value) {
    if (const auto* text = std::get_if<CWideString>(&value)) {
        section.SetString(field.key, *text);
        return;
    }
    const long number = std::get<long>(value);
    // A tag's duration of zero, which is also what 500 milliseconds round down to, does not
    // replace one that the section already has. It is set when there is none.
    const bool yieldsToMeasured = field.kind == Kind::Duration && number <= 0 && section.Has(field.key);
    if (!yieldsToMeasured) section.SetLong(field.key, number);
}

}  // namespace

bool IsAnyId3v2FieldRequested(const CMetaDataKeys* requested) {
    return std::ranges::any_of(Fields, [&](const Field& field) { return IsAnyRequested(requested, {field.key}); });
}

void ReadId3v2Fields(const CId3v2Tag& tag, const CMetaDataSection& section) {
    for (const Field& field : Fields) {
        // Keys without a value in this tag stay untouched, so tags can be applied one after
        // another, and a later one overrides just what it holds itself.
        if (const auto value = ValueIn(FindFrames(tag, field), field.kind)) SetValue(section, field, *value);
    }
}

// A failure can leave the tag with some fields already changed, so the caller must then discard
// it.
HRESULT WriteId3v2Fields(const CMetaDataSection& section, CId3v2Tag& tag) {
    for (const Field& field : Fields) {
        std::vector<CId3v2Frame*> frames = FindFrames(tag, field);
        std::optional<Value> value;
        RETURN_IF_FAILED(ValueIn(section, field, value));
        // Compares meanings, not spellings: a frame with "(17)" stays as it is when the section
        // says "Rock". Two missing values are equal too.
        if (value == ValueIn(frames, field.kind)) continue;

        // The section has a value whenever this adds a frame, since a field missing on both sides
        // was skipped above.
        if (frames.empty()) frames.push_back(AddFrame(tag, field));
        // A year standing in two frames is changed or removed in both; otherwise the one left
        // behind would be read the next time.
        for (CId3v2Frame* frame : frames) {
            if (value) {
                frame->SetText(ToFrameText(*value, field.kind, frame->GetText()));
            } else {
                tag.RemoveFrame(frame);
            }
        }
    }
    return S_OK;
}

// True when a field has a value in the tag behind but none in the one in front, as after the
// caller removed a title that the appended tag still holds. Fields in both do not count, even with
// different values, because the leading tag is applied last. The order of the arguments matters.
bool ShowsThrough(const CId3v2Tag& behind, const CId3v2Tag& front) {
    return std::ranges::any_of(Fields, [&](const Field& field) {
        return ValueIn(FindFrames(behind, field), field.kind) && !ValueIn(FindFrames(front, field), field.kind);
    });
}

}  // namespace kvds
