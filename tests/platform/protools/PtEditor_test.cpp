// The host's event records, and the simulated Pro Tools showing a plug-in's editor: the
// rectangle it asks for, the plug-in window it opens, and the records and calls it sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/protools/DigiExt.h"
#include "platform/protools/protools_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/platform/protools/LoggingProcess.h"

namespace {

TEST(PtHostEventTest, APointPacksTheVerticalCoordinateLowAndTheHorizontalOneHigh) {
  struct Case {
    int h, v;
    uint32_t packed;
  } cases[] = {
      {0, 0, 0x00000000u},     {10, 20, 0x000A0014u},    {-1, 0, 0xFFFF0000u},
      {0, -1, 0x0000FFFFu},    {-300, 700, 0xFED402BCu}, {32767, -32768, 0x7FFF8000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
    // Each coordinate takes 16 bits in two's complement: -300 is 0xFED4 in the high half and 700
    // is 0x02BC in the low half.
    EXPECT_EQ(static_cast<uint32_t>(PtPackPoint(c.h, c.v)), c.packed);
    EXPECT_EQ(PtPointH(static_cast<int32_t>(c.packed)), c.h);
    EXPECT_EQ(PtPointV(static_cast<int32_t>(c.packed)), c.v);
  }
}

TEST(PtHostEventTest, TheRecordHoldsItsMessageAtByte2AndItsPointAtByte10) {
  // Written byte by byte as the host lays a record out (little-endian, packed).
  const unsigned char bytes[16] = {3,    0,    0x41, 0x26, 0, 0, 0x10, 0x27, 0,
                                   0,    0x2C, 0x01, 0xF6, 0xFF, 0, 0};
  PtHostEvent event;
  // The record must be exactly 16 bytes, with no padding.
  static_assert(sizeof event == sizeof bytes);
  // Bytes 0..1 hold what (3), bytes 2..5 the message 0x2641, bytes 6..9 when (0x2710 = 10000),
  // bytes 10..11 v (0x012C = 300) and bytes 12..13 h (0xFFF6 = -10).
  std::memcpy(&event, bytes, sizeof bytes);
  EXPECT_EQ(event.what, kPtKeyDownEvent);
  EXPECT_EQ(PtEventMessage(event), 0x2641u);
  const uint32_t when = event.when;  // a packed field: copied, not bound by reference
  EXPECT_EQ(when, 10000u);
  EXPECT_EQ(PtPointV(PtEventPoint(event)), 300);
  EXPECT_EQ(PtPointH(PtEventPoint(event)), -10);
  EXPECT_EQ(event.v, 300);
  EXPECT_EQ(event.h, -10);
}

class PtEditorTest : public ::testing::Test {
 protected:
  // The static answers are reset before the instance is created, because the process reads them;
  // the editor asks for a 200 by 300 rectangle.
  void SetUp() override {
    desktop::Reset();
    LoggingProcess::setUpAnswer = kPtNoErr;
    LoggingProcess::requestAnswer = kPtNoErr;
    LoggingProcess::editorRect = PtRect16{0, 0, 200, 300};
    type_.DefineStemFormats(0, 0, 0);
    type_.SetProcessCreator(NewLoggingProcess, nullptr);
    instance_ = ptsim::Instance::Create(type_);
    ASSERT_TRUE(instance_);
    // Clears the set-up calls, so each test sees only its own.
    Logged().log.clear();
  }
  void TearDown() override {
    // The instance goes before the desktop is reset, and editorRect is put back because, being
    // static, it outlives the test.
    instance_.reset();
    LoggingProcess::editorRect = PtRect16{0, 0, 0, 0};
    desktop::Reset();
  }

  // dynamic_cast to a reference throws std::bad_cast if the process is not a LoggingProcess.
  LoggingProcess& Logged() { return dynamic_cast<LoggingProcess&>(instance_->Process()); }

  CEffectTypeRTAS type_{PtFourCharCode("tstE"), PtFourCharCode("test"), 3};
  std::unique_ptr<ptsim::Instance> instance_;
};

TEST_F(PtEditorTest, TheHostOpensAWindowOfTheEditorsSizeAndHandsOverItsReference) {
  ASSERT_TRUE(instance_->OpenEditor(20, 100));
  EXPECT_EQ(Logged().log, (std::vector<std::string>{"editor rect", "window"}));
  HWND window = instance_->PlugInWindow();
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  // With a 200 by 300 editor and the arguments 20 and 100, the plug-in window's client area is 320
  // by 300.
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 300);
  EXPECT_EQ(GetParent(instance_->EditorWindow()), window);

  instance_->CloseEditor();
  // Closing hands the process a null window, and the plug-in window is destroyed.
  EXPECT_EQ(Logged().log.back(), "window 0");
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(instance_->EditorWindow(), nullptr);
}

TEST_F(PtEditorTest, AnEmptyRectangleOpensNoWindow) {
  LoggingProcess::editorRect = PtRect16{0, 0, 0, 0};
  EXPECT_FALSE(instance_->OpenEditor());
  EXPECT_EQ(Logged().log, std::vector<std::string>{"editor rect"});
  EXPECT_EQ(instance_->PlugInWindow(), nullptr);
}

TEST_F(PtEditorTest, RecordsCarryThePointTheKeyAndTheHostsClock) {
  desktop::SetTickCount(5000);
  EXPECT_EQ(instance_->EditorMouseDown(-7, 130), kPtNoErr);
  EXPECT_EQ(Logged().log.back(), "mouse -7,130");
  EXPECT_EQ(Logged().lastEvent.what, kPtMouseDownEvent);
  uint32_t when = Logged().lastEvent.when;
  EXPECT_EQ(when, 5000u);

  instance_->Idle(250);
  // Idle(250) advances the simulated clock by 250, and the next record carries the new time.
  EXPECT_EQ(GetTickCount(), 5250u);
  EXPECT_EQ(Logged().log.back(), "idle");

  EXPECT_TRUE(instance_->EditorKeyDown('a'));
  EXPECT_EQ(Logged().log.back(), "key 97");
  EXPECT_EQ(Logged().lastEvent.what, kPtKeyDownEvent);
  when = Logged().lastEvent.when;
  EXPECT_EQ(when, 5250u);
  // The process reports 'x' as not taken, so EditorKeyDown returns false.
  EXPECT_FALSE(instance_->EditorKeyDown('x'));

  // Negative coordinates survive packing into the point.
  EXPECT_EQ(instance_->ControlAtPoint(12, -3), LoggingProcess::kLevel);
  EXPECT_EQ(Logged().log.back(), "control at 12,-3");
  instance_->DrawEditor();
  EXPECT_EQ(Logged().log.back(), "draw");
}

}  // namespace
