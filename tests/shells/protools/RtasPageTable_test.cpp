// The control-surface page table that the Pro Tools module carries: read from the module file as
// Pro Tools reads it, parsed with expat, checked line by line for its layout, and held against
// the host controls of an instance made from the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/protools/CPluginControl.h"
#include "platform/protools/protools_host.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/shells/protools/XmlTree.h"
#include "tests/support/TestDesktop.h"

namespace {

// The declaration the raw table must start with, followed by CR LF; sizeof counts the terminating
// NUL, so sizeof + 1 is the declaration's length plus the two line-end bytes.
constexpr char kDeclaration[] = "<?xml version='1.0' encoding='US-ASCII' standalone='yes'?>";

// Unpacks a four-character code with its most significant byte first, so the code built from 'v',
// 'n', 'S', 'R' reads back as "vnSR".
std::string CodeText(OSType id) {
  return {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8), static_cast<char>(id)};
}

// A host control's names, one per line.
std::vector<std::string> NameLines(const CPluginControl& control) {
  // Splits on '\n': "A\nB" gives {"A", "B"}, a name without a newline gives one line, and a
  // trailing newline gives an empty last line.
  std::vector<std::string> lines;
  const std::string name = control.GetName();
  size_t start = 0;
  for (size_t end; (end = name.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(name.substr(start, end - start));
  lines.push_back(name.substr(start));
  return lines;
}

// std::greater_equal finds the first pair that is not strictly rising, so a duplicate fails as a
// reversal does; empty and one-element lists pass.
bool Ascending(const std::vector<std::string>& names) {
  return std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end();
}

class RtasPageTableTest : public DesktopTest {
 protected:
  // Steps run in order: load the module, read and parse its table, then make an instance. A fatal
  // assertion here stops SetUp, and gtest then skips the test body.
  void SetUp() override {
    DesktopTest::SetUp();
    module_ = LoadRtasModule();
    ASSERT_NE(module_->Group(), nullptr) << module_->Error();
    // The table is looked up by resource type, name and language, the way Pro Tools finds it in
    // the module file.
    const auto table = module_->Resource("DXMLPAGETABLE", "IDR_DXMLPAGETABLE", 1033);
    ASSERT_TRUE(table) << "the module carries no page table";
    // The raw bytes are kept apart from the parse, because the layout tests check line ends, tabs
    // and quoting that the parsed tree no longer shows.
    bytes_ = *table;
    document_ = ParseXml(bytes_);
    ASSERT_TRUE(document_.wellFormed) << document_.error;
    // Points into document_, so it stays valid only while document_ is not reassigned.
    root_ = &document_.root;

    CEffectType* type = module_->FindEffectType(PtFourCharCode("vnSR"));
    ASSERT_NE(type, nullptr);
    instance_ = ptsim::Instance::Create(*type);
    ASSERT_TRUE(instance_);
    const CEffectProcess& process = instance_->Process();
    // Controls are numbered from 1 up to and including GetNumControls.
    for (int c = 1; c <= process.GetNumControls(); ++c) {
      const CPluginControl& control = *process.GetControl(c);
      const std::vector<std::string> lines = NameLines(control);
      // Keyed by the first name line, the long name; two controls with the same long name would
      // leave only the later one.
      controls_[lines[0]] = lines;
      // Remembers which long names belong to discrete, stepped controls, for comparison with the
      // table's DiscCtrls list.
      if (dynamic_cast<const CPluginControl_Discrete*>(&control)) stepped_.insert(lines[0]);
    }
  }

  // The long names of every host control but the side-chain bus's, which has no place on
  // control surfaces.
  std::set<std::string> SurfaceControls() const {
    // For the side-chain control "MAS SC" the check is on its long name, the key of controls_.
    std::set<std::string> names;
    for (const auto& [name, lines] : controls_)
      if (name != "MAS SC") names.insert(name);
    return names;
  }

  // Every test that walks the layouts goes through this one path, PageTableLayouts, then PTLayout,
  // then each PageTable.
  std::vector<const XmlNode*> Layouts() const {
    return root_->Child("PageTableLayouts")->Child("PTLayout")->Children("PageTable");
  }

  // Returns the first layout whose type attribute matches, or nullptr when none does.
  const XmlNode* Layout(const std::string& type) const {
    for (const XmlNode* layout : Layouts())
      if (layout->Attribute("type") == type) return layout;
    return nullptr;
  }

  // The IDs of a page, in slot order.
  static std::vector<std::string> Slots(const XmlNode& page) {
    // An empty slot keeps its place as an ID holding one space, so positions still match the
    // page's slot numbers.
    std::vector<std::string> ids;
    for (const XmlNode* id : page.Children("ID")) ids.push_back(id->text);
    return ids;
  }

  std::unique_ptr<ptsim::Module> module_;
  std::string bytes_;
  XmlDocument document_;
  const XmlNode* root_ = nullptr;
  // Declared after module_, so it is destroyed first; the instance was made from one of the
  // module's effect types.
  std::unique_ptr<ptsim::Instance> instance_;
  std::map<std::string, std::vector<std::string>> controls_;  // long name -> name lines
  std::set<std::string> stepped_;
};

TEST_F(RtasPageTableTest, TheTableIsUsAsciiXmlWithCrLfLines) {
  EXPECT_EQ(document_.version, "1.0");
  EXPECT_EQ(document_.encoding, "US-ASCII");
  EXPECT_EQ(document_.standalone, 1);
  EXPECT_EQ(root_->name, "PageTables");
  EXPECT_EQ(root_->Attribute("vers"), "0.0.0.5");
  // Checks the declaration line byte for byte, including its CR LF.
  ASSERT_EQ(bytes_.compare(0, sizeof kDeclaration + 1, std::string(kDeclaration) + "\r\n"), 0);
  // Guards the substr below, which needs at least two bytes.
  ASSERT_GE(bytes_.size(), 2u);
  EXPECT_EQ(bytes_.substr(bytes_.size() - 2), "\r\n");
  for (size_t i = 0; i < bytes_.size(); ++i) {
    const char c = bytes_[i];
    // Only printable ASCII, tab, CR and LF may appear anywhere in the table.
    ASSERT_TRUE((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\r' || c == '\n') << "byte " << i;
    if (c == '\r') {
      // At the last byte, i + 1 equals size(), and std::string yields '\0' there, so a lone final
      // CR fails instead of reading past the end.
      ASSERT_EQ(bytes_[i + 1], '\n') << "byte " << i;
    }
    if (c == '\n') {
      // i is never 0 here, because the declaration check above already fixed the first byte as
      // '<'.
      ASSERT_EQ(bytes_[i - 1], '\r') << "byte " << i;
    }
  }
  // Attribute values are in single quotes.
  EXPECT_EQ(bytes_.find('"'), std::string::npos);
  // In the raw bytes the description's "->" is escaped as "&gt;"; the parsed text compared later
  // shows "->".
  EXPECT_NE(bytes_.find("<Desc>Kelvarine 1 -&gt; 1 by Vornhelm, Inc.</Desc>"), std::string::npos);
  // A blank slot is written as an ID holding one space, five tabs deep.
  EXPECT_NE(bytes_.find("\t\t\t\t\t<ID> </ID>\r\n"), std::string::npos);
}

// One element per line, indented by one tab per level; the closing tag of an element that has
// attributes is followed by a comment repeating them, and nothing follows any other closing tag.
TEST_F(RtasPageTableTest, EachLineIsOneElementIndentedByItsDepth) {
  // Captures the tag and whatever follows the closing tag on the line, so that text can be
  // compared with the expected comment.
  const std::regex closing("</([A-Za-z]+)>(.*)");
  // A leaf is an opening tag, text without angle brackets and a closing tag, all on one line.
  const std::regex leaf("<([A-Za-z]+)((?: [A-Za-z]+='[^']*')*)>[^<>]*</([A-Za-z]+)>");
  const std::regex opening("<([A-Za-z]+)((?: [A-Za-z]+='[^']*')*)>");
  struct Open {
    std::string tag, attributes;
  };
  std::vector<Open> open;
  std::set<std::string> commented;
  size_t start = bytes_.find("\r\n") + 2;
  int lineNumber = 1;
  // Each pass takes one CR LF line; text after the last CR LF is never read, which is why start is
  // compared with size() afterwards.
  for (size_t end; (end = bytes_.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = bytes_.substr(start, end - start);
    SCOPED_TRACE("line " + std::to_string(++lineNumber) + ": " + line);
    // The count of leading tabs is the line's depth; an empty or all-tab line has no content and
    // fails.
    const size_t tabs = line.find_first_not_of('\t');
    ASSERT_NE(tabs, std::string::npos);
    const std::string content = line.substr(tabs);
    std::smatch m;
    if (std::regex_match(content, m, closing)) {
      ASSERT_FALSE(open.empty());
      const Open element = open.back();
      open.pop_back();
      // After the pop, open.size() is the parent's depth: "<PageTables ...>" at 0 tabs pushes to
      // size 1, and its closing tag pops back to 0, so it must also sit at 0 tabs.
      EXPECT_EQ(tabs, open.size());
      EXPECT_EQ(m[1].str(), element.tag);
      const std::string comment = element.attributes.empty() ? "" : "<!--" + element.attributes.substr(1) + "-->";
      EXPECT_EQ(m[2].str(), comment);
      if (!comment.empty()) commented.insert(element.tag);
    } else if (std::regex_match(content, m, leaf)) {
      EXPECT_EQ(tabs, open.size());
      EXPECT_EQ(m[1].str(), m[3].str());
    } else {
      ASSERT_TRUE(std::regex_match(content, m, opening));
      EXPECT_EQ(tabs, open.size());
      open.push_back({m[1].str(), m[2].str()});
    }
  }
  EXPECT_EQ(start, bytes_.size());
  EXPECT_TRUE(open.empty());
  // These are exactly the elements that carried attributes on their opening tags.
  EXPECT_EQ(commented, (std::set<std::string>{"PageTables", "Plugin", "PTLayout", "PageTable", "Page", "Ctrl",
                                              "PluginID", "Editor"}));
}

TEST_F(RtasPageTableTest, EveryIdIsTheLongNameOfAHostControl) {
  std::vector<std::string> ids;
  // Pools every page slot, minus blank ones, with the short-name list and the discrete list, so
  // one check covers all three.
  for (const XmlNode* layout : Layouts())
    for (const XmlNode* page : layout->Children("Page"))
      for (const std::string& id : Slots(*page))
        if (id != " ") ids.push_back(id);
  std::vector<std::string> named;
  for (const XmlNode* ctrl : root_->Child("ControlNamesVariations")->Children("Ctrl"))
    named.push_back(ctrl->Attribute("ID"));
  std::vector<std::string> stepped;
  for (const XmlNode* id : root_->Child("Editor")->Child("DiscCtrls")->Children("CtrlID")) stepped.push_back(id->text);
  ids.insert(ids.end(), named.begin(), named.end());
  ids.insert(ids.end(), stepped.begin(), stepped.end());
  for (const std::string& id : ids) EXPECT_TRUE(controls_.count(id)) << "'" << id << "' names no host control";
  // The side-chain control's long name must not appear anywhere in the raw bytes, not even in a
  // comment.
  EXPECT_EQ(bytes_.find("MAS SC"), std::string::npos);

  // Every control on the surfaces has its short names listed, ordered by ID.
  EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), SurfaceControls());
  // 103 short-name entries, which also equals the number of pages in the one-control layout.
  EXPECT_EQ(named.size(), 103u);
  EXPECT_TRUE(Ascending(named));
}

TEST_F(RtasPageTableTest, TheLayoutsHaveTheirPagesAndSlots) {
  const struct {
    const char* type;
    int pageSize;
    std::vector<int> slots;  // per page
  } expected[] = {
      {"PgTL", 1, std::vector<int>(103, 1)},
      {"MkTL", 8, {7, 8, 8, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
      {"PcTL", 16, {11, 11, 13, 13, 13, 13, 13}},
      {"FrTL", 24, {24, 14, 14, 20, 20, 10}},
      {"HgTL", 8, {8, 8, 5, 8, 5, 8, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
  };
  const std::vector<const XmlNode*> layouts = Layouts();
  // The expected rows are checked in the order the layouts are found.
  ASSERT_EQ(layouts.size(), std::size(expected));
  EXPECT_EQ(root_->Child("PageTableLayouts")->Child("PTLayout")->Attribute("name"), "PageTable 1");
  for (size_t i = 0; i < layouts.size(); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.type);
    EXPECT_EQ(layouts[i]->Attribute("type"), e.type);
    EXPECT_EQ(layouts[i]->Attribute("pgsz"), std::to_string(e.pageSize));
    std::vector<int> slots;
    int number = 0;
    for (const XmlNode* page : layouts[i]->Children("Page")) {
      // Pages must be numbered 1, 2, 3 and so on without gaps.
      EXPECT_EQ(page->Attribute("num"), std::to_string(++number));
      // The slot count includes blank " " slots.
      slots.push_back(static_cast<int>(page->Children("ID").size()));
    }
    EXPECT_EQ(slots, e.slots);
    // Every layout but the one-control layout starts each surface category at page 1, after
    // its pages.
    std::vector<std::string> categories;
    // Every FirstPg entry points at page 1.
    for (const XmlNode* first : layouts[i]->Children("FirstPg")) {
      categories.push_back(first->Attribute("cat"));
      EXPECT_EQ(first->text, "1");
    }
    const std::vector<std::string> all = {"0",  "1",   "2",   "4",   "8",    "16",  "32",
                                          "64", "128", "256", "512", "1024", "2048"};
    // The categories are 0 and then the powers of two from 1 to 2048, in that order; the layout
    // with page size 1 has none.
    EXPECT_EQ(categories, e.pageSize > 1 ? all : std::vector<std::string>{});
    if (e.pageSize > 1) {
      // FirstPg must be the layout's last child, after all its Page elements.
      EXPECT_EQ(layouts[i]->children.back().name, "FirstPg");
    }
  }
}

TEST_F(RtasPageTableTest, TheOneControlLayoutShowsEveryControlButTheEqGain) {
  const XmlNode* layout = Layout("PgTL");
  ASSERT_NE(layout, nullptr);
  std::vector<std::string> pages;
  // Each page of this layout has one slot, so its first ID is the whole page.
  for (const XmlNode* page : layout->Children("Page")) pages.push_back(Slots(*page).at(0));
  ASSERT_EQ(pages.size(), 103u);
  EXPECT_EQ(pages.front(), "Master Bypass");
  EXPECT_EQ(pages.back(), "Comp2 Thresh");
  // Page 87 shows the Comp2 threshold among the other Comp2 controls.
  EXPECT_EQ(pages[85], "Comp2 SC EQ Type");
  EXPECT_EQ(pages[86], "Comp2 Thresh");
  EXPECT_EQ(pages[87], "Comp2 SC EQ Width");
  // "Comp2 Thresh" appears twice among the 103 pages, leaving 102 distinct controls: the 103
  // surface controls minus "EQ Gain".
  std::set<std::string> shown(pages.begin(), pages.end());
  std::set<std::string> expected = SurfaceControls();
  expected.erase("EQ Gain");
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "Comp2 Thresh"), 2);

  // The limiter's switch stands on the one-, 24- and eight-slot section layouts.
  for (const char* type : {"PgTL", "FrTL", "HgTL"}) {
    bool found = false;
    for (const XmlNode* page : Layout(type)->Children("Page"))
      for (const std::string& id : Slots(*page)) found = found || id == "Limit Enable";
    EXPECT_TRUE(found) << type;
  }
  // The gate's group on the first 24-slot page follows the compressor pages' order.
  const std::vector<std::string> first = Slots(*Layout("FrTL")->Children("Page").at(0));
  const std::vector<std::string> comp = Slots(*Layout("FrTL")->Children("Page").at(1));
  // Slots 2 to 14 of the first page match slots 1 to 13 of the second page, with the first five
  // characters swapped for "Gate": "Comp2 Thresh" would become "Gate Thresh".
  for (size_t slot = 1; slot < 14; ++slot) {
    std::string gate = comp[slot - 1];
    gate.replace(0, 5, "Gate");
    EXPECT_EQ(first[slot], gate) << "slot " << slot + 1;
  }
  // Pins slot 14 by name, besides the loop's derived check.
  EXPECT_EQ(first[13], "Gate SC EQ Freq");
  // Slot 15 is blank.
  EXPECT_EQ(first[14], " ");
}

TEST_F(RtasPageTableTest, TheDiscreteControlsAreTheSteppedHostControls) {
  std::vector<std::string> ids;
  for (const XmlNode* id : root_->Child("Editor")->Child("DiscCtrls")->Children("CtrlID")) ids.push_back(id->text);
  // There are 48 stepped controls, in strictly rising order of ID.
  EXPECT_EQ(ids.size(), 48u);
  EXPECT_TRUE(Ascending(ids));
  std::set<std::string> expected = stepped_;
  // The side-chain control is stepped, but the table leaves it out.
  expected.erase("MAS SC");
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), expected);
  // Makes sure the three switches are really stepped controls, so the set match above is not
  // trivially met.
  EXPECT_TRUE(expected.count("Master Bypass") && expected.count("Limit Enable") && expected.count("Kelva Enable"));
}

TEST_F(RtasPageTableTest, SmallDisplaysGetTheControlsShortNames) {
  std::map<std::string, std::pair<std::string, std::string>> names;  // ID -> sz '1', sz '4'
  for (const XmlNode* ctrl : root_->Child("ControlNamesVariations")->Children("Ctrl")) {
    auto& entry = names[ctrl->Attribute("ID")];
    const std::vector<const XmlNode*> forms = ctrl->Children("name");
    // A control has a size '1' form, a size '4' form, or both; a missing form stays an empty
    // string in names.
    EXPECT_TRUE(forms.size() == 1 || forms.size() == 2) << ctrl->Attribute("ID");
    for (const XmlNode* form : forms) {
      EXPECT_EQ(form->Attribute("typ"), "PgTL");
      (form->Attribute("sz") == "1" ? entry.first : entry.second) = form->text;
      // Each is one of the control's own short names, or one of the few the table spells out.
      const std::vector<std::string>& lines = controls_[ctrl->Attribute("ID")];
      // Searches from the second line on, so the long name itself does not count as a short name.
      const bool own = std::find(lines.begin() + 1, lines.end(), form->text) != lines.end();
      // "Gate" and "BWHe" are the only forms allowed that are not among the control's own short
      // names.
      EXPECT_TRUE(own || form->text == "Gate" || form->text == "BWHe") << ctrl->Attribute("ID") << ": " << form->text;
    }
  }
  const struct {
    const char* id;
    const char* size1;
    const char* size4;
  } cases[] = {
      {"EQ1 Enable", "E1e", "E1En"},     {"EQ10 Height", "EXh", "EXHt"},  {"EQ Gain", "EGn", "EQGn"},
      {"Comp2 SC EQ Width", "", "S2Ew"}, {"Gate Look", "", "GtLk"},       {"Gate SC Mon", "", "GSMn"},
      {"Gate Thresh", "GtTh", ""},       {"Gate Release", "GRl", "GtRl"}, {"Gate Enable", "Gate", "GtEn"},
      {"EQ Pre/Post", "PrPp", ""},       {"Kelva Output", "KeOt", ""},    {"BW Hi Enable", "", "BWHe"},
      {"BW Hi Freq", "", "BHFq"},        {"Limit Enable", "", "LmEn"},    {"Master Bypass", "Bypass", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(names.count(c.id)) << c.id;
    // An empty expected string means the table gives that control no form of that size.
    EXPECT_EQ(names[c.id], std::make_pair(std::string(c.size1), std::string(c.size4))) << c.id;
  }
}

TEST_F(RtasPageTableTest, ThePlugInsAreTheModulesRealTimeTypes) {
  const CEffectGroup& group = *module_->Group();
  std::set<std::string> realTime;
  for (int i = 0; i < group.GetNumEffectTypes(); ++i) {
    const CEffectType& type = *group.GetEffectType(i);
    // Only real-time types get control-surface entries; AudioSuite types are skipped.
    if (type.GetKind() != kPtRealTime) continue;
    realTime.insert(CodeText(type.GetTypeId()));
    EXPECT_EQ(CodeText(type.GetProductId()), "kvl5");
  }
  // Each Plugin and PluginID entry must name the group's own manufacturer code.
  const std::string manufacturer = CodeText(group.GetManufacturerId());

  std::vector<std::string> layoutOrder, descriptions;
  for (const XmlNode* plugin : root_->Child("PageTableLayouts")->Children("Plugin")) {
    EXPECT_EQ(plugin->Attribute("manID"), manufacturer);
    EXPECT_EQ(plugin->Attribute("prodID"), "kvl5");
    EXPECT_EQ(plugin->Child("Layout")->text, "PageTable 1");
    layoutOrder.push_back(plugin->Attribute("plugID"));
    descriptions.push_back(plugin->Child("Desc")->text);
  }
  // The layout entries list the types in the order mono, mono to stereo, stereo.
  EXPECT_EQ(layoutOrder, (std::vector<std::string>{"vnMR", "vnRT", "vnSR"}));
  EXPECT_EQ(descriptions,
            (std::vector<std::string>{"Kelvarine 1 -> 1 by Vornhelm, Inc.", "Kelvarine 1 -> 2 by Vornhelm, Inc.",
                                      "Kelvarine 2 -> 2 by Vornhelm, Inc."}));
  // The entries must be exactly the module's real-time types, no more and no fewer.
  EXPECT_EQ(std::set<std::string>(layoutOrder.begin(), layoutOrder.end()), realTime);

  const XmlNode* editor = root_->Child("Editor");
  EXPECT_EQ(editor->Attribute("vers"), "1.2.0.1");
  const XmlNode* list = editor->Child("PluginList");
  ASSERT_NE(list->Child("TDM"), nullptr);
  // The TDM list must be present but empty, with no children and no text.
  EXPECT_TRUE(list->Child("TDM")->children.empty() && list->Child("TDM")->text.empty());
  std::vector<std::pair<std::string, std::string>> menu;
  for (const XmlNode* id : list->Child("RTAS")->Children("PluginID")) {
    EXPECT_EQ(id->Attribute("manID"), manufacturer);
    EXPECT_EQ(id->Attribute("prodID"), "kvl5");
    menu.emplace_back(id->Attribute("plugID"), id->Child("MenuStr")->text);
  }
  // The RTAS menu order differs from the layout order: stereo comes before mono to stereo.
  EXPECT_EQ(menu, (std::vector<std::pair<std::string, std::string>>{{"vnMR", "RTAS: Kelvarine, 1 in X 1 out"},
                                                                    {"vnSR", "RTAS: Kelvarine, 2 in X 2 out"},
                                                                    {"vnRT", "RTAS: Kelvarine, 1 in X 2 out"}}));
}

}  // namespace
