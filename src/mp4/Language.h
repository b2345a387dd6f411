#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kvds::mp4 {

/// An ISO 639-2/T code as boxes pack it: a spare bit, then three letters of five bits.
class Language {
public:
    constexpr explicit Language(std::string_view letters = "und") {
        for (const char letter : letters.substr(0, LetterCount)) {
            packed_ = static_cast<std::uint16_t>(packed_ << LetterBits | (letter & LetterMask));
        }
    }

    /// The three letters and a NUL.
    constexpr std::array<char, 4> Letters() const { return {Letter(0), Letter(1), Letter(2), '\0'}; }

    void Transfer(auto& io) { io.Fields(packed_); }

private:
    static constexpr int LetterCount = 3;
    static constexpr int LetterBits = 5;
    static constexpr int LetterMask = 0x1F;
    static constexpr int LetterBase = 0x60;

    constexpr char Letter(int index) const {
        return static_cast<char>(LetterBase + (packed_ >> LetterBits * (LetterCount - 1 - index) & LetterMask));
    }

    std::uint16_t packed_ = 0;
};

}  // namespace kvds::mp4
