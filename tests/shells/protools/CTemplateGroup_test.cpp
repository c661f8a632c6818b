// The process group: what it tells the host about the manufacturer and the product, and the
// effect types it defines for the product descriptor's channel modes and name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/VnPluginC.h"
#include "platform/protools/CEffectType.h"
#include "platform/protools/entry/PtModuleEntry.h"
#include "shells/protools/CTemplateGroup.h"
#include "shells/protools/CTemplateProcessAS.h"

namespace {

// The product's descriptor with another name or other channel modes.
VnProductDesc Product(int ioModes, const char* name = "Kelvarine 5") {
  // A copy of the product's descriptor with only the channel modes and name replaced. The name
  // pointer is stored as given, so the caller's string must outlive the copy.
  VnProductDesc desc = *gPlugin->desc;
  desc.ioModes = ioModes;
  desc.name = name;
  return desc;
}

// Packs the characters first-to-top-byte: "vnAM" becomes 'v'<<24 | 'n'<<16 | 'A'<<8 | 'M'. A
// string longer than four characters would shift its first ones out.
OSType Code(const std::string& text) {
  OSType code = 0;
  for (char c : text) code = static_cast<OSType>(static_cast<uint32_t>(code) << 8 | static_cast<unsigned char>(c));
  return code;
}

// The inverse of Code: each type id is unpacked from its top byte down into a four-character
// string, in the group's type order.
std::vector<std::string> TypeCodes(const CEffectGroup& group) {
  std::vector<std::string> codes;
  for (int i = 0; i < group.GetNumEffectTypes(); ++i) {
    const OSType id = group.GetEffectType(i)->GetTypeId();
    codes.push_back(
        {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8), static_cast<char>(id)});
  }
  return codes;
}

// Fails to make the types whose codes it is given, as when memory runs out.
class StarvedGroup : public CTemplateGroup {
 public:
  StarvedGroup(const VnProductDesc* desc, std::set<OSType> failing) : CTemplateGroup(desc), failing_(failing) {}

 protected:
  // Returning null for a listed code stands in for a failed allocation. The group must then skip
  // that type rather than stop.
  CEffectType* NewEffectType(bool audioSuite, OSType typeId, OSType productId, int category) override {
    if (failing_.count(typeId)) return nullptr;
    return CTemplateGroup::NewEffectType(audioSuite, typeId, productId, category);
  }

 private:
  std::set<OSType> failing_;
};

TEST(RtasGroupTest, TheGroupNamesTheManufacturerAndTheProduct) {
  std::unique_ptr<CEffectGroup> group(NewTemplateGroup());
  ASSERT_NE(group, nullptr);
  // Names are separated by newlines, with a trailing newline after the short form.
  EXPECT_STREQ(group->GetManufacturerNames(), "Vornhelm, Inc.\nvorn\n");
  EXPECT_EQ(group->GetManufacturerId(), PtFourCharCode("Vorn"));
  // Long plug-in name, product name, then the name's first four characters, with no trailing
  // newline.
  EXPECT_STREQ(group->GetPlugInNames(), "Kelvarine 5 Plug-In\nKelvarine 5\nKelv");
  EXPECT_EQ(group->GetPlugInFlag(), 1);
  EXPECT_EQ(group->GetGestalts(), (std::set<int>{14, 25}));
  EXPECT_EQ(group->GetLibrarySwitch(), 1);
  // The types come when the library asks for them.
  EXPECT_EQ(group->GetNumEffectTypes(), 0);
}

TEST(RtasGroupTest, TheProductsSixTypesComeInOrderWithTheirNamesAndFormats) {
  const struct {
    const char* code;
    int kind;
    const char* name;
    int category;
    int inStem, outStem;
    bool pageTable;
  } expected[] = {
      {"vnAM", kPtAudioSuite, "Kelvarine 5 Mono", 3, 0, 0, false},
      {"vnMR", kPtRealTime, "Kelvarine 5", 3, 0, 0, true},
      {"vnAS", kPtAudioSuite, "Kelvarine 5 Stereo", 3, 1, 1, false},
      {"vnSR", kPtRealTime, "Kelvarine 5", 3, 1, 1, true},
      {"vnAD", kPtAudioSuite, "Kelvarine 5 Mono to Stereo", 0, 0, 1, false},
      {"vnRT", kPtRealTime, "Kelvarine 5", 3, 0, 1, true},
  };
  // 11 is 1 + 2 + 8: the mono, mono-to-stereo and stereo bits, so all six types appear. The
  // default-constructed group below is expected to read this same descriptor.
  ASSERT_EQ(gPlugin->desc->ioModes, 11);
  CTemplateGroup group;
  group.DefineEffectTypes();
  ASSERT_EQ(group.GetNumEffectTypes(), 6);
  for (int i = 0; i < 6; ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.code);
    const CEffectType& type = *group.GetEffectType(i);
    EXPECT_EQ(type.GetTypeId(), Code(e.code));
    EXPECT_EQ(type.GetKind(), e.kind);
    EXPECT_STREQ(type.GetName(), e.name);
    EXPECT_EQ(type.GetProductId(), PtFourCharCode("kvl5"));
    EXPECT_EQ(type.GetCategory(), e.category);
    // Every type answers 6 for property -1.
    EXPECT_EQ(type.GetProperty(-1), 6);
    EXPECT_EQ(type.GetInputStemFormat(), e.inStem);
    EXPECT_EQ(type.GetOutputStemFormat(), e.outStem);
    EXPECT_EQ(type.GetStemThird(), 0);
    EXPECT_EQ(type.GetProcessCreator(), &NewTemplateProcess);
    EXPECT_EQ(type.GetCreatorContext(), nullptr);
    // Only real-time types carry a page table, named as the product name followed by "PageTables";
    // AudioSuite types have an empty one.
    EXPECT_STREQ(type.GetPageTableName(), e.pageTable ? "Kelvarine 5PageTables" : "");
    EXPECT_EQ(type.GetOptions(), e.pageTable ? (std::set<int>{5, 8, 48}) : (std::set<int>{8, 48}));
  }
}

// Bit 1 gives the mono pair, 8 the stereo pair and 2 the mono-to-stereo pair, each pair AudioSuite
// first. The order is always mono, stereo, mono-to-stereo whatever the bit values, as 10 shows.
// Bit 4 adds nothing.
TEST(RtasGroupTest, TheChannelModesChooseTheTypePairs) {
  const struct {
    int ioModes;
    std::vector<std::string> codes;
  } cases[] = {
      {11, {"vnAM", "vnMR", "vnAS", "vnSR", "vnAD", "vnRT"}},
      {8, {"vnAS", "vnSR"}},
      {1, {"vnAM", "vnMR"}},
      {2, {"vnAD", "vnRT"}},
      {10, {"vnAS", "vnSR", "vnAD", "vnRT"}},
      // Stereo to mono has no type.
      {4, {}},
      {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ioModes);
    const VnProductDesc desc = Product(c.ioModes);
    CTemplateGroup group(&desc);
    group.DefineEffectTypes();
    EXPECT_EQ(TypeCodes(group), c.codes);
  }
}

// The comparison is exact and case-sensitive: a trailing space, an extra digit, a lower-case first
// letter or a prefix all lose option 5.
TEST(RtasGroupTest, OnlyTheExactProductNameGetsOptionFive) {
  const struct {
    const char* name;
    bool optionFive;
  } cases[] = {
      {"Kelvarine 5", true},  {"Kelvarine 5 ", false}, {"Kelvarine 50", false},
      {"kelvarine 5", false}, {"Kelvarine", false},    {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VnProductDesc desc = Product(11, c.name);
    CTemplateGroup group(&desc);
    group.DefineEffectTypes();
    ASSERT_EQ(group.GetNumEffectTypes(), 6);
    for (int i = 0; i < 6; ++i) {
      const CEffectType& type = *group.GetEffectType(i);
      const bool realTime = type.GetKind() == kPtRealTime;
      // Option 5 appears only on real-time types, and only for the exact name. Options 8 and 48
      // are on every type.
      EXPECT_EQ(type.HasOption(5), realTime && c.optionFive) << i;
      EXPECT_TRUE(type.HasOption(8) && type.HasOption(48)) << i;
    }
  }
}

TEST(RtasGroupTest, OnlyAudioSuiteNamesCarryTheirChannelFormat) {
  // A name other than the product's shows the suffix rule on its own: AudioSuite names take "
  // Mono", " Stereo" or " Mono to Stereo", while real-time names stay bare.
  const VnProductDesc desc = Product(11, "Other Strip");
  CTemplateGroup group(&desc);
  group.DefineEffectTypes();
  std::vector<std::string> names;
  for (int i = 0; i < group.GetNumEffectTypes(); ++i) names.push_back(group.GetEffectType(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Other Strip Mono", "Other Strip", "Other Strip Stereo", "Other Strip",
                                             "Other Strip Mono to Stereo", "Other Strip"}));
  EXPECT_STREQ(group.GetEffectType(1)->GetPageTableName(), "Other StripPageTables");
  // The short form is the first four characters of the name, here "Othe".
  EXPECT_STREQ(group.GetPlugInNames(), "Other Strip Plug-In\nOther Strip\nOthe");
}

// A name too long for the texts' buffers is cut so that each text keeps its fixed parts whole.
TEST(RtasGroupTest, ALongProductNameIsCutToFitEachText) {
  // Each text keeps its fixed part whole. Type names hold 47 characters, so 42 + " Mono" (5) and
  // 32 + " Mono to Stereo" (15) both make 47, and the bare 46-character real-time name fits uncut.
  // The page table name is 21 + "PageTables" (10) = 31.
  const std::string name = "An Exceedingly Long Channel Strip Product Name";  // 46 characters
  const VnProductDesc desc = Product(11, name.c_str());
  CTemplateGroup group(&desc);
  group.DefineEffectTypes();
  ASSERT_EQ(group.GetNumEffectTypes(), 6);
  EXPECT_STREQ(group.GetEffectType(1)->GetPageTableName(), (name.substr(0, 21) + "PageTables").c_str());
  EXPECT_STREQ(group.GetEffectType(0)->GetName(), (name.substr(0, 42) + " Mono").c_str());
  EXPECT_STREQ(group.GetEffectType(4)->GetName(), (name.substr(0, 32) + " Mono to Stereo").c_str());
  EXPECT_STREQ(group.GetEffectType(1)->GetName(), name.c_str());
  // The plug-in names come to 24 + " Plug-In\n" (9) + 24 + "\n" (1) + 4 = 62 characters, under the
  // 64 checked below.
  const std::string product = name.substr(0, 24);
  EXPECT_EQ(group.GetPlugInNames(), product + " Plug-In\n" + product + "\nAn E");
  EXPECT_LT(std::strlen(group.GetPlugInNames()), 64u);
}

// Each of the six types is failed alone in turn: the other five must still come, in their usual
// order.
TEST(RtasGroupTest, ATypeThatCannotBeMadeIsLeftOutAndTheOthersStay) {
  const std::vector<std::string> all = {"vnAM", "vnMR", "vnAS", "vnSR", "vnAD", "vnRT"};
  const VnProductDesc desc = Product(11);
  for (const std::string& failing : all) {
    SCOPED_TRACE(failing);
    StarvedGroup group(&desc, {Code(failing)});
    group.DefineEffectTypes();
    std::vector<std::string> rest;
    for (const std::string& code : all)
      if (code != failing) rest.push_back(code);
    EXPECT_EQ(TypeCodes(group), rest);
  }
  std::set<OSType> every;
  for (const std::string& code : all) every.insert(Code(code));
  // With every code failing the group ends with no types at all, rather than failing as a whole.
  StarvedGroup none(&desc, every);
  none.DefineEffectTypes();
  EXPECT_EQ(none.GetNumEffectTypes(), 0);
}

}  // namespace
