/*
 * Keeps the group's manufacturer and product texts as owned strings, reading null as empty, and
 * owns each effect type it is given.
 */
#include "platform/protools/CEffectGroup.h"

#include <utility>

#include "platform/protools/CEffectType.h"

CEffectGroup::CEffectGroup() = default;

CEffectGroup::~CEffectGroup() = default;

void CEffectGroup::DefineManufacturerNamesAndID(const char* names, OSType manufacturerId) {
  manufacturerNames_ = names ? names : "";
  manufacturerId_ = manufacturerId;
}

void CEffectGroup::DefinePlugInNamesAndVersion(const char* names, int flag) {
  plugInNames_ = names ? names : "";
  plugInFlag_ = flag;
}

void CEffectGroup::AddEffectType(CEffectType* type) {
  // Owned before push_back, so a push_back that throws deletes the type on unwinding.
  std::unique_ptr<CEffectType> owned(type);
  if (owned) types_.push_back(std::move(owned));
}

CEffectType* CEffectGroup::GetEffectType(int index) const {
  return index >= 0 && index < GetNumEffectTypes() ? types_[static_cast<size_t>(index)].get() : nullptr;
}
