/*
 * Exercises the view tree: child order through adds, removals and reparenting; the order of
 * opening, notifying and closing; dirty marks; rect conversions; backgrounds; and layout-table
 * lookup. ProbeView and ProbeContainer append each call they receive to the shared CallLog, and
 * the tests compare that log, or child names read back in array order, with the expected sequence.
 * Drawing tests paint through EditorTestHost and read pixels from its window.
 */
#include "gui/CwViewContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/CwBitmap.h"
#include "gui/CwDrawContext.h"
#include "gui/CwFrame.h"
#include "gui/CwLayoutEntry.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/ProbeView.h"
#include "tests/support/TestDesktop.h"

namespace {

using Lines = std::vector<std::string>;

// Lists the children's probe names in index order, the order the container keeps.
Lines Names(const CwViewContainer* c) {
  Lines names;
  for (int i = 0; i < c->GetChildCount(); ++i) names.push_back(ProbeName(c->GetChild(i)));
  return names;
}

class ViewTreeTest : public DesktopTest {
 protected:
  // Makes a logging probe in the shared log and appends it as the parent's last child.
  ProbeView* Probe(CwViewContainer* parent, const std::string& name, CwRect rect = {0, 0, 10, 10},
                   int64_t colour = -1) {
    auto* probe = new ProbeView(name, rect, &log, colour);
    parent->AddChild(probe);
    return probe;
  }
  ProbeContainer* Group(CwViewContainer* parent, const std::string& name, CwRect rect) {
    auto* group = new ProbeContainer(name, rect, &log);
    parent->AddChild(group);
    return group;
  }

  CallLog log;
};

TEST_F(ViewTreeTest, ChildrenKeepTheirOrderThroughGrowthRemovalAndReparenting) {
  // Ten children added below make P's child array grow past a few entries.
  ProbeContainer p("P", {0, 0, 100, 100}, &log);
  ProbeContainer q("Q", {0, 0, 100, 100}, &log);
  std::vector<ProbeView*> v;
  for (int i = 0; i < 10; ++i) v.push_back(Probe(&p, std::to_string(i)));
  EXPECT_EQ(Names(&p), (Lines{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));

  p.RemoveChild(v[3]);
  EXPECT_EQ(v[3]->GetParent(), nullptr);
  // Removing a view that is no longer a child leaves both the array and the view alone.
  p.RemoveChild(v[3]);  // no longer a child: nothing changes
  // v[4] belongs to p, so asking q to remove it leaves it in p.
  q.RemoveChild(v[4]);  // not q's
  // SetParent moves v[5] out of p and appends it to q, just as AddChild does for v[0].
  v[5]->SetParent(&q);
  q.AddChild(v[0]);
  EXPECT_EQ(Names(&p), (Lines{"1", "2", "4", "6", "7", "8", "9"}));
  EXPECT_EQ(Names(&q), (Lines{"5", "0"}));
  EXPECT_EQ(v[0]->GetParent(), &q);
  delete v[3];  // removed views belong to whoever removed them

  // A child deleted on its own leaves its container's array.
  delete v[7];
  EXPECT_EQ(Names(&p), (Lines{"1", "2", "4", "6", "8", "9"}));
}

TEST_F(ViewTreeTest, OpeningNotificationsAndClosingWalkTheTreeInOrder) {
  auto* frame = new ProbeFrame({0, 0, 200, 100}, &log);
  ProbeContainer* p = Group(frame, "P", {0, 0, 100, 100});
  Probe(p, "A");
  ProbeContainer* q = Group(p, "Q", {20, 0, 60, 60});
  ProbeView* b = Probe(q, "B");
  Probe(frame, "C", {120, 0, 140, 20});

  // Opening runs in pre-order: the frame, then each container before its children, in child order.
  frame->Open(nullptr, nullptr, nullptr);
  EXPECT_EQ(log.calls, (Lines{"frame openframe", "P open", "A open", "Q open", "B open", "C open"}));

  log.Clear();
  CwEvent idle{};
  idle.type = CwEventNotify;
  idle.code = CwNotifyIdle;
  // The idle notification reaches every view under the frame, in the same pre-order, and returns
  // 0.
  EXPECT_EQ(frame->Dispatch(&idle), 0);
  EXPECT_EQ(log.calls, (Lines{"P notify 4 arg 0", "A notify 4 arg 0", "Q notify 4 arg 0", "B notify 4 arg 0",
                              "C notify 4 arg 0"}));

  log.Clear();
  CwEvent step{};
  step.type = CwEventNotify;
  step.code = CwNotifyButtonStep;
  step.arg = 1;
  step.sender = static_cast<CwView*>(b);
  // SendUp starts at B's parent and climbs through each ancestor up to the frame, each one seeing
  // B as the sender.
  b->GetParent()->SendUp(&step);
  EXPECT_EQ(log.calls, (Lines{"Q child 104 arg 1 from B", "P child 104 arg 1 from B", "frame child 104 arg 1 from B"}));

  log.Clear();
  // Closing runs in post-order: each container's children close before the container, so P follows
  // B and Q.
  frame->Close();
  EXPECT_EQ(log.calls, (Lines{"A close", "B close", "Q close", "P close", "C close"}));
  delete frame;
}

TEST_F(ViewTreeTest, DirtyMarksClimbToTheRootAndARepaintClearsThem) {
  auto* frame = new ProbeFrame({0, 0, 200, 100}, &log);
  ProbeContainer* p = Group(frame, "P", {0, 0, 100, 100});
  ProbeView* a = Probe(p, "A");
  ProbeContainer* q = Group(p, "Q", {20, 0, 60, 60});
  ProbeView* b = Probe(q, "B");
  EditorTestHost::Options options;
  options.log = &log;
  EditorTestHost host(frame, options);

  // Marking a leaf dirty sets the dirty-children mark on each ancestor up to the frame but leaves
  // its sibling A clean.
  b->SetDirty(1);
  EXPECT_EQ(q->HasDirtyChildren(), 1);
  EXPECT_EQ(p->HasDirtyChildren(), 1);
  EXPECT_EQ(frame->HasDirtyChildren(), 1);
  EXPECT_EQ(a->IsDirty(), 0);

  p->SetDirty(1);  // a container marks its whole subtree
  for (CwView* v : std::vector<CwView*>{p, a, q, b}) EXPECT_EQ(v->IsDirty(), 1) << ProbeName(v);

  // A full repaint clears both the views' own dirty marks and every dirty-children mark.
  host.RepaintAll();
  for (CwView* v : std::vector<CwView*>{p, a, q, b}) EXPECT_EQ(v->IsDirty(), 0) << ProbeName(v);
  EXPECT_EQ(frame->HasDirtyChildren(), 0);
  EXPECT_EQ(p->HasDirtyChildren(), 0);
  EXPECT_EQ(q->HasDirtyChildren(), 0);
}

TEST_F(ViewTreeTest, AbsoluteRectsAreWindowCoordinatesAndScreenRectsAddTheWindow) {
  auto* frame = new ProbeFrame({0, 0, 200, 100}, &log);
  ProbeContainer* p = Group(frame, "P", {100, 10, 190, 90});
  ProbeView* c = Probe(p, "C", {10, 15, 30, 45});
  EditorTestHost host(frame);

  CwRect r;
  // The local rect keeps the 20 x 30 size but starts at 0, 0.
  c->GetLocalRect(&r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 20, 30}));
  // Absolute adds each parent's origin: P at (100, 10) plus C at (10, 15) gives (110, 25).
  c->GetAbsRect(&r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{110, 25, 130, 55}));
  RECT window;
  GetWindowRect(host.window(), &window);
  // A window away from the screen's origin makes the screen rects differ from the absolute ones.
  ASSERT_NE(window.left, 0);
  c->GetScreenRect(&r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
            (std::vector<int>{window.left + 110, window.top + 25, window.left + 130, window.top + 55}));
}

// Shows the part of the frame's background bitmap that lies under it.
class Backdrop : public CwView {
 public:
  explicit Backdrop(CwRect rect) : CwView(&rect, 0) {}
  // Copies the frame's background starting at this view's absolute corner into its own rect, so it
  // shows what lies beneath it in the frame.
  void Draw(CwDrawContext* ctx) override {
    CwRect local, abs;
    GetLocalRect(&local);
    GetAbsRect(&abs);
    CwPoint src{abs.left, abs.top};
    DrawFrameBackground(ctx, &local, &src);
  }
};

// A bitmap whose pixel (x, y) is red x, green y, blue 0x40.
void MakeGradient(CwBitmap* bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height makes the DIB bottom-up, so row y is stored at index height - 1 - y below.
  info.bmiHeader.biHeight = height;  // bottom-up, as the loader makes them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[(height - 1 - y) * width + x] = 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (y << 8) | 0x40;
  bitmap->Set(handle, width, height);
}

// The colour the host reports for gradient pixel (x, y), without the alpha byte MakeGradient sets.
uint32_t Gradient(int x, int y) { return (static_cast<uint32_t>(x) << 16) | (y << 8) | 0x40; }

TEST_F(ViewTreeTest, BackgroundsFillCopyTheirBitmapOrTheFramesBitmapUnderThem) {
  CwBitmap frameImage, ownImage;
  MakeGradient(&frameImage, 200, 100);
  MakeGradient(&ownImage, 40, 40);
  CwRect whole{0, 0, 200, 100};
  auto* frame = new CwFrame(&whole);
  frame->SetBackground(kCwBackgroundBitmap, nullptr, &frameImage);
  ProbeContainer* filled = Group(frame, "F", {10, 10, 30, 30});
  // The expected red 0xFF0000 below shows the top byte 0x7F is ignored and the low byte is red.
  int redWithJunkInTheFourthByte[2] = {static_cast<int>(0x7F0000FFu), 0};
  filled->SetBackground(kCwBackgroundFill, redWithJunkInTheFourthByte, nullptr);
  ProbeContainer* own = Group(frame, "O", {50, 10, 90, 50});
  own->SetBackground(kCwBackgroundBitmap, nullptr, &ownImage);
  frame->AddChild(new Backdrop({120, 30, 160, 70}));
  EditorTestHost host(frame);

  // (5, 5) lies outside every child, so it shows the frame's own bitmap.
  EXPECT_EQ(host.Pixel(5, 5), Gradient(5, 5));
  EXPECT_EQ(host.Pixel(15, 15), 0xFF0000u);
  EXPECT_EQ(host.Pixel(29, 29), 0xFF0000u);
  // (55, 15) is (5, 5) inside O at (50, 10), so its bitmap is drawn from its own top-left corner.
  EXPECT_EQ(host.Pixel(55, 15), Gradient(5, 5));  // its own image, from the top-left corner
  EXPECT_EQ(host.Pixel(89, 49), Gradient(39, 39));
  // The backdrop shows the frame's image at the same window coordinates, not from the image's
  // corner.
  EXPECT_EQ(host.Pixel(125, 35), Gradient(125, 35));  // the frame's image, where it lies
  EXPECT_EQ(host.Pixel(159, 69), Gradient(159, 69));
}

TEST(CwLayoutEntry, LookupsFindTheFirstRowWithTheId) {
  CwLayoutEntry table[] = {
      {1050, "Button", {66, 6, 98, 38}},
      {1051, "Value", {0, 10, 64, 30}},
      {1050, "Button", {1, 2, 3, 4}},
  };
  // With id 1050 twice, the lookup returns the first row.
  EXPECT_EQ(CwFindLayoutEntry(1050, table, 3), &table[0]);
  EXPECT_EQ(CwFindLayoutEntry(1051, table, 3), &table[1]);
  EXPECT_EQ(CwFindLayoutEntry(1052, table, 3), nullptr);
  // The count limits the search, so row 1 is out of reach when the count is 1.
  EXPECT_EQ(CwFindLayoutEntry(1051, table, 1), nullptr);
  EXPECT_EQ(CwFindLayoutEntry(1050, nullptr, 3), nullptr);
}

}  // namespace
