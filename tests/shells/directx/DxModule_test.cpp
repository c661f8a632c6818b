// The DirectX module Kelvarine5Dx as an installer and a host use it: loaded by path,
// registered, found through the registry, created through COM, run on a file, unregistered
// and unloaded.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <sndfile.h>

#include "effect/KelvarineDesc.h"
#include "platform/com/in_process_servers_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_registry.h"
#include "shells/directx/CFilter.h"
#include "tests/shells/directx/DxGraphFixture.h"
#include "tests/shells/directx/DxModuleHost.h"

namespace {

using dxhost::AudioType;

// The module's path, taken from a build-time macro.
const std::string kModule = KV_DIRECTX_MODULE;
const CLSID& kFilterClass = gKelvarineDesc.dxFilterClsid;
const CLSID& kPageClass = gKelvarineDesc.dxPageClsid;

// Reads the command's standard output in chunks of up to 511 characters, keeping newlines. Longer
// lines arrive in pieces but are joined unchanged. An empty string means popen failed or there was
// no output.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char line[512];
  while (fgets(line, sizeof line, pipe)) output += line;
  pclose(pipe);
  return output;
}

// Registry REG_SZ bytes include the terminating null, so expected strings get one appended.
std::string Terminated(const std::string& text) { return text + std::string(1, '\0'); }

// Raw in-memory bytes: 4 per word in host byte order, and 16 per GUID in its struct layout, as
// FilterData is compared byte for byte.
void PutWord(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }
void PutGuid(std::string& out, const GUID& guid) { out.append(reinterpret_cast<const char*>(&guid), 16); }

// What a host machine's registry holds before the plug-in is installed: another COM class,
// another DirectX plug-in and another filter in the filter store.
void SeedHostRegistry() {
  // Each key gets a Description value, so registration and unregistration must leave these foreign
  // entries untouched.
  const std::pair<const char*, const char*> values[] = {
      {"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", "C:\\Plugins\\Other.dll"},
      {"CakewalkPlugIns\\{11111111-2222-3333-4444-555555555555}", "Other Plug-In"},
      {"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{11111111-2222-3333-4444-555555555555}", "Other"},
  };
  for (const auto& [key, text] : values) {
    HKEY handle = nullptr;
    // An ASSERT here returns only from SeedHostRegistry, not from the test.
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key, &handle), ERROR_SUCCESS);
    // The length counts the terminating null, matching how REG_SZ text is stored.
    RegSetValueExA(handle, "Description", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(handle);
  }
}

class DxModuleTestCase : public DxModuleTest {
 protected:
  void SetUp() override {
    DxModuleTest::SetUp();
    // Every case of this fixture checks at TearDown that the module left the process.
    checkedModules_.push_back(kModule);
  }
};

TEST_F(DxModuleTestCase, ExportsOnlyTheFourServerEntriesAndNeedsNothingMissing) {
  // With --defined-only, each line is "address type name"; sscanf skips the first two fields and
  // keeps up to 255 characters of the name. Lines that do not parse are skipped.
  const std::string listing = RunCommand("nm -D --defined-only '" + kModule + "'");
  std::set<std::string> exported;
  char name[256];
  for (const char* p = listing.c_str(); *p;) {
    const char* end = std::strchr(p, '\n');
    const std::string line(p, end ? end : p + std::strlen(p));
    if (std::sscanf(line.c_str(), "%*s %*s %255s", name) == 1) exported.insert(name);
    // The last line may lack a newline, so the walk advances by its length instead.
    p = end ? end + 1 : p + line.size();
  }
  EXPECT_EQ(exported, (std::set<std::string>{"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer",
                                             "DllUnregisterServer"}))
      << listing;
  // 2>&1 brings ldd's relocation complaints into the text, so "undefined symbol" and "not found"
  // are caught.
  const std::string links = RunCommand("ldd -r '" + kModule + "' 2>&1");
  EXPECT_NE(links.find("libkv_com.so"), std::string::npos) << links;
  EXPECT_NE(links.find("libkv_win32.so"), std::string::npos) << links;
  EXPECT_EQ(links.find("undefined symbol"), std::string::npos) << links;
  EXPECT_EQ(links.find("not found"), std::string::npos) << links;
}

TEST_F(DxModuleTestCase, RegistrationWritesTheServersTheFilterStoreAndTheHostsKey) {
  SeedHostRegistry();
  // Snapshot taken after seeding, so the foreign entries must survive the whole
  // register/unregister cycle.
  const std::string before = RegistryText(root_);
  {
    dxhost::ServerModule module(kModule);
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    ASSERT_EQ(module.Register(), S_OK);
  }
  const std::string filter = ClassText(kFilterClass);
  const std::string page = ClassText(kPageClass);
  const std::string name = "Vornhelm Kelvarine 5";
  struct Expected {
    std::string key;
    const char* value;
    DWORD type;
    std::string bytes;
  };
  std::string filterData;
  // The expected FilterData, word by word: three header words, then two pin records, each with its
  // flags (0, then 2), a count of 1, the audio major type and a null subtype.
  for (uint32_t word : {2u, 0x200000u, 2u}) PutWord(filterData, word);
  for (uint32_t flags : {0u, 2u}) {
    PutWord(filterData, flags);
    PutWord(filterData, 1);
    PutGuid(filterData, MEDIATYPE_Audio);
    PutGuid(filterData, MEDIASUBTYPE_NULL);
  }
  // A null value name means the key's default value.
  const Expected expected[] = {
      {"CLSID\\" + filter, nullptr, REG_SZ, Terminated(name)},
      {"CLSID\\" + filter + "\\InprocServer32", nullptr, REG_SZ, Terminated(RealPath(kModule))},
      {"CLSID\\" + filter + "\\InprocServer32", "ThreadingModel", REG_SZ, Terminated("Both")},
      {"CLSID\\" + page + "\\InprocServer32", nullptr, REG_SZ, Terminated(RealPath(kModule))},
      {"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + filter, "FriendlyName", REG_SZ, Terminated(name)},
      {"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + filter, "CLSID", REG_SZ, Terminated(filter)},
      {"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + filter, "FilterData", REG_BINARY, filterData},
      // The host maker's key: a terminated description and two empty texts.
      {"CakewalkPlugIns\\" + filter, "Description", REG_SZ, Terminated(name)},
      {"CakewalkPlugIns\\" + filter, "HelpFilePath", REG_SZ, std::string(1, '\0')},
      {"CakewalkPlugIns\\" + filter, "HelpFileTopic", REG_SZ, std::string(1, '\0')},
  };
  for (const Expected& e : expected) {
    const RegistryValue value = ClassesValue(e.key, e.value);
    // ASSERT rather than EXPECT, because the type and byte checks are meaningless for a missing
    // value.
    ASSERT_TRUE(value.found) << e.key << " " << (e.value ? e.value : "(default)");
    EXPECT_EQ(value.type, e.type) << e.key;
    EXPECT_EQ(value.bytes, e.bytes) << e.key << " " << (e.value ? e.value : "(default)");
  }
  // The page is a class of the module, but neither a filter nor a plug-in of the host.
  EXPECT_FALSE(ClassesKeyExists("CakewalkPlugIns\\" + page));
  EXPECT_FALSE(ClassesKeyExists("CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + page));
  // The host lists it.
  const std::vector<dxhost::PlugInEntry> plugIns = dxhost::ListPlugIns();
  // Two entries are expected: the seeded foreign plug-in and this one, which the test expects in
  // the second slot.
  ASSERT_EQ(plugIns.size(), 2u);
  EXPECT_EQ(plugIns[1].clsid, kFilterClass);
  EXPECT_EQ(plugIns[1].description, name);

  // A host keeps its own data below the plug-in's key; unregistering takes that too, and the
  // registry is as it was.
  HKEY hostData = nullptr;
  // Host data below the plug-in's key: unregistering must remove the whole tree, or the snapshot
  // comparison below fails.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, ("CakewalkPlugIns\\" + filter + "\\Presets\\Mine").c_str(), &hostData),
            ERROR_SUCCESS);
  RegCloseKey(hostData);
  {
    dxhost::ServerModule module(kModule);
    ASSERT_EQ(module.Unregister(), S_OK);
    EXPECT_EQ(RegistryText(root_), before);
    // Unregistering a module that is not registered is no error.
    EXPECT_EQ(module.Unregister(), S_OK);
  }
  // Checked again after the module object is gone.
  EXPECT_EQ(RegistryText(root_), before);
}

TEST_F(DxModuleTestCase, AFailedRegistryWriteIsReported) {
  struct Case {
    const char* name;
    bool refuseAtOnce;  // else once the module has made its filter to register it
  };
  for (const Case& c : {Case{"refused from the start", true}, Case{"refused while registering", false}}) {
    // Each case starts from a fresh registry, so the first case's partial writes cannot leak into
    // the second.
    desktop::ResetRegistry();
    SeedHostRegistry();
    const std::string before = RegistryText(root_);
    if (c.refuseAtOnce) {
      desktop::RefuseRegistryWrites(true, HKEY_CLASSES_ROOT);
    } else {
      // The hook runs when COM creates an instance. Registration creates its own filter, so writes
      // start being refused partway through registering.
      com::SetInstanceCreatedHook([](REFCLSID) { desktop::RefuseRegistryWrites(true, HKEY_CLASSES_ROOT); });
    }
    {
      dxhost::ServerModule module(kModule);
      // Both cases must surface access denied as the Win32 HRESULT.
      EXPECT_EQ(module.Register(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) << c.name;
    }
    // Cleared before checking, so the reads below and the next case's writes are not refused.
    com::SetInstanceCreatedHook(nullptr);
    desktop::RefuseRegistryWrites(false);
    // Nothing lists a plug-in that is not completely registered.
    EXPECT_TRUE(!ClassesKeyExists("CakewalkPlugIns\\" + ClassText(kFilterClass))) << c.name;
    // Only the refused-at-once case must leave the registry exactly as before; for the midway
    // case, only the absent plug-in key is checked.
    if (c.refuseAtOnce) {
      EXPECT_EQ(RegistryText(root_), before) << c.name;
    }
    // Frees the module loaded by this case's registration before the next case.
    CoFreeUnusedLibraries();
  }
}

TEST_F(DxModuleTestCase, CanBeUnloadedOnlyWhenNoFilterPageOrLockIsLeft) {
  dxhost::ServerModule module(kModule);
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  // With no object, factory or lock yet, the module may unload.
  EXPECT_EQ(module.CanUnloadNow(), S_OK);

  // Without any registration, the class objects are there.
  IClassFactory* filters = nullptr;
  IClassFactory* pages = nullptr;
  ASSERT_EQ(module.GetClassObject(kFilterClass, IID_IClassFactory, reinterpret_cast<void**>(&filters)), S_OK);
  ASSERT_EQ(module.GetClassObject(kPageClass, IID_IClassFactory, reinterpret_cast<void**>(&pages)), S_OK);
  void* none = nullptr;
  // An unknown class gives CLASS_E_CLASSNOTAVAILABLE, and a known class asked for a non-factory
  // interface gives E_NOINTERFACE.
  EXPECT_EQ(module.GetClassObject(IID_IUnknown, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(module.GetClassObject(kFilterClass, IID_IBaseFilter, &none), E_NOINTERFACE);
  EXPECT_EQ(module.CanUnloadNow(), S_FALSE);  // the class objects live

  IBaseFilter* filter = nullptr;
  IPropertyPage* page = nullptr;
  ASSERT_EQ(filters->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  ASSERT_EQ(pages->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
  // The page is no filter: asking for a filter interface makes nothing that stays.
  EXPECT_EQ(pages->CreateInstance(nullptr, IID_IBaseFilter, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // Aggregation only for the object's own IUnknown.
  EXPECT_EQ(filters->CreateInstance(reinterpret_cast<IUnknown*>(filter), IID_IBaseFilter, &none), E_NOINTERFACE);
  filters->Release();
  pages->Release();

  struct Step {
    const char* name;
    IUnknown* release;
    HRESULT after;
  };
  EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
  // The order matters: with the filter gone the live page still blocks unloading (S_FALSE), and
  // only after the page is released does it become S_OK.
  for (const Step& s : {Step{"filter released, page left", filter, S_FALSE}, Step{"page released", page, S_OK}}) {
    s.release->Release();
    EXPECT_EQ(module.CanUnloadNow(), s.after) << s.name;
  }
  // A lock keeps it loaded without any object.
  ASSERT_EQ(module.GetClassObject(kFilterClass, IID_IClassFactory, reinterpret_cast<void**>(&filters)), S_OK);
  // A lock counts apart from factory references: the factory is released right after, yet
  // unloading stays refused until a second factory unlocks.
  ASSERT_EQ(filters->LockServer(TRUE), S_OK);
  filters->Release();
  EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
  ASSERT_EQ(module.GetClassObject(kFilterClass, IID_IClassFactory, reinterpret_cast<void**>(&filters)), S_OK);
  ASSERT_EQ(filters->LockServer(FALSE), S_OK);
  filters->Release();
  EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

TEST_F(DxModuleTestCase, COMLoadsTheRegisteredModuleAndFreesItWhenUnused) {
  IBaseFilter* filter = nullptr;
  // Before registration, COM does not know the class.
  EXPECT_EQ(CoCreateInstance(kFilterClass, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&filter)),
            REGDB_E_CLASSNOTREG);
  {
    dxhost::ServerModule installer(kModule);
    ASSERT_EQ(installer.Register(), S_OK);
  }
  // Registration made a filter of its own through COM, which keeps the module until freed.
  EXPECT_EQ(com::LoadedServers(), std::vector<std::string>{RealPath(kModule)});
  CoFreeUnusedLibraries();
  EXPECT_TRUE(com::LoadedServers().empty());
  EXPECT_FALSE(dxhost::ServerModule::IsInProcess(kModule));

  ASSERT_EQ(CoCreateInstance(kFilterClass, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&filter)),
            S_OK);
  EXPECT_TRUE(dxhost::ServerModule::IsInProcess(kModule));
  CoFreeUnusedLibraries();  // the filter lives: the module stays
  EXPECT_TRUE(dxhost::ServerModule::IsInProcess(kModule));
  CLSID clsid{};
  // The object COM made reports the registered filter class.
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kFilterClass);
  filter->Release();
  // Once the last filter is released, the idle module can leave the process.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(dxhost::ServerModule::IsInProcess(kModule));
}

// A stereo 16-bit WAV file: a bass line and a louder chord with short silences, so the
// compressor and the gate of a preset both have work.
void WriteInputFile(const std::string& path, int frames, int rate) {
  // The chord is gated on for 0.4 s of each 0.5 s (for example, t = 0.45 s gives gate 0). The bass
  // peaks at 0.3 and the chord at 0.5, so their sum stays within 16-bit range.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<short> samples(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double gate = std::fmod(t, 0.5) < 0.4 ? 1.0 : 0.0;
    const double bass = 0.3 * std::sin(2.0 * M_PI * 55.0 * t);
    const double chord = 0.5 * gate * (std::sin(2.0 * M_PI * 440.0 * t) + std::sin(2.0 * M_PI * 554.4 * t)) / 2.0;
    // Interleaved: the left sample at 2i, the right at 2i+1, and the right is the difference
    // scaled by 0.8.
    samples[static_cast<size_t>(2 * i)] = static_cast<short>(std::lround(32767.0 * (bass + chord)));
    samples[static_cast<size_t>(2 * i + 1)] = static_cast<short>(std::lround(32767.0 * (bass - chord) * 0.8));
  }
  ASSERT_EQ(sf_writef_short(file, samples.data(), frames), frames);
  sf_close(file);
}

// Interleaved 16-bit samples as raw bytes; info receives the file's frames, rate and channels.
// Empty when the file cannot be opened.
std::string ReadPcm16(const std::string& path, SF_INFO* info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, info);
  if (!file) return {};
  std::vector<short> samples(static_cast<size_t>(info->frames * info->channels));
  sf_readf_short(file, samples.data(), info->frames);
  sf_close(file);
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(short));
}

void WritePcm16(const std::string& path, const std::string& bytes, int rate, int channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  // Frames are bytes ÷ 2 ÷ channels. For example, 355908 bytes of stereo give 88977 frames.
  const sf_count_t frames = static_cast<sf_count_t>(bytes.size() / sizeof(short) / static_cast<size_t>(channels));
  ASSERT_EQ(sf_writef_short(file, reinterpret_cast<const short*>(bytes.data()), frames), frames);
  sf_close(file);
}

// RMS level relative to a 32768 full scale. A constant 16384 gives 10·log10(0.25) ≈ −6.02 dB.
// Empty input divides 0 by 0 and yields NaN.
double RmsDb(const std::string& pcm16) {
  const auto* s = reinterpret_cast<const short*>(pcm16.data());
  const size_t n = pcm16.size() / sizeof(short);
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
  return 10.0 * std::log10(sum / static_cast<double>(n) / (32768.0 * 32768.0));
}

// The preset's index by its name, asked of the filter as a host asks.
int FindPreset(IBaseFilter* filter, const std::string& wanted) {
  IStaticFilterPreset* presets = nullptr;
  if (FAILED(filter->QueryInterface(IID_IStaticFilterPreset, reinterpret_cast<void**>(&presets)))) return -1;
  int count = 0;
  // If the count call fails, count stays 0 and no name is checked.
  presets->GetPresetCount(&count);
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i) {
    WCHAR name[128];
    if (presets->GetPresetName(i, name, 128) != S_OK) continue;
    std::string text;
    for (const WCHAR* p = name; *p; ++p) text += static_cast<char>(*p);
    if (text == wanted) found = i;
  }
  presets->Release();
  return found;
}

HRESULT LoadPreset(IBaseFilter* filter, int index) {
  IStaticFilterPreset* presets = nullptr;
  HRESULT hr = filter->QueryInterface(IID_IStaticFilterPreset, reinterpret_cast<void**>(&presets));
  if (FAILED(hr)) return hr;
  hr = presets->LoadPreset(index);
  presets->Release();
  return hr;
}

TEST_F(DxModuleTestCase, FromRegistrationToAProcessedFile) {
  constexpr int kRate = 44100;
  // 88977 frames is not a multiple of 4096, so the last buffer through the graph is short.
  constexpr int kFrames = kRate * 2 + 777;
  const std::string input = root_.File("in.wav");
  const std::string output = root_.File("out.wav");
  WriteInputFile(input, kFrames, kRate);
  SF_INFO info{};
  const std::string pcm = ReadPcm16(input, &info);
  ASSERT_EQ(info.frames, kFrames);
  const CMediaType type = AudioType(WAVE_FORMAT_PCM, 2, kRate, 16);

  // The installer registers the module; the host finds it in its list and makes it through COM.
  {
    dxhost::ServerModule installer(kModule);
    ASSERT_EQ(installer.Register(), S_OK);
  }
  // Frees the module loaded by registration's own filter, so the filter created below comes from a
  // fresh load.
  CoFreeUnusedLibraries();
  const std::vector<dxhost::PlugInEntry> plugIns = dxhost::ListPlugIns();
  // Nothing was seeded in this test, so the module's plug-in must be the only entry.
  ASSERT_EQ(plugIns.size(), 1u);
  ASSERT_EQ(plugIns[0].description, "Vornhelm Kelvarine 5");
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(CoCreateInstance(plugIns[0].clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(&filter)),
            S_OK);
  const int preset = FindPreset(filter, "Very Nice 2-Mix Compress");
  ASSERT_GE(preset, 0);
  ASSERT_EQ(LoadPreset(filter, preset), S_OK);
  const std::string processed = ProcessThroughGraph(filter, type, pcm, 4096);
  filter->Release();
  // The graph must return as many bytes as it was given.
  ASSERT_EQ(processed.size(), pcm.size());
  WritePcm16(output, processed, kRate, 2);

  // The same filter built into this program gives the same file, sample for sample; and the
  // preset did change the sound.
  IBaseFilter* reference = NewFilter();
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(LoadPreset(reference, preset), S_OK);
  const std::string expected = ProcessThroughGraph(reference, type, pcm, 4096);
  reference->Release();
  SF_INFO written{};
  const std::string fromFile = ReadPcm16(output, &written);
  EXPECT_EQ(written.frames, kFrames);
  EXPECT_EQ(written.samplerate, kRate);
  // Compares the WAV read back with the in-process reference, covering both the module's
  // processing and the file round trip.
  EXPECT_EQ(fromFile, expected);
  // A level change of more than 0.5 dB shows that the preset altered the sound.
  EXPECT_GT(std::fabs(RmsDb(fromFile) - RmsDb(pcm)), 0.5);

  // Uninstalled, nothing is left of it in the registry, and it leaves the process.
  dxhost::ServerModule installer(kModule);
  EXPECT_EQ(installer.Unregister(), S_OK);
  EXPECT_TRUE(dxhost::ListPlugIns().empty());
}

}  // namespace
