// Feeds files, and then damaged copies of them, to the registered DLL: as objects to read, to tag and to load as
// playlists. Any answer will do. A crash, a hang or a stop of the guarded build ends the program, and the culprit is
// then the one file in WORK.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <span>

#include "foundation/AccessorNames.h"
#include "foundation/com/Thread.h"
#include "support/MetaData.h"
#include "support/ProgramSteps.h"
#include "support/Test.h"
#include "support/Vandal.h"

namespace kvds::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t MaxSampleSize = 256 << 10;
constexpr DWORD HangMilliseconds = 60'000;

struct Sample {
    std::wstring name;
    Bytes content;
};

// Sorts the paths before reading, because a directory iterator gives no fixed order and Run picks
// samples by index: without the sort, one seed could damage different files on another machine.
void CollectSamples(const fs::path& folder, std::vector<Sample>& samples) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.file_size() > 0 && entry.file_size() <= MaxSampleSize) {
            paths.push_back(entry);
        }
    }
    std::ranges::sort(paths);
    for (const fs::path& path : paths) samples.push_back({path.filename(), ReadBytes(path)});
}

/// Ends the process when no progress is reported for too long.
class Watchdog {
public:
    Watchdog() { ThrowIfFailed(thread_.Start() ? S_OK : E_FAIL); }
    ~Watchdog() {
        // Signals before joining, since Watch returns only once done_ is set and the join has no
        // time limit.
        SetEvent(done_.get());
        thread_.Join(INFINITE);
    }

    void NoteProgress() { progressed_ = true; }

private:
    // Looks once per HangMilliseconds whether progress was noted, and clears the note in the same
    // step. Progress 10 seconds after the start is used up at 60 seconds, so silence from then on
    // ends the process at 120. A hang is thus noticed 60 to 120 seconds after the last progress.
    DWORD Watch() {
        while (WaitForSingleObject(done_.get(), HangMilliseconds) == WAIT_TIMEOUT) {
            if (progressed_.exchange(false)) continue;
            std::fputs("an input hangs\n", stderr);
            // Skips the destructors and the DeleteFileW in Feed, so the file at fault stays in
            // WORK.
            TerminateProcess(GetCurrentProcess(), 4);
        }
        return 0;
    }

    std::atomic<bool> progressed_ = false;
    const UniqueHandle done_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    CThread thread_{[this] { return Watch(); }, "Watchdog"};
};

class Feeder {
public:
    explicit Feeder(fs::path work) : work_(std::move(work)) {}

    // Writes the sample into the work folder, asks for its metadata and loads it as a playlist,
    // tags it if asked to, and deletes it again. Since the file is gone before the next call,
    // samples of the same name from different folders can share a path.
    void Feed(const Sample& sample, bool alsoTag) {
        const Bstr path((work_ / sample.name).native());
        WriteBytes(path.ToString(), sample.content);

        Variant answer;
        ComPtr<IKVDSGetObjectMetaData> accessor;
        Step(L"getting the metadata accessor of " + path.ToString(),
             factory_->GetAccessor(path.Get(), Accessor::GetObjectMetaData, answer.Put()));
        Step(L"taking the accessor out of its VARIANT", QueryInterfaceFromVariant(answer, IID_PPV_ARGS(&accessor)));
        ComPtr<IKVCFMetaData> metaData;
        accessor->GetObjectMetaData(ExtractAlways, &metaData);
        if (metaData && StreamCountOf(metaData) > 0) ++understood_;

        ComPtr<IKVDSPlaylist> playlist;
        playlists_->LoadPlaylist(path.Get(), nullptr, nullptr, &playlist);
        if (playlist) ++understood_;

        if (metaData && alsoTag) Tag(accessor, metaData);
        // Fails while the library keeps the file open.
        Step(L"deleting " + path.ToString(), DeleteFileW(path.Get()) ? S_OK : ResultFromLastError());
        watchdog_.NoteProgress();
    }

    /// How many inputs gave a media stream or a playlist.
    unsigned Understood() const { return understood_; }

private:
    void Tag(const ComPtr<IKVDSGetObjectMetaData>& accessor, const ComPtr<IKVCFMetaData>& metaData) {
        MainOf(metaData).SetString(Key::Title, L"Another title \u66F2 " + std::to_wstring(++titles_));
        Query<IKVDSSetObjectMetaData>(accessor)->SetObjectMetaData(WriteIntoContent, metaData.Get());
    }

    const fs::path work_;
    const ComPtr<IKVDSUriAccessFactory> factory_ = Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);
    const ComPtr<IKVDSPlaylistManager> playlists_ = Create<IKVDSPlaylistManager>(CLSID_KVDSPlaylistManager);
    // Comes after the two COM objects, so that its clock starts once they exist.
    Watchdog watchdog_;
    unsigned understood_ = 0;
    unsigned titles_ = 0;
};

// Works on its own copy, so the caller's sample stays undamaged for later rounds. The draws from
// vandal form one sequence: another call or a new order changes what a seed yields.
Sample Damage(Vandal& vandal, Sample sample) {
    if (vandal.Below(8) == 0) sample.content = vandal.Stutter(std::move(sample.content));
    sample.content = vandal.Damage(std::move(sample.content));
    // Without an extension the content sniffers have their turn.
    if (vandal.Below(6) == 0) sample.name = L"nameless";
    return sample;
}

int Run(unsigned seed, unsigned count, const fs::path& work, std::span<wchar_t*> folders) {
    std::vector<Sample> samples;
    for (const wchar_t* folder : folders) CollectSamples(folder, samples);

    const TempFolder indexFolder;
    // Set before the first library object is created. Feeder is declared after the folder and the
    // apartment, and thus releases its COM pointers before either of them goes.
    SetEnvironmentVariableW(L"KVCF_INDEX_FOLDER", indexFolder.Path().c_str());
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    Feeder feeder(work);
    for (const Sample& sample : samples) feeder.Feed(sample, true);
    // Also covers an empty list of samples, for which i % samples.size() below would divide by
    // zero.
    if (feeder.Understood() == 0) {
        std::fputs("not even the undamaged files were read\n", stderr);
        return 1;
    }

    Vandal vandal(seed);
    for (unsigned i = 0; i < count; ++i) {
        const Sample input = Damage(vandal, samples[i % samples.size()]);
        feeder.Feed(input, vandal.Below(3) == 0);
    }
    std::printf("seed %u: %zu files and %u damaged copies survived, %u of them still understood\n", seed,
                samples.size(), count, feeder.Understood());
    return 0;
}

}  // namespace
}  // namespace kvds::test

int wmain(int count, wchar_t** arguments) {
    // The program's name counts too, so 5 means at least one folder; the folders start at
    // arguments[4].
    if (count < 5) {
        std::puts("Usage: hostile_input SEED COUNT WORK FOLDER...");
        return 2;
    }
    return kvds::test::RunSteps("hostile_input", [&] {
        return kvds::test::Run(_wtoi(arguments[1]), _wtoi(arguments[2]), arguments[3],
                               std::span(arguments, count).subspan(4));
    });
}
