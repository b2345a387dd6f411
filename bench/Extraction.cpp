/*
 * Measures how long it takes to extract metadata from music files, how that compares with bare
 * file access, and whether many repetitions leave memory or handles behind. Collection lists the
 * files once in its constructor; its passes then visit all of them by directory, by URI or with
 * plain file calls. MeasureExtraction times these passes in turns and compares them as ratios.
 * MeasureGrowth repeats one pass and compares the process before and after.
 */
#include "Bench.h"
#include "ProcessProbes.h"
#include "foundation/AccessorNames.h"
#include "foundation/com/Handles.h"
#include "foundation/properties/Keys.h"

namespace kvds::bench {
namespace {

/// The music files, each reached as a scanner reaches it: through the directory of its folder.
class Collection {
public:
    // Takes each child of the music folder as a folder and each of its children as a file, so
    // nothing deeper is visited. Keeping the names leaves the listing out of the timed passes.
    explicit Collection(const Setting& setting) {
        const std::wstring root = setting.folder + L"\\music";
        for (const Bstr& id : ChildIdsOf(OpenFolder(root).Get())) {
            const std::wstring path = root + L'\\' + id.ToString();
            folders_.push_back({path, ChildIdsOf(OpenFolder(path).Get())});
            size_ += static_cast<int>(folders_.back().files.size());
        }
    }

    int Size() const { return size_; }

    /// The least that any reader of tags has to do.
    void TouchEach() const {
        for (const auto& [path, files] : folders_) {
            for (const Bstr& name : files) Touch(path + L'\\' + name.ToString());
        }
    }

    // Opens each folder once a pass and reaches its files by child name, whereas GetMetaDataByUri
    // goes through the factory for each file.
    void GetMetaDataOfEach(long flags) const {
        for (const auto& [path, files] : folders_) {
            const auto directory = OpenFolder(path);
            for (const Bstr& name : files) {
                RequireFormat(Open<IKVDSGetObjectMetaData>(directory.Get(), name, Accessor::GetObjectMetaData), flags);
            }
        }
    }

    void GetMetaDataByUri(long flags) const {
        for (const auto& [path, files] : folders_) {
            for (const Bstr& name : files) {
                const std::wstring uri = path + L'\\' + name.ToString();
                RequireFormat(Open<IKVDSGetObjectMetaData>(factory_.Get(), uri, Accessor::GetObjectMetaData), flags);
            }
        }
    }

private:
    struct Folder {
        std::wstring path;
        std::vector<Bstr> files;
    };

    ComPtr<IKVDSDirectory> OpenFolder(const std::wstring& path) const {
        return Open<IKVDSDirectory>(factory_.Get(), path, Accessor::Directory);
    }

    static void Touch(const std::wstring& path) {
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION information;
        char head[4096], tail[128];
        DWORD read = 0;
        // The && keeps the order: stat, first 4096 bytes, seek, last 128 bytes, close. A file
        // shorter than 128 bytes fails at the seek, since the position would lie before its start.
        Require(GetFileInformationByHandle(file, &information) && ReadFile(file, head, sizeof head, &read, nullptr) &&
                SetFilePointer(file, -LONG{sizeof tail}, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                ReadFile(file, tail, sizeof tail, &read, nullptr) && CloseHandle(file));
    }

    static void RequireFormat(const ComPtr<IKVDSGetObjectMetaData>& accessor, long flags) {
        ComPtr<IKVCFMetaData> metaData;
        ThrowIfFailed(accessor->GetObjectMetaData(flags, &metaData));
        Require(metaData);
        ComPtr<IKVCFPropertyContainer> properties;
        ThrowIfFailed(metaData->GetProperties(&properties));
        ComPtr<IKVCFPropertyValue> format;
        // Compares with S_OK, so that another success code such as S_FALSE does not count as a
        // format found.
        Require(properties->GetValue(Key::ContainerFormat, &format) == S_OK);
    }

    const ComPtr<IKVDSUriAccessFactory> factory_ = Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);
    std::vector<Folder> folders_;
    int size_ = 0;
};

}  // namespace

void MeasureExtraction(const Setting& setting) {
    const Collection music(setting);
    const auto extract = [&] { music.GetMetaDataOfEach(ExtractAlways); };
    const auto askAgain = [&] { music.GetMetaDataOfEach(ExtractIfStale); };
    // Stores the results before anything is timed, so that askAgain has stored metadata to find
    // from its first round on.
    music.GetMetaDataOfEach(ExtractAlways | StoreExtracted);

    const auto seconds =
        BestSeconds(9, {[&] { music.TouchEach(); }, extract, [&] { music.GetMetaDataByUri(ExtractAlways); }, askAgain});
    const double floor = seconds[0], extracting = seconds[1], byUri = seconds[2], askingAgain = seconds[3];
    Report("floor: open, stat, read both ends, close (microseconds a file)", floor / music.Size() * 1e6);
    Report("extracting 700 music files / floor", extracting / floor, AtMost(3));
    Report("the same, each by its own URI / floor", byUri / floor, AtMost(3));
    Report("one mediainfo process / extracting", setting.mediaInfoSeconds / extracting, AtLeast(3));
    Report("asking again once stored / extracting", askingAgain / extracting, Below(1));
    // Shows that the counter sees files being opened. Without this, the zero wanted in the next
    // row could come from a probe that counts nothing.
    Require(CountOpenedFiles(extract) >= music.Size());
    Report("files opened when asking again", CountOpenedFiles(askAgain), AtMost(0));
}

void MeasureGrowth(const Setting& setting) {
    const Collection music(setting);
    int done = 0;
    // Works in whole passes and carries done over between calls. With 700 files the first call
    // stops at 1,400, and the second goes on from there to 100,100.
    const auto extractUpTo = [&](int count) {
        for (; done < count; done += music.Size()) music.GetMetaDataOfEach(ExtractAlways);
    };
    extractUpTo(1000);
    // The baseline is taken after the first passes, so that what is loaded on first use does not
    // count as growth.
    const double memory = ResidentMebibytes();
    const int handles = OpenHandleCount();
    extractUpTo(100'000);
    Report("growth over 100,000 extractions: memory (MiB)", ResidentMebibytes() - memory, Below(10));
    Report("growth over 100,000 extractions: handles", OpenHandleCount() - handles, AtMost(0));
}

}  // namespace kvds::bench
