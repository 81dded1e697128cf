#include "renamer/driver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dirscan/dirscan.h"
#include "mpegaudio/analysis/mpeg_audio.h"
#include "mpegaudio/macros/macro_definitions.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "renamer/analysis_pipeline.h"
#include "renamer/command_line.h"
#include "renamer/file_mover.h"
#include "renamer/messages.h"
#include "renamer/new_name.h"
#include "renamer/report.h"
#include "renamer/run_moves.h"
#include "renamer/undo.h"

namespace {

constexpr platform::PathStyle kStyle = platform::kNativePathStyle;

void WriteHelp() {
  platform::Write(HelpText(kStyle, platform::kLineEnd));
  WriteLine();
  WriteLine();
}

void ReportArgumentError(const TArgumentResult& result) {
  switch (result.Error) {
    case TArgumentError::UnexpectedParameter:
      WriteLine("Unexpected parameter: " + result.Argument);
      if (kStyle == platform::PathStyle::Posix) {
        // The usual cause: the shell expanded an unquoted mask.
        WriteLine("Hint: quote the file mask so that the shell does not expand it, e.g. norvel '*.mp3'");
      }
      break;
    case TArgumentError::WrongParameter:
      WriteLine("Wrong parameter: " + result.Argument);
      break;
    case TArgumentError::TooManyMacros:
      WriteLine("Too many macros!");
      break;
    case TArgumentError::None:
      break;
  }
}

// The full names of all files to process, collected before any is analysed
// so that a renamed file is never met twice.
std::vector<std::string> CollectFileNames(const TRunSettings& settings,
                                          const std::string& searchDir) {
  std::vector<std::string> fileList;
  if (settings.SearchSubdirs) {
    WriteLine("SearchSubdirs on");
    dirscan::ScanDirectory(searchDir, std::string(platform::NamePart(settings.FileMask, kStyle)),
                  [&fileList](const std::string& directory, const platform::TSearchRec& entry) {
                    fileList.push_back(directory + entry.Name);
                    return true;
                  },
                  platform::TEntryNeeds::NamesAndKinds);
  } else {
    for (const platform::TSearchRec& entry :
         platform::FindEntries(settings.FileMask, platform::faAnyFile,
                               platform::TEntryNeeds::NamesAndKinds)) {
      fileList.push_back(searchDir + entry.Name);
    }
  }
  return fileList;
}

void WriteOptionLines(const TRunSettings& settings) {
  if (settings.SpaceToUnderscore) WriteLine("SpaceToUnderscore on");
  if (settings.RemoveSpaces) WriteLine("RemoveSpaces on");
  if (settings.ReadId3v2) WriteLine("ID3v2 tags on");
  if (settings.Preview) WriteLine("Preview on: nothing is renamed");
  if (!settings.RenameLog.empty()) WriteLine("Rename Log: " + settings.RenameLog);
  if (!settings.RenameMacro.empty()) WriteLine("Rename Macro: " + settings.RenameMacro);
  WriteLine();
}

// Names a tagged file and moves it; finishes the report line the caller
// began with the old full name.
void RenameTaggedFile(const std::string& fullName, const TMPEGAudio& audio,
                      const TRunSettings& settings, TFileMover& mover) {
  std::string newName = settings.RenameMacro.empty()
                            ? DefaultName(audio.GetArtist(), audio.GetTitle())
                            : audio.ExpandMacro(settings.RenameMacro);
  ApplySpaceOptions(newName, settings.RemoveSpaces, settings.SpaceToUnderscore);
  ReplaceForbiddenChars(newName);
  newName = platform::ToFileSystemName(newName);
  WriteLine();

  const std::string newFullName = std::string(platform::DirectoryPart(fullName, kStyle)) + newName;
  WriteNow(" => " + Shown(newFullName));
  if (!mover.Move(fullName, newFullName)) WriteNow(" (ERROR)");
  WriteLine();
}

// Every audio object of the run, the driver's and the workers', is set up
// here, so that all analyse alike.
void ConfigureAudio(TMPEGAudio& audio, const TRunSettings& settings) {
  audio.OnLoadError = nullptr;  // a failed analysis is not retried
  audio.DefaultArtist = "Unknown Artist";
  audio.DefaultTitle = "Unknown Title";
  audio.ReadId3v2 = settings.ReadId3v2;
}

// Workers analyse ahead while this thread reports and moves the files one by
// one in list order, exactly as when it analyses each itself.
void ProcessFiles(const std::vector<std::string>& fileList, const TRunSettings& settings,
                  TLoggingMover& mover) {
  const TConfigureAudio configure = [&settings](TMPEGAudio& audio) {
    ConfigureAudio(audio, settings);
  };
  // Kept from file to file with its read buffer.
  auto audio = std::make_unique<TMPEGAudio>();
  configure(*audio);
  std::unique_ptr<TAnalysisPipeline> pipeline;
  const int workers = AnalysisWorkers(settings.Jobs, fileList.size());
  if (workers > 1) {
    pipeline = std::make_unique<TAnalysisPipeline>(fileList, workers, configure);
    if (pipeline->Workers() == 0) pipeline.reset();
  }
  for (const std::string& fullName : fileList) {
    WriteProgress(fullName);
    if (pipeline) {
      const TAnalysisResult& result = pipeline->Next();
      audio->Info = result.Info;
      audio->HeaderPos = result.HeaderPos;
    } else {
      audio->SetFileName(fullName);
    }
    if (!audio->IsValid()) {
      WriteLine(" ... NOT MPEG AUDIO");
    } else if (!audio->HasTag()) {
      WriteLine(" ... NO MPEG HEADER");
    } else {
      RenameTaggedFile(fullName, *audio, settings, mover);
      if (mover.LogFailed()) return;
    }
  }
}

int RenameFiles(TRunSettings settings, const std::vector<std::string>& arguments) {
  settings.FileMask = platform::FullPathName(settings.FileMask);
  WriteLine("Loading File Mask: " + settings.FileMask);
  // Items of a rename macro are written between '#': '%' is common in
  // file names.
  MacroDefinitions.Delimiter = '#';
  const std::string searchDir(platform::DirectoryPart(settings.FileMask, kStyle));
  const std::vector<std::string> fileList = CollectFileNames(settings, searchDir);
  if (!settings.RenameLog.empty()) settings.RenameLog = platform::FullPathName(settings.RenameLog);
  WriteOptionLines(settings);

  // Made after the listing, so that a log in the searched folder is not
  // taken for one of the files.
  TRunMoves moves(settings.RenameLog, settings.Preview);
  if (!moves.OpenLog(arguments)) return kExitLogRefused;
  if (fileList.empty()) {
    WriteLine("File not found.");
  } else {
    ProcessFiles(fileList, settings, moves.Mover());
  }
  return moves.Close();
}

}  // namespace

int RunNorvel(const std::vector<std::string>& arguments) {
  platform::Write(BannerText(platform::kLineEnd));
  if (arguments.empty()) {
    WriteHelp();
    return kExitArgumentError;
  }

  TRunSettings settings;
  if (const TArgumentResult result = ReadArguments(arguments, settings, kStyle);
      result.Error != TArgumentError::None) {
    ReportArgumentError(result);
    return kExitArgumentError;
  }

  if (settings.ShowHelp) {
    WriteHelp();
  } else if (settings.ShowVersion) {
    platform::Write(VersionText(platform::kLineEnd));
  } else if (!settings.UndoLog.empty()) {
    if (const int exitCode = RunUndo(settings, arguments); exitCode != kExitOk) return exitCode;
  } else if (settings.FileMask.empty()) {
    WriteLine("FileMask missing");
  } else if (const int exitCode = RenameFiles(settings, arguments); exitCode != kExitOk) {
    return exitCode;
  }
  WriteLine();
  return kExitOk;
}
