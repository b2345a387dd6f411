#pragma once

#include <string>

#include "foundation/com/Result.h"

namespace kvds {

/// Changes a file all at once or not at all: the new content is made in a draft beside it, which then takes its place.
/// A draft that is not committed is deleted.
///
/// Failures are E_ACCESSDENIED when the user may not change the file, and otherwise E_FAIL.
class FileReplacement {
public:
    explicit FileReplacement(std::wstring path) : path_(std::move(path)) {}
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    /// Keeps other writers out from here on, so that no change of theirs is lost.
    HRESULT OpenOriginal();
    IStream* GetOriginal() const { return original_.Get(); }
    const std::wstring& GetPath() const { return path_; }

    /// Makes the draft, an empty file.
    HRESULT CreateDraft();
    const std::wstring& GetDraftPath() const { return draftPath_; }

    /// The caller must have closed both files. The creation time, attributes and access rights stay the original's.
    HRESULT Commit();

private:
    HRESULT CreateSibling(std::wstring& path) const;

    const std::wstring path_;
    std::wstring draftPath_;
    ComPtr<IStream> original_;
};

}  // namespace kvds
