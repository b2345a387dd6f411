/*
 * Checks the chain that runs metadata readers over a stream, the buffered view of the stream that
 * it gives them, and the COM registry through which clients add readers of their own. Probes and
 * lookers stand in for readers: they log where they were started or which bytes they got, and the
 * tests compare those logs with the expected order and content. Each factory is to start from the
 * caller's position whatever the ones before it did, even if they threw. The source is to be read
 * sparingly, which the test stream shows by counting the bytes it gave out.
 */
#include <limits>
#include <map>
#include <set>
#include <typeindex>

#include "foundation/Errors.h"
#include "foundation/streams/StreamWrapper.h"
#include "metadata/engine/BuiltInReaders.h"
#include "metadata/engine/MetaDataFactoryChain.h"
#include "metadata/engine/ReaderStream.h"
#include "support/MetaData.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

/// Notes its name and the stream's position, moves the stream, and then fails in the worst way.
class Probe final : public CMetaDataFactory {
public:
    Probe(char name, std::string& log) : name_(name), log_(log) {}

    // Leaves a trace such as "c3m": the name, the position it was started at, and an m if the MIME
    // type is among the requested keys. It moves the stream on by one byte, so a chain that did
    // not rewind would show 4 for the next probe.
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData&) override {
        // Readers get a view of the stream, which moves it too.
        CStreamWrapper content(stream);
        std::uint64_t position = 0;
        if (!content.Tell(position) || !content.SeekTo(position + 1)) return E_FAIL;
        log_ += name_ + std::to_string(position);
        if (requested && requested->Contains(Key::MimeType)) log_ += 'm';
        throw std::bad_alloc();
    }

private:
    const char name_;
    std::string& log_;
};

TEST(Engine, RunsEveryFactoryByPriorityFromTheSamePosition) {
    std::string log;
    CMetaDataFactoryChain engine;
    const auto a = std::make_shared<Probe>('a', log);
    const auto b = std::make_shared<Probe>('b', log);
    const auto c = std::make_shared<Probe>('c', log);
    for (const auto& probe : {a, b, c}) ASSERT_OK(engine.Register(probe));
    EXPECT_HR(KV_E_ALREADY_EXISTS, engine.Register(a));
    // A lower number runs earlier. The other two share the default priority and keep the order of
    // registration, which gives c, a, b.
    ASSERT_OK(engine.SetPriority(c.get(), 0.05));

    const auto stream = Make<TestStream>(Bytes(10));
    stream->position = 3;
    const auto metaData = CreateMetaData();
    CMediaMetaData target(metaData.Get());
    // Succeeds although every probe throws: one failing factory must not end the run for the rest.
    EXPECT_OK(engine.ExtractFromStream(nullptr, stream.Get(), target));
    EXPECT_EQ(std::exchange(log, ""), "c3a3b3");
    // The streams are counted even though no probe delivered anything.
    EXPECT_TRUE(MainOf(metaData).Has(Key::NumberOfAudioStreams));

    ASSERT_OK(engine.Unregister(a.get()));
    EXPECT_HR(KV_E_NOT_FOUND, engine.Unregister(a.get()));
    const CMetaDataKeySet title{Key::Title};
    EXPECT_OK(engine.ExtractFromStream(&title, stream.Get(), target));
    // The position is 3 again, so the first run put the caller's stream back. The m shows that the
    // chain asks its factories for the MIME type even when the caller wanted just the title.
    EXPECT_EQ(std::exchange(log, ""), "c3mb3m");

    // From here each call on the source fails. Without a starting position to return to, the chain
    // reports failure and runs no factory.
    stream->before = [](TestStream::Call) { return E_ABORT; };
    EXPECT_HR(E_FAIL, engine.ExtractFromStream(nullptr, stream.Get(), target));
    EXPECT_EQ(log, "");
}

TEST(Engine, RunsTheBuiltInReadersByTheirTableAndALaterFactoryAfterThoseOfItsPriority) {
    std::string log;
    CMetaDataFactoryChain engine;
    std::map<const CMetaDataFactory*, int> rows;  // The row that each reader was registered from; -1 the probe.
    // Remembers the built-in readers by address before anything is registered, so that the order
    // can be told in rows of their table.
    for (std::size_t i = 0; i < engine.GetCount(); ++i) rows[engine.GetAt(i)] = static_cast<int>(i);
    const auto probe = std::make_shared<Probe>('p', log);
    ASSERT_OK(engine.Register(probe));
    rows[probe.get()] = -1;

    const auto metaData = CreateMetaData();
    CMediaMetaData target(metaData.Get());
    // The order is read after a run, once the priorities have been applied.
    EXPECT_OK(engine.ExtractFromStream(nullptr, Make<TestStream>(Bytes(10)).Get(), target));
    std::vector<int> order;
    for (std::size_t i = 0; i < engine.GetCount(); ++i) order.push_back(rows.at(engine.GetAt(i)));
    // Priority and not the place in the table decides: row 5 runs second. The probe has the
    // default priority and follows the built-in readers that share it, ahead of rows 2 and 7,
    // which come later still.
    EXPECT_THAT(order, testing::ElementsAre(0, 5, 1, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, -1, 2, 7, 18, 19,
                                            20, 21, 22));
}

/// Reads the stream at the places it is given, each from where it begins, and notes what it found there.
class Looker final : public CMetaDataFactory {
public:
    struct Place {
        std::int64_t move;
        ULONG count;
        DWORD origin = STREAM_SEEK_SET;
    };

    Looker(std::vector<Place> places, std::vector<Bytes>& found) : places_(std::move(places)), found_(found) {}

    HRESULT ExtractFromStream(const CMetaDataKeys*, IStream* stream, CMediaMetaData&) override {
        // A failed seek leaves an empty entry, and a read that breaks off leaves the bytes that
        // did arrive, so there is one entry for each place whatever happens.
        for (const Place& place : places_) {
            Bytes bytes(place.count);
            ULONG read = 0;
            if (SUCCEEDED(stream->Seek(ToLargeInteger(place.move), place.origin, nullptr))) {
                stream->Read(bytes.data(), place.count, &read);
            }
            bytes.resize(read);
            found_.push_back(std::move(bytes));
        }
        return S_OK;
    }

private:
    const std::vector<Place> places_;
    std::vector<Bytes>& found_;
};

TEST(Engine, AsksTheSourceOnceForWhatItsReadersReadOfItsStartAndItsEnd) {
    Bytes content(1 << 20);
    // The second term keeps the pattern from repeating every 256 bytes: byte 0 is 0, and byte 256
    // is 1792 + 1, which is 1 in eight bits. Data taken from the wrong block would show.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    // The first two places reach to 4 + 4096 = 4100 bytes from the start, and the next two lie
    // within the last 300. The fifth is far from both, where nothing is kept for the next reader.
    const std::vector<Looker::Place> places = {
        {0, 16}, {4, 4096}, {-128, 128, STREAM_SEEK_END}, {-300, 200, STREAM_SEEK_END}, {500'000, 1000}};
    const auto at = [&](std::int64_t offset, std::size_t count) {
        const auto first = content.begin() + offset;
        return Bytes(first, first + std::min<std::size_t>(count, content.end() - first));
    };
    const std::int64_t size = content.size();
    const std::vector<Bytes> expected = {at(0, 16), at(4, 4096), at(size - 128, 128), at(size - 300, 200),
                                         at(500'000, 1000)};

    // Cut where the data break off, as a connection does, the readers find what came before, and the source is asked
    // nothing more.
    for (const std::uint64_t breaksAt : {UINT64_MAX, std::uint64_t{2048}}) {
        SCOPED_TRACE(breaksAt);
        std::vector<Bytes> found;
        CMetaDataFactoryChain engine;
        while (engine.GetCount() > 0) ASSERT_OK(engine.Unregister(engine.GetAt(0)));
        ASSERT_OK(engine.Register(std::make_shared<Looker>(places, found)));
        // The same places once more: this reader should find the same bytes without new reads of
        // the start and the end.
        ASSERT_OK(engine.Register(std::make_shared<Looker>(places, found)));
        const auto stream = Make<TestStream>(content);
        stream->breaksAt = breaksAt;
        const auto metaData = CreateMetaData();
        CMediaMetaData target(metaData.Get());
        EXPECT_OK(engine.ExtractFromStream(nullptr, stream.Get(), target));

        ASSERT_EQ(found.size(), 2 * places.size());
        const std::vector first(found.begin(), found.begin() + places.size());
        // The second reader must not notice that its data were kept from the first, nor that they
        // broke off.
        EXPECT_EQ(std::vector(found.begin() + places.size(), found.end()), first);
        if (breaksAt == UINT64_MAX) {
            EXPECT_EQ(first, expected);
            // The start and the end once, and the middle, where no other reader looks, as often as it is read.
            EXPECT_EQ(stream->bytesRead, 4100 + 300 + 2 * 1000);
        } else {
            // The read begins at 4 and the data stop at 2048, so 2044 bytes come through.
            EXPECT_EQ(first[1], at(4, 2044));
            // The source gave its 2048 bytes once, for both readers together.
            EXPECT_EQ(stream->bytesRead, 2048);
        }
    }
}

TEST(Engine, GivesItsReadersEveryByteAtItsPlaceAndNonePastTheEnd) {
    Bytes content(10'000);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const auto source = Make<TestStream>(content);
    ComPtr<IStream> view;
    ASSERT_OK(CreateReaderStream(source.Get(), &view));

    // Each read seeks first, unless it reads on; every byte it gives must be the one at its place.
    constexpr std::int64_t ReadsOn = -1;
    struct Read {
        std::int64_t at;
        ULONG count;
    };
    const Read reads[] = {
        {0, 16},         {9'872, 128},   {8'192, 4096},   {ReadsOn, 4096}, {ReadsOn, 4096},  // the bit reader's blocks
        {5'000, 20'000}, {ReadsOn, 100}, {4, 4096},       {9'950, 100},    {ReadsOn, 10},   // into the head and the end
        {20'000, 100},   {9'800, 4096},  {ReadsOn, 4096}, {0, 10'000},     {9'990, 5'000},  // past the end and back
    };
    std::int64_t position = 0;
    for (const Read& read : reads) {
        if (read.at != ReadsOn) {
            // The model's position is set along with the view's, so reads without a seek can be
            // checked as well.
            ASSERT_OK(view->Seek(ToLargeInteger(position = read.at), STREAM_SEEK_SET, nullptr));
        }
        SCOPED_TRACE(testing::Message() << read.count << " bytes from " << position);
        Bytes bytes(read.count);
        ULONG count = 0;
        // A short read may answer S_FALSE, so success is all that is asked; the count is compared
        // below.
        EXPECT_TRUE(SUCCEEDED(view->Read(bytes.data(), read.count, &count)));
        // Both ends are limited to the content. At 20000 they are both 10000, so nothing is
        // expected; at 9990 ten bytes are.
        const auto from = std::min<std::size_t>(position, content.size());
        const auto to = std::min<std::size_t>(from + read.count, content.size());
        EXPECT_EQ(count, to - from);
        bytes.resize(count);
        EXPECT_EQ(bytes, Bytes(content.begin() + from, content.begin() + to));
        // Moves on by what was delivered and not by what was asked, as the view itself must.
        position += count;
    }
    ULARGE_INTEGER end{};
    EXPECT_OK(view->Seek({}, STREAM_SEEK_CUR, &end));
    // The last read asked for far more than was left, yet the position stops at the end.
    EXPECT_EQ(end.QuadPart, content.size());
}

TEST(Engine, HasEachBuiltInReaderOnce) {
    std::set<std::type_index> seen;
    for (const BuiltInReader& row : GetBuiltInReaders()) {
        const auto reader = row.create();
        // typeid on the object gives its actual class, so two rows that create the same reader are
        // found out even if their other columns differ.
        EXPECT_TRUE(seen.insert(typeid(*reader)).second) << typeid(*reader).name();
    }
}

class ClientFactory final : public ComObject<IKVDSMetaDataFactory> {};

TEST(Registry, HoldsAClientsFactoryUntilItIsUnregistered) {
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    const auto deprecated = Query<IKVDSMetaDataFactoryRegistryDeprecated>(registry);
    IKVDSMetaDataFactory* factory = nullptr;
    ASSERT_OK(CreateObject<ClientFactory>(&factory));
    ASSERT_OK(registry->RegisterFactory(factory));
    // From here on the registry holds the one reference. The plain pointer stays valid until the
    // factory is unregistered.
    factory->Release();
    // The older interface works on the same list, so it knows that this factory is registered
    // already.
    EXPECT_HR(E_FAIL, deprecated->RegisterFactory(factory));

    double priority = 0;
    // NaN compares false with every number and could not be put in order, so it is refused and the
    // default of 0.5 stays.
    EXPECT_HR(E_INVALIDARG, registry->SetFactoryPriority(factory, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_OK(registry->GetFactoryPriority(factory, &priority));
    EXPECT_EQ(priority, 0.5);
    EXPECT_OK(registry->SetFactoryPriority(factory, 0.05));
    EXPECT_OK(deprecated->GetFactoryPriority(factory, &priority));
    EXPECT_EQ(priority, 0.05);
    EXPECT_OK(deprecated->ExtractFromStream(Make<TestStream>().Get(), CreateMetaData().Get()));

    EXPECT_OK(registry->UnregisterFactory(factory));
    // Unregistering gave up the last reference, so the factory is destroyed and no longer holds
    // the module.
    EXPECT_FALSE(ModuleLock::IsHeld());
    // Asks with a new object, because the old pointer is no longer valid.
    EXPECT_HR(E_FAIL, registry->GetFactoryPriority(Make<ClientFactory>().Get(), &priority));
}

TEST(Registry, NumbersAndCountsTheStreams) {
    const auto metaData = CreateMetaData();
    CMetaDataSection section;
    for (const wchar_t* type : {L"AUDIO", L"TEXT", L"VIDEO", L"AUDIO"}) {
        // Each call sets the section to the stream just appended, so after the loop it is the
        // fourth.
        ASSERT_OK(CMediaMetaData(metaData.Get()).AppendStream(type, section));
    }
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    // The stream is empty, so the numbers come from the four sections that are already there.
    ASSERT_OK(registry->ExtractFromStream(nullptr, Make<TestStream>().Get(), metaData.Get()));
    // Streams are numbered from 0 across all types, so the fourth is 3. The section sees the
    // number that was written after it was obtained.
    EXPECT_EQ(section.GetLong(Key::StreamNumber), 3);
    EXPECT_EQ(MainOf(metaData).GetLong(Key::NumberOfAudioStreams), 2);
    EXPECT_EQ(MainOf(metaData).GetLong(Key::NumberOfVideoStreams), 1);

    EXPECT_HR(E_POINTER, registry->WriteToStream(nullptr, metaData.Get()));
    EXPECT_HR(E_INVALIDARG, registry->WriteToUri(Bstr(L"").Get(), metaData.Get()));
}

}  // namespace
}  // namespace kvds::test
