// Everything the analysis learns of one file: the ID3v1 tag fields, the
// ID3v2 values when asked for, the decoded frame header and the file facts.
#pragma once

#include <cstdint>
#include <string>

#include "fixed_text.h"
#include "mpegaudio/corvane_config.h"

// The values of an ID3v2 tag at the start of a file, in UTF-8. An empty
// text is a value the tag does not give.
struct TId3v2Fields {
  bool Present = false;  // a tag that gives at least one of the values
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;  // four digits
  std::string Comment;
  std::string GenreName;
  std::uint8_t Genre = 255;  // list number; 255 for a genre named only
  int Track = -1;            // 0..255; -1 none
};

struct TAudioInfo {
  // From the tag.
  TFixedText<3> TagId;
  TFixedText<30> Title;
  TFixedText<30> Artist;
  TFixedText<30> Album;
  TFixedText<4> Year;
  TFixedText<30> Comment;
  std::uint8_t Genre = 0;
  std::uint8_t Track = 0;
  // From an ID3v2 tag, read only when the caller asks for it.
  TId3v2Fields Id3v2;
  // From the frame header (Duration: whole seconds, low 16 bits kept).
  std::uint16_t Duration = 0;
  // 64 bits so that files of 2 GiB and more are measured and searched whole.
  std::int64_t FileSize = 0;
  std::uint8_t Version = 0;  // 0 none, 1 MPEG 1, 2 MPEG 2, 3 MPEG 2.5
  std::uint8_t Layer = 0;    // 1..3, 0 none
  std::int32_t SampleRate = 0;
  std::int32_t BitRate = 0;  // kbit/s; -1 variable (Xing); 0 none
  std::uint8_t Mode = 0;
  std::uint8_t Copyright = 0;
  std::uint8_t Original = 0;
  std::uint8_t ErrorProtection = 0;
  std::uint8_t Padding = 0;
  std::uint16_t FrameLength = 0;  // low 16 bits kept
  // From the file system.
  TFixedText<kMaxFileNameLength> FileName;
  std::int32_t FileDate = 0;  // packed DOS date and time; 0 not gathered
  std::uint16_t FileAttr = 0;
  TFixedText<20> VolumeLabel;
};

// True when the file facts were gathered and the decoded header is usable.
bool IsValidInfo(const TAudioInfo& info);
