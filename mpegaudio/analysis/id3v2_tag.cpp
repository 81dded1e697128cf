#include "mpegaudio/analysis/id3v2_tag.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "mpegaudio/analysis/id3v1_tag.h"
#include "platform/text_encoding.h"

namespace {

// Real tags list a few dozen frames; the bound keeps a tag of millions of
// empty frames from costing more than a real one.
constexpr int kMaxFrames = 4096;
// No encoding needs more than about 1 KiB for a value of 255 bytes of
// UTF-8, 2 KiB with 2.4 unsynchronisation; a comment's description comes
// first. Longer frames are read only this far.
constexpr std::size_t kFrameReadLimit = 8192;
// Tags whose frames are undone as a stream (2.2, 2.3) are read in blocks
// of this size.
constexpr std::size_t kStreamBlockSize = 4096;

// Header flags.
constexpr std::uint8_t kUnsynchronisedTag = 0x80;
constexpr std::uint8_t kExtendedHeader = 0x40;
constexpr std::uint8_t kCompressedTag22 = 0x40;
constexpr std::uint8_t kFooter24 = 0x10;
// Second byte of the frame flags, 2.3: %ijk00000.
constexpr std::uint8_t kCompressed23 = 0x80;
constexpr std::uint8_t kEncrypted23 = 0x40;
constexpr std::uint8_t kGrouped23 = 0x20;
// Second byte of the frame flags, 2.4: %0h00kmnp.
constexpr std::uint8_t kGrouped24 = 0x40;
constexpr std::uint8_t kCompressed24 = 0x08;
constexpr std::uint8_t kEncrypted24 = 0x04;
constexpr std::uint8_t kUnsynchronised24 = 0x02;
constexpr std::uint8_t kDataLength24 = 0x01;

std::int64_t BigEndian(const unsigned char* bytes, int count) {
  std::int64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// Four bytes of 7 bits each, so that no size holds a sync pattern; -1 when
// a top bit is set.
std::int64_t Syncsafe(const unsigned char* bytes) {
  if (((bytes[0] | bytes[1] | bytes[2] | bytes[3]) & 0x80) != 0) return -1;
  return std::int64_t{bytes[0]} << 21 | std::int64_t{bytes[1]} << 14 |
         std::int64_t{bytes[2]} << 7 | std::int64_t{bytes[3]};
}

bool IsFrameId(const unsigned char* id, std::size_t length) {
  return std::all_of(id, id + length, [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Removes the zero byte that unsynchronisation put after every 0xFF;
// answers the new length.
std::size_t UndoUnsynchronisation(unsigned char* data, std::size_t size) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < size; ++in) {
    if (in > 0 && data[in] == 0 && data[in - 1] == 0xFF) continue;
    data[out++] = data[in];
  }
  return out;
}

class TSpanReader final : public TTagReader {
 public:
  explicit TSpanReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  bool Read(std::int64_t offset, std::size_t count, unsigned char* out) const override {
    if (offset < 0 || offset > static_cast<std::int64_t>(bytes_.size()) ||
        count > bytes_.size() - static_cast<std::size_t>(offset)) {
      return false;
    }
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return true;
  }

 private:
  std::span<const unsigned char> bytes_;
};

// The frames of a tag as one stream of bytes. In 2.2 and 2.3 a tag's
// unsynchronisation covers frame headers too, so their sizes count bytes
// with the inserted zeros removed: the stream removes them on the way.
class TFrameStream {
 public:
  TFrameStream(const TTagReader& reader, std::int64_t begin, std::int64_t end,
               bool unsynchronised)
      : reader_(reader), position_(begin), end_(end), unsynchronised_(unsynchronised) {}

  // Stored bytes left; with unsynchronisation more than the stream gives.
  std::int64_t Left() const { return end_ - position_; }

  bool Read(std::size_t count, unsigned char* out) {
    if (static_cast<std::int64_t>(count) > Left()) return false;
    if (!unsynchronised_) {
      if (!reader_.Read(position_, count, out)) return false;
      position_ += static_cast<std::int64_t>(count);
      return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!NextByte(out[i])) return false;
    }
    return true;
  }

  bool Skip(std::int64_t count) {
    if (count > Left()) return false;
    if (!unsynchronised_) {
      position_ += count;
      return true;
    }
    unsigned char ignored = 0;
    for (std::int64_t i = 0; i < count; ++i) {
      if (!NextByte(ignored)) return false;
    }
    return true;
  }

 private:
  bool NextByte(unsigned char& out) {
    for (;;) {
      if (position_ >= end_) return false;
      if (position_ < blockStart_ || position_ >= blockEnd_) {
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block_.size()), end_ - position_));
        if (!reader_.Read(position_, size, block_.data())) return false;
        blockStart_ = position_;
        blockEnd_ = position_ + static_cast<std::int64_t>(size);
      }
      const unsigned char byte = block_[static_cast<std::size_t>(position_ - blockStart_)];
      ++position_;
      const bool inserted = afterFF_ && byte == 0;
      afterFF_ = byte == 0xFF;
      if (inserted) continue;
      out = byte;
      return true;
    }
  }

  const TTagReader& reader_;
  std::int64_t position_;
  std::int64_t end_;
  bool unsynchronised_;
  bool afterFF_ = false;
  std::array<unsigned char, kStreamBlockSize> block_;  // filled before it is read
  std::int64_t blockStart_ = 0;
  std::int64_t blockEnd_ = 0;
};

// Some writers stored 2.4 frame sizes as plain integers, as 2.3 has them.
// Walks the frame headers with one reading: how many frames it meets, and
// whether it lands exactly on the padding or the end.
struct TWalk {
  int Frames = 0;
  bool Clean = false;
};

TWalk WalkFrameHeaders(const TTagReader& reader, std::int64_t begin, std::int64_t end,
                       bool plainSizes) {
  TWalk walk;
  std::int64_t at = begin;
  for (int n = 0; n < kMaxFrames; ++n) {
    std::array<unsigned char, 10> header{};
    const std::int64_t left = end - at;
    if (left <= 0 || !reader.Read(at, static_cast<std::size_t>(std::min<std::int64_t>(left, 10)),
                                  header.data())) {
      walk.Clean = left == 0;
      return walk;
    }
    if (header[0] == 0) {
      walk.Clean = true;
      return walk;
    }
    if (left < 10 || !IsFrameId(header.data(), 4)) return walk;
    const std::int64_t size = plainSizes ? BigEndian(header.data() + 4, 4) : Syncsafe(header.data() + 4);
    if (size < 0 || size > left - 10) return walk;
    at += 10 + size;
    ++walk.Frames;
  }
  return walk;
}

bool SizesArePlain(const TTagReader& reader, std::int64_t begin, std::int64_t end) {
  const TWalk syncsafe = WalkFrameHeaders(reader, begin, end, false);
  if (syncsafe.Clean) return false;
  const TWalk plain = WalkFrameHeaders(reader, begin, end, true);
  return plain.Clean || plain.Frames > syncsafe.Frames;
}

// Where the frames begin after an extended header; -1 when it is damaged.
// 2.3 counts its size without the size field, 2.4 with it, in 7-bit bytes.
std::int64_t SkipExtendedHeader(const TTagReader& reader, int version, std::int64_t at,
                                std::int64_t end) {
  std::array<unsigned char, 4> sizeBytes{};
  if (!reader.Read(at, sizeBytes.size(), sizeBytes.data())) return -1;
  // Some writers set the flag and write no extended header.
  if (IsFrameId(sizeBytes.data(), sizeBytes.size())) return at;
  const std::int64_t size =
      version == 3 ? 4 + BigEndian(sizeBytes.data(), 4) : Syncsafe(sizeBytes.data());
  if (size < 4 || size > end - at) return -1;
  return at + size;
}

enum class TFrameKind {
  Title, Artist, AlbumArtist, Album, RecordingTime, ReleaseTime, Year, Comment, Genre, Track,
  Other
};

struct TFrameName {
  std::string_view Id;
  TFrameKind Kind;
};

constexpr std::array<TFrameName, 8> kFrames22 = {{
    {"TT2", TFrameKind::Title}, {"TP1", TFrameKind::Artist}, {"TP2", TFrameKind::AlbumArtist},
    {"TAL", TFrameKind::Album}, {"TYE", TFrameKind::Year}, {"COM", TFrameKind::Comment},
    {"TCO", TFrameKind::Genre}, {"TRK", TFrameKind::Track},
}};
// 2.3 and 2.4 share the names; each knows the year frames of the other
// too, since writers mix them.
constexpr std::array<TFrameName, 10> kFrames = {{
    {"TIT2", TFrameKind::Title}, {"TPE1", TFrameKind::Artist},
    {"TPE2", TFrameKind::AlbumArtist}, {"TALB", TFrameKind::Album},
    {"TDRC", TFrameKind::RecordingTime}, {"TDRL", TFrameKind::ReleaseTime},
    {"TYER", TFrameKind::Year}, {"COMM", TFrameKind::Comment}, {"TCON", TFrameKind::Genre},
    {"TRCK", TFrameKind::Track},
}};

TFrameKind KindOf(std::string_view id) {
  const auto find = [id](const auto& table) {
    for (const TFrameName& name : table) {
      if (name.Id == id) return name.Kind;
    }
    return TFrameKind::Other;
  };
  return id.size() == 3 ? find(kFrames22) : find(kFrames);
}

// Text encodings, the byte before every text of a frame; 0 is ISO-8859-1.
constexpr std::uint8_t kUtf16WithBom = 1;
constexpr std::uint8_t kUtf16BigEndian = 2;
constexpr std::uint8_t kUtf8 = 3;

bool IsWide(std::uint8_t encoding) {
  return encoding == kUtf16WithBom || encoding == kUtf16BigEndian;
}

// The text at the start of `bytes` up to its terminator (one zero byte, or
// two at an even offset in UTF-16), and what follows the terminator.
std::string_view TakeString(std::string_view& bytes, std::uint8_t encoding) {
  std::size_t length = bytes.size();
  std::size_t next = bytes.size();
  if (IsWide(encoding)) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      if (bytes[i] == 0 && bytes[i + 1] == 0) {
        length = i;
        next = i + 2;
        break;
      }
    }
  } else if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    length = nul;
    next = nul + 1;
  }
  const std::string_view text = bytes.substr(0, length);
  bytes.remove_prefix(next);
  return text;
}

std::string ToUtf8(std::string_view text, std::uint8_t encoding) {
  std::string value;
  if (IsWide(encoding)) {
    // Each string carries its own byte-order mark. Without one, a first
    // unit with a zero high byte first tells big-endian text; otherwise
    // little-endian, as most writers that omit the mark produce.
    bool bigEndian = encoding == kUtf16BigEndian;
    const auto b0 = static_cast<std::uint8_t>(text.size() >= 2 ? text[0] : 1);
    const auto b1 = static_cast<std::uint8_t>(text.size() >= 2 ? text[1] : 1);
    if (b0 == 0xFE && b1 == 0xFF) {
      bigEndian = true;
      text.remove_prefix(2);
    } else if (b0 == 0xFF && b1 == 0xFE) {
      bigEndian = false;
      text.remove_prefix(2);
    } else if (encoding == kUtf16WithBom) {
      bigEndian = b0 == 0 && b1 != 0;
    }
    value = platform::Utf16BytesToUtf8(text, bigEndian);
  } else if (encoding == kUtf8) {
    value = platform::ReplaceIllFormedUtf8(text);
  } else {
    value = platform::Windows1252ToUtf8(text);
  }
  // A byte-order mark left inside the text is no part of the value.
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  while (value.starts_with(kUtf8Bom)) value.erase(0, kUtf8Bom.size());
  if (value.size() > kId3v2ValueLimit) {
    std::size_t cut = kId3v2ValueLimit;
    while (cut > 0 && (static_cast<std::uint8_t>(value[cut]) & 0xC0) == 0x80) --cut;
    value.resize(cut);
  }
  return value;
}

// The first value of a text frame; 2.4 separates further values by a
// terminator.
std::string TextValue(std::string_view body) {
  if (body.empty() || static_cast<std::uint8_t>(body[0]) > kUtf8) return {};
  const auto encoding = static_cast<std::uint8_t>(body[0]);
  body.remove_prefix(1);
  return ToUtf8(TakeString(body, encoding), encoding);
}

// Encoding, language, a short description and the text.
struct TComment {
  bool Valid = false;
  bool Described = false;
  std::string Text;
};

TComment CommentValue(std::string_view body) {
  TComment comment;
  if (body.size() < 4 || static_cast<std::uint8_t>(body[0]) > kUtf8) return comment;
  const auto encoding = static_cast<std::uint8_t>(body[0]);
  body.remove_prefix(4);
  const std::string description = ToUtf8(TakeString(body, encoding), encoding);
  comment.Valid = true;
  comment.Described = !description.empty();
  comment.Text = ToUtf8(TakeString(body, encoding), encoding);
  return comment;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A number of one to three digits up to 255, else -1.
int SmallNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    return -1;
  }
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value <= 255 ? value : -1;
}

int LeadingNumber(std::string_view text) {
  text = TrimSpaces(text);
  while (text.size() > 1 && text.front() == '0' && IsDigit(text[1])) text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  return SmallNumber(text.substr(0, digits));
}

std::string FourDigitYear(std::string_view text) {
  text = TrimSpaces(text);
  if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, IsDigit)) return {};
  return std::string(text.substr(0, 4));
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Everything a walk finds, the first non-empty value of each kind.
struct TFound {
  std::string Title, Artist, AlbumArtist, Album, RecordingTime, ReleaseTime, Year, Genre, Track;
  std::string FirstComment;
  std::string UndescribedComment;  // the first whose description is empty
};

void Keep(std::string& slot, std::string value) {
  if (slot.empty()) slot = std::move(value);
}

void Collect(TFrameKind kind, std::string_view body, TFound& found) {
  switch (kind) {
    case TFrameKind::Title: Keep(found.Title, TextValue(body)); break;
    case TFrameKind::Artist: Keep(found.Artist, TextValue(body)); break;
    case TFrameKind::AlbumArtist: Keep(found.AlbumArtist, TextValue(body)); break;
    case TFrameKind::Album: Keep(found.Album, TextValue(body)); break;
    case TFrameKind::RecordingTime: Keep(found.RecordingTime, FourDigitYear(TextValue(body))); break;
    case TFrameKind::ReleaseTime: Keep(found.ReleaseTime, FourDigitYear(TextValue(body))); break;
    case TFrameKind::Year: Keep(found.Year, FourDigitYear(TextValue(body))); break;
    case TFrameKind::Genre: Keep(found.Genre, TextValue(body)); break;
    case TFrameKind::Track: Keep(found.Track, TextValue(body)); break;
    case TFrameKind::Comment: {
      TComment comment = CommentValue(body);
      if (!comment.Valid || comment.Text.empty()) break;
      if (!comment.Described) Keep(found.UndescribedComment, comment.Text);
      Keep(found.FirstComment, std::move(comment.Text));
      break;
    }
    case TFrameKind::Other: break;
  }
}

void Fill(int version, TFound& found, TId3v2Fields& fields) {
  fields.Title = std::move(found.Title);
  fields.Artist = std::move(found.Artist.empty() ? found.AlbumArtist : found.Artist);
  fields.Album = std::move(found.Album);
  // 2.4 names the recording time; 2.3 the year. Writers that mix the
  // versions are served by the other's frame.
  if (version == 4) {
    fields.Year = !found.RecordingTime.empty() ? found.RecordingTime
                  : !found.ReleaseTime.empty() ? found.ReleaseTime
                                               : found.Year;
  } else {
    fields.Year = !found.Year.empty() ? found.Year : found.RecordingTime;
  }
  fields.Comment = std::move(found.UndescribedComment.empty() ? found.FirstComment
                                                                : found.UndescribedComment);
  ReadGenre(found.Genre, fields);
  fields.Track = LeadingNumber(found.Track);
  fields.Present = !fields.Title.empty() || !fields.Artist.empty() || !fields.Album.empty() ||
                   !fields.Year.empty() || !fields.Comment.empty() || !fields.GenreName.empty() ||
                   fields.Track >= 0;
}

struct TFrameHeader {
  std::int64_t Size = 0;      // stored body bytes
  std::size_t Extra = 0;      // bytes before the data: group, method, length
  bool Readable = true;       // neither compressed nor encrypted
  bool Unsynchronised = false;
};

TFrameHeader DecodeFrameHeader(int version, const unsigned char* header, bool plainSizes,
                               bool tagUnsynchronised) {
  TFrameHeader frame;
  if (version == 2) {
    frame.Size = BigEndian(header + 3, 3);
    return frame;
  }
  const std::uint8_t format = header[9];
  if (version == 3) {
    frame.Size = BigEndian(header + 4, 4);
    frame.Readable = (format & (kCompressed23 | kEncrypted23)) == 0;
    if (format & kGrouped23) frame.Extra += 1;
    return frame;
  }
  frame.Size = plainSizes ? BigEndian(header + 4, 4) : Syncsafe(header + 4);
  frame.Readable = (format & (kCompressed24 | kEncrypted24)) == 0;
  if (format & kGrouped24) frame.Extra += 1;
  if (format & kDataLength24) frame.Extra += 4;
  frame.Unsynchronised = tagUnsynchronised || (format & kUnsynchronised24) != 0;
  return frame;
}

}  // namespace

std::int64_t Id3v2TagSize(std::span<const unsigned char, kId3v2HeaderSize> header) {
  if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
  const int version = header[3];
  if (version < 2 || version > 4 || header[4] == 0xFF) return 0;
  const std::int64_t size = Syncsafe(header.data() + 6);
  if (size < 0) return 0;
  const bool footer = version == 4 && (header[5] & kFooter24) != 0;
  return static_cast<std::int64_t>(kId3v2HeaderSize) + size + (footer ? 10 : 0);
}

void ClearId3v2(TId3v2Fields& fields) {
  fields.Present = false;
  fields.Title.clear();
  fields.Artist.clear();
  fields.Album.clear();
  fields.Year.clear();
  fields.Comment.clear();
  fields.GenreName.clear();
  fields.Genre = 255;
  fields.Track = -1;
}

void ReadId3v2Tag(std::span<const unsigned char> bytes, TId3v2Fields& fields) {
  ReadId3v2Tag(TSpanReader(bytes), fields);
}

void ReadId3v2Tag(const TTagReader& reader, TId3v2Fields& fields) {
  ClearId3v2(fields);
  std::array<unsigned char, kId3v2HeaderSize> head{};
  if (!reader.Read(0, head.size(), head.data()) || Id3v2TagSize(head) == 0) return;
  const int version = head[3];
  const std::uint8_t flags = head[5];
  // No compression scheme for 2.2 was ever defined: nothing to read.
  if (version == 2 && (flags & kCompressedTag22) != 0) return;
  const std::int64_t end = static_cast<std::int64_t>(kId3v2HeaderSize) + Syncsafe(head.data() + 6);
  std::int64_t begin = static_cast<std::int64_t>(kId3v2HeaderSize);
  if (version >= 3 && (flags & kExtendedHeader) != 0) {
    begin = SkipExtendedHeader(reader, version, begin, end);
    if (begin < 0) return;
  }
  const bool tagUnsynchronised = (flags & kUnsynchronisedTag) != 0;
  // 2.4 unsynchronises frame by frame and leaves frame headers alone.
  TFrameStream stream(reader, begin, end, tagUnsynchronised && version < 4);
  const bool plainSizes = version == 4 && SizesArePlain(reader, begin, end);
  const std::size_t headerSize = version == 2 ? 6 : 10;
  const std::size_t idSize = version == 2 ? 3 : 4;

  TFound found;
  std::array<unsigned char, kFrameReadLimit> body;  // filled before it is read
  for (int n = 0; n < kMaxFrames; ++n) {
    std::array<unsigned char, 10> header{};
    if (!stream.Read(headerSize, header.data())) break;
    if (header[0] == 0 || !IsFrameId(header.data(), idSize)) break;  // padding, or damage
    const TFrameHeader frame = DecodeFrameHeader(version, header.data(), plainSizes, tagUnsynchronised);
    if (frame.Size < 0 || frame.Size > stream.Left()) break;
    const TFrameKind kind =
        KindOf(std::string_view(reinterpret_cast<const char*>(header.data()), idSize));
    if (kind == TFrameKind::Other || !frame.Readable) {
      if (!stream.Skip(frame.Size)) break;
      continue;
    }
    // Only the frames decoded here are read; pictures are skipped above.
    const auto stored = static_cast<std::size_t>(
        std::min<std::int64_t>(frame.Size, static_cast<std::int64_t>(body.size())));
    if (!stream.Read(stored, body.data())) break;
    if (frame.Extra <= stored) {
      unsigned char* data = body.data() + frame.Extra;
      std::size_t size = stored - frame.Extra;
      if (frame.Unsynchronised) size = UndoUnsynchronisation(data, size);
      Collect(kind, std::string_view(reinterpret_cast<const char*>(data), size), found);
    }
    if (!stream.Skip(frame.Size - static_cast<std::int64_t>(stored))) break;
  }
  Fill(version, found, fields);
}

void ReadGenre(std::string_view text, TId3v2Fields& fields) {
  text = TrimSpaces(text);
  fields.GenreName.clear();
  fields.Genre = 255;
  if (text.empty()) return;
  // "(17)", "(17)Rock", "(RX)", "(CR)"; "((" starts a name that begins
  // with a parenthesis. A reference followed by further references keeps
  // the first.
  if (text.size() > 1 && text[0] == '(' && text[1] != '(') {
    const std::size_t close = text.find(')');
    if (close != std::string_view::npos) {
      const std::string_view reference = text.substr(1, close - 1);
      std::string_view refinement = text.substr(close + 1);
      if (refinement.starts_with("((")) {
        refinement.remove_prefix(1);
      } else if (refinement.starts_with('(')) {
        refinement = {};
      }
      const int number = SmallNumber(reference);
      std::string_view name;
      if (number >= 0) {
        fields.Genre = static_cast<std::uint8_t>(number);
        name = GenreName(number);
      } else if (reference == "RX") {
        name = "Remix";
      } else if (reference == "CR") {
        name = "Cover";
      }
      if (!name.empty()) {
        fields.GenreName = refinement.empty() ? name : refinement;
        return;
      }
    }
  }
  if (const int number = SmallNumber(text); number >= 0) {
    fields.Genre = static_cast<std::uint8_t>(number);
    fields.GenreName = GenreName(number);
    return;
  }
  if (text == "RX" || text == "CR") {
    fields.GenreName = text == "RX" ? "Remix" : "Cover";
    return;
  }
  if (text.starts_with("((")) text.remove_prefix(1);
  fields.GenreName = text;
  for (std::size_t i = 0; i < GenreNames.size(); ++i) {
    if (EqualIgnoringCase(text, GenreNames[i])) fields.Genre = static_cast<std::uint8_t>(i);
  }
}
