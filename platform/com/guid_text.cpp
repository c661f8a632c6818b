#include "platform/com/guid_text.h"

namespace {

constexpr int kGuidTextSize = 39;  // 38 characters and the terminator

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
  PutHex(out, guid.Data4[0], 2);
  PutHex(out, guid.Data4[1], 2);
  *out++ = u'-';
  for (int i = 2; i < 8; ++i) PutHex(out, guid.Data4[i], 2);
  *out++ = u'}';
  *out = 0;
  return kGuidTextSize;
}
