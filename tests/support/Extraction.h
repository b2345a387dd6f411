#pragma once

// What the tests of format readers share, beside Extract in MetaData.h.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "support/MetaData.h"

namespace kvds::test {

/// Runs the registered DLL's readers over a file, such as FixturePath(L"mpeg\\constant.mp3").
ComPtr<IKVCFMetaData> ExtractFile(const std::wstring& path);
/// The same over a stream, for a caller who wants only these keys.
ComPtr<IKVCFMetaData> ExtractKeys(IStream* stream, std::initializer_list<const wchar_t*> keys);

/// Values as UTF-8 text, by key without "KVDS.MetaData.". A dimension reads "640x480", a time as its ticks.
using Values = std::map<std::string, std::string>;
Values ValuesOf(const CPropertyHelper& section);

/// Expects these values, whatever else the section holds. The text `Absent` expects that a key is missing.
///
///     EXPECT_VALUES(MainOf(song), {{"ContainerFormat", "MP3"}, {"Duration", "3"}, {"Title", Absent}});
#define EXPECT_VALUES(section, ...) \
    EXPECT_EQ(::kvds::test::ValuesOf((section), ::kvds::test::Values(__VA_ARGS__)), ::kvds::test::Values(__VA_ARGS__))
inline constexpr char Absent[] = "(absent)";
/// Only the keys that `wanted` has.
Values ValuesOf(const CPropertyHelper& section, const Values& wanted);

/// Hands over copies of the content that are cut short, or have bytes and size fields spoilt, mostly near either end.
/// They are the same on every run and every architecture.
void ForEachDamagedCopy(const Bytes& content, const std::function<void(const Bytes&)>& use, unsigned copies = 100);

/// Extracts such copies as files of that name. A reader that crashes, hangs or reads without measure fails the test.
void ExtractDamagedCopies(const Bytes& content, const std::wstring& fileName, unsigned copies = 100);

}  // namespace kvds::test
