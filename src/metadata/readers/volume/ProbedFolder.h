#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/ChildAccessor.h"

namespace kvds {

/// A directory of any provider, in which the files of disc layouts are looked for. One that does not exist has nothing.
class ProbedFolder {
public:
    explicit ProbedFolder(ComPtr<IKVDSDirectory> directory = nullptr) : directory_(std::move(directory)) {}

    bool Exists() const { return directory_.Get() != nullptr; }
    bool Has(const std::wstring& file) const;
    ProbedFolder Subfolder(const wchar_t* name) const;

    /// The subfolder of that name or, if that has such a subfolder in turn, the innermost of them.
    ProbedFolder InnermostSubfolder(const wchar_t* name) const;

    /// The entries named like the information file of a DVD title set, "VTS_01_0.IFO". The folder is listed once.
    const std::vector<std::wstring>& TitleSetFiles();

private:
    ComPtr<IKVDSDirectory> directory_;
    std::optional<std::vector<std::wstring>> titleSetFiles_;
};

// The layouts. The folder is the root of a disc or, but for Video CDs, the one below it that holds the layout.
bool HasDvdVideo(ProbedFolder& folder);
bool HasDvdAudio(ProbedFolder& folder);
bool HasDvdRecording(const ProbedFolder& folder);
bool HasSuperVideoCd(const ProbedFolder& folder);
bool HasVideoCd(const ProbedFolder& folder);
bool HasBluRay(const ProbedFolder& folder);
bool HasHdDvd(const ProbedFolder& folder);

}  // namespace kvds
