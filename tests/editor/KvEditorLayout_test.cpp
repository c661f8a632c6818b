/*
 * Checks the editor layout table: it must have 46 rows with distinct ids, an unknown id must give
 * an empty rect, and the rect returned for each id must equal the kvlayout constant that the panel
 * images use for the same view.
 */
#include "editor/KvEditorLayout.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/skin/KvEditorLayout.h"

namespace {

TEST(KvEditorLayout, FortySixRowsWithUniqueIds) {
  std::set<int> ids;
  // insert(...).second is false for an id already seen, so each duplicate is reported with its id.
  for (const CwLayoutEntry& row : gKvEditorLayout) EXPECT_TRUE(ids.insert(row.id).second) << row.id;
  EXPECT_EQ(ids.size(), 46u);
  // 4242 is not an id in the table, and the lookup is expected to return a rect of zero width for
  // it.
  EXPECT_EQ(KvLayoutRect(4242).Width(), 0);
}

// The panel images draw every well, track and label where the editor puts its views: both
// must read the same rects.
TEST(KvEditorLayout, ViewsSitWhereThePanelDrawsThem) {
  struct Case {
    int id;
    KvRect panel;
  };
  using namespace kvlayout;
  // Pairs each layout id with its kvlayout constant; the indexed constants hold one rect per
  // dynamics section, from 0 to 2.
  const Case cases[] = {
      {1002, kEqView},          {1003, kDynView},         {1004, kEqEnable},        {1005, kEqPreset},
      {1006, kEqType},          {1007, kPre},             {1008, kPost},            {1009, kBandBypass},
      {1014, kAdd},             {1015, kDelete},          {1059, kRta},             {1016, kLowCutEnable},
      {1017, kHighCutEnable},   {1018, kDynEnable[0]},    {1019, kDynEnable[1]},    {1020, kDynEnable[2]},
      {1024, kDynPreset[0]},    {1025, kDynPreset[1]},    {1026, kDynPreset[2]},    {1027, kModePopup},
      {1028, kKneePopup},       {1029, kLookPopup},       {1030, kScPopup},         {1031, kScMonitor},
      {1032, kLimiter},         {1033, kFreqKnob},        {1034, kHeightKnob},      {1035, kWidthKnob},
      {1036, kLowCutKnob},      {1037, kHighCutKnob},     {1038, kThreshKnob},      {1039, kRatioKnob},
      {1040, kGainKnob},        {1041, kAttackKnob},      {1042, kReleaseKnob},     {1043, kOutputKnob},
      {1045, kThreshSlider[0]}, {1046, kThreshSlider[1]}, {1047, kThreshSlider[2]}, {1056, kRangeButton[0]},
      {1057, kRangeButton[1]},  {1058, kRangeButton[2]},
  };
  for (const Case& c : cases) {
    // Each edge is compared on its own, so a failure names both the edge and the id.
    const CwRect r = KvLayoutRect(c.id);
    EXPECT_EQ(r.left, c.panel.left) << c.id;
    EXPECT_EQ(r.top, c.panel.top) << c.id;
    EXPECT_EQ(r.right, c.panel.right) << c.id;
    EXPECT_EQ(r.bottom, c.panel.bottom) << c.id;
  }
}

}  // namespace
