// The registry stand-in: a key tree in memory with typed values of exact byte sizes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/registry_host.h"
#include "platform/win32/win32_registry.h"

namespace {

// Key and value names compare without regard to ASCII case, as on the real platform.
bool SameName(const std::string& a, const std::string& b) {
  // Different lengths can never match; bytes are folded through unsigned char so values above 127
  // do not reach tolower as negatives.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Case-insensitive order used for enumeration and for saved output, so "alpha" sorts before
// "Beta".
bool NameLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// A value keeps its bytes exactly as set; its type is stored but never checked against the data.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Children are held by shared pointers, so a key stays alive while an open handle holds it even
// after it leaves the tree; parent is a plain back pointer, null for a root.
struct Key {
  std::string name;
  Key* parent = nullptr;
  // Set when the key is removed, so handles still holding it fail with ERROR_KEY_DELETED.
  bool deleted = false;
  std::vector<std::shared_ptr<Key>> children;
  std::vector<Value> values;

  std::shared_ptr<Key> Child(const std::string& childName) const {
    for (const auto& c : children)
      if (SameName(c->name, childName)) return c;
    return nullptr;
  }
  Value* FindValue(const std::string& valueName) {
    for (auto& v : values)
      if (SameName(v.name, valueName)) return &v;
    return nullptr;
  }
};

// One of the three predefined roots; writesRefused is the flag RefuseRegistryWrites sets.
struct Root {
  HKEY handle;
  const char* name;
  std::shared_ptr<Key> key;
  bool writesRefused = false;
};

// What a handle resolves to: the key, its root (consulted for the write refusal) and the access
// mask that query and set check.
struct OpenKey {
  std::shared_ptr<Key> key;
  Root* root;
  REGSAM access;
};

// Asking for any of these bits counts as asking to write.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x00010000 /*DELETE*/ |
                                0x00040000 /*WRITE_DAC*/ | 0x00080000 /*WRITE_OWNER*/;
// Longest single level SplitSubKey accepts; a longer one makes the call fail with
// ERROR_INVALID_PARAMETER.
constexpr size_t kMaxKeyNameLength = 255;

struct Registry {
  // Every entry point takes this lock for its whole run.
  std::recursive_mutex mutex;
  Root roots[3] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", std::make_shared<Key>()},
                   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", std::make_shared<Key>()},
                   {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", std::make_shared<Key>()}};
  // Handle values mapped to their keys; Register adds entries, RegCloseKey removes one, and
  // ResetRegistry and LoadRegistry clear them all.
  std::map<uintptr_t, OpenKey> open;
  // nextHandle only grows, so a closed handle's value is not handed out again to a later key.
  uintptr_t nextHandle = 0x1000;

  Root* FindRoot(HKEY h) {
    for (auto& r : roots)
      if (r.handle == h) return &r;
    return nullptr;
  }

  // Resolves a handle to its key, with the access it was opened with.
  bool Resolve(HKEY h, OpenKey* out) {
    // Predefined roots resolve with full access and have no entry in the map.
    if (Root* r = FindRoot(h)) {
      *out = OpenKey{r->key, r, KEY_ALL_ACCESS};
      return true;
    }
    auto it = open.find(reinterpret_cast<uintptr_t>(h));
    if (it == open.end()) return false;
    *out = it->second;
    return true;
  }

  HKEY Register(const OpenKey& k) {
    uintptr_t h = nextHandle;
    nextHandle += 4;
    open[h] = k;
    return reinterpret_cast<HKEY>(h);
  }
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

// Splits "a\b\c" into levels. Empty text means the key itself; an empty level is invalid.
bool SplitSubKey(LPCSTR subKey, std::vector<std::string>* levels) {
  levels->clear();
  // Null or empty text gives no levels, so the call acts on the base key itself.
  if (!subKey || !*subKey) return true;
  std::string text(subKey);
  // One trailing backslash is dropped, so "a\b\" gives {"a","b"}, while "a\\b" has an empty level
  // and fails.
  if (text.back() == '\\') text.pop_back();
  size_t start = 0;
  while (true) {
    size_t end = text.find('\\', start);
    std::string level = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (level.empty() || level.size() > kMaxKeyNameLength) return false;
    levels->push_back(level);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

LSTATUS OpenOrCreate(HKEY key, LPCSTR subKey, REGSAM desired, bool create, PHKEY result, LPDWORD disposition) {
  // *result is cleared before any failure can return.
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  OpenKey base;
  if (!reg.Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  if (base.key->deleted) return ERROR_KEY_DELETED;
  std::vector<std::string> levels;
  if (!SplitSubKey(subKey, &levels)) return ERROR_INVALID_PARAMETER;
  // Asking for any write right under a refused root fails even when every level already exists.
  if ((desired & kWriteAccess) && base.root->writesRefused) return ERROR_ACCESS_DENIED;

  std::shared_ptr<Key> current = base.key;
  bool created = false;
  for (const auto& level : levels) {
    std::shared_ptr<Key> next = current->Child(level);
    if (!next) {
      // Opening fails at the first missing level; creating makes each missing one. Creating
      // "a\b\c" where only "a" exists adds "b" and "c" and reports REG_CREATED_NEW_KEY.
      if (!create) return ERROR_FILE_NOT_FOUND;
      // Only reached when a level must be made, so opening an existing key with read rights still
      // works under a refused root.
      if (base.root->writesRefused) return ERROR_ACCESS_DENIED;
      next = std::make_shared<Key>();
      next->name = level;
      next->parent = current.get();
      current->children.push_back(next);
      created = true;
    }
    current = next;
  }
  *result = reg.Register(OpenKey{current, base.root, desired});
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Text form of the registry: one "[ROOT\path]" line per key, then its values as
// "name"="text" (a terminated REG_SZ), "name"=dword:xxxxxxxx, or "name"=hex(type):aa,bb,...

std::string Quote(const std::string& text) {
  // A backslash or quote gets a backslash before it; control and non-ASCII bytes become \x and two
  // hex digits, so byte 10 becomes "\x0a". Unquote reverses this.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Parses a quoted string at text[pos]; pos ends after the closing quote.
bool Unquote(const std::string& text, size_t* pos, std::string* out) {
  out->clear();
  size_t i = *pos;
  if (i >= text.size() || text[i] != '"') return false;
  for (++i; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c != '\\') {
      *out += c;
      continue;
    }
    // A backslash as the last character leaves nothing to escape.
    if (++i >= text.size()) return false;
    if (text[i] == 'x') {
      // Two hex digits and at least one more character must follow the x.
      if (i + 2 >= text.size()) return false;
      unsigned v = 0;
      if (std::sscanf(text.substr(i + 1, 2).c_str(), "%2x", &v) != 1) return false;
      *out += static_cast<char>(v);
      i += 2;
    } else {
      *out += text[i];
    }
  }
  // Running out of text without a closing quote fails.
  return false;
}

void WriteKey(std::ostream& os, const std::string& path, const Key& key) {
  os << "[" << path << "]\n";
  for (const auto& v : key.values) {
    os << Quote(v.name) << "=";
    // Only REG_SZ data ending in its one terminator with no earlier zero is written as text, since
    // ParseValue adds back exactly one terminator; any other string falls to the hex form and
    // keeps its bytes exactly.
    bool plainText = v.type == REG_SZ && !v.data.empty() && v.data.back() == 0 &&
                     std::find(v.data.begin(), v.data.end() - 1, 0) == v.data.end() - 1;
    if (plainText) {
      os << Quote(std::string(v.data.begin(), v.data.end() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      DWORD d;
      std::memcpy(&d, v.data.data(), 4);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%08x", d);
      os << "dword:" << buf;
    } else {
      // The type is written in decimal and each byte as two hex digits: type 3 with bytes 1 and
      // 255 gives hex(3):01,ff.
      os << "hex(" << v.type << "):";
      for (size_t i = 0; i < v.data.size(); ++i) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", v.data[i]);
        os << (i ? "," : "") << buf;
      }
    }
    os << "\n";
  }
  std::vector<std::shared_ptr<Key>> sorted = key.children;
  // Children are written in case-insensitive order, independent of creation order; values keep the
  // order they were added in.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return NameLess(a->name, b->name); });
  // Each child's header path is its parent's path, a backslash and its name, starting from the
  // root's name.
  for (const auto& c : sorted) WriteKey(os, path + "\\" + c->name, *c);
}

bool ParseValue(const std::string& line, Value* value) {
  size_t pos = 0;
  if (!Unquote(line, &pos, &value->name)) return false;
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  std::string rest = line.substr(pos);
  if (!rest.empty() && rest[0] == '"') {
    std::string text;
    size_t p = 0;
    // The closing quote must end the line.
    if (!Unquote(rest, &p, &text) || p != rest.size()) return false;
    value->type = REG_SZ;
    value->data.assign(text.begin(), text.end());
    value->data.push_back(0);
    return true;
  }
  if (rest.rfind("dword:", 0) == 0) {
    unsigned d = 0;
    char extra;
    // "dword:" plus exactly eight hex digits makes 14 characters, and any trailing character makes
    // sscanf return 2; "dword:0000002a" gives 42.
    if (rest.size() != 14 || std::sscanf(rest.c_str() + 6, "%8x%c", &d, &extra) != 1) return false;
    DWORD dw = d;
    value->type = REG_DWORD;
    value->data.resize(4);
    std::memcpy(value->data.data(), &dw, 4);
    return true;
  }
  unsigned type = 0;
  int consumed = 0;
  // %n records where the bytes start; nothing after the colon gives an empty value.
  if (std::sscanf(rest.c_str(), "hex(%u):%n", &type, &consumed) != 1 || consumed == 0) return false;
  value->type = type;
  value->data.clear();
  std::string bytes = rest.substr(consumed);
  for (size_t i = 0; i < bytes.size();) {
    unsigned b = 0;
    // Each byte is exactly two hex digits, with a comma between bytes.
    if (i + 2 > bytes.size() || std::sscanf(bytes.substr(i, 2).c_str(), "%2x", &b) != 1) return false;
    value->data.push_back(static_cast<BYTE>(b));
    i += 2;
    if (i < bytes.size()) {
      if (bytes[i] != ',') return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  return OpenOrCreate(key, subKey, desired, false, result, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, const SECURITY_ATTRIBUTES*,
                        PHKEY result, LPDWORD disposition) {
  return OpenOrCreate(key, subKey, desired, true, result, disposition);
}

// Always asks for full access.
LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return OpenOrCreate(key, subKey, KEY_ALL_ACCESS, true, result, nullptr);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  OpenKey k;
  if (!reg.Resolve(key, &k)) return ERROR_INVALID_HANDLE;
  if (k.key->deleted) return ERROR_KEY_DELETED;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // A buffer without a size is invalid; with no buffer, dataSize just receives the size, which
  // lets a caller learn how much to allocate.
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  // A null name means the value stored under the empty name.
  Value* v = k.key->FindValue(valueName ? valueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  DWORD size = static_cast<DWORD>(v->data.size());
  if (data) {
    // For a 6-byte value and *dataSize 4, *dataSize becomes 6, nothing is copied and
    // ERROR_MORE_DATA is returned.
    if (*dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(data, v->data.data(), size);
  }
  if (dataSize) *dataSize = size;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  OpenKey k;
  if (!reg.Resolve(key, &k)) return ERROR_INVALID_HANDLE;
  if (k.key->deleted) return ERROR_KEY_DELETED;
  if (!(k.access & KEY_SET_VALUE) || k.root->writesRefused) return ERROR_ACCESS_DENIED;
  // Null data is allowed only with size zero, which stores an empty value.
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::string name = valueName ? valueName : "";
  Value* v = k.key->FindValue(name);
  // A new name is appended; an existing value has its type and bytes replaced whole.
  if (!v) {
    k.key->values.push_back(Value{name, REG_NONE, {}});
    v = &k.key->values.back();
  }
  v->type = type;
  v->data.assign(data, data + dataSize);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameCapacity) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  OpenKey k;
  if (!reg.Resolve(key, &k)) return ERROR_INVALID_HANDLE;
  if (k.key->deleted) return ERROR_KEY_DELETED;
  std::vector<std::string> names;
  for (const auto& c : k.key->children) names.push_back(c->name);
  // Sorted on every call, so an index names the same child as long as the key's children do not
  // change.
  std::sort(names.begin(), names.end(), NameLess);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& n = names[index];
  // Capacity must include the terminator: "abc" needs 4.
  if (!name || n.size() + 1 > nameCapacity) return ERROR_MORE_DATA;
  std::memcpy(name, n.c_str(), n.size() + 1);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  OpenKey k;
  if (!reg.Resolve(key, &k)) return ERROR_INVALID_HANDLE;
  if (k.key->deleted) return ERROR_KEY_DELETED;
  std::vector<std::string> levels;
  // An empty subKey is refused, so a key cannot delete itself and the target always has a parent.
  if (!subKey || !*subKey || !SplitSubKey(subKey, &levels)) return ERROR_INVALID_PARAMETER;
  if (k.root->writesRefused) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> target = k.key;
  for (const auto& level : levels) {
    target = target->Child(level);
    if (!target) return ERROR_FILE_NOT_FOUND;
  }
  // Only a key without children can be deleted.
  if (!target->children.empty()) return ERROR_ACCESS_DENIED;
  Key* parent = target->parent;
  // Flagged before unlinking so handles still holding the key see it as deleted; their shared
  // pointers keep it alive.
  target->deleted = true;
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), target), siblings.end());
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  // Closing a root always succeeds and it stays usable afterwards.
  if (reg.FindRoot(key)) return ERROR_SUCCESS;
  // An unknown or already closed handle gives ERROR_INVALID_HANDLE.
  return reg.open.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace desktop {

void ResetRegistry() {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  for (auto& r : reg.roots) {
    // Each root gets a new empty tree; clearing the map below makes every earlier handle unknown.
    r.key = std::make_shared<Key>();
    r.writesRefused = false;
  }
  reg.open.clear();
}

bool SaveRegistry(const std::string& path) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  std::ostringstream os;
  // The header line starts with ';', which LoadRegistry skips.
  os << "; desktop registry\n";
  for (const auto& r : reg.roots) WriteKey(os, r.name, *r.key);
  // The text is built in memory, then written over any old file; success is judged by the flush.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << os.str();
  return static_cast<bool>(file.flush());
}

bool LoadRegistry(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // The file is parsed into separate trees that replace the roots only after every line has
  // parsed.
  std::vector<std::shared_ptr<Key>> fresh;
  for (int i = 0; i < 3; ++i) fresh.push_back(std::make_shared<Key>());
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  std::shared_ptr<Key> current;
  std::string line;
  while (std::getline(file, line)) {
    // A carriage return left by CRLF line ends is dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return false;
      // "[HKEY_CURRENT_USER\Software\X]" gives root HKEY_CURRENT_USER and levels Software and X,
      // each made if not yet present.
      std::string path = line.substr(1, line.size() - 2);
      size_t slash = path.find('\\');
      std::string rootName = path.substr(0, slash);
      int rootIndex = -1;
      for (int i = 0; i < 3; ++i)
        if (rootName == reg.roots[i].name) rootIndex = i;
      if (rootIndex < 0) return false;
      current = fresh[rootIndex];
      if (slash != std::string::npos) {
        std::vector<std::string> levels;
        if (!SplitSubKey(path.c_str() + slash + 1, &levels)) return false;
        for (const auto& level : levels) {
          std::shared_ptr<Key> next = current->Child(level);
          if (!next) {
            next = std::make_shared<Key>();
            next->name = level;
            next->parent = current.get();
            current->children.push_back(next);
          }
          current = next;
        }
      }
      continue;
    }
    Value v;
    // A value line before any key header fails the load.
    if (!current || !ParseValue(line, &v)) return false;
    // A value name repeated under one key: the later line wins.
    if (Value* existing = current->FindValue(v.name))
      *existing = v;
    else
      current->values.push_back(v);
  }
  for (int i = 0; i < 3; ++i) reg.roots[i].key = fresh[i];
  // Handles are dropped because they point into the replaced trees.
  reg.open.clear();
  return true;
}

void RefuseRegistryWrites(bool refuse, HKEY root) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  for (auto& r : reg.roots)
    if (!root || r.handle == root) r.writesRefused = refuse;
}

int OpenRegistryKeyCount() {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mutex);
  // Only handles in the map count; the predefined roots never enter it.
  return static_cast<int>(reg.open.size());
}

}  // namespace desktop
