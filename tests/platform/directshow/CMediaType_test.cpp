/*
 * Checks that CMediaType owns its format block in task memory. A copy gets its own block, and
 * resizing keeps the leading bytes. A failed allocation leaves the old block in place, and
 * destruction frees every block. A type with only some fields set matches a full type that agrees
 * on those fields.
 */
#include <gtest/gtest.h>

#include "platform/com/task_memory_host.h"
#include "platform/directshow/CMediaType.h"

namespace {

TEST(CMediaType, OwnsAndCopiesItsFormatBlock) {
  // Baseline for the task memory block count.
  const long before = com::OutstandingTaskMemoryBlocks();
  {
    CMediaType type(&MEDIATYPE_Audio);
    const BYTE bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(type.SetFormat(bytes, 5));
    CMediaType copy = type;
    EXPECT_EQ(copy, type);
    // Equal contents in separate blocks: the copy does not share the format.
    EXPECT_NE(copy.Format(), type.Format());
    // Growing keeps what was there; shrinking keeps what fits.
    ASSERT_NE(copy.ReallocFormatBuffer(8), nullptr);
    EXPECT_EQ(copy.FormatLength(), 8u);
    // Growing from 5 to 8 bytes keeps the first five.
    EXPECT_EQ(copy.Format()[4], 5);
    ASSERT_NE(copy.ReallocFormatBuffer(2), nullptr);
    EXPECT_EQ(copy.Format()[1], 2);
    // The lengths now differ, 2 against 5.
    EXPECT_NE(copy, type);
    AM_MEDIA_TYPE* loose = CreateMediaType(&type);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->cbFormat, 5u);
    DeleteMediaType(loose);
    // The two format blocks remain; DeleteMediaType has already freed the one CreateMediaType
    // made.
    EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), before + 2);
  }
  // Both destructors freed their blocks.
  EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), before);
}

TEST(CMediaType, AFailedCopyKeepsTheOldBlock) {
  CMediaType type(&MEDIATYPE_Audio);
  const BYTE bytes[3] = {7, 8, 9};
  ASSERT_TRUE(type.SetFormat(bytes, 3));
  // Every task memory request fails from here on.
  com::FailTaskMemoryAfter(0);
  const BYTE other[2] = {1, 1};
  EXPECT_FALSE(type.SetFormat(other, 2));
  EXPECT_EQ(type.ReallocFormatBuffer(10), nullptr);
  com::StopFailingTaskMemory();
  // Neither failed call changed the 3-byte block.
  ASSERT_EQ(type.FormatLength(), 3u);
  EXPECT_EQ(type.Format()[2], 9);
}

TEST(CMediaType, PartialTypesMatch) {
  CMediaType full(&MEDIATYPE_Audio);
  full.SetSubtype(&MEDIASUBTYPE_PCM);
  full.SetFormatType(&FORMAT_WaveFormatEx);
  EXPECT_FALSE(full.IsPartiallySpecified());
  CMediaType audioOnly(&MEDIATYPE_Audio);
  // Only the major type is set.
  EXPECT_TRUE(audioOnly.IsPartiallySpecified());
  EXPECT_TRUE(full.MatchesPartial(&audioOnly));
  CMediaType floats(&MEDIATYPE_Audio);
  floats.SetSubtype(&MEDIASUBTYPE_IEEE_FLOAT);
  // The subtypes differ, so there is no match.
  EXPECT_FALSE(full.MatchesPartial(&floats));
}

}  // namespace
