#pragma once

#include "mp4/CallbackFile.h"
#include "mp4/Movie.h"
#include "mp4/SampleCursor.h"
#include "mp4/WritableRegions.h"

namespace kvds::mp4 {

/// What stands behind an MP4FileHandle. Destroying it closes the file and never writes; only Save does.
class File final : public MP4FileHandle {
public:
    /// Opens the file and reads or starts it.
    File(const MP4OpenParams& params, MP4OpenMode openMode);

    static File& From(MP4FileHandle* handle) {
        Require(handle != nullptr, MP4BadArgument);
        return static_cast<File&>(*handle);
    }

    bool IsWritable() const { return mode == MP4ModeCreate || mode == MP4ModeModify; }

    /// Appends a track without any boxes.
    Track& AddTrack();

    /// Appends a complete track without samples, under the movie's next track id. The name and language may be null.
    Track& CreateTrack(MP4HandlerClass handlerClass, std::uint32_t timescale, const char* name, const char* language);

    /// Brings the derived values up to date and writes the tree.
    void Save();

    Root root;
    std::vector<SampleCursor> cursors;  ///< One per track, in the read mode only.

private:
    void Start(const MP4OpenParams& params);
    void Read();
    void ReadBoxes(Reader in);
    void ExamineTracks();
    void PrepareCursors();
    void PrepareModification();
    void FinishTrack(Track& track);

    CallbackFile io_;
    WritableRegions regions_;
};

}  // namespace kvds::mp4
