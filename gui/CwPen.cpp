/*
 * Keeps one GDI pen in step with its spec; each Create deletes the previous pen before making a
 * new one.
 */
#include "gui/CwPen.h"

#include "gui/CwDrawContext.h"

namespace {
constexpr int kDottedStyle = 1;
}  // namespace

CwPen::CwPen(const CwPenSpec* spec) { Create(spec); }

CwPen::~CwPen() { Release(); }

void CwPen::Create(const CwPenSpec* newSpec) {
  Release();
  if (!newSpec) return;
  spec = *newSpec;
  handle = CreatePen(spec.style == kDottedStyle ? PS_DOT : PS_SOLID, spec.width, static_cast<COLORREF>(spec.colour));
}

void CwPen::Release() {
  // A pen still selected into a context is deselected first, because GDI cannot delete an object
  // selected into a device context.
  if (context) context->DeselectPen();
  if (handle) DeleteObject(handle);
  handle = nullptr;
}
