// The simulated Pro Tools' side of module files: resources read from a module file, also when
// the file is damaged, and modules that cannot be opened as plug-ins.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/protools/PtModuleResource.h"
#include "platform/protools/protools_host.h"
#include "platform/win32/win32.h"
#include "tests/support/TestDesktop.h"

// This test program carries its own source text as a resource.
PT_MODULE_RESOURCE_FILE("KVTEST", "SOURCE", "1033", __FILE__);

namespace {

// The running test program's own file, read through the Linux proc file system.
constexpr char kSelf[] = "/proc/self/exe";

std::string ProgramBytes() { return ReadFileBytes(kSelf); }

// Copies the 64-byte ELF header from the start of bytes, which must be at least that long.
Elf64_Ehdr Header(const std::string& bytes) {
  Elf64_Ehdr header{};
  std::memcpy(&header, bytes.data(), sizeof header);
  return header;
}

void PutHeader(std::string& bytes, const Elf64_Ehdr& header) { std::memcpy(bytes.data(), &header, sizeof header); }

// The offset of the section header whose section holds the test's resource.
size_t ResourceSectionHeader(const std::string& bytes) {
  const Elf64_Ehdr header = Header(bytes);
  Elf64_Shdr names{};
  // e_shstrndx picks the section whose contents hold the section names.
  std::memcpy(&names, bytes.data() + header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr), sizeof names);
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
    Elf64_Shdr section{};
    std::memcpy(&section, bytes.data() + at, sizeof section);
    // Each section's sh_name is an offset into that name table, and it is compared with the
    // resource's section name.
    if (std::strcmp(bytes.data() + names.sh_offset + section.sh_name,
                    PT_RESOURCE_SECTION("KVTEST", "SOURCE", "1033")) == 0)
      return at;
  }
  // 0 means not found; no section header can sit at offset 0, where the ELF header is.
  return 0;
}

TEST(PtModuleHostTest, AModuleFileGivesTheResourceItCarries) {
  // The resource's contents are this very source file.
  const auto source = ptsim::ReadModuleResource(kSelf, "KVTEST", "SOURCE", 1033);
  ASSERT_TRUE(source);
  EXPECT_EQ(*source, ReadFileBytes(__FILE__));
  // A different language, a shortened type or a shortened name all miss, so matching is exact.
  EXPECT_FALSE(ptsim::ReadModuleResource(kSelf, "KVTEST", "SOURCE", 1031));
  EXPECT_FALSE(ptsim::ReadModuleResource(kSelf, "KVTEST", "SOURC", 1033));
  EXPECT_FALSE(ptsim::ReadModuleResource(kSelf, "KVTES", "SOURCE", 1033));
}

// Whatever a damaged file holds, the reader stays inside it and finds nothing.
TEST(PtModuleHostTest, ADamagedModuleFileGivesNoResource) {
  const std::string program = ProgramBytes();
  ASSERT_GT(program.size(), sizeof(Elf64_Ehdr));
  // This is the offset of the resource section's header, which the cases that damage it use.
  const size_t resource = ResourceSectionHeader(program);
  ASSERT_NE(resource, 0u);
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"text", [](std::string& b) { b = "not a module at all\n"; }},
      {"cut inside the header", [](std::string& b) { b.resize(40); }},
      {"cut before the section table", [](std::string& b) { b.resize(Header(b).e_shoff + 10); }},
      {"section table far outside",
       [](std::string& b) {
         Elf64_Ehdr h = Header(b);
         // The offset is close to the top of the 64-bit range, so adding the table's size
         // overflows.
         h.e_shoff = ~Elf64_Off{0} - 8;
         PutHeader(b, h);
       }},
      {"name table index outside",
       [](std::string& b) {
         Elf64_Ehdr h = Header(b);
         // This index is one past the last section.
         h.e_shstrndx = h.e_shnum;
         PutHeader(b, h);
       }},
      {"huge section count",
       [](std::string& b) {
         Elf64_Ehdr h = Header(b);
         // 65535 section headers, far more than the file holds.
         h.e_shnum = 0xffff;
         h.e_shstrndx = 0xfffe;
         PutHeader(b, h);
       }},
      {"resource size far outside",
       [resource](std::string& b) {
         Elf64_Shdr section{};
         std::memcpy(&section, b.data() + resource, sizeof section);
         // sh_offset + sh_size wraps around to 99.
         section.sh_size = ~Elf64_Xword{0} - section.sh_offset + 100;
         std::memcpy(b.data() + resource, &section, sizeof section);
       }},
      {"resource name outside the name table",
       [resource](std::string& b) {
         Elf64_Shdr section{};
         std::memcpy(&section, b.data() + resource, sizeof section);
         // This offset points far past the end of the name table.
         section.sh_name = 0xfffffff0;
         std::memcpy(b.data() + resource, &section, sizeof section);
       }},
      {"other machine class",
       [](std::string& b) {
         Elf64_Ehdr h = Header(b);
         // A 32-bit class means the 64-bit layout does not apply.
         h.e_ident[EI_CLASS] = ELFCLASS32;
         PutHeader(b, h);
       }},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy of the program.
    std::string bytes = program;
    c.damage(bytes);
    const std::string path = dir.File("damaged.so");
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    EXPECT_FALSE(ptsim::ReadModuleResource(path, "KVTEST", "SOURCE", 1033));
  }
  // A missing file gives no resource either.
  EXPECT_FALSE(ptsim::ReadModuleResource(dir.File("missing.so"), "KVTEST", "SOURCE", 1033));
}

TEST(PtModuleHostTest, AFileThatIsNoPlugInModuleIsNotOpened) {
  TempDir dir;
  // A path with no file gives a module that is not open, has an error message set and has no
  // group.
  ptsim::Module missing(dir.File("missing.so"));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_EQ(missing.Group(), nullptr);

  // A shared library without the plug-in entries: the window stand-in.
  Dl_info info{};
  // dladdr gives the file of the loaded object that defines GetTickCount, a shared library with
  // none of the plug-in entries.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&GetTickCount), &info));
  ptsim::Module library(info.dli_fname);
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(library.Error(), "the module lacks the plug-in entries");
  EXPECT_EQ(library.Group(), nullptr);
  // An unopened module finds no effect type.
  EXPECT_EQ(library.FindEffectType(PtFourCharCode("vnSR")), nullptr);
}

}  // namespace
