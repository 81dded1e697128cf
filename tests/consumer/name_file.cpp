/*
 * Prints one file's macro expansion in brackets; exits 2 without exactly one argument, 1 if the
 * file is invalid.
 */
#include <cstdio>

#include "mpegaudio/analysis/mpeg_audio.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  TMPEGAudio audio;
  audio.SetFileName(argv[1]);  // analyses the file at once
  if (!audio.IsValid()) return 1;
  std::printf("[%s]\n", audio.ExpandMacro("%A% - %T%").c_str());
}
