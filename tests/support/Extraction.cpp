/*
 * Runs the metadata readers over files, streams and spoilt copies of content, and turns the
 * resulting properties into plain text maps that tests can compare. Damaged copies go through a
 * stream with a budget of calls, so an endless reader ends in an error instead of a hang.
 */
#include "support/Extraction.h"

#include <filesystem>

#include "foundation/FileTime.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/text/Text.h"
#include "support/Test.h"
#include "support/TestStream.h"
#include "support/Vandal.h"

namespace kvds::test {
namespace {

std::string ToText(const CPropertyValue& value) {
    const std::wstring type = value.GetTypeName();
    if (type == ValueType::DateTime) return std::to_string(ToTicks(value.GetDateTime()));
    if (type != ValueType::Dimension) return ToUtf8(value.ToString());
    return std::to_string(value.GetDimension().width) + 'x' + std::to_string(value.GetDimension().height);
}

}  // namespace

ComPtr<IKVCFMetaData> ExtractFile(const std::wstring& path) {
    return Extract(ReadBytes(path), std::filesystem::path(path).filename());
}

ComPtr<IKVCFMetaData> ExtractKeys(IStream* stream, std::initializer_list<const wchar_t*> keys) {
    const auto list = Create<IKVCFStringListBuilder>(CLSID_KVCFStringList);
    for (const wchar_t* key : keys) ThrowIfFailed(list->Add(Bstr(key).Get()));
    auto metaData = CreateMetaData();
    const auto registry = Create<IKVDSMetaDataFactoryRegistry>(CLSID_KVDSMetaDataFactoryRegistry);
    ThrowIfFailed(registry->ExtractFromStream(Query<IKVCFStringList>(list).Get(), stream, metaData.Get()));
    return metaData;
}

Values ValuesOf(const CPropertyHelper& section) {
    std::vector<std::wstring> names;
    ThrowIfFailed(section.GetNames(names));
    Values values;
    for (const std::wstring& name : names) {
        // A name with the prefix loses it and any other stays whole. Two names that differ only by
        // the prefix would share one entry, and the later value would win.
        const std::size_t start = name.starts_with(Key::MetaDataPrefix) ? Key::MetaDataPrefix.size() : 0;
        values[ToUtf8(name.substr(start))] = ToText(CPropertyValue(section.GetValue(name.c_str())));
    }
    return values;
}

Values ValuesOf(const CPropertyHelper& section, const Values& wanted) {
    const Values all = ValuesOf(section);
    // Starting from the wanted map gives the result exactly its keys. Each expected text is then
    // replaced by the real one, so a comparison shows only the differences that matter.
    Values values = wanted;
    for (auto& [key, text] : values) text = all.contains(key) ? all.at(key) : Absent;
    return values;
}

void ForEachDamagedCopy(const Bytes& content, const std::function<void(const Bytes&)>& use, unsigned copies) {
    // This assertion leaves only this function; the caller carries on after it.
    ASSERT_FALSE(content.empty());
    Vandal vandal;
    for (unsigned copy = 0; copy < copies; ++copy) {
        SCOPED_TRACE("damaged copy " + std::to_string(copy));
        use(vandal.Damage(content));
    }
}

void ExtractDamagedCopies(const Bytes& content, const std::wstring& fileName, unsigned copies) {
    // Far more than all the readers' passes need, so that a reader going round in circles is stopped and named.
    const std::size_t allowedCalls = 10'000 + 16 * content.size();
    const auto extract = [&](const Bytes& damaged) {
        const auto stream = Make<TestStream>(damaged, L"C:\\media\\" + fileName);
        std::size_t calls = 0;
        // For 1,000 bytes of content the budget is 10,000 + 16 * 1,000 = 26,000 calls; call 26,001
        // and those after it get E_ABORT. The count starts anew for each copy.
        stream->before = [&](TestStream::Call) { return ++calls <= allowedCalls ? S_OK : E_ABORT; };
        EXPECT_NO_THROW(Extract(stream.Get())) << ToUtf8(fileName) << ", after " << calls << " calls on the stream";
    };
    ForEachDamagedCopy(content, extract, copies);
}

}  // namespace kvds::test
