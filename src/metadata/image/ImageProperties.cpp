/*
 * Translates between EXIF values and the keys of a metadata section. The constructors collect the
 * values for the tags in one table, and CopyTo converts them by each field's reading and puts them
 * into a section. In the other direction, PlanEdits compares a section with the collected values
 * and lists the differences as edits, and Edited applies such a list to a copy, which shows what a
 * file should hold after the write. Text is kept as the file's bytes and decoded only when asked
 * for.
 */
#include "metadata/image/ImageProperties.h"

#include <cwchar>
#include <utility>

#include "foundation/text/Text.h"
#include "metadata/text/TextBuffers.h"

namespace kvds {
namespace {

// Decides which type of value CopyTo accepts for a field and how it converts it. A value of
// another type is passed over.
enum class Reading { Text, Time, Number, Rotation, FirstBit, Fraction, SignedFraction };

struct Field {
    ExifTag tag;
    const wchar_t* key;
    Reading reading;
};

// These four have names because PlanEdits writes them; the other fields are only read.
constexpr Field TitleField{0x0320, Key::Title, Reading::Text};
constexpr Field CommentField{0x010E, Key::Comment, Reading::Text};
constexpr Field CreatorField{0x013B, Key::Creator, Reading::Text};
constexpr Field TimeField{0x0132, Key::CreationTime, Reading::Time};

constexpr Field Fields[] = {
    TitleField,
    CommentField,
    CreatorField,
    TimeField,
    {0x010F, Key::CameraManufacturer, Reading::Text},
    {0x0110, Key::CameraModel, Reading::Text},
    {0x8827, Key::ISO12232Speed, Reading::Number},
    {0x920A, Key::FocalLength, Reading::Fraction},
    {0x9201, Key::ShutterSpeed, Reading::SignedFraction},
    {0x9202, Key::LensAperture, Reading::Fraction},
    {0x9203, Key::Brightness, Reading::SignedFraction},
    {0x829A, Key::ExposureTime, Reading::Fraction},
    {0x9204, Key::ExposureBias, Reading::SignedFraction},
    {0x9208, Key::LightSource, Reading::Number},
    {0x0112, Key::PictureOrientation, Reading::Rotation},
    {0x9209, Key::FlashUsed, Reading::FirstBit},
};

// EXIF gives the year four digits. As the limit for every parsed part, it also keeps the
// conversion to WORD from cutting off a number.
constexpr WORD LastYear = 9999;

long ToDegrees(std::uint16_t orientation) {
    // Indexed by the EXIF orientation, from 1 to 8. Mirroring is dropped: 6 gives 90 degrees, and
    // so does 5, its mirrored counterpart. 0 and anything above 8 count as upright.
    constexpr long Degrees[] = {0, 0, 0, 180, 180, 90, 90, 270, 270};
    return orientation < std::size(Degrees) ? Degrees[orientation] : 0;
}

template <class Number>
double ToDouble(Fraction<Number> fraction) {
    // 1/50 gives 0.02. A denominator of zero, or a negative one in a signed fraction, gives 0
    // instead of a division.
    return fraction.denominator > 0 ? static_cast<double>(fraction.numerator) / fraction.denominator : 0.0;
}

std::wstring Decode(std::string_view bytes) {
    return TrimWideString(ConvertToWideString(CP_THREAD_ACP, bytes));
}

/// Reads "2006:11:16 10:20:30". EXIF times have no zone, and none is applied.
std::optional<FILETIME> ParseTime(const std::wstring& text) {
    SYSTEMTIME time{};
    // A zero separator means that nothing is checked after the number. The blank between date and
    // time needs no entry, since wcstol skips leading blanks, and whatever follows the seconds is
    // ignored.
    const std::pair<WORD*, wchar_t> parts[] = {{&time.wYear, L':'}, {&time.wMonth, L':'},  {&time.wDay, 0},
                                               {&time.wHour, L':'}, {&time.wMinute, L':'}, {&time.wSecond, 0}};
    const wchar_t* next = text.c_str();
    for (const auto& [part, separator] : parts) {
        wchar_t* end = nullptr;
        const long number = std::wcstol(next, &end, 10);
        // For "2006-11-16" the year is read, but then "-" is not ":" and the parse ends. At the
        // end of the text the closing zero fails the same comparison, so the step past the
        // separator is never followed by a read beyond the text.
        if (end == next || number < 0 || number > LastYear || (separator && *end++ != separator)) return std::nullopt;
        *part = static_cast<WORD>(number);
        next = end;
    }
    FILETIME ticks;
    // The loop checks only for numbers up to 9999. Month 13, or a date of zeros, is turned down
    // here.
    return SystemTimeToFileTime(&time, &ticks) ? std::optional(ticks) : std::nullopt;
}

std::optional<std::wstring> FormatTime(std::optional<FILETIME> ticks) {
    SYSTEMTIME time;
    if (!ticks || !FileTimeToSystemTime(&*ticks, &time) || time.wYear > LastYear) return std::nullopt;
    return Format(L"%04d:%02d:%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                  time.wSecond);
}

/// The property's text as the section gives it, a value of another type than its key's converted. None for a time
/// that EXIF cannot hold.
HRESULT Convert(const CMetaDataSection& section, const wchar_t* key, bool isTime, std::optional<std::wstring>& text) {
    if (!isTime) {
        std::wstring given;
        RETURN_IF_FAILED(section.ConvertString(key, given));
        // Trimmed as Decode trims the file's text, since PlanEdits compares the two and blanks at
        // the ends must not count as a change.
        text = TrimWideString(given);
        return S_OK;
    }
    FILETIME time{};
    RETURN_IF_FAILED(section.ConvertDateTime(key, time));
    text = FormatTime(time);
    return S_OK;
}

}  // namespace

ImageProperties::ImageProperties(const std::function<std::optional<ExifValue>(ExifTag)>& find) {
    for (const Field& field : Fields) {
        // A tag without a value gets no entry, so that Edited can remove a property by erasing it
        // and two sets compare equal only if they have the same tags.
        if (auto value = find(field.tag)) values_.emplace(field.tag, std::move(*value));
    }
}

ImageProperties::ImageProperties(const ExifBlock& block)
    : ImageProperties([&](ExifTag tag) { return block.Find(tag); }) {}

template <class Value>
const Value* ImageProperties::Get(ExifTag tag) const {
    const auto entry = values_.find(tag);
    // Null both when the tag is absent and when its value has another type.
    return entry != values_.end() ? std::get_if<Value>(&entry->second) : nullptr;
}

std::optional<std::wstring> ImageProperties::GetText(ExifTag tag) const {
    const auto* bytes = Get<std::string>(tag);
    return bytes ? std::optional(Decode(*bytes)) : std::nullopt;
}

std::optional<FILETIME> ImageProperties::GetTime() const {
    // A missing time becomes an empty text, which has no number to parse and so gives no time.
    return ParseTime(GetText(TimeField.tag).value_or(L""));
}

/// Such as "2006-11-16 10:20", but not the zeros or blanks of a clock that was never set.
bool ImageProperties::HasUnreadTime() const {
    return !GetTime() && GetText(TimeField.tag).value_or(L"").find_first_of(L"123456789") != std::wstring::npos;
}

void ImageProperties::CopyTo(const CMetaDataSection& section) const {
    for (const auto& [tag, key, reading] : Fields) {
        const auto* number = Get<std::uint16_t>(tag);
        switch (reading) {
        case Reading::Text:
            if (const auto text = GetText(tag)) section.SetString(key, *text);
            break;
        case Reading::Time:
            if (const auto time = GetTime()) section.SetDateTime(key, *time);
            break;
        case Reading::Number:
            if (number) section.SetLong(key, *number);
            break;
        case Reading::Rotation:
            if (number) section.SetLong(key, ToDegrees(*number));
            break;
        case Reading::FirstBit:
            // The lowest bit tells whether the flash fired, and the higher ones hold details: 25
            // gives true, 24 gives false.
            if (number) section.SetBoolean(key, *number & 1);
            break;
        case Reading::Fraction:
            if (const auto* fraction = Get<ExifRational>(tag)) section.SetDouble(key, ToDouble(*fraction));
            break;
        case Reading::SignedFraction:
            if (const auto* fraction = Get<ExifSignedRational>(tag)) section.SetDouble(key, ToDouble(*fraction));
            break;
        }
    }
}

// Plans an edit for each writable field in which the section and the picture differ: a text to
// set, or a removal when the section lacks the key. On failure the list may already hold some
// edits, so the caller must not apply it.
HRESULT ImageProperties::PlanEdits(const CMetaDataSection& section, const CMetaDataKeys& derived,
                                   std::vector<ExifEdit>& edits) const {
    for (const auto& [tag, key, reading] : {TitleField, CommentField, CreatorField, TimeField}) {
        const bool isTime = reading == Reading::Time;
        // The section then has the time when the file was made, which is no match for when the picture was.
        if (isTime && HasUnreadTime()) continue;
        // Times are compared in their EXIF form, which has whole seconds. A section time of
        // 10:20:30.5 thus equals a stored 10:20:30 and causes no edit.
        const auto present = isTime ? FormatTime(GetTime()) : GetText(tag);
        // Asks whether the tag is there at all, not whether its value could be read, unlike the
        // text above.
        if (derived.Contains(key) && !values_.contains(tag)) continue;
        if (!section.Has(key)) {
            if (present) edits.push_back({tag, std::nullopt});
            continue;
        }

        std::optional<std::wstring> wanted;
        RETURN_IF_FAILED(Convert(section, key, isTime, wanted));
        // A time without an EXIF form fails the whole write, so that the caller does not take it
        // as stored.
        if (!wanted) return E_FAIL;
        // An absent property differs from an empty text, so an empty text in the section is still
        // written.
        if (wanted == present) continue;
        const std::string bytes = ConvertToNarrowString(CP_THREAD_ACP, *wanted);
        // A character that the thread's code page lacks does not survive the way to bytes and
        // back. The write then fails before a changed text reaches the file.
        if (Decode(bytes) != *wanted) return E_FAIL;
        edits.push_back({tag, bytes});
    }
    return S_OK;
}

ImageProperties ImageProperties::Edited(std::span<const ExifEdit> edits) const {
    ImageProperties edited = *this;
    for (const auto& [tag, text] : edits) {
        // Erased even when a new text follows, because emplace would leave an existing value in
        // place. The new one is stored as bytes, the form in which a text field is read back.
        edited.values_.erase(tag);
        if (text) edited.values_.emplace(tag, *text);
    }
    return edited;
}

}  // namespace kvds
