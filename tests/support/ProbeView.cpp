/*
 * Implements probe views, a probe container and a probe frame that log their hooks into a shared
 * CallLog and paint solid fills, so tests can check both event order and pixels. Some hooks log
 * and then pass the call on to the base class; others stop after logging. ProbeName maps views
 * back to the names they were made with, for log lines that mention another view.
 */
#include "tests/support/ProbeView.h"

#include "gui/CwDrawContext.h"
#include "gui/CwFill.h"

namespace {

// The fill spec's colour (bytes red, green, blue: 0x00BBGGRR) of 0x00RRGGBB.
int FillColour(int64_t rgb) {
  uint32_t c = static_cast<uint32_t>(rgb);
  // Swaps the outer bytes: 0x112233 becomes 0x332211.
  return static_cast<int>(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16));
}

std::string Point(const int pt[2]) { return std::to_string(pt[0]) + "," + std::to_string(pt[1]); }

void FillLocal(CwView* view, CwDrawContext* ctx, int64_t colour) {
  // A negative colour or a missing context draws nothing, not even the background.
  if (colour < 0 || !ctx) return;
  CwFillSpec spec{FillColour(colour), 0};
  CwFill fill(&spec);
  CwRect local;
  view->GetLocalRect(&local);
  // The fill lives on this stack frame, so it is deselected before returning instead of staying
  // selected in the context.
  ctx->SelectFill(&fill);
  ctx->FillRect(&local);
  ctx->DeselectFill();
}

std::string NotifyText(const CwEvent* event) {
  return std::to_string(event->code) + " arg " + std::to_string(static_cast<long long>(event->arg));
}

}  // namespace

std::string ProbeName(const CwView* view) {
  // ProbeFrame is not checked on its own; it derives from CwFrame, so it is named "frame".
  if (auto* probe = dynamic_cast<const ProbeView*>(view)) return probe->name();
  if (auto* container = dynamic_cast<const ProbeContainer*>(view)) return container->name();
  if (dynamic_cast<const CwFrame*>(view)) return "frame";
  return "-";
}

// --- ProbeView ---

ProbeView::ProbeView(std::string name, CwRect rect, CallLog* log, int64_t colour)
    : CwCtlView(&rect, 0), name_(std::move(name)), log_(log), colour_(colour) {}

// The destructor writes to the log, so the CallLog must outlive every probe.
ProbeView::~ProbeView() { log_->Add(name_ + " gone"); }

void ProbeView::Draw(CwDrawContext* ctx) {
  ++draws;
  FillLocal(this, ctx, colour_);
}

int ProbeView::OnMouseDown(int pt[2]) {
  log_->Add(name_ + " down " + Point(pt));
  // The fine-adjust and reset states are recorded as the frame reports them at this press, and
  // only when the view has a frame.
  if (CwFrame* frame = GetFrame()) {
    fineAtPress = frame->IsFineAdjust(0);
    resetAtPress = frame->IsResetClick();
  }
  if (press == ProbePress::Drag) BeginDrag();
  if (press == ProbePress::TakeFocus) TakeKeyFocus();
  return 1;
}

int ProbeView::OnMouseUp(int pt[2]) {
  log_->Add(name_ + " up " + Point(pt));
  // EndDrag runs only while the capture is still held, so a release after the capture was lost
  // ends nothing.
  if (press == ProbePress::Drag && HasCapture()) EndDrag();
  return 1;
}

int ProbeView::OnMouseMove(int pt[2]) {
  // With the flag set, moves are logged only while the mouse is captured; the base class still
  // sees every move.
  if (!logMovesOnlyWhileCapturing || HasCapture()) log_->Add(name_ + " move " + Point(pt));
  return CwCtlView::OnMouseMove(pt);
}

int ProbeView::OnKeyDown(int key) {
  log_->Add(name_ + " key " + std::to_string(key));
  // Shift+Tab passes 1 and a plain Tab passes 0.
  if (key == CwKeyTab) MoveKeyFocus((CwGetModifierKeys() & kCwModShift) ? 1 : 0);
  return 1;
}

void ProbeView::OnOpen() { log_->Add(name_ + " open"); }

void ProbeView::OnClose() { log_->Add(name_ + " close"); }

void ProbeView::OnNotify(const CwEvent* event) {
  log_->Add(name_ + " notify " + NotifyText(event));
  CwCtlView::OnNotify(event);
}

void ProbeView::OnFocusGained(int selectAll) { log_->Add(name_ + " focus+ " + std::to_string(selectAll)); }

void ProbeView::OnFocusLost() { log_->Add(name_ + " focus-"); }

void ProbeView::RefreshFromParam() {
  log_->Add(name_ + " refresh");
  CwCtlView::RefreshFromParam();
}

// --- ProbeContainer ---

ProbeContainer::ProbeContainer(std::string name, CwRect rect, CallLog* log, int64_t colour)
    : CwViewContainer(&rect), name_(std::move(name)), log_(log) {
  if (colour >= 0) {
    // The background takes the same two-int fill spec as FillLocal: the colour in fill spec order,
    // then 0.
    int fill[2] = {FillColour(colour), 0};
    SetBackground(kCwBackgroundFill, fill, nullptr);
  }
}

ProbeContainer::~ProbeContainer() { log_->Add(name_ + " gone"); }

void ProbeContainer::Draw(CwDrawContext* ctx) {
  ++draws;
  CwViewContainer::Draw(ctx);
}

int ProbeContainer::OnMouseDown(int pt[2]) {
  log_->Add(name_ + " down " + Point(pt));
  return 1;
}

void ProbeContainer::OnOpen() { log_->Add(name_ + " open"); }

void ProbeContainer::OnClose() { log_->Add(name_ + " close"); }

void ProbeContainer::OnNotify(const CwEvent* event) {
  log_->Add(name_ + " notify " + NotifyText(event));
  CwViewContainer::OnNotify(event);
}

void ProbeContainer::OnChildNotify(const CwEvent* event) {
  // The sender is read as a CwView so ProbeName can name it; the call is not passed on to the base
  // class.
  log_->Add(name_ + " child " + NotifyText(event) + " from " + ProbeName(static_cast<const CwView*>(event->sender)));
}

// --- ProbeFrame ---

ProbeFrame::ProbeFrame(CwRect rect, CallLog* log, int64_t background) : CwFrame(&rect), log_(log) {
  if (background >= 0) {
    int fill[2] = {FillColour(background), 0};
    SetBackground(kCwBackgroundFill, fill, nullptr);
  }
}

int ProbeFrame::OnMouseDown(int pt[2]) {
  log_->Add("frame down " + Point(pt));
  // Unlike the probes, which answer 1, the frame answers 0 to its own mouse-down.
  return 0;
}

void ProbeFrame::OnOpenFrame() { log_->Add("frame openframe"); }

void ProbeFrame::OnMouseDownView(CwView* target) {
  log_->Add("frame downview " + ProbeName(target));
  CwFrame::OnMouseDownView(target);
}

void ProbeFrame::OnChildNotify(const CwEvent* event) {
  log_->Add("frame child " + NotifyText(event) + " from " + ProbeName(static_cast<const CwView*>(event->sender)));
}
