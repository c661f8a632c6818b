/*
 * Builds the page-table XML from hand-ordered control lists. Each layout function returns a Layout
 * whose pages hold parameter indexes, kBypass or kEmpty, and WriteLayouts turns every slot into
 * the control's long name. Names come from gRtasControlNames entries split by NamesOf; ShortNames
 * picks the size-1 and size-4 names, and ControlsByName sorts the controls for the name-variation
 * and stepped-control lists. RtasPageTableXml writes the three sections in a fixed order inside
 * one root element, so an unnamed control or unwritable text surfaces as PtXmlError from that one
 * call.
 */
#include "tools/pagetable/RtasPageTable.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/VnPluginC.h"
#include "effect/KvParamIndex.h"
#include "shells/protools/RtasControlNames.h"
#include "tools/pagetable/PtXmlWriter.h"

namespace {

// A slot of a page: a parameter's control (its parameter index), the master bypass, or
// nothing.
constexpr int kBypass = -1;
// kEmpty never reaches NamesOf: SlotText writes it as a single space, while kBypass takes
// kRtasBypassControlName.
constexpr int kEmpty = -2;

// Being constexpr, Dyn can also serve as a case label in ShortNames.
constexpr int Band(int band, KvBandParam param) { return KvBandIndex(band, param); }
constexpr int Dyn(KvDynSection section, KvDynParam param) { return KvDynIndex(section, param); }

// The order in which the eight-slot section layout gives each dynamics section its two pages.
constexpr KvDynSection kSections[] = {kKvGate, kKvComp1, kKvComp2};

// The side-chain bus control has no place on control surfaces.
bool OnSurfaces(int control) { return control != kKvMasBus; }

// Control kinds of the product descriptor that make stepped host controls (a list, a switch).
constexpr int kKindList = 1;
// Matched against desc->paramKinds in ControlsByName to pick the controls listed under DiscCtrls.
constexpr int kKindOnOff = 2;

// Written, with each type's typeId, as the manID, prodID and plugID attributes of every Plugin and
// PluginID element.
constexpr char kManufacturerId[] = "Vorn";
constexpr char kProductId[] = "kvl5";

struct RealTimeType {
  const char* typeId;
  const char* description;  // of the layout
  const char* menuText;     // of the editor's plug-in list
};
constexpr RealTimeType kMonoType = {"vnMR", "Kelvarine 1 -> 1 by Vornhelm, Inc.", "RTAS: Kelvarine, 1 in X 1 out"};
constexpr RealTimeType kMonoToStereoType = {"vnRT", "Kelvarine 1 -> 2 by Vornhelm, Inc.",
                                            "RTAS: Kelvarine, 1 in X 2 out"};
constexpr RealTimeType kStereoType = {"vnSR", "Kelvarine 2 -> 2 by Vornhelm, Inc.", "RTAS: Kelvarine, 2 in X 2 out"};
// The same three types in two orders: kLayoutOrder for the Plugin entries of PageTableLayouts,
// kMenuOrder for the RTAS list of the Editor section.
constexpr const RealTimeType* kLayoutOrder[] = {&kMonoType, &kMonoToStereoType, &kStereoType};
constexpr const RealTimeType* kMenuOrder[] = {&kMonoType, &kStereoType, &kMonoToStereoType};

// Every Plugin entry names this one PTLayout, so all three types share the same pages.
constexpr char kLayoutName[] = "PageTable 1";
// Surface categories whose first page is page 1, listed after the pages of every layout but
// the one-control layout.
constexpr int kFirstPageCategories[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};

using Page = std::vector<int>;

// type becomes the PageTable's type attribute and pageSize its pgsz; pages are written in order,
// numbered from 1, one ID line per slot.
struct Layout {
  const char* type;
  int pageSize;
  std::vector<Page> pages;
};

// The five controls of a band in the order every layout lists them.
Page BandControls(int band) {
  return {Band(band, kBandEnable), Band(band, kBandType), Band(band, kBandFreq), Band(band, kBandHeight),
          Band(band, kBandWidth)};
}

void Append(Page& page, const Page& more) { page.insert(page.end(), more.begin(), more.end()); }

// One control per page.
Layout OneControlLayout() {
  // Each entry becomes its own one-slot page, so a control's page number is its position here plus
  // one: kBypass is page 1, kKvEnable page 2.
  Page order = {kBypass,
                kKvEnable,
                Dyn(kKvComp1, kDynEnable),
                Dyn(kKvComp1, kDynKnee),
                Dyn(kKvComp1, kDynMode),
                Dyn(kKvComp1, kDynLook),
                Dyn(kKvComp1, kDynThresh),
                Dyn(kKvComp1, kDynRatio),
                Dyn(kKvComp1, kDynAttack),
                Dyn(kKvComp1, kDynRelease),
                Dyn(kKvGate, kDynEnable),
                Dyn(kKvGate, kDynKnee),
                Dyn(kKvGate, kDynThresh),
                Dyn(kKvGate, kDynRatio),
                Dyn(kKvGate, kDynGain),
                Dyn(kKvGate, kDynAttack),
                Dyn(kKvGate, kDynRelease),
                Dyn(kKvComp1, kDynGain),
                kKvOutputLevel,
                kKvEqPrePost,
                kKvEqEnable};
  // Each band adds its five controls in BandControls order.
  for (int band = 1; band <= kKvBandCount; ++band) Append(order, BandControls(band));
  Append(order, {Dyn(kKvComp1, kDynScMode), Dyn(kKvComp1, kDynScMon), Dyn(kKvComp1, kDynScEqType),
                 Dyn(kKvComp1, kDynScEqFreq), Dyn(kKvComp1, kDynScEqWidth)});
  // The pages around the Comp2 threshold's own page (the last) list every other Comp2
  // control once; page 87 shows the threshold within them as well.
  Append(order, {Dyn(kKvComp2, kDynAttack), Dyn(kKvComp2, kDynMode), Dyn(kKvComp2, kDynEnable), Dyn(kKvComp2, kDynKnee),
                 Dyn(kKvComp2, kDynLook), Dyn(kKvComp2, kDynGain), Dyn(kKvComp2, kDynRatio), Dyn(kKvComp2, kDynRelease),
                 Dyn(kKvComp2, kDynScEqFreq), Dyn(kKvComp2, kDynScEqType), Dyn(kKvComp2, kDynThresh),
                 Dyn(kKvComp2, kDynScEqWidth), Dyn(kKvComp2, kDynScMode), Dyn(kKvComp2, kDynScMon)});
  Append(order, {Dyn(kKvGate, kDynLook), Dyn(kKvGate, kDynMode), Dyn(kKvGate, kDynScMode), Dyn(kKvGate, kDynScMon),
                 Dyn(kKvGate, kDynScEqFreq), Dyn(kKvGate, kDynScEqType), Dyn(kKvGate, kDynScEqWidth)});
  Append(order, {kKvBwLoEnable, kKvBwLoFreq, kKvBwHiEnable, kKvBwHiFreq, kKvLimiterEnable, Dyn(kKvComp2, kDynThresh)});

  // A pageSize of 1 also keeps this layout out of the FirstPg lines in WriteLayouts.
  Layout layout{"PgTL", 1, {}};
  for (int control : order) layout.pages.push_back({control});
  return layout;
}

Layout EightSlotStripLayout() {
  const int e = kEmpty;
  Layout layout{"MkTL", 8, {}};
  // Slots are listed in order; e marks an unused slot, written as a blank ID so the controls after
  // it keep their slot positions.
  layout.pages = {
      {kKvEnable, Dyn(kKvComp1, kDynEnable), e, e, Dyn(kKvComp1, kDynKnee), Dyn(kKvComp1, kDynMode),
       Dyn(kKvComp1, kDynLook)},
      {e, e, e, e, Dyn(kKvComp1, kDynThresh), Dyn(kKvComp1, kDynRatio), Dyn(kKvComp1, kDynAttack),
       Dyn(kKvComp1, kDynRelease)},
      {Dyn(kKvGate, kDynEnable), e, e, e, Dyn(kKvGate, kDynKnee), Dyn(kKvGate, kDynThresh), Dyn(kKvGate, kDynRatio),
       Dyn(kKvGate, kDynGain)},
      {e, e, e, e, Dyn(kKvGate, kDynAttack), Dyn(kKvGate, kDynRelease), Dyn(kKvComp1, kDynGain), kKvOutputLevel},
      {kKvEqEnable, e, e, e, kKvEqPrePost},
  };
  // One page per band: enable in slot 1, slots 2 to 4 blank, and the other four band controls in
  // slots 5 to 8.
  for (int band = 1; band <= kKvBandCount; ++band)
    layout.pages.push_back({Band(band, kBandEnable), e, e, e, Band(band, kBandType), Band(band, kBandFreq),
                            Band(band, kBandHeight), Band(band, kBandWidth)});
  return layout;
}

Layout SixteenSlotLayout() {
  const int e = kEmpty;
  Layout layout{"PcTL", 16, {}};
  layout.pages = {
      {Dyn(kKvComp1, kDynKnee), Dyn(kKvComp1, kDynMode), Dyn(kKvComp1, kDynLook), Dyn(kKvComp1, kDynThresh),
       Dyn(kKvComp1, kDynRatio), Dyn(kKvComp1, kDynAttack), Dyn(kKvComp1, kDynRelease), e, kKvEnable,
       Dyn(kKvComp1, kDynEnable), e},
      {Dyn(kKvGate, kDynKnee), Dyn(kKvGate, kDynThresh), Dyn(kKvGate, kDynRatio), Dyn(kKvGate, kDynGain),
       Dyn(kKvGate, kDynAttack), Dyn(kKvGate, kDynRelease), Dyn(kKvComp1, kDynGain), kKvOutputLevel,
       Dyn(kKvGate, kDynEnable), kKvEqPrePost, kKvEqEnable},
  };
  // Pairs bands (1,2), (3,4) and so on, one page each: the two bands' type, frequency, height and
  // width fill slots 1 to 8, then band a's enable takes slot 9 and band b's slot 13.
  for (int a = 1; a < kKvBandCount; a += 2) {
    const int b = a + 1;
    layout.pages.push_back({Band(a, kBandType), Band(a, kBandFreq), Band(a, kBandHeight), Band(a, kBandWidth),
                            Band(b, kBandType), Band(b, kBandFreq), Band(b, kBandHeight), Band(b, kBandWidth),
                            Band(a, kBandEnable), e, e, e, Band(b, kBandEnable)});
  }
  return layout;
}

// A compressor's fourteen controls as the 24-slot layout lists them.
Page CompressorPage(KvDynSection section) {
  return {Dyn(section, kDynEnable),   Dyn(section, kDynThresh),   Dyn(section, kDynRatio), Dyn(section, kDynGain),
          Dyn(section, kDynAttack),   Dyn(section, kDynRelease),  Dyn(section, kDynMode),  Dyn(section, kDynScMon),
          Dyn(section, kDynScMode),   Dyn(section, kDynKnee),     Dyn(section, kDynLook),  Dyn(section, kDynScEqType),
          Dyn(section, kDynScEqFreq), Dyn(section, kDynScEqWidth)};
}

Layout TwentyFourSlotLayout() {
  const int e = kEmpty;
  Layout layout{"FrTL", 24, {}};
  // The gate's controls follow the compressor pages' order (after the strip's enable), so slot
  // 14 holds its side-chain EQ frequency after the side-chain EQ type.
  Page first = {kKvEnable};
  Page gate = CompressorPage(kKvGate);
  // end() - 1 drops the last entry, the side-chain EQ width, so the page holds the enable,
  // thirteen gate controls and the ten below: 24 slots.
  first.insert(first.end(), gate.begin(), gate.end() - 1);
  Append(first, {e, kKvBwHiEnable, kKvBwHiFreq, kKvBwLoEnable, kKvBwLoFreq, e, kKvEqEnable, kKvEqPrePost,
                 kKvLimiterEnable, kKvOutputLevel});
  layout.pages = {first, CompressorPage(kKvComp1), CompressorPage(kKvComp2)};
  // Bands 1 to 4 and 5 to 8 fill twenty slots each, bands 9 and 10 ten; each band's five controls
  // sit side by side.
  for (const auto& [from, to] : {std::pair{1, 4}, std::pair{5, 8}, std::pair{9, 10}}) {
    Page page;
    for (int band = from; band <= to; ++band) Append(page, BandControls(band));
    layout.pages.push_back(page);
  }
  return layout;
}

Layout EightSlotSectionLayout() {
  Layout layout{"HgTL", 8, {}};
  // The first page gathers the strip's main switches; then each section in kSections gets a page
  // of eight settings and a page of its five others, and each band a five-slot page.
  layout.pages.push_back({kKvEnable, Dyn(kKvGate, kDynEnable), Dyn(kKvComp1, kDynEnable), Dyn(kKvComp2, kDynEnable),
                          kKvEqEnable, kKvEqPrePost, kKvLimiterEnable, kKvOutputLevel});
  for (KvDynSection section : kSections) {
    layout.pages.push_back({Dyn(section, kDynThresh), Dyn(section, kDynRatio), Dyn(section, kDynGain),
                            Dyn(section, kDynAttack), Dyn(section, kDynRelease), Dyn(section, kDynMode),
                            Dyn(section, kDynScMon), Dyn(section, kDynScMode)});
    layout.pages.push_back({Dyn(section, kDynKnee), Dyn(section, kDynLook), Dyn(section, kDynScEqType),
                            Dyn(section, kDynScEqFreq), Dyn(section, kDynScEqWidth)});
  }
  for (int band = 1; band <= kKvBandCount; ++band) layout.pages.push_back(BandControls(band));
  return layout;
}

// A control's long name and its two short forms (either may be empty).
struct ControlNames {
  std::string longName;
  std::string four;
  std::string three;
};

ControlNames NamesOf(int control) {
  // Any control other than kBypass indexes gRtasControlNames directly; a null entry throws, which
  // ends the whole document.
  const char* entry = control == kBypass ? kRtasBypassControlName : gRtasControlNames[control];
  if (!entry) throw PtXmlError("control " + std::to_string(control) + " has no name of its own");
  ControlNames names;
  // An entry holds up to three newline-separated parts: "Long\nLng\nLn" gives longName "Long",
  // four "Lng", three "Ln". A missing part stays empty.
  std::string* parts[] = {&names.longName, &names.four, &names.three};
  size_t part = 0;
  for (const char* c = entry; *c; ++c) {
    if (*c == '\n') {
      // Stops at a third newline, so any text after it is dropped.
      if (++part == std::size(parts)) break;
    } else {
      *parts[part] += *c;
    }
  }
  return names;
}

// An empty slot is written as a single space so it keeps its place in the page.
std::string SlotText(int control) { return control == kEmpty ? " " : NamesOf(control).longName; }

// The names small displays show: {size '1', size '4'}; an empty one is left out.
std::pair<std::string, std::string> ShortNames(int control) {
  // The bypass gets a fixed size-1 name and no size-4 name.
  if (control == kBypass) return {"Bypass", ""};
  const ControlNames n = NamesOf(control);
  // Controls below kKvGate, and kKvEqGain, take the entry's third part as size 1 and its second
  // part as size 4.
  if (control < kKvGate || control == kKvEqGain) return {n.three, n.four};
  // Cases returning {n.four, ""} show the entry's second part at size 1 and have no size-4 name.
  switch (control) {
    case Dyn(kKvGate, kDynEnable):
      return {"Gate", n.four};
    case Dyn(kKvGate, kDynRelease):
      return {n.three, n.four};
    case Dyn(kKvGate, kDynAttack):
    case Dyn(kKvGate, kDynKnee):
    case Dyn(kKvGate, kDynRatio):
    case Dyn(kKvGate, kDynThresh):
    case kKvEqEnable:
    case kKvEqPrePost:
    case kKvEnable:
    case kKvOutputLevel:
      return {n.four, ""};
    case kKvBwHiEnable:
      // Fixed here instead of taken from the entry, and only at size 4.
      return {"", "BWHe"};
    default:
      // The compressors' controls, the gate's others, the band limits and the limiter.
      return {"", n.four};
  }
}

// Every control on the surfaces, ordered by long name (byte order).
std::vector<int> ControlsByName(bool steppedOnly) {
  // kBypass is listed whatever steppedOnly says; the other candidates are the first
  // kRtasControlNameCount indexes, less any that OnSurfaces rejects.
  const VnProductDesc* desc = gPlugin->desc;
  std::vector<int> controls = {kBypass};
  for (int i = 0; i < kRtasControlNameCount; ++i) {
    if (!OnSurfaces(i)) continue;
    // With steppedOnly set, only list and on/off kinds pass.
    const int kind = desc->paramKinds[i];
    if (!steppedOnly || kind == kKindList || kind == kKindOnOff) controls.push_back(i);
  }
  std::vector<std::pair<std::string, int>> named;
  for (int control : controls) named.emplace_back(NamesOf(control).longName, control);
  // Pairs sort by name first and, for equal names, by control index, so the order is the same on
  // every run.
  std::sort(named.begin(), named.end());
  controls.clear();
  for (const auto& entry : named) controls.push_back(entry.second);
  return controls;
}

PtXmlWriter::Attributes TypeAttributes(const RealTimeType& type) {
  return {{"manID", kManufacturerId}, {"prodID", kProductId}, {"plugID", type.typeId}};
}

void WriteLayouts(PtXmlWriter& xml) {
  xml.Open("PageTableLayouts");
  for (const RealTimeType* type : kLayoutOrder) {
    xml.Open("Plugin", TypeAttributes(*type));
    xml.Text("Desc", type->description);
    xml.Text("Layout", kLayoutName);
    xml.Close();
  }
  xml.Open("PTLayout", {{"name", kLayoutName}});
  const Layout layouts[] = {OneControlLayout(), EightSlotStripLayout(), SixteenSlotLayout(), TwentyFourSlotLayout(),
                            EightSlotSectionLayout()};
  for (const Layout& layout : layouts) {
    // pgsz is the layout's slot count; page numbers restart at 1 in each PageTable.
    xml.Open("PageTable", {{"type", layout.type}, {"pgsz", std::to_string(layout.pageSize)}});
    int number = 0;
    for (const Page& page : layout.pages) {
      xml.Open("Page", {{"num", std::to_string(++number)}});
      for (int control : page) xml.Text("ID", SlotText(control));
      xml.Close();
    }
    // The one-control layout gets no FirstPg lines; every other layout lists all of
    // kFirstPageCategories, each pointing at page 1.
    if (layout.pageSize > 1)
      for (int category : kFirstPageCategories) xml.Text("FirstPg", {{"cat", std::to_string(category)}}, "1");
    xml.Close();
  }
  // Closes PTLayout, then PageTableLayouts; Document would throw if either stayed open.
  xml.Close();
  xml.Close();
}

void WriteNameVariations(PtXmlWriter& xml) {
  xml.Open("ControlNamesVariations");
  // The full sorted list, bypass included; a control whose short names are both empty still gets a
  // Ctrl element, with no name lines.
  for (int control : ControlsByName(false)) {
    const std::string id = NamesOf(control).longName;
    xml.Open("Ctrl", {{"ID", id}});
    const auto [size1, size4] = ShortNames(control);
    if (!size1.empty()) xml.Text("name", {{"typ", "PgTL"}, {"sz", "1"}}, size1);
    if (!size4.empty()) xml.Text("name", {{"typ", "PgTL"}, {"sz", "4"}}, size4);
    xml.Close();
  }
  xml.Close();
}

void WriteEditor(PtXmlWriter& xml) {
  xml.Open("Editor", {{"vers", "1.2.0.1"}});
  xml.Open("PluginList");
  // Written as an empty element; only the RTAS list carries plug-in entries.
  xml.Text("TDM", "");
  xml.Open("RTAS");
  for (const RealTimeType* type : kMenuOrder) {
    xml.Open("PluginID", TypeAttributes(*type));
    xml.Text("MenuStr", type->menuText);
    xml.Close();
  }
  xml.Close();
  xml.Close();
  xml.Open("DiscCtrls");
  // Only list and on/off controls, plus the bypass, sorted by long name.
  for (int control : ControlsByName(true)) xml.Text("CtrlID", NamesOf(control).longName);
  xml.Close();
  xml.Close();
}

}  // namespace

// The three sections are written in this order inside PageTables, the only top-level element; an
// element left open would make Document throw.
std::string RtasPageTableXml() {
  PtXmlWriter xml;
  xml.Open("PageTables", {{"vers", "0.0.0.5"}});
  WriteLayouts(xml);
  WriteNameVariations(xml);
  WriteEditor(xml);
  xml.Close();
  return xml.Document();
}
