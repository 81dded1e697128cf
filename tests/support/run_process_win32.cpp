#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/support/run_process.h"

namespace fixtures {

namespace {

std::wstring Widen(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The program under test splits its command line at blanks with quotes
// grouping and nothing escaped, so every argument is simply quoted. The
// line is UTF-16, so that arguments keep every character.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& arguments) {
  std::wstring line = L"\"" + program + L"\"";
  for (const std::string& argument : arguments) {
    line += L" \"" + Widen(argument) + L"\"";
  }
  return line;
}

std::wstring FullPath(const std::filesystem::path& path) {
  const std::wstring text = path.wstring();
  wchar_t full[4096];
  const DWORD length =
      GetFullPathNameW(text.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  return length > 0 && length < std::size(full) ? std::wstring(full, length) : text;
}

// Removes `folder` (in the long form) with everything in it.
void RemoveLongTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + found.cFileName;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
      if ((found.dwFileAttributes & kinds) == FILE_ATTRIBUTE_DIRECTORY) {
        RemoveLongTree(path);
      } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryW(path.c_str());  // a link to a folder goes, not its target
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// Starts `program` in `workingDirectory`, standard input from NUL and
// standard output into a pipe whose read end `output` receives.
HANDLE Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const std::filesystem::path& workingDirectory, HANDLE& output) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // As large as a POSIX pipe, so that a program nobody reads stalls as far in.
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 65536)) throw std::runtime_error("pipe failed");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The program's path is made absolute here: the child starts elsewhere.
  const std::wstring programPath = FullPath(program);
  std::wstring line = CommandLine(programPath, arguments);
  const std::wstring directory = FullPath(workingDirectory);
  const BOOL started = CreateProcessW(programPath.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, directory.c_str(), &startup, &process);
  CloseHandle(writeEnd);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!started) {
    CloseHandle(readEnd);
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  CloseHandle(process.hThread);
  output = readEnd;
  return process.hProcess;
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingDirectory, int timeoutSeconds) {
  HANDLE readEnd = nullptr;
  const HANDLE process = Start(program, arguments, workingDirectory, readEnd);

  ProcessResult result;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds) * 1000;
  char buffer[65536];
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr)) break;  // closed
    if (waiting == 0) {
      if (GetTickCount64() >= deadline) {
        TerminateProcess(process, 1);
        break;
      }
      // Nothing to read yet: wait a moment for the child, not for the pipe,
      // so that the timeout holds.
      WaitForSingleObject(process, 10);
      DWORD exitCode = STILL_ACTIVE;
      GetExitCodeProcess(process, &exitCode);
      if (exitCode != STILL_ACTIVE) {
        // Take what is left; the write end closed with the child.
        PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr);
        if (waiting == 0) break;
      }
      continue;
    }
    DWORD got = 0;
    if (!ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) || got == 0) break;
    result.output.append(buffer, got);
  }
  CloseHandle(readEnd);
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 0;
  result.exitCode = GetExitCodeProcess(process, &exitCode) ? static_cast<int>(exitCode)
                                                                    : -1;
  CloseHandle(process);
  return result;
}

StalledProcess::StalledProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingDirectory) {
  HANDLE output = nullptr;
  process_ = reinterpret_cast<std::intptr_t>(Start(program, arguments, workingDirectory, output));
  pipe_ = reinterpret_cast<std::intptr_t>(output);
}

StalledProcess::~StalledProcess() { Kill(); }

void StalledProcess::Kill() {
  if (process_ == -1) return;
  const HANDLE process = reinterpret_cast<HANDLE>(process_);
  TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  CloseHandle(reinterpret_cast<HANDLE>(pipe_));
  process_ = -1;
}

bool MakeFifo(const std::filesystem::path&) { return false; }

void HideEntry(const std::filesystem::path& path) {
  const std::wstring name = path.wstring();
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
  }
}

// The library's own walk stops at MAX_PATH; the long form goes on.
void RemoveTree(const std::filesystem::path& path) {
  RemoveLongTree(L"\\\\?\\" + FullPath(path));
}

unsigned TagCodePage() { return GetACP(); }

}  // namespace fixtures
