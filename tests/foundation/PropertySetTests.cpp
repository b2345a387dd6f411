#include "foundation/FileTime.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/indexing/PropertySetReader.h"
#include "foundation/indexing/PropertySetWriter.h"
#include "support/MetaData.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

Bytes Serialize(const ComPtr<IKVCFMetaData>& metaData) {
    CCoTaskMemBlob blob;
    ThrowIfFailed(SerializeContainerList(metaData.Get(), &blob));
    return {blob.data, blob.data + blob.size};
}

HRESULT Deserialize(const Bytes& bytes, const ComPtr<IKVCFMetaData>& target) {
    CCoTaskMemBlob blob;
    blob.Assign(bytes);
    return DeserializeContainerList(&blob, target.Get());
}

ComPtr<IKVCFMetaData> MakeOneOfEachType() {
    auto metaData = CreateMetaData();
    const auto values = MainOf(metaData);
    values.SetString(L"s", L"曲");
    values.SetBoolean(L"b", true);
    values.SetInt64(L"i", -2);
    values.SetDouble(L"d", 0.25);
    values.SetDateTime(L"t", FromTicks(128'000'000'000'000'001));

    const CPropertyValueFactory& factory = values.GetFactory();
    const auto pair = factory.CreateValue(ValueType::StringStringPair);
    CStructuredValue(&factory, pair.Get()).SetStringField(Field::Second, L"a@b");
    const auto pairs = factory.CreateValue(ValueType::StringStringPairList);
    const auto list = CStructuredValue(&factory, pairs.Get()).GetField(Field::MultiValue);
    ThrowIfFailed(Query<IKVCFListValue>(list)->Append(pair.Get()));
    values.SetValue(L"p", pairs.Get());

    metaData->AddStream(-1);
    StreamOf(metaData, 0).SetDimension(L"r", {16, 9});
    return metaData;
}

TEST(PropertySet, HasTheDocumentedBytes) {
    const auto metaData = CreateMetaData();
    EXPECT_EQ(Serialize(metaData), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    MainOf(metaData).SetLong(L"N", 7);
    EXPECT_EQ(Serialize(metaData), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'N', 0, 1, 0, 0, 0, 7, 0, 0, 0}));
    MainOf(metaData).SetString(L"N", nullptr);
    EXPECT_EQ(Serialize(metaData), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'N', 0, 0, 0, 0, 0, 255, 255, 255, 255}));
}

TEST(PropertySet, EveryTypeReadsBack) {
    const auto original = MakeOneOfEachType();
    const auto copy = CreateMetaData();
    ASSERT_OK(Deserialize(Serialize(original), copy));
    for (const wchar_t* name : {L"s", L"b", L"i", L"d", L"t", L"p"}) {
        VARIANT_BOOL equal = VARIANT_FALSE;
        MainOf(original).GetValue(name)->IsEqual(MainOf(copy).GetValue(name).Get(), &equal);
        EXPECT_TRUE(equal) << static_cast<char>(*name);
    }
    EXPECT_EQ(StreamOf(copy, 0).GetDimension(L"r"), (Dimension{16, 9}));
}

TEST(PropertySet, ACutBlobFailsAndLeavesTheTargetEmptyAndNoChangedByteCrashes) {
    const Bytes whole = Serialize(MakeOneOfEachType());
    const auto target = CreateMetaData();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_HR(E_FAIL, Deserialize(Bytes(whole.begin(), whole.begin() + size), target)) << size;
        Bytes changed = whole;
        changed[size] ^= 0xFF;
        Deserialize(changed, CreateMetaData());
    }
    EXPECT_EQ(Serialize(target), Serialize(CreateMetaData()));
}

TEST(PropertySet, DamageIsNamed) {
    const auto property = [](Bytes rest) {
        rest.insert(rest.begin(), {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'N', 0});
        return rest;
    };
    const auto target = CreateMetaData();
    EXPECT_HR(E_INVALIDARG, Deserialize({0, 0, 0, 0}, target));
    EXPECT_HR(E_INVALIDARG, Deserialize(property({4, 0, 0, 0, 0, 0, 0, 0}), target));
    EXPECT_HR(E_FAIL, Deserialize(property({6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), target));
    Bytes tooLong = property({0, 0, 0, 0, 1, 0, 8, 0});
    tooLong.resize(tooLong.size() + MaxStringBytes + 1);
    EXPECT_HR(E_FAIL, Deserialize(tooLong, target));
}

}  // namespace
}  // namespace kvds::test
