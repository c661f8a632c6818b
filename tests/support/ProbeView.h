// Views for tests of the view tree and of code that hosts views: each logs the hooks it
// receives into a CallLog as "<name> <hook> <details>" and fills its local rect with a colour
// when drawn, so a test can read both what happened and what the screen shows.
//
//   "A down 5,5"   "A up -3,12"   "A move 0,0"   "A key 258"   "A open"   "A close"
//   "A notify 2 arg 7"   "A child 100 arg 3"   "A focus+ 1"   "A focus-"   "A refresh"
//   "A gone" (destructor)   "frame openframe"   "frame downview A" ("-" for none)
#pragma once

#include <cstdint>
#include <string>

#include "gui/CwFrame.h"
#include "tests/support/CallLog.h"

// What a probe does on a mouse press besides logging.
enum class ProbePress {
  Log,       // nothing more; answers 1
  Drag,      // BeginDrag on press, EndDrag on release (captures the mouse)
  TakeFocus  // takes the keyboard focus
};

class ProbeView : public CwCtlView {
 public:
  // colour 0x00RRGGBB; a negative colour draws nothing.
  ProbeView(std::string name, CwRect rect, CallLog* log, int64_t colour = -1);
  ~ProbeView() override;

  void Draw(CwDrawContext* ctx) override;
  int OnMouseDown(int pt[2]) override;
  int OnMouseUp(int pt[2]) override;
  int OnMouseMove(int pt[2]) override;
  // Logs; Tab moves the keyboard focus (backward with Shift) as text views do.
  int OnKeyDown(int key) override;
  void OnOpen() override;
  void OnClose() override;
  void OnNotify(const CwEvent* event) override;
  void OnFocusGained(int selectAll) override;
  void OnFocusLost() override;
  void RefreshFromParam() override;

  void SetFocusable(int flag) { focusable_ = flag; }
  void SetVisible(int flag) { visible_ = flag; }
  void SetColour(int64_t colour) { colour_ = colour; }
  // Logs only moves while it holds the mouse capture, so hovering does not clutter the log.
  bool logMovesOnlyWhileCapturing = false;
  ProbePress press = ProbePress::Log;
  const std::string& name() const { return name_; }
  int draws = 0;
  // What the frame said at the last press.
  int fineAtPress = 0;
  int resetAtPress = 0;

 private:
  std::string name_;
  CallLog* log_;
  int64_t colour_;
};

class ProbeContainer : public CwViewContainer {
 public:
  ProbeContainer(std::string name, CwRect rect, CallLog* log, int64_t colour = -1);
  ~ProbeContainer() override;

  void Draw(CwDrawContext* ctx) override;
  int OnMouseDown(int pt[2]) override;
  void OnOpen() override;
  void OnClose() override;
  void OnNotify(const CwEvent* event) override;
  void OnChildNotify(const CwEvent* event) override;

  void SetVisible(int flag) { visible_ = flag; }
  const std::string& name() const { return name_; }
  int draws = 0;

 private:
  std::string name_;
  CallLog* log_;
};

// A frame with a solid background that logs its own hooks.
class ProbeFrame : public CwFrame {
 public:
  ProbeFrame(CwRect rect, CallLog* log, int64_t background = 0x202020);

  int OnMouseDown(int pt[2]) override;
  void OnOpenFrame() override;
  void OnMouseDownView(CwView* target) override;
  void OnChildNotify(const CwEvent* event) override;

 private:
  CallLog* log_;
};

// The name a probe was made with ("-" for null or another kind of view).
std::string ProbeName(const CwView* view);
