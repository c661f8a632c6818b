// Writes every image the editor loads into a folder:
//   kv_make_skin OUTPUT_FOLDER REGULAR_FONT.ttf BOLD_FONT.ttf
#include <cstdio>
#include <string>

#include "tools/skin/KvSkinWriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kv_make_skin OUTPUT_FOLDER REGULAR_FONT BOLD_FONT\n");
    return 2;
  }
  KvSkinFonts fonts(argv[2], argv[3]);
  std::string error;
  if (!KvWriteSkin(argv[1], fonts, &error)) {
    std::fprintf(stderr, "kv_make_skin: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
