// The process group: what a plug-in module tells the host about itself (manufacturer,
// product, options) and the effect types the host may instantiate. The module entry makes one
// group, calls DefineEffectTypes once, and deletes it through the virtual destructor when the
// module is closed for the last time. Host user-interface thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/protools/PtTypes.h"

class CEffectType;

class CEffectGroup {
 public:
  CEffectGroup();
  CEffectGroup(const CEffectGroup&) = delete;
  CEffectGroup& operator=(const CEffectGroup&) = delete;
  virtual ~CEffectGroup();

  // The manufacturer's names (line-separated) and code.
  void DefineManufacturerNamesAndID(const char* names, OSType manufacturerId);
  // The product's names (line-separated) and the library's product flag.
  void DefinePlugInNamesAndVersion(const char* names, int flag);
  void AddGestalt(int option) { options_.insert(option); }
  // The library-wide switch of this module's library.
  void SetLibrarySwitch(int on) { librarySwitch_ = on; }
  // Takes ownership; a null type is ignored. When memory runs out the type is deleted and
  // std::bad_alloc thrown, so a caller never has to know whether it still owns the type.
  void AddEffectType(CEffectType* type);

  // The group's own definition of its effect types; called once after construction.
  virtual void DefineEffectTypes() = 0;

  const char* GetManufacturerNames() const { return manufacturerNames_.c_str(); }
  OSType GetManufacturerId() const { return manufacturerId_; }
  const char* GetPlugInNames() const { return plugInNames_.c_str(); }
  int GetPlugInFlag() const { return plugInFlag_; }
  bool HasGestalt(int option) const { return options_.count(option) != 0; }
  const std::set<int>& GetGestalts() const { return options_; }
  int GetLibrarySwitch() const { return librarySwitch_; }
  int GetNumEffectTypes() const { return static_cast<int>(types_.size()); }
  // In the order added; null outside 0 .. count - 1.
  CEffectType* GetEffectType(int index) const;

 private:
  std::string manufacturerNames_;
  OSType manufacturerId_ = 0;
  std::string plugInNames_;
  int plugInFlag_ = 0;
  std::set<int> options_;
  int librarySwitch_ = 0;
  std::vector<std::unique_ptr<CEffectType>> types_;
};
