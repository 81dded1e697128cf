/*
 * Builds MPEG audio frames, ID3v1 and ID3v2 tags and whole tagged files byte by byte, and writes
 * files to disk and reads them back. HeaderWord packs HeaderFields into the 32-bit frame header,
 * using per-version tables to turn the bit rate and sample rate into indexes. FrameLength gives
 * the size of one such frame, and Frames repeats header and filler, with XingFrame and TaggedFile
 * building on Frames. Id3v2Tag lays frames out by version and layout, using AppendSize for
 * big-endian sizes and Unsynchronise for escaping. No function keeps state between calls.
 */
#include "tests/support/mpeg_fixtures.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixtures {
namespace {

// Bit-rate rows of ISO/IEC 11172-3 and 13818-3, index 1..14.
constexpr std::array<int, 15> kMpeg1Layer1 = {0,   32,  64,  96,  128, 160, 192, 224,
                                              256, 288, 320, 352, 384, 416, 448};
// Layer 2 and layer 3 differ from layer 1 and from each other only in MPEG-1; the MPEG-2 rows
// below also serve MPEG-2.5.
constexpr std::array<int, 15> kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96, 112,
                                              128, 160, 192, 224, 256, 320, 384};
constexpr std::array<int, 15> kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80, 96,
                                              112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kMpeg2Layer1 = {0,   32,  48,  56,  64,  80,  96, 112,
                                              128, 144, 160, 176, 192, 224, 256};
constexpr std::array<int, 15> kMpeg2Layer23 = {0,  8,  16, 24,  32,  40,  48, 56,
                                               64, 80, 96, 112, 128, 144, 160};

// MPEG-2 and MPEG-2.5 both fall to the second return, and any layer other than 1 or 2 takes the
// layer 3 row.
const std::array<int, 15>& BitRateRow(const HeaderFields& header) {
  if (header.version == Version::Mpeg1) {
    return header.layer == 1 ? kMpeg1Layer1 : header.layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
  }
  return header.layer == 1 ? kMpeg2Layer1 : kMpeg2Layer23;
}

int SampleRateIndex(const HeaderFields& header) {
  const int base = header.version == Version::Mpeg1   ? 44100
                   : header.version == Version::Mpeg2 ? 22050
                                                    : 11025;
  const std::array<int, 3> rates = {base, base * 48000 / 44100, base * 32000 / 44100};
  for (int i = 0; i < 3; ++i) {
    if (rates[i] == header.sampleRate) return i;
  }
  throw std::invalid_argument("sample rate not in the version's table");
}

}  // namespace

// With the default fields, the word is 0xFFE00000 | 3<<19 | 1<<17 | 1<<16 | 9<<12 | 1<<6 | 1<<2 =
// 0xFFFB9044.
std::uint32_t HeaderWord(const HeaderFields& header) {
  const auto& row = BitRateRow(header);
  // The search starts at index 1, so a bit rate of 0 is never matched and throws.
  const auto it = std::find(row.begin() + 1, row.end(), header.bitRate);
  if (it == row.end()) throw std::invalid_argument("bit rate not in the table");
  const std::uint32_t bitRateIndex = static_cast<std::uint32_t>(it - row.begin());
  const std::uint32_t versionBits = header.version == Version::Mpeg1   ? 3
                                    : header.version == Version::Mpeg2 ? 2
                                                                     : 0;
  // The top 11 bits are the frame sync, all ones.
  std::uint32_t word = 0xFFE00000u;
  word |= versionBits << 19;
  // Layers are coded in reverse: layer 1 gives 3 and layer 3 gives 1.
  word |= static_cast<std::uint32_t>(4 - header.layer) << 17;
  // The protection bit is set when there is no CRC.
  word |= (header.crc ? 0u : 1u) << 16;
  word |= bitRateIndex << 12;
  word |= static_cast<std::uint32_t>(SampleRateIndex(header)) << 10;
  word |= (header.padding ? 1u : 0u) << 9;
  word |= static_cast<std::uint32_t>(header.mode) << 6;
  word |= (header.copyright ? 1u : 0u) << 3;
  word |= (header.original ? 1u : 0u) << 2;
  return word;
}

std::size_t FrameLength(const HeaderFields& header) {
  const long pad = header.padding ? 1 : 0;
  // Layer 1 counts in 4-byte slots, so padding adds 4 bytes. For example, 32 kbit/s at 32000 Hz
  // gives 4 * 12 = 48 bytes.
  if (header.layer == 1) return 4 * (12000L * header.bitRate / header.sampleRate + pad);
  const long factor = (header.layer == 3 && header.version != Version::Mpeg1) ? 72000 : 144000;
  // Integer division rounds down. For example, MPEG-1 layer 3 at 128 kbit/s and 44100 Hz gives
  // 18432000 / 44100 = 417, or 418 with padding.
  return static_cast<std::size_t>(factor * header.bitRate / header.sampleRate + pad);
}

void AppendWord(Bytes& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<unsigned char>(word >> shift));
  }
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Each frame is the 4 header bytes followed by length - 4 fill bytes, so `count` frames take
// exactly count * FrameLength bytes.
Bytes Frames(const HeaderFields& header, int count, unsigned char fill) {
  const std::uint32_t word = HeaderWord(header);
  const std::size_t length = FrameLength(header);
  Bytes out;
  out.reserve(length * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    AppendWord(out, word);
    out.resize(out.size() + length - 4, fill);
  }
  return out;
}

Bytes XingFrame(const HeaderFields& header, std::uint32_t flags, std::uint32_t frameCount) {
  Bytes frame = Frames(header, 1);
  const bool mono = header.mode == Mode::Mono;
  // The block sits after the 4 header bytes and the side information: 17 or 32 bytes in MPEG-1,
  // and 9 or 17 bytes otherwise, depending on whether the mode is mono.
  const std::size_t offset = header.version == Version::Mpeg1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
  Bytes block = {'X', 'i', 'n', 'g'};
  AppendWord(block, flags);
  // Flag bit 0 announces the frame count; other flags add no fields here.
  if (flags & 1u) AppendWord(block, frameCount);
  // A frame too short for the block is grown with zeros, so the copy stays inside the vector.
  if (frame.size() < offset + block.size()) frame.resize(offset + block.size());
  std::copy(block.begin(), block.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
  return frame;
}

// Fields are cut at their width, and shorter ones keep the zero bytes the vector starts with, so a
// 40-byte title keeps only its first 30.
Bytes Id3v1(const Tag& tag) {
  Bytes out(128, 0);
  auto put = [&out](std::size_t offset, const std::string& text, std::size_t size) {
    std::copy_n(text.begin(), std::min(text.size(), size), out.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(0, "TAG", 3);
  put(3, tag.title, 30);
  put(33, tag.artist, 30);
  put(63, tag.album, 30);
  put(93, tag.year, 4);
  // A track of 0 or more makes the ID3v1.1 layout: 28 comment bytes, a zero at 125 and the track
  // number at 126. The cast keeps only the low 8 bits of the track.
  if (tag.track >= 0) {
    put(97, tag.comment, 28);
    out[125] = 0;
    out[126] = static_cast<unsigned char>(tag.track);
  } else {
    put(97, tag.comment, 30);
  }
  out[127] = tag.genre;
  return out;
}

Tag Titled(std::string title, std::string artist) {
  Tag tag;
  tag.title = std::move(title);
  tag.artist = std::move(artist);
  return tag;
}

// `size` must be at least 10, since the header alone takes 10 bytes. The size written is the
// payload in four 7-bit bytes. For example, 1034 gives a payload of 1024, written as 0, 0, 8, 0.
Bytes Id3v2(std::size_t size) {
  Bytes out = {'I', 'D', '3', 4, 0, 0};
  const std::size_t payload = size - 10;
  for (int shift = 21; shift >= 0; shift -= 7) {
    out.push_back(static_cast<unsigned char>((payload >> shift) & 0x7F));
  }
  out.resize(size, 0);
  return out;
}

namespace {

// Writes the `bytes` lowest groups of `bitsPerByte` bits, most significant first. For example, 300
// in four 7-bit bytes is 0, 0, 2, 44, and in four 8-bit bytes it is 0, 0, 1, 44.
void AppendSize(Bytes& out, std::size_t size, int bytes, int bitsPerByte) {
  const std::size_t mask = (std::size_t{1} << bitsPerByte) - 1;
  for (int i = bytes - 1; i >= 0; --i) {
    out.push_back(static_cast<unsigned char>((size >> (i * bitsPerByte)) & mask));
  }
}

}  // namespace

Bytes Unsynchronise(const Bytes& bytes) {
  Bytes out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    // For example, FF E0 becomes FF 00 E0, and a trailing FF becomes FF 00. A 0xFF followed by a
    // byte below 0xE0 other than zero is left alone.
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] == 0 || bytes[i + 1] >= 0xE0)) {
      out.push_back(0);
    }
  }
  return out;
}

// The tag size written counts the extended header, frames and padding, but never the 10-byte
// header or the footer.
Bytes Id3v2Tag(const std::vector<Id3v2Frame>& frames, const Id3v2Layout& layout) {
  Bytes content;
  if (layout.extendedHeader) {
    // 2.3: size without itself, flags, padding size. 2.4: size with
    // itself, one flag byte, no flags.
    content = layout.version == 3 ? Bytes{0, 0, 0, 6, 0, 0, 0, 0, 0, 0} : Bytes{0, 0, 0, 6, 1, 0};
  }
  Bytes framesData;
  for (const Id3v2Frame& frame : frames) {
    Bytes body = frame.body;
    std::uint8_t format = frame.format;
    // In 2.4 the escaping is done per frame before its size is taken, so the size counts the
    // inserted zeros, and format bit 0x02 marks the frame.
    if (layout.version == 4 && layout.unsynchronised) {
      body = Unsynchronise(body);
      format |= 0x02;
    }
    framesData.insert(framesData.end(), frame.id.begin(), frame.id.end());
    // A 2.2 frame has a 3-byte plain size and no flag bytes. Later versions use 4 size bytes
    // (7-bit in 2.4 unless plainSizes is set), then a zero flag byte and the format byte.
    if (layout.version == 2) {
      AppendSize(framesData, body.size(), 3, 8);
    } else {
      AppendSize(framesData, body.size(), 4, layout.version == 4 && !layout.plainSizes ? 7 : 8);
      framesData.push_back(0);
      framesData.push_back(format);
    }
    Append(framesData, body);
  }
  framesData.resize(framesData.size() + layout.padding, 0);
  // Before 2.4 the whole frame area, padding included, is escaped at once, after the frame sizes
  // were taken from the unescaped bodies.
  if (layout.version < 4 && layout.unsynchronised) framesData = Unsynchronise(framesData);
  Append(content, framesData);

  std::uint8_t flags = 0;
  // These header flags mark unsynchronisation, the extended header and the footer.
  if (layout.unsynchronised) flags |= 0x80;
  if (layout.extendedHeader) flags |= 0x40;
  if (layout.footer) flags |= 0x10;
  Bytes out = {'I', 'D', '3', static_cast<unsigned char>(layout.version), 0, flags};
  AppendSize(out, content.size(), 4, 7);
  Append(out, content);
  if (layout.footer) {
    // The footer repeats the header's flags and size with the identifier reversed.
    Bytes footer = {'3', 'D', 'I', 4, 0, flags};
    AppendSize(footer, content.size(), 4, 7);
    Append(out, footer);
  }
  return out;
}

// Sized first and filled in place: growing a vector from a short list
// trips a false bounds warning of GCC 12 at -O3.
Bytes TextBody(std::uint8_t encoding, std::string_view bytes) {
  Bytes out(1 + bytes.size());
  out[0] = encoding;
  std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
  return out;
}

Bytes CommentBody(std::uint8_t encoding, std::string_view description, std::string_view text) {
  // Encodings 1 and 2 are UTF-16, whose terminator is two zero bytes; other encodings end the
  // description with one.
  const std::size_t terminator = encoding == 1 || encoding == 2 ? 2 : 1;
  // The language and terminator bytes come from this zero-filled vector. For example, encoding 0
  // with an empty description and text "hi" gives 7 bytes.
  Bytes out(4 + description.size() + terminator + text.size(), 0);
  out[0] = encoding;
  std::copy_n("eng", 3, out.begin() + 1);
  std::copy(description.begin(), description.end(), out.begin() + 4);
  std::copy(text.begin(), text.end(),
            out.begin() + static_cast<std::ptrdiff_t>(4 + description.size() + terminator));
  return out;
}

// Each 16-bit unit is written as two bytes in the order asked for. The mark U+FEFF thus comes out
// as FE FF big-endian or FF FE little-endian.
std::string Utf16(std::u16string_view text, bool bigEndian, bool withBom) {
  std::string out;
  const auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  if (withBom) put(u'\xFEFF');
  for (const char16_t unit : text) put(unit);
  return out;
}

// An id3v2Size of 0 leaves out the ID3v2 block, and the ID3v1 tag is always the last 128 bytes.
Bytes TaggedFile(const Tag& tag, int frames, const HeaderFields& header, std::size_t id3v2Size) {
  Bytes out;
  if (id3v2Size > 0) out = Id3v2(id3v2Size);
  Append(out, Frames(header, frames));
  Append(out, Id3v1(tag));
  return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // Binary and truncating, so the file holds exactly `bytes` with no line-end translation.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // This single check after the write covers both a failed open and a failed write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Read in binary so the platform's line ends come back as written.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The year counts from 1980 in the top 7 bits and seconds are stored halved, so odd seconds round
// down. For example, 59 seconds is stored as 29.
std::int32_t PackDos(int year, int month, int day, int hour, int minute, int second) {
  const auto bits = static_cast<std::uint32_t>(year - 1980) << 25 |
                    static_cast<std::uint32_t>(month) << 21 |
                    static_cast<std::uint32_t>(day) << 16 |
                    static_cast<std::uint32_t>(hour) << 11 |
                    static_cast<std::uint32_t>(minute) << 5 |
                    static_cast<std::uint32_t>(second / 2);
  // Years from 2044 on set bit 31, so the result is negative.
  return static_cast<std::int32_t>(bits);
}

}  // namespace fixtures
