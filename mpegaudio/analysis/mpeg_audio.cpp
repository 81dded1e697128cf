/*
 * Implements the queries of TMPEGAudio on its analysed record Info: resetting that record to
 * placeholder values, keeping MacroResult in step with MacroText, and answering each tag field.
 * The field getters take a non-empty ID3v2 value first and fall back to the ID3v1 field in Info.
 * Artist and title fall further, to DefaultArtist and DefaultTitle, when no ID3v1 block was found
 * and the default is not empty. Reset refreshes the macro result last, so that it describes the
 * emptied record and not the file analysed before.
 */
#include "mpegaudio/analysis/mpeg_audio.h"

#include "mpegaudio/analysis/date_time.h"
#include "mpegaudio/analysis/header_decoding.h"
#include "mpegaudio/analysis/id3v1_tag.h"
#include "mpegaudio/analysis/id3v2_tag.h"
#include "mpegaudio/macros/macro_definitions.h"
#include "platform/platform.h"

namespace {

// Reset writes this into every ID3v1 text field, so that a file with no tag shows a marker instead
// of an empty value.
constexpr std::string_view kNoTag = "[notag]";

}  // namespace

TMPEGAudio::TMPEGAudio() : DefaultArtist("Unknown Artist"), DefaultTitle("Unknown Title") {}

void TMPEGAudio::SetFileName(std::string_view name) {
  Info.FileName = name;
  // With AutoLoad off, nothing is read here, and the caller must call Analyse before the queries
  // reflect the new file.
  if (AutoLoad) Analyse();
}

void TMPEGAudio::Reset() {
  // "BAD" differs from "TAG", so HasId3v1Tag answers false until an analysis finds a block, and
  // GetArtist and GetTitle turn to their defaults.
  Info.TagId = "BAD";
  Info.Title = kNoTag;
  Info.Artist = kNoTag;
  Info.Album = kNoTag;
  Info.Year = "    ";
  Info.Comment = kNoTag;
  Info.Genre = 255;
  Info.Track = 0;
  ClearId3v2(Info.Id3v2);
  Info.Duration = 0;
  Info.FileSize = 0;
  Info.Version = 0;
  Info.Layer = 0;
  Info.SampleRate = 0;
  Info.BitRate = 0;
  Info.Mode = 0;
  Info.Copyright = 0;
  Info.Original = 0;
  Info.ErrorProtection = 0;
  Info.Padding = 0;
  Info.FrameLength = 0;
  Info.FileName.Clear();
  Info.FileDate = 0;
  Info.FileAttr = 0;
  Info.VolumeLabel.Clear();
  // Must follow the clearing above; otherwise MacroResult would still hold values of the previous
  // file.
  RefreshMacroResult();
}

void TMPEGAudio::RefreshMacroResult() {
  // The usual caller never sets a macro text; spare it the expansion.
  if (MacroText.empty()) {
    MacroResult.clear();
    return;
  }
  // The expansion is given this object, so its items read the current Info through the same
  // getters as other callers.
  MacroResult = ExpandMacro(MacroText);
}

std::string TMPEGAudio::ExpandMacro(std::string_view text) const {
  return MacroDefinitions.ExpandText(text, this, 0);
}

std::string_view TMPEGAudio::GetArtist() const {
  // With no ID3v2 artist and no ID3v1 block, the result is DefaultArtist ("Unknown Artist" from
  // the constructor). If that default is emptied, the result is Info.Artist, which holds "[notag]"
  // after Reset.
  if (!Info.Id3v2.Artist.empty()) return Info.Id3v2.Artist;
  if (HasId3v1Tag() || DefaultArtist.empty()) return Info.Artist.View();
  return DefaultArtist.View();
}

std::string_view TMPEGAudio::GetTitle() const {
  if (!Info.Id3v2.Title.empty()) return Info.Id3v2.Title;
  if (HasId3v1Tag() || DefaultTitle.empty()) return Info.Title.View();
  return DefaultTitle.View();
}

std::string_view TMPEGAudio::GetAlbum() const {
  return Info.Id3v2.Album.empty() ? Info.Album.View() : Info.Id3v2.Album;
}

std::string_view TMPEGAudio::GetYear() const {
  return Info.Id3v2.Year.empty() ? Info.Year.View() : Info.Id3v2.Year;
}

std::string_view TMPEGAudio::GetComment() const {
  return Info.Id3v2.Comment.empty() ? Info.Comment.View() : Info.Id3v2.Comment;
}

std::uint8_t TMPEGAudio::GetGenre() const {
  // The ID3v2 genre number counts only when the tag also left a genre name, so a tag without a
  // genre keeps the ID3v1 number.
  return Info.Id3v2.GenreName.empty() ? Info.Genre : Info.Id3v2.Genre;
}

// Only a negative ID3v2 track falls back to the ID3v1 one; an ID3v2 track of 0 is returned as it
// is.
int TMPEGAudio::GetTrack() const { return Info.Id3v2.Track >= 0 ? Info.Id3v2.Track : Info.Track; }

std::string TMPEGAudio::GetShortFileName() const {
  std::string shortName;
  if (!platform::ShortPathName(Info.FileName.View(), shortName)) {
    // On failure this message is returned in place of a name, so callers such as FileNameShort
    // receive it as if it were a path.
    return "Error converting long filename to short.";
  }
  return shortName;
}

double TMPEGAudio::GetFileDateTime() const { return DosDateTimeToDateTime(Info.FileDate); }

std::string_view TMPEGAudio::GetGenreName() const {
  if (!Info.Id3v2.GenreName.empty()) return Info.Id3v2.GenreName;
  return GenreName(Info.Genre);
}

// Decoding keeps Mode and Layer within 0..3; the mask keeps a record filled
// by other hands from reading outside the tables.
std::string_view TMPEGAudio::GetModeName() const { return ModeNames[Info.Mode & 3]; }

std::string_view TMPEGAudio::GetLayerName() const { return LayerNames[Info.Layer & 3]; }

std::string_view TMPEGAudio::GetCopyrightText(std::string_view whenSet,
                                              std::string_view whenClear) const {
  return ChooseText(Info.Copyright != 0, whenSet, whenClear);
}

std::string_view TMPEGAudio::GetOriginalText(std::string_view whenSet,
                                             std::string_view whenClear) const {
  return ChooseText(Info.Original != 0, whenSet, whenClear);
}

std::string_view TMPEGAudio::GetErrorProtectionText(std::string_view whenSet,
                                                    std::string_view whenClear) const {
  return ChooseText(Info.ErrorProtection != 0, whenSet, whenClear);
}

std::string_view ChooseText(bool flag, std::string_view whenSet, std::string_view whenClear) {
  return flag ? whenSet : whenClear;
}
