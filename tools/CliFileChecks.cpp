/*
 * Inspects files on disk without loading them. CliReadWavData walks a RIFF or RIFX chunk list for
 * the format tag, block alignment, and the data chunk's declared and present byte counts.
 * CliWavMissingFrames turns those into the frames the header promises but the file lacks.
 * CliCheckModuleFile reads the ELF header and program headers of this machine's class and byte
 * order. It reports a module whose table or any segment reaches past the file's end; anything it
 * cannot judge passes for the loader to report.
 */
#include "tools/CliFileChecks.h"

#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

long long SizeOf(FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  return static_cast<long long>(ftello(f));
}

bool ReadAt(FILE* f, long long offset, void* bytes, size_t count) {
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(bytes, 1, count, f) == count;
}

// Word and Half assemble 32- and 16-bit fields in the file's byte order, chosen by RIFX versus
// RIFF, not the host's.
uint32_t Word(const unsigned char* b, bool bigEndian) {
  return bigEndian ? (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]
                   : (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
}

int Half(const unsigned char* b, bool bigEndian) { return bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]; }

// Formats whose block is one frame.
bool FrameSized(int formatTag) {
  return formatTag == 1 || formatTag == 3 || formatTag == 6 || formatTag == 7 || formatTag == 0xFFFE;
}

}  // namespace

bool CliReadWavData(const std::string& path, CliWavData* data) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  const long long size = SizeOf(f.get());
  unsigned char riff[12];
  if (size < 12 || !ReadAt(f.get(), 0, riff, sizeof riff)) return false;
  const bool bigEndian = std::memcmp(riff, "RIFX", 4) == 0;
  if ((!bigEndian && std::memcmp(riff, "RIFF", 4) != 0) || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  // Every chunk moves on by at least its 8-byte head: the walk ends within the file.
  for (long long at = 12; at + 8 <= size;) {
    unsigned char head[8];
    if (!ReadAt(f.get(), at, head, sizeof head)) return false;
    const long long length = Word(head + 4, bigEndian);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char format[16];
      // Only the first 16 bytes are read: the tag at offset 0 and the block alignment at offset
      // 12.
      if (length < 16 || !ReadAt(f.get(), at + 8, format, sizeof format)) return false;
      data->formatTag = Half(format, bigEndian);
      data->blockAlign = Half(format + 12, bigEndian);
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      data->declaredBytes = length;
      // Present bytes run to the end of the file, so a truncated copy shows fewer present than
      // declared; any chunks after data also count as present.
      data->presentBytes = size - (at + 8);
      // The fmt chunk must come before data: a data chunk seen first makes the read fail.
      return haveFormat;
    }
    // Chunks are padded to an even length: a 7-byte chunk at 12 moves the walk to 12 + 8 + 7 + 1 =
    // 28.
    at += 8 + length + (length & 1);
  }
  return false;
}

long long CliWavMissingFrames(const std::string& path, long long present) {
  CliWavData wav;
  if (!CliReadWavData(path, &wav)) return 0;
  constexpr long long kUnknownLength = 0xFFFFFFFFLL;
  // A declared length of 0 or all ones is treated as unknown, and no frames are counted missing.
  if (wav.declaredBytes == 0 || wav.declaredBytes == kUnknownLength || wav.declaredBytes <= wav.presentBytes ||
      wav.blockAlign <= 0)
    return 0;
  long long declared = 0;
  if (FrameSized(wav.formatTag))
    declared = wav.declaredBytes / wav.blockAlign;
  else if (wav.presentBytes > 0)
    // Compressed blocks: in the proportion of the bytes.
    declared = static_cast<long long>(static_cast<double>(present) * wav.declaredBytes / wav.presentBytes);
  return declared > present ? declared - present : 0;
}

std::string CliCutShortMessage(const std::string& name, long long declared, long long present) {
  return "'" + name + "' ends early: its header declares " + std::to_string(declared) + " frames, " +
         std::to_string(present) + " could be read (" + std::to_string(declared - present) + " missing)";
}

namespace {

// The program headers of this machine's ELF objects.
using Ehdr = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<sizeof(void*) == 8, Elf64_Phdr, Elf32_Phdr>;
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

bool HostIsLittleEndian() {
  const uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// Whether bytes offset to offset + length lie inside a file of size bytes, for an offset and
// a length that may be anything.
bool Inside(uint64_t offset, uint64_t length, long long size) {
  const auto whole = static_cast<uint64_t>(size);
  // Subtracting from the size instead of adding to the offset avoids wraparound: an offset of
  // UINT64_MAX with length 2 fails the first test rather than summing to 1.
  return offset <= whole && length <= whole - offset;
}

// Where a span read from the file ends, for the message; a crafted span that would wrap ends
// at the largest offset.
std::string EndOf(uint64_t offset, uint64_t length) {
  return std::to_string(offset > UINT64_MAX - length ? UINT64_MAX : offset + length);
}

}  // namespace

bool CliCheckModuleFile(const std::string& path, std::string* problem) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return true;  // the loader says why
  const long long size = SizeOf(f.get());
  unsigned char ident[EI_NIDENT] = {};
  if (size < SELFMAG || !ReadAt(f.get(), 0, ident, SELFMAG) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return true;
  auto cutShort = [&](const std::string& what) {
    *problem = "'" + path + "' is not a whole VST 2 module: the file has " + std::to_string(size) + " bytes, " + what +
               " (a copy cut short?)";
    return false;
  };
  Ehdr header{};
  if (static_cast<unsigned long long>(size) < sizeof header || !ReadAt(f.get(), 0, &header, sizeof header))
    return cutShort("less than an ELF header");
  const unsigned char data = HostIsLittleEndian() ? ELFDATA2LSB : ELFDATA2MSB;
  // An object of another class or byte order, like a file without the ELF magic above, is left for
  // the loader to report.
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != data) return true;
  if (header.e_phnum == 0) return true;
  // PN_XNUM means the real count is stored elsewhere, which this check does not follow, so the
  // file is refused rather than misread.
  if (header.e_phentsize != sizeof(Phdr) || header.e_phnum == PN_XNUM) {
    *problem = "'" + path + "' is not a VST 2 module: its program headers are not of this machine's form";
    return false;
  }
  const uint64_t tableLength = uint64_t{header.e_phnum} * sizeof(Phdr);
  if (!Inside(header.e_phoff, tableLength, size))
    return cutShort("its program headers reach byte " + EndOf(header.e_phoff, tableLength));
  std::vector<Phdr> segments(header.e_phnum);
  if (!ReadAt(f.get(), static_cast<long long>(header.e_phoff), segments.data(), tableLength))
    return cutShort("its program headers could not be read");
  for (const Phdr& segment : segments) {
    // A segment with no file bytes cannot reach past the end, whatever its offset.
    if (segment.p_filesz == 0) continue;
    if (!Inside(segment.p_offset, segment.p_filesz, size))
      return cutShort("a segment of it reaches byte " + EndOf(segment.p_offset, segment.p_filesz));
  }
  return true;
}
