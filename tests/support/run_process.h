// Runs a program to its end and captures its standard output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // standard output, byte for byte
};

// Runs `program` with `arguments` in `workingDirectory`, standard input
// closed. Gives up (and kills it) after `timeoutSeconds`.
ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingDirectory,
                         int timeoutSeconds = 60);

// A program started without waiting for it. Its standard output goes into a
// pipe that nobody reads: once the pipe is full, the program waits in its
// next write until it is killed.
class StalledProcess {
 public:
  StalledProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& workingDirectory);
  ~StalledProcess();  // kills the program if it still runs
  StalledProcess(const StalledProcess&) = delete;
  StalledProcess& operator=(const StalledProcess&) = delete;

  // Ends the program at once, as SIGKILL does, and waits until it is gone.
  void Kill();

 private:
  std::intptr_t process_ = -1;
  std::intptr_t pipe_ = -1;
};

// Makes a named pipe (FIFO) at `path`; false where the system has none.
bool MakeFifo(const std::filesystem::path& path);

// Hides a file or folder as the system knows hiding: on Windows by its
// attribute; on POSIX a name beginning with '.' is hidden already.
void HideEntry(const std::filesystem::path& path);

// Removes a folder and everything below it, however deep; errors are
// ignored.
void RemoveTree(const std::filesystem::path& path);

// The code page that the program reads tag bytes in where they are not
// UTF-8: Windows-1252 on POSIX, the ANSI code page on Windows.
unsigned TagCodePage();

}  // namespace fixtures
