// Writes every image the editor loads into a folder:
//   kv_make_skin [--markers] OUTPUT_FOLDER REGULAR_FONT.ttf BOLD_FONT.ttf
// With --markers every frame carries its marker pixel, for the tests; without, the images are
// the ones a user sees.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/skin/KvSkinWriter.h"

int main(int argc, char** argv) {
  KvSkinKind kind = kKvUserSkin;
  if (argc > 1 && std::strcmp(argv[1], "--markers") == 0) {
    kind = kKvTestSkin;
    --argc;
    ++argv;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: kv_make_skin [--markers] OUTPUT_FOLDER REGULAR_FONT BOLD_FONT\n");
    return 2;
  }
  KvSkinFonts fonts(argv[2], argv[3]);
  std::string error;
  if (!KvWriteSkin(argv[1], fonts, kind, &error)) {
    std::fprintf(stderr, "kv_make_skin: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
