#include "disc/StandInDrive.h"

#include "foundation/text/Text.h"

namespace kvds::test {

StandInDrive::StandInDrive(char letter) : variable_(L"ZDISCMGR_" + WidenBytes({&letter, 1})) {
    SetEnvironmentVariableW(variable_.c_str(), (folder_ / L"drive.disc").c_str());
}

StandInDrive::~StandInDrive() {
    SetEnvironmentVariableW(variable_.c_str(), nullptr);
}

std::string StandInDrive::ComponentFolder() {
    const std::wstring library = BinaryPath(L"zdiscmgr.dll");
    return ToNarrow(library.substr(0, library.rfind(L'\\')), CP_ACP);
}

void StandInDrive::Insert(const MemoryDisc& disc, const std::string& description) {
    Bytes image;
    for (const auto& [number, sector] : disc.sectors) {
        // The map runs in ascending order, so resizing only ever grows the image and fills gaps
        // with zeros: after sector 0, sector 3 is placed at 3 * SectorSize.
        image.resize(number * SectorSize);
        image.insert(image.end(), sector.begin(), sector.end());
    }
    folder_.Write(L"sectors.img", image);
    InsertDescribed("image sectors.img\n" + description);
}

void StandInDrive::InsertAudioCd(CCdText text, std::string description) {
    constexpr std::uint32_t TrackLength = 15000;

    const ByteSpan packs = text.BuildPacks();
    folder_.Write(L"packs.cdt", Bytes(packs.begin(), packs.end()));
    // A given description replaces the generated tracks altogether. Otherwise track 1 becomes
    // "track audio 15000 15000".
    const std::uint32_t tracksToDescribe = description.empty() ? text.GetTrackCount() : 0;
    for (std::uint32_t track = 0; track < tracksToDescribe; ++track) {
        description += "track audio " + std::to_string(track * TrackLength) + ' ' + std::to_string(TrackLength) + '\n';
    }
    InsertDescribed("cdtext packs.cdt\n" + description);
}

void StandInDrive::InsertDescribed(const std::string& description) {
    folder_.Write(L"drive.disc", description);
}

}  // namespace kvds::test
