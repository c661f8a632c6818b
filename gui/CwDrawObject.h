// The base of the drawing objects (pens, fills, fonts): owning wrappers of GDI objects that
// remember the drawing context they are selected into, so that deleting one deselects it.
#pragma once

struct CwDrawContext;

class CwDrawObject {
 public:
  CwDrawObject() = default;
  CwDrawObject(const CwDrawObject&) = delete;
  CwDrawObject& operator=(const CwDrawObject&) = delete;
  virtual ~CwDrawObject();

  // The context this object is selected into; null when none.
  CwDrawContext* context = nullptr;
};
