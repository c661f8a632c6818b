/*
 * Tests how bound controls write parameters, notify the view tree and send their messages.
 * ProbeFrame, ProbeContainer and ProbeView append each refresh, notification, child message and
 * parameter write to one shared CallLog, so tests check both the counts and the order of those
 * lines. EditorTestHost opens the frame with the same log and an echo mode that sets when the
 * shell reports a change back. The last Bind argument picks the write: 1 logs SetNormalized and 0
 * logs SetValue in units.
 */
#include "gui/CwCtlView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/CwFrame.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/ProbeView.h"
#include "tests/support/TestDesktop.h"

namespace {

using Lines = std::vector<std::string>;

// Two parameters of the product with different ranges: EQ2 Freq (20 to 20000 Hz, default
// 200) and EQ2 Width (0.01 to 5, default 1).
constexpr int kIndex = 7;
constexpr int kOther = 8;

// Formats a value with %g so expected log lines read, for example, "1000" or "0.25" and not
// "1000.000000".
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

class CtlViewTest : public DesktopTest {
 protected:
  // Once Open has made a host, resetting the host is the only teardown of the frame; before that
  // the fixture still deletes the frame itself.
  void TearDown() override {
    if (host)
      host.reset();
    else
      delete frame;
    DesktopTest::TearDown();
  }

  // The name starts each of the probe's log lines, as in "S refresh".
  ProbeView* Probe(CwViewContainer* parent, const char* name, CwRect rect) {
    auto* probe = new ProbeView(name, rect, &log);
    parent->AddChild(probe);
    return probe;
  }

  // Clearing the log after opening leaves only the calls the test itself causes.
  void Open(ParamEcho echo = ParamEcho::None) {
    EditorTestHost::Options options;
    options.log = &log;
    options.echo = echo;
    host = std::make_unique<EditorTestHost>(frame, options);
    log.Clear();
  }

  RecordingParamIFace& params() { return host->params(); }

  CallLog log;
  ProbeFrame* frame = new ProbeFrame(CwRect{0, 0, 200, 100}, &log);
  std::unique_ptr<EditorTestHost> host;
};

TEST_F(CtlViewTest, TheSenderOfAChangeDoesNotRefreshFromItsOwnNotification) {
  struct Case {
    ParamEcho echo;
    bool idle;  // run an idle tick after the change
    int senderRefreshes, peerRefreshes;
  };
  // With Immediate echo the sender refreshes once and the peer twice. With AtIdle echo the second
  // refresh waits for an idle tick.
  const Case cases[] = {
      {ParamEcho::None, false, 0, 1},
      // The shell's own notification names no sender, so every control re-reads.
      {ParamEcho::Immediate, false, 1, 2},
      {ParamEcho::AtIdle, false, 0, 1},
      {ParamEcho::AtIdle, true, 1, 2},
  };
  for (const Case& c : cases) {
    // Each case ends by resetting the host and nulling frame, so every case builds a fresh tree,
    // and TearDown never deletes a frame twice.
    if (!frame) frame = new ProbeFrame(CwRect{0, 0, 200, 100}, &log);
    ProbeView* sender = Probe(frame, "S", {0, 0, 20, 20});
    ProbeView* peer = Probe(frame, "P", {30, 0, 50, 20});
    ProbeView* other = Probe(frame, "O", {60, 0, 80, 20});
    sender->Bind(0, 0, kIndex, 1);
    peer->Bind(0, 0, kIndex, 1);
    other->Bind(0, 0, kOther, 1);
    Open(c.echo);

    EXPECT_EQ(sender->SetValue(0.25f, 1), 1);
    if (c.idle) host->Idle();
    std::string name = std::to_string(static_cast<int>(c.echo)) + (c.idle ? " idle" : "");
    EXPECT_EQ(log.Count("S refresh"), c.senderRefreshes) << name;
    EXPECT_EQ(log.Count("P refresh"), c.peerRefreshes) << name;
    EXPECT_EQ(log.Count("O refresh"), 0) << name;
    EXPECT_EQ(log.Count("SetNormalized " + std::to_string(kIndex) + " 0.25"), 1) << name;
    EXPECT_FLOAT_EQ(peer->GetValue(), params().GetNormalized(kIndex)) << name;
    EXPECT_FLOAT_EQ(sender->GetValue(), 0.25f) << name;
    host.reset();
    frame = nullptr;
  }
}

TEST_F(CtlViewTest, AnUnchangedValueSendsNothingAndADisabledControlReadsZero) {
  ProbeView* c = Probe(frame, "C", {10, 10, 30, 30});
  c->Bind(100, 4, kIndex, 1);
  Open();
  // The invalidated area is the control's own rect (10, 10, 30, 30).
  RECT update;
  ASSERT_EQ(c->SetValue(0.6f, 1), 1);
  EXPECT_TRUE(GetUpdateRect(host->window(), &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 30);
  host->Paint();
  log.Clear();

  // Setting the value it already holds returns 0, logs nothing and invalidates nothing.
  EXPECT_EQ(c->SetValue(0.6f, 1), 0);
  EXPECT_EQ(log.calls, Lines{});
  EXPECT_FALSE(GetUpdateRect(host->window(), &update, FALSE));

  // Disabling reads 0 but keeps 0.6 underneath, which returns on re-enabling.
  c->SetEnabled(0);
  EXPECT_EQ(c->GetValue(), 0.0f);
  EXPECT_TRUE(GetUpdateRect(host->window(), &update, FALSE));  // shows its disabled look
  c->SetEnabled(1);
  EXPECT_FLOAT_EQ(c->GetValue(), 0.6f);
}

TEST_F(CtlViewTest, AChangePushesTheValueThenTellsTheTreeThenSendsItsMessageUp) {
  auto* group = new ProbeContainer("G", {0, 0, 100, 100}, &log);
  frame->AddChild(group);
  ProbeView* units = Probe(group, "U", {0, 0, 20, 20});
  ProbeView* peer = Probe(frame, "P", {120, 0, 140, 20});
  units->Bind(100, 3, kIndex, 0);  // in units
  peer->Bind(0, 0, kIndex, 0);
  Open();

  float value = 1000.0f;
  units->SetValue(value, 1);
  // The order is the parameter write, then notify 2 with the index down the tree (group, its
  // child, then the frame's other child), then the peer's refresh. The child message goes up last,
  // to the group and then the frame.
  EXPECT_EQ(log.calls, (Lines{"SetValue " + std::to_string(kIndex) + " " + Number(value), "G notify 2 arg 7",
                              "U notify 2 arg 7", "P notify 2 arg 7", "P refresh", "G child 100 arg 3 from U",
                              "frame child 100 arg 3 from U"}));
  EXPECT_FLOAT_EQ(peer->GetValue(), params().GetValue(kIndex));

  // An unbound control only sends its message.
  log.Clear();
  // Index -1 unbinds, so only the message goes up.
  units->Bind(100, 5, -1, 0);
  units->SetValue(0.0f, 1);
  EXPECT_EQ(log.calls, (Lines{"G child 100 arg 5 from U", "frame child 100 arg 5 from U"}));
}

TEST_F(CtlViewTest, ResetWritesTheDefaultInUnitsAndAnUnboundControlAsksItsParent) {
  auto* group = new ProbeContainer("G", {0, 0, 100, 100}, &log);
  frame->AddChild(group);
  ProbeView* knob = Probe(group, "K", {0, 0, 20, 20});
  ProbeView* part = Probe(group, "T", {30, 0, 50, 20});
  knob->Bind(0, 0, kIndex, 1);
  group->Bind(0, 0, kOther, 0);
  Open();
  knob->SetValue(1.0f, 1);
  params().Poke(kOther, 2.5f);
  log.Clear();

  // Although the knob is bound normalized, reset writes the default in units. The SetNormalized
  // line then carries its normalized form.
  float def = params().GetDefaultValue(kIndex);
  knob->ResetToDefault();
  float normalized = params().GetNormalized(kIndex);
  EXPECT_EQ(params().GetValue(kIndex), def);
  EXPECT_FLOAT_EQ(knob->GetValue(), normalized);
  EXPECT_EQ(log.Count("SetValue " + std::to_string(kIndex) + " " + Number(def)), 1);
  EXPECT_EQ(log.Count("SetNormalized " + std::to_string(kIndex) + " " + Number(normalized)), 1);

  log.Clear();
  // The part has no parameter, so the reset goes to its group's kOther, which is written in units.
  part->ResetToDefault();  // unbound: the group's parameter goes back
  EXPECT_EQ(params().GetValue(kOther), params().GetDefaultValue(kOther));
  EXPECT_EQ(log.calls, (Lines{"SetValue " + std::to_string(kOther) + " " + Number(params().GetDefaultValue(kOther))}));
}

TEST_F(CtlViewTest, ALinkedControlReadsAndWritesItsOwnersValue) {
  auto* owner = new ProbeContainer("G", {0, 0, 100, 100}, &log);
  frame->AddChild(owner);
  ProbeView* linked = Probe(owner, "L", {0, 0, 20, 20});
  owner->Bind(0, 0, kIndex, 1);
  linked->SetLinked(1, owner);
  Open();
  EXPECT_FLOAT_EQ(linked->GetValue(), params().GetNormalized(kIndex));
  EXPECT_EQ(linked->SetValue(0.5f, 1), 1);
  EXPECT_FLOAT_EQ(owner->GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(params().GetNormalized(kIndex), 0.5f);
  // Once the owner holds 0.5, the same value counts as no change.
  EXPECT_EQ(linked->SetValue(0.5f, 1), 0);
}

TEST_F(CtlViewTest, BindingToAnotherParameterReadsIt) {
  ProbeView* c = Probe(frame, "C", {0, 0, 20, 20});
  c->Bind(0, 0, kIndex, 0);
  Open();
  params().Poke(kOther, 3.5f);
  // The control is bound in units, so after rebinding it reads kOther's raw 3.5.
  c->SetParamIndex(kOther);
  EXPECT_EQ(c->GetValue(), 3.5f);
  EXPECT_EQ(c->GetParamIndex(0), kOther);
}

}  // namespace
