// Writes the Pro Tools module's control-surface page table:
//   kv_make_page_table OUTPUT.xml
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/pagetable/PtXmlWriter.h"
#include "tools/pagetable/RtasPageTable.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_make_page_table OUTPUT.xml\n");
    return 2;
  }
  std::string xml;
  // RtasPageTableXml throws PtXmlError for a name or text it cannot write; the message goes to
  // stderr with exit code 1, before any output file is opened.
  try {
    xml = RtasPageTableXml();
  } catch (const PtXmlError& error) {
    std::fprintf(stderr, "kv_make_page_table: %s\n", error.what());
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  // The open truncates any existing file, so a failed write or flush can leave it empty or partly
  // written.
  if (!file.write(xml.data(), static_cast<std::streamsize>(xml.size())) || !file.flush()) {
    std::fprintf(stderr, "kv_make_page_table: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
