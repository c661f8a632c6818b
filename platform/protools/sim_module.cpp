// The simulated Pro Tools: plug-in modules loaded by path, and the resources they carry.
#include <dlfcn.h>
#include <elf.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/protools/CEffectType.h"
#include "platform/protools/PtModuleResource.h"
#include "platform/protools/protools_host.h"

namespace ptsim {

namespace {

using OpenProc = int (*)(HINSTANCE);
using NewPlugInProc = CEffectGroup* (*)();

// A module file larger than this is not read.
constexpr std::streamoff kMaxModuleBytes = std::streamoff{1} << 30;

// Reads a record of type T at offset, or nothing when it does not lie inside the bytes.
template <typename T>
bool ReadRecord(const std::string& bytes, uint64_t offset, T* record) {
  // The test uses subtraction so that offset + sizeof(T) cannot overflow. With 100 bytes, offset
  // 96 and an 8-byte record, only 4 bytes remain, so the read fails.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(record, bytes.data() + offset, sizeof(T));
  return true;
}

// The section of this name in an ELF file of this machine's class and byte order.
std::optional<std::string> FindSection(const std::string& bytes, const std::string& wanted) {
  Elf64_Ehdr header{};
  if (!ReadRecord(bytes, 0, &header)) return std::nullopt;
  // Only a 64-bit ELF file in this machine's byte order, with standard section-header entries and
  // a valid section-name table index, is searched.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB) ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx == SHN_UNDEF || header.e_shstrndx >= header.e_shnum)
    return std::nullopt;
  // Header index i lies at e_shoff + i × sizeof(Elf64_Shdr), and ReadRecord checks that it is
  // inside the bytes.
  auto sectionHeader = [&](uint64_t index, Elf64_Shdr* section) {
    return ReadRecord(bytes, header.e_shoff + index * sizeof(Elf64_Shdr), section);
  };
  if (header.e_shoff > bytes.size()) return std::nullopt;
  Elf64_Shdr names{};
  // The whole section-name table must lie inside the file before any name is read from it.
  if (!sectionHeader(header.e_shstrndx, &names) || names.sh_offset > bytes.size() ||
      bytes.size() - names.sh_offset < names.sh_size)
    return std::nullopt;
  const char* nameTable = bytes.data() + names.sh_offset;
  for (uint64_t index = 0; index < header.e_shnum; ++index) {
    Elf64_Shdr section{};
    if (!sectionHeader(index, &section)) return std::nullopt;
    if (section.sh_name >= names.sh_size) continue;
    const char* name = nameTable + section.sh_name;
    // Reading is bounded by what is left of the table, so a name without a terminator stops at the
    // table's end. An exact length match rejects names that merely begin with the wanted one.
    const size_t room = names.sh_size - section.sh_name;
    if (strnlen(name, room) != wanted.size() || std::memcmp(name, wanted.data(), wanted.size()) != 0) continue;
    // The first section with the name decides. A section that takes no file space, or that runs
    // past the file, gives nothing even if later sections share the name.
    if (section.sh_type == SHT_NOBITS || section.sh_offset > bytes.size() ||
        bytes.size() - section.sh_offset < section.sh_size)
      return std::nullopt;
    return bytes.substr(section.sh_offset, section.sh_size);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadModuleResource(const std::string& path, const std::string& type, const std::string& name,
                                              int language) {
  // Opened at the end, so tellg gives the file's size.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  if (size <= 0 || size > kMaxModuleBytes) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(bytes.data(), size)) return std::nullopt;
  // For type T, name N and language 0, the section looked for is the prefix followed by "T.N.0".
  return FindSection(bytes,
                     std::string(PT_RESOURCE_SECTION_PREFIX) + type + "." + name + "." + std::to_string(language));
}

Module::Module(const std::string& path, bool keepLoaded) : path_(path) {
  // Clears any earlier error, so dlerror below reports this dlopen only.
  dlerror();
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keepLoaded ? RTLD_NODELETE : 0));
  if (!library_) {
    const char* text = dlerror();
    error_ = text ? text : "dlopen failed";
    return;
  }
  auto open = reinterpret_cast<OpenProc>(Symbol("WinPlugInOpen"));
  auto newPlugIn = reinterpret_cast<NewPlugInProc>(Symbol("NewPlugIn"));
  close_ = reinterpret_cast<OpenProc>(Symbol("WinPlugInClose"));
  if (!open || !newPlugIn || !close_) {
    error_ = "the module lacks the plug-in entries";
    return;
  }
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(open), &info) || !info.dli_fbase) {
    error_ = "the module's load address is unknown";
    return;
  }
  handle_ = static_cast<HINSTANCE>(info.dli_fbase);
  // Only an answer of exactly 1 counts as opened.
  if (open(handle_) != 1) {
    error_ = "the module refused to open";
    return;
  }
  opened_ = true;
  // The group may be null; the module still counts as open.
  group_ = newPlugIn();
}

Module::~Module() {
  // Closed before the unload, since close_ points into the library's code.
  if (opened_) close_(handle_);
  if (library_) dlclose(library_);
}

bool Module::IsInProcess(const std::string& path) {
  // RTLD_NOLOAD loads nothing and gives a handle only for a file already in memory; dlclose gives
  // back the reference this check took.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

CEffectType* Module::FindEffectType(OSType typeId) const {
  if (!group_) return nullptr;
  // The first type with the code is returned.
  for (int i = 0; i < group_->GetNumEffectTypes(); ++i)
    if (group_->GetEffectType(i)->GetTypeId() == typeId) return group_->GetEffectType(i);
  return nullptr;
}

void* Module::Symbol(const char* name) const { return library_ && name ? dlsym(library_, name) : nullptr; }

}  // namespace ptsim
