/*
 * Checks what queries on the index store find, in which order, and what they refuse. Tests store
 * small objects, build conditions through the client, optionally inside a scope or joined in
 * pairs, and compare the display names of the matches or the values that a key takes. A condition
 * is a reusable object: it can serve as the scope or operand of others and be run again after the
 * store has changed. The helpers throw when a call fails, so tests of refusals call the client
 * directly.
 */
#include "foundation/FileTime.h"
#include "foundation/com/ValueTypes.h"
#include "foundation/properties/KeyLists.h"
#include "indexstore/IndexFixture.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;
using Condition = ComPtr<IKVCFQueryCondition>;
using Value = ComPtr<IKVCFPropertyValue>;

class IndexQuery : public IndexTest {
protected:
    // The optional scope narrows the new condition to objects that also meet the scope.
    Condition Where(BSTR key, const wchar_t* operatorName, const Value& value, const Condition& scope = nullptr) const {
        ComPtr<IUnknown> condition;
        ThrowIfFailed(client->CreateCondition(key, Bstr(operatorName).Get(), value.Get(), scope.Get(), &condition));
        return Query<IKVCFQueryCondition>(condition);
    }
    Condition Is(BSTR key, const std::wstring& text, const Condition& scope = nullptr) const {
        return Where(key, L"=", make.CreateString(text.c_str()), scope);
    }
    // With false it selects the objects for which the key is missing or holds an empty text.
    Condition Has(BSTR key, bool wanted, const Condition& scope = nullptr) const {
        return Where(key, L"notEmpty", make.CreateBoolean(wanted), scope);
    }
    Condition Join(const Condition& first, KVCFCombination operation, const Condition& second) const {
        ComPtr<IUnknown> condition;
        ThrowIfFailed(client->CombineConditions(first.Get(), second.Get(), operation, &condition));
        return Query<IKVCFQueryCondition>(condition);
    }

    /// The display names of the matches. Each one's id must lead back to its URI.
    Texts Names(const Condition& condition, const Texts& sortKeys = {}, bool ascending = true, long limit = -1) const {
        ComPtr<IKVCFStringList> keys;
        ThrowIfFailed(CreateStringList(sortKeys, &keys));
        const auto query = Query<IKVCFQuery>(condition);
        long count = 0;
        KVCFQueryRecord* records = nullptr;
        // Without sort keys the plain call is used, and the ascending flag then has no effect.
        ThrowIfFailed(sortKeys.empty()
                          ? query->GetIds(limit, &count, &records)
                          : query->GetSortedIds(keys.Get(), ToVariantBool(ascending), limit, &count, &records));
        // This frees the array alone. The two strings in each record are allocated separately and
        // are freed in the loop, once they have been compared and copied.
        const CoTaskMemPtr<KVCFQueryRecord> owner(records);
        Texts names;
        for (const KVCFQueryRecord& record : std::span(records, count)) {
            EXPECT_EQ(MainOf(Load(L"kvdsisid://" + std::to_wstring(record.id))).GetString(Key::OriginalURI),
                      record.uri);
            names.push_back(record.displayName);
            SysFreeString(record.uri);
            SysFreeString(record.displayName);
        }
        VARIANT_BOOL hasMatches = VARIANT_FALSE;
        // Asked after the records were fetched, so the yes-or-no answer is checked against the
        // list for each condition that a test runs.
        EXPECT_OK(query->HasMatches(&hasMatches));
        EXPECT_EQ(hasMatches, ToVariantBool(count > 0));
        return names;
    }

    std::vector<Value> Values(BSTR key, const Condition& condition = nullptr) const {
        ComPtr<IKVCFValueEnumerator> enumerator;
        ThrowIfFailed(client->GetPropertyValues(key, condition.Get(), &enumerator));
        std::vector<Value> values;
        // The enumerator starts before the first value, so MoveNext has to come ahead of each
        // GetCurrent.
        for (VARIANT_BOOL more; enumerator->MoveNext(&more) == S_OK && more;) {
            ThrowIfFailed(enumerator->GetCurrent(&values.emplace_back()));
        }
        return values;
    }
    Texts ValueTexts(BSTR key, const Condition& condition = nullptr) const {
        Texts texts;
        for (const Value& value : Values(key, condition)) texts.push_back(CPropertyValue(value).ToString());
        return texts;
    }

    // For values that are not plain text; the texts go into the same object beside the typed
    // value.
    void StoreValue(const std::wstring& uri, BSTR key, const Value& value, const TextValues& texts = {}) const {
        const auto metaData = Describe(uri, texts);
        MainOf(metaData).SetValue(key, value.Get());
        StoreAs(metaData, ObjectKindItem);
    }

    const CPropertyValueFactory make = MainOf(CreateMetaData()).GetFactory();
};

TEST_F(IndexQuery, ScopesAndCombinationsSelectTheRightObjects) {
    Store(L"a", {{Key::Album, L"Blue"}, {Key::Genre, L"Jazz"}});
    Store(L"b", {{Key::Album, L"Blue"}, {Key::Genre, L"Rock"}});
    Store(L"c", {{Key::Album, L"red"}, {Key::Genre, L"Rock"}});
    Store(L"d", {{Key::Album, L""}, {Key::Genre, L"Rock"}});
    Store(L"e");
    const Condition rock = Is(Key::Genre, L"Rock");
    const Condition blue = Is(Key::Album, L"Blue");
    const Condition noAlbum = Has(Key::Album, false);

    // Blue alone would match a and b; the scope leaves b.
    EXPECT_THAT(Names(Is(Key::Album, L"Blue", rock)), ElementsAre(L"b"));
    EXPECT_THAT(Names(Has(Key::Album, true)), ElementsAre(L"a", L"b", L"c"));
    // The empty album of d counts the same as the missing one of e.
    EXPECT_THAT(Names(noAlbum), ElementsAre(L"d", L"e"));
    EXPECT_THAT(Names(Is(Key::Album, L"", rock)), ElementsAre(L"d"));
    EXPECT_THAT(Names(Join(blue, CombineOr, rock)), ElementsAre(L"a", L"b", L"c", L"d"));
    // Grouping matters: blue or no album gives a, b, d and e, of which b and d are rock. Were the
    // second operator to bind first, a would be found as well.
    EXPECT_THAT(Names(Join(Join(blue, CombineOr, noAlbum), CombineAnd, rock)), ElementsAre(L"b", L"d"));
    EXPECT_THAT(Names(Join(Join(blue, CombineAnd, rock), CombineOr, noAlbum)), ElementsAre(L"b", L"d", L"e"));
    EXPECT_THAT(Names(Is(Key::Director, L"Blue")), ElementsAre());
    // No object has a director, so all five lack one.
    EXPECT_EQ(Names(Has(Key::Director, false)).size(), 5u);
    // Values are listed once each, although two objects hold Blue, and the empty text of d is left
    // out.
    EXPECT_THAT(ValueTexts(Key::Album), ElementsAre(L"Blue", L"red"));
    EXPECT_THAT(ValueTexts(Key::Genre, noAlbum), ElementsAre(L"Rock"));
    EXPECT_THAT(ValueTexts(Key::Genre, blue), ElementsAre(L"Jazz", L"Rock"));

    // Storing under a known URI replaces the whole object, so a loses its genre as well as its old
    // album. With c removed too, the condition made earlier must now find b alone.
    Store(L"a", {{Key::Album, L"red"}});
    EXPECT_OK(Remove(L"c"));
    EXPECT_THAT(Names(blue), ElementsAre(L"b"));
    EXPECT_THAT(ValueTexts(Key::Genre), ElementsAre(L"Rock"));
}

TEST_F(IndexQuery, FindsAwkwardTextsExactly) {
    // Several texts would be confused by a looser comparison: 10_0 and 100% match 1000 as
    // patterns, 1e3 equals it as a number, and AC/DC differs from ac/dc only in case.
    const Texts texts = {
        L"it's",      L"\"; DROP TABLE objects; --", L"100%", L"1000", L"10_0", L"AC/DC", L"ac/dc", L"1e3", L"東京事変",
        L"\U0001F3B5"};
    // The key carries a quote as well, and below it serves as condition key, sort key and value
    // key.
    const Bstr key(L"key' OR 1=1 --");
    // The title repeats the text, so the display name shows which object was found.
    for (const std::wstring& text : texts) Store(L"x:" + text + L".", {{key.Get(), text}, {Key::Title, text}});
    for (const std::wstring& text : texts) EXPECT_THAT(Names(Is(key.Get(), text), {key.Get()}), ElementsAre(text));
    EXPECT_THAT(ValueTexts(key.Get()), testing::UnorderedElementsAreArray(texts));
}

TEST_F(IndexQuery, HandsBackAndFindsValuesOfEveryComparableType) {
    int serial = 0;
    // The 64-bit maximum and the odd tick count are beyond the integers that a double holds
    // exactly, so a detour through floating point would change them.
    for (const Value& value : {make.CreateLong(-7), make.CreateBoolean(false), make.CreateInt64(INT64_MAX),
                               make.CreateDouble(2.0), make.CreateDateTime(FromTicks(131'000'000'000'000'001)),
                               make.CreateDimension({640, -1}), make.CreateValue(ValueType::LongPair)}) {
        // Each value gets a key of its own, so exactly one value must come back. The same number
        // is the URI and, with no title or file name stored, the display name.
        const Bstr name(std::to_wstring(++serial));
        StoreValue(name.Get(), name.Get(), value);
        const std::vector<Value> found = Values(name.Get());
        ASSERT_EQ(found.size(), 1u);
        VARIANT_BOOL equal = VARIANT_FALSE;
        EXPECT_OK(found[0]->IsEqual(value.Get(), &equal));
        EXPECT_TRUE(equal) << serial;
        // The query uses the value that the store handed back, which shows that it is as good a
        // search value as the one that went in.
        EXPECT_THAT(Names(Where(name.Get(), L"=", found[0])), ElementsAre(name.View()));
    }
}

TEST_F(IndexQuery, AListCountsAsEachOfItsTexts) {
    // Makes an empty list value of the named type and appends the items through its multi-value
    // field.
    const auto listOf = [&](const wchar_t* typeName, const std::vector<Value>& items) {
        const Value value = make.CreateValue(typeName);
        const auto list = Query<IKVCFListValue>(CStructuredValue(&make, value.Get()).GetField(Field::MultiValue));
        for (const Value& item : items) ThrowIfFailed(list->Append(item.Get()));
        return value;
    };
    const Value sea = make.CreateString(L"sea");
    const Value inGerman = make.CreateValue(ValueType::StringStringPair);
    CStructuredValue(&make, inGerman.Get()).SetStringField(Field::First, L"deu");
    CStructuredValue(&make, inGerman.Get()).SetStringField(Field::Second, L"Meer");
    // The repeated text must neither be listed twice nor make a match twice.
    StoreValue(L"a", Key::Keywords, listOf(ValueType::StringList, {sea, make.CreateString(L"sun"), sea}));
    // Of a pair in a multilingual text the second field counts; the language code in the first
    // must not show up among the values.
    StoreValue(L"b", Key::Keywords, listOf(ValueType::MultiLangString, {inGerman}));

    EXPECT_THAT(ValueTexts(Key::Keywords), ElementsAre(L"Meer", L"sea", L"sun"));
    EXPECT_THAT(Names(Is(Key::Keywords, L"sea")), ElementsAre(L"a"));
}

TEST_F(IndexQuery, SortsAsAUserWouldAndNamesEveryObject) {
    // Display names come from the title, then the file name, then the URI. An empty title counts
    // as none: this object appears as uri, the next as file, and d keeps its title despite its
    // file name.
    StoreValue(L"uri", Key::TrackNumber, make.CreateLong(10), {{Key::Album, L"apple"}, {Key::Title, L""}});
    StoreValue(L"b", Key::TrackNumber, make.CreateLong(9), {{Key::Album, L"apple"}, {Key::FileName, L"file"}});
    Store(L"c", {{Key::Title, L"no album"}});
    Store(L"d", {{Key::Album, L"Zoo"}, {Key::Title, L"zoo"}, {Key::FileName, L"ignored"}});
    Store(L"e", {{Key::Album, L"Éclair"}, {Key::Title, L"eclair"}});
    const Condition all = Has(Key::OriginalURI, true);
    const Texts keys = {std::wstring(Key::Album), std::wstring(Key::TrackNumber)};

    // Track 9 comes before track 10, which a comparison as text would reverse, and É sorts between
    // a and Z.
    EXPECT_THAT(Names(all, keys), ElementsAre(L"file", L"uri", L"eclair", L"zoo", L"no album"));
    // Descending order reverses the albums and tracks, but the object without an album stays last.
    EXPECT_THAT(Names(all, keys, false), ElementsAre(L"zoo", L"eclair", L"uri", L"file", L"no album"));
    EXPECT_THAT(Names(all, keys, false, 2), ElementsAre(L"zoo", L"eclair"));
    EXPECT_THAT(Names(all, {}, true, 1), ElementsAre(L"uri"));
}

TEST_F(IndexQuery, RunsEveryConditionThatItAccepts) {
    Store(L"a", {{Key::Album, L"x"}});
    const Condition test = Is(Key::Album, L"x");
    // Enlarges a condition until the client refuses it. The refusal throws before the assignment,
    // so the variable still holds the largest accepted condition, and that one must run both as a
    // sorted query and as a filter for values.
    const auto grow = [&](const std::function<Condition(const Condition&, int)>& step) {
        Condition condition = test;
        try {
            for (int i = 0; i < 100; ++i) condition = step(condition, i);
            ADD_FAILURE() << "no limit";
        } catch (const CComException& refusal) {
            EXPECT_HR(E_INVALIDARG, refusal.GetResult());
        }
        EXPECT_THAT(Names(condition, {L"key"}), ElementsAre(L"a"));
        EXPECT_THAT(ValueTexts(Key::Album, condition), ElementsAre(L"x"));
    };
    const Condition three = Join(test, CombineOr, Join(test, CombineOr, test));
    // Grows in width: one comparison becomes 4, then 7, and from there doubles to 14, 28 and so
    // on.
    grow([&](const Condition& last, int i) { return Join(last, CombineOr, i < 2 ? three : last); });
    // Grows in depth instead, by one comparison a step, with the operator alternating so that
    // neighbouring levels cannot be merged into one.
    grow([&](const Condition& last, int i) { return Join(test, i % 2 ? CombineAnd : CombineOr, last); });
}

TEST_F(IndexQuery, RefusesConditionsThatMeanNothing) {
    const Value text = make.CreateString(L"x");
    const auto create = [&](BSTR key, const wchar_t* operatorName, const Value& value, IUnknown* scope) {
        ComPtr<IUnknown> condition;
        return client->CreateCondition(key, Bstr(operatorName).Get(), value.Get(), scope, &condition);
    };
    EXPECT_HR(E_INVALIDARG, create(nullptr, L"=", text, nullptr));
    EXPECT_HR(E_INVALIDARG, create(Key::Album, L"LIKE", text, nullptr));
    EXPECT_HR(E_INVALIDARG, create(Key::Album, nullptr, text, nullptr));
    EXPECT_HR(E_INVALIDARG, create(Key::Album, L"=", nullptr, nullptr));
    EXPECT_HR(E_INVALIDARG, create(Key::Album, L"=", make.CreateValue(ValueType::Address), nullptr));
    // This operator takes a boolean, so a text is refused.
    EXPECT_HR(E_INVALIDARG, create(Key::Album, L"notEmpty", text, nullptr));
    // A property value is a valid object but no condition, so it cannot be a scope.
    EXPECT_HR(E_INVALIDARG, create(Key::Album, L"=", text, text.Get()));
    ComPtr<IUnknown> condition;
    EXPECT_HR(E_POINTER, client->CombineConditions(Is(Key::Album, L"x").Get(), nullptr, CombineOr, &condition));
}

}  // namespace
}  // namespace kvds::test
