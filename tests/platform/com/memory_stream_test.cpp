/*
 * Exercises the in-memory IStream that other tests use. Reads, writes and seeks share one
 * position. A write past the end grows the bytes, and a write inside them overwrites. The fault
 * hooks cut reads short or make writes fail once a byte budget is used up.
 */
#include <gtest/gtest.h>

#include "platform/com/stream_host.h"

namespace {

TEST(MemoryStream, ReadsWritesAndSeeks) {
  com::MemoryStream* stream = com::MemoryStream::Create("abc");
  char buffer[8] = {};
  ULONG count = 0;
  EXPECT_EQ(stream->Read(buffer, 2, &count), S_OK);
  EXPECT_EQ(count, 2u);
  // Only one of the three bytes remains after the first read, so the read is short, reports
  // S_FALSE and counts 1.
  EXPECT_EQ(stream->Read(buffer, 4, &count), S_FALSE);  // past the end: a short read
  EXPECT_EQ(count, 1u);
  // The position is at the end, 3, so the write appends.
  EXPECT_EQ(stream->Write("XYZ", 3, &count), S_OK);
  EXPECT_EQ(stream->Bytes(), "abcXYZ");
  ULARGE_INTEGER at{};
  // 6 bytes minus 4 puts the position at 2, where the next write overwrites "cX".
  EXPECT_EQ(stream->Seek(LARGE_INTEGER{-4}, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 2u);
  EXPECT_EQ(stream->Write("--", 2, &count), S_OK);
  EXPECT_EQ(stream->Bytes(), "ab--YZ");
  // A negative absolute position is refused.
  EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, &at), STG_E_INVALIDFUNCTION);
  STATSTG stat{};
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 6u);
  IStream* asStream = nullptr;
  EXPECT_EQ(stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&asStream)), S_OK);
  // Create's reference plus the one QueryInterface added; the two Releases balance them.
  EXPECT_EQ(stream->References(), 2u);
  asStream->Release();
  stream->Release();
}

TEST(MemoryStream, FaultsOnDemand) {
  com::MemoryStream* stream = com::MemoryStream::Create("0123456789");
  // Each Read delivers at most 3 bytes and reports this like a read past the end.
  stream->LimitReadsTo(3);
  char buffer[10];
  ULONG count = 0;
  EXPECT_EQ(stream->Read(buffer, 10, &count), S_FALSE);
  EXPECT_EQ(count, 3u);

  // Empties the content; the writes that follow start from the beginning, as the final "abcde"
  // shows.
  stream->SetBytes("");
  // From here only 5 bytes in total are accepted: 3 for "abc", then 2 of "defg", then none.
  stream->FailWritesAfter(5);
  EXPECT_EQ(stream->Write("abc", 3, &count), S_OK);
  EXPECT_EQ(stream->Write("defg", 4, &count), STG_E_MEDIUMFULL);  // what fits is stored and counted
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(stream->Write("h", 1, &count), STG_E_MEDIUMFULL);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(stream->Bytes(), "abcde");
  stream->StopFailingWrites();
  EXPECT_EQ(stream->Write("h", 1, &count), S_OK);
  stream->Release();
}

}  // namespace
