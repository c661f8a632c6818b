// The process group of the Pro Tools deliverable: what the module tells Pro Tools about the
// manufacturer and the product, and the effect types the host may instantiate (an AudioSuite
// and a real-time type for each channel format the product offers). Every type makes its
// processes with NewTemplateProcess. Everything the group says about the product comes from
// the product descriptor.
//
// The module entry makes the group through NewTemplateGroup, calls DefineEffectTypes once and
// deletes the group at the module's last close. Host user-interface thread only.
#pragma once

#include "platform/protools/CEffectGroup.h"

class CEffectType;
struct VnProductDesc;

class CTemplateGroup : public CEffectGroup {
 public:
  // Texts of the product text, the page-table name and the AudioSuite names are built in
  // buffers of these sizes (terminator included); a longer product name is cut so that each
  // text fits with its fixed parts whole.
  static constexpr int kProductTextSize = 64;
  static constexpr int kPageTableNameSize = 32;
  static constexpr int kTypeNameSize = 48;

  // The group of the module's product (gPlugin's descriptor).
  CTemplateGroup();
  // The group of another product descriptor.
  explicit CTemplateGroup(const VnProductDesc* desc);
  ~CTemplateGroup() override;

  // For each channel format of the descriptor's I/O modes (mono, stereo, mono to stereo, in
  // that order) an AudioSuite type, then a real-time type. A type that cannot be made for want
  // of memory is left out; the others are still defined.
  void DefineEffectTypes() override;

 protected:
  // The library type of one effect type; null when memory runs out.
  virtual CEffectType* NewEffectType(bool audioSuite, OSType typeId, OSType productId, int category);

 private:
  const VnProductDesc* desc_;
};
