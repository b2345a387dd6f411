#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamWrapper.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

TEST(StreamWrapper, ContinuesAfterPartialTransfersAndTellsTheEndFromAFailure) {
    const auto stream = Make<TestStream>();
    stream->maxTransfer = 3;
    CStreamWrapper wrapper(stream.Get());
    EXPECT_EQ(wrapper.Write("0123456789", 10), 10);
    EXPECT_EQ(wrapper.Seek(-6, STREAM_SEEK_END), 4);

    char text[20]{};
    EXPECT_EQ(wrapper.Read(text, 0), 0);
    EXPECT_EQ(wrapper.Read(text, sizeof text), 6);
    EXPECT_STREQ(text, "456789");
    ASSERT_TRUE(wrapper.SeekTo(4));
    EXPECT_HR(E_FAIL, ReadStreamFully(stream.Get(), text, 7));

    stream->maxTransfer = 0;
    EXPECT_HR(E_FAIL, WriteStreamFully(stream.Get(), text, 1));
    stream->before = [](TestStream::Call) { return STG_E_READFAULT; };
    EXPECT_EQ(wrapper.Read(text, 1), -1);
    EXPECT_HR(STG_E_READFAULT, wrapper.GetLastResult());
}

TEST(StreamWrapper, FailsWithoutAStream) {
    CStreamWrapper wrapper;
    EXPECT_EQ(wrapper.GetSize(), -1);
    EXPECT_HR(E_POINTER, wrapper.GetLastResult());
}

TEST(MemoryStream, KeepsItsPositionWithinItsBytes) {
    const auto stream = Make<CMemoryStream>(ToBytes("12345"));
    CStreamWrapper wrapper(stream.Get());
    EXPECT_EQ(wrapper.Seek(-3, STREAM_SEEK_SET), 0);
    EXPECT_EQ(wrapper.Seek(10, STREAM_SEEK_END), 5);
    EXPECT_EQ(wrapper.Seek(1LL << 31, STREAM_SEEK_CUR), -1);
    char byte = 0;
    EXPECT_HR(E_FAIL, stream->Read(&byte, 1, nullptr));
    ASSERT_TRUE(wrapper.SetSize(2));
    EXPECT_EQ(wrapper.Write("ab", 2), 2);

    CCoTaskMemBlob blob;
    ASSERT_OK(stream->CopyToBlob(&blob));
    EXPECT_EQ(Bytes(blob.data, blob.data + blob.size), ToBytes("12ab"));
}

}  // namespace
}  // namespace kvds::test
