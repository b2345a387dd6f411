#pragma once

#include <string>

#include "disc/CdText/CdText.h"
#include "disc/MemoryDisc.h"
#include "support/Files.h"

namespace kvds::test {

/// Puts a disc into a drive of the stand-in disc manager, for this process and those it starts, while the object lives.
/// platform/discmanager/README.md has the lines that describe a disc.
class StandInDrive {
public:
    explicit StandInDrive(char letter);
    ~StandInDrive();

    /// The folder that holds the stand-in, without a backslash at its end.
    static std::string ComponentFolder();

    void Insert(const MemoryDisc& disc, const std::string& description = {});

    /// Without a description, the disc has an audio track for each track of the text.
    void InsertAudioCd(CCdText text, std::string description = {});

    void InsertDescribed(const std::string& description);

private:
    const std::wstring variable_;
    const TempFolder folder_;
};

}  // namespace kvds::test
