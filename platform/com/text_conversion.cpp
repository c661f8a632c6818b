/*
 * Converts between byte text and UTF-16 for the two code pages served: CP_ACP, read as
 * Windows-1252, and CP_UTF8. MultiByteToWideChar and WideCharToMultiByte check their arguments,
 * measure terminated input, convert the whole input into a string and pass it to Deliver. Deliver
 * either reports the length needed or copies into the caller's buffer. Every failure answers 0 and
 * sets the last error.
 */
#include "platform/com/text_conversion.h"

#include <new>
#include <string>

#include "platform/win32/win32_system.h"

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned ones.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool SupportedCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

std::u16string DecodeAnsi(const unsigned char* s, int n) {
  std::u16string out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    unsigned char c = s[i];
    char16_t w = c;
    // Bytes 0x80..0x9F go through the table, and a byte whose entry is 0 keeps its own value;
    // every other byte equals its code unit.
    if (c >= 0x80 && c < 0xA0) w = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : c;
    out.push_back(w);
  }
  return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  // Above the basic plane the value splits into a surrogate pair; U+1F600 becomes 0xD83D 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

std::u16string DecodeUtf8(const unsigned char* s, int n) {
  std::u16string out;
  for (int i = 0; i < n;) {
    unsigned char c = s[i];
    // The lead byte gives the count of continuation bytes (0 to 3), or -1 for a byte that starts
    // no sequence; cp starts with the lead's payload bits.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + extra < n;
    for (int k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // A bad lead, a short or broken sequence, a value past U+10FFFF or a surrogate gives one
    // U+FFFD and moves on by one byte, so the next byte is tried as a lead. E2 82 AC decodes to
    // 0x20AC.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += extra + 1;
  }
  return out;
}

std::string EncodeAnsi(const char16_t* w, int n, char fallback, bool* usedDefault) {
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    char16_t c = w[i];
    int byte = -1;
    // ASCII and 0xA0..0xFF map to the same byte. Other code units are searched in the table, and
    // one not found takes the fallback and sets *usedDefault.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      byte = c;
    } else {
      for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == c) byte = 0x80 + k;
    }
    if (byte < 0) {
      *usedDefault = true;
      byte = static_cast<unsigned char>(fallback);
    }
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

std::string EncodeUtf8(const char16_t* w, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    char32_t cp = w[i];
    // A high surrogate followed by a low one joins into one code point: 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

template <typename Out>
int Deliver(const Out& converted, typename Out::value_type* dest, int destSize) {
  const int needed = static_cast<int>(converted.size());
  // A size of 0 only asks for the length, and nothing is written.
  if (destSize == 0) return needed;
  // Nothing is copied when the buffer is short.
  if (needed > destSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (int i = 0; i < needed; ++i) dest[i] = converted[static_cast<size_t>(i)];
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int size, LPWSTR wide, int wideSize) {
  // The input size must be -1 or positive, the output size 0 or more, and a positive output size
  // needs a buffer.
  if (!text || size == 0 || size < -1 || wideSize < 0 || (wideSize > 0 && !wide) || !SupportedCodePage(codePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = size;
  // With -1 the terminator is converted too, so the answer counts it.
  if (n == -1) {
    n = 0;
    while (text[n]) ++n;
    ++n;  // the terminator too
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  try {
    return Deliver(codePage == CP_UTF8 ? DecodeUtf8(bytes, n) : DecodeAnsi(bytes, n), wide, wideSize);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideSize, LPSTR text, int size,
                        LPCSTR defaultChar, BOOL* usedDefault) {
  if (!wide || wideSize == 0 || wideSize < -1 || size < 0 || (size > 0 && !text) || !SupportedCodePage(codePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = wideSize;
  if (n == -1) {
    n = 0;
    while (wide[n]) ++n;
    ++n;
  }
  bool used = false;
  try {
    std::string converted =
        codePage == CP_UTF8 ? EncodeUtf8(wide, n) : EncodeAnsi(wide, n, defaultChar ? *defaultChar : '?', &used);
    // Only the ANSI encoding can set used, so UTF-8 always reports FALSE.
    if (usedDefault) *usedDefault = used ? TRUE : FALSE;
    return Deliver(converted, text, size);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
