// Checks of the files a command-line run is handed, made before the libraries that trust them
// see them: whether a WAV file holds the audio its header declares (the audio library quietly
// takes what is there), and whether a module file is a whole ELF object (the loader maps a
// cut-short file and the process dies of a bus error when it touches the missing part).
#pragma once

#include <string>

// The data chunk of a RIFF (or RIFX) WAVE file: what its header declares and what the file
// holds after the chunk's start.
struct CliWavData {
  long long declaredBytes = 0;
  long long presentBytes = 0;
  int blockAlign = 0;  // bytes of one frame for PCM and float data, of one block otherwise
  int formatTag = 0;   // 1 PCM, 3 float, 0xFFFE extensible, others compressed
};

// false when path is no RIFF or RIFX WAVE file with a format and a data chunk.
bool CliReadWavData(const std::string& path, CliWavData* data);

// The frames a WAV file's header declares when it declares more audio than the file holds;
// present is what the audio library found in the file. 0 when the file holds all it declares,
// or when its header declares no length (0, or the largest size, as recorders leave it while
// they write).
long long CliWavMissingFrames(const std::string& path, long long present);

// The message for an input that holds fewer frames than its header declares.
std::string CliCutShortMessage(const std::string& name, long long declared, long long present);

// Whether the file at path, when it is an ELF object of this machine's kind, is whole: its
// header, its program header table and every segment's bytes lie inside the file. false with
// *problem ready to print otherwise. A file of another kind passes: the loader refuses it
// from its first bytes.
bool CliCheckModuleFile(const std::string& path, std::string* problem);
