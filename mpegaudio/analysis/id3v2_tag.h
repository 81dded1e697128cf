// The ID3v2 tag (versions 2.2, 2.3 and 2.4) at the start of a file: the
// text and comment values a name is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "audio_info.h"

inline constexpr std::size_t kId3v2HeaderSize = 10;
// Values longer than this are cut at a character boundary: a file name
// holds no more.
inline constexpr std::size_t kId3v2ValueLimit = 255;

// The tag's bytes from its first one on, read as the walk needs them, so
// that a tag carrying pictures of many megabytes is walked without being
// held.
class TTagReader {
 public:
  // Copies the `count` bytes at `offset`; false when any lies past the end.
  virtual bool Read(std::int64_t offset, std::size_t count, unsigned char* out) const = 0;

 protected:
  ~TTagReader() = default;
};

// Bytes of the tag that the header promises: header, frames, padding and a
// 2.4 footer; 0 when the bytes start no tag of version 2, 3 or 4.
std::int64_t Id3v2TagSize(std::span<const unsigned char, kId3v2HeaderSize> header);

// Fills `fields` from the tag at offset 0; Present stays false when there
// is no tag or it gives none of the values. Damaged tags give what they
// hold up to the damage.
void ReadId3v2Tag(const TTagReader& reader, TId3v2Fields& fields);
void ReadId3v2Tag(std::span<const unsigned char> bytes, TId3v2Fields& fields);

// Empties every value, keeping the texts' storage.
void ClearId3v2(TId3v2Fields& fields);

// A genre as the content-type frame gives it: "(17)", "17", "(17)Rock",
// "(RX)", "(CR)", a list name or a name of its own.
void ReadGenre(std::string_view text, TId3v2Fields& fields);
