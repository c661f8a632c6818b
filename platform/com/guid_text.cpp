/*
 * Converts class identifiers to and from their 38-character braced text. StringFromGUID2 writes
 * each field as fixed-width upper-case hexadecimal through PutHex. CLSIDFromString walks the text
 * with Take and TakeHex, which advance one shared cursor, and stores the result only after the
 * closing brace and the terminator have been found.
 */
#include "platform/com/guid_text.h"

namespace {

constexpr int kGuidTextSize = 39;  // 38 characters and the terminator

// Writes the top digit first and moves out on by `digits`; for 0x2A with 2 digits, shift 4 gives
// '2' and shift 0 gives 'A'.
void PutHex(LPOLESTR& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *out++ = static_cast<OLECHAR>(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR text, int size) {
  if (!text || size < kGuidTextSize) return 0;
  LPOLESTR out = text;
  *out++ = u'{';
  PutHex(out, guid.Data1, 8);
  *out++ = u'-';
  PutHex(out, guid.Data2, 4);
  *out++ = u'-';
  PutHex(out, guid.Data3, 4);
  *out++ = u'-';
  // The first two bytes of Data4 make the fourth group and the other six make the last group.
  PutHex(out, guid.Data4[0], 2);
  PutHex(out, guid.Data4[1], 2);
  *out++ = u'-';
  for (int i = 2; i < 8; ++i) PutHex(out, guid.Data4[i], 2);
  *out++ = u'}';
  *out = 0;
  return kGuidTextSize;
}

namespace {

// The value of `digits` hexadecimal digits at text; false at anything else.
bool TakeHex(LPCOLESTR& text, int digits, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i, ++text) {
    const OLECHAR c = *text;
    uint32_t d = 0;
    if (c >= u'0' && c <= u'9') {
      d = static_cast<uint32_t>(c - u'0');
    } else if (c >= u'A' && c <= u'F') {
      d = static_cast<uint32_t>(c - u'A' + 10);
    } else if (c >= u'a' && c <= u'f') {
      d = static_cast<uint32_t>(c - u'a' + 10);
    } else {
      return false;
    }
    v = v << 4 | d;
  }
  *value = v;
  return true;
}

// Always advances. A terminator matches none of the expected characters, so a string that ends
// early fails here or in TakeHex without reading past its end.
bool Take(LPCOLESTR& text, OLECHAR c) { return *text++ == c; }

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!text || !clsid) return E_POINTER;
  GUID g{};
  uint32_t v = 0;
  LPCOLESTR p = text;
  if (!Take(p, u'{') || !TakeHex(p, 8, &v)) return CO_E_CLASSSTRING;
  g.Data1 = v;
  if (!Take(p, u'-') || !TakeHex(p, 4, &v)) return CO_E_CLASSSTRING;
  g.Data2 = static_cast<uint16_t>(v);
  if (!Take(p, u'-') || !TakeHex(p, 4, &v)) return CO_E_CLASSSTRING;
  g.Data3 = static_cast<uint16_t>(v);
  if (!Take(p, u'-')) return CO_E_CLASSSTRING;
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && !Take(p, u'-')) return CO_E_CLASSSTRING;
    if (!TakeHex(p, 2, &v)) return CO_E_CLASSSTRING;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  // Any text after the closing brace is rejected.
  if (!Take(p, u'}') || *p != 0) return CO_E_CLASSSTRING;
  *clsid = g;
  return S_OK;
}
