/*
 * Tests the stream layout of CPersistStream. Save writes the software version as eleven decimal
 * digits and a space in two-byte characters, then the object's own data. Load reads that text back
 * as the file version before handing the stream to ReadFromStream. It fails without reading the
 * payload when the text is short or is no number. Persisted supplies a four-byte payload and
 * reports the version it is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/stream_host.h"
#include "platform/directshow/CPersistStream.h"

namespace {

// Writes and reads one 4-byte payload.
class Persisted : public CPersistStream {
 public:
  Persisted() : CPersistStream(nullptr, nullptr) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Fixed counts let the object live on the stack without reference counting.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    *clsid = CLSID_NULL;
    return S_OK;
  }
  // The number Save writes into the version text.
  DWORD GetSoftwareVersion() override { return version; }
  int SizeMax() override { return 4; }
  HRESULT WriteToStream(IStream* stream) override { return stream->Write("DATA", 4, nullptr); }
  HRESULT ReadFromStream(IStream* stream) override {
    char data[4];
    ULONG read = 0;
    HRESULT hr = stream->Read(data, 4, &read);
    // Keeps whatever was read, so a test can see whether the payload was reached.
    payload.assign(data, read);
    // A short read counts as a failure.
    return FAILED(hr) || read != 4 ? E_FAIL : S_OK;
  }
  DWORD version = 0;
  std::string payload;
};

// Makes the two-byte, low-byte-first form of an ASCII text, as Save writes its version.
std::string Wide(const char* text) {
  std::string out;
  for (; *text; ++text) out += std::string{*text, '\0'};
  return out;
}

TEST(CPersistStream, VersionTextThenThePayload) {
  Persisted object;
  object.version = 42;
  object.SetDirty(TRUE);
  com::MemoryStream* stream = com::MemoryStream::Create();
  ASSERT_EQ(object.Save(stream, TRUE), S_OK);
  // 42 padded to eleven digits plus a space makes 24 bytes, followed by the four payload bytes.
  EXPECT_EQ(stream->Bytes(), Wide("00000000042 ") + "DATA");
  // Saving with TRUE clears the dirty flag.
  EXPECT_EQ(object.IsDirty(), S_FALSE);
  ULARGE_INTEGER size{};
  ASSERT_EQ(object.GetSizeMax(&size), S_OK);
  // 24 bytes of version text plus the 4 from SizeMax.
  EXPECT_EQ(size.QuadPart, 28u);

  Persisted loaded;
  // Rewinds, since Save left the position at the end.
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(loaded.Load(stream), S_OK);
  EXPECT_EQ(loaded.FileVersion(), 42u);
  EXPECT_EQ(loaded.payload, "DATA");
  stream->Release();
}

TEST(CPersistStream, AShortOrUnreadableVersionFailsBeforeThePayload) {
  // Ten digits where eleven are needed, twelve characters that are no number, and an empty stream.
  for (const std::string& bytes : {Wide("0000000004"), Wide("garbage text") + "DATA", std::string()}) {
    Persisted loaded;
    com::MemoryStream* stream = com::MemoryStream::Create(bytes);
    EXPECT_TRUE(FAILED(loaded.Load(stream)));
    // Each load failed before ReadFromStream ran.
    EXPECT_EQ(loaded.payload, "");
    stream->Release();
  }
  Persisted saving;
  com::MemoryStream* full = com::MemoryStream::Create();
  // 10 bytes cannot hold the 24-byte version text, so Save fails.
  full->FailWritesAfter(10);
  EXPECT_TRUE(FAILED(saving.Save(full, TRUE)));
  full->Release();
}

}  // namespace
