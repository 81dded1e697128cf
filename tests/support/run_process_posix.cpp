/*
 * Runs test programs on POSIX through fork and execv, with standard input from /dev/null and
 * standard output piped back to the parent. RunProcess reads that pipe until end of file or the
 * deadline, sends SIGKILL at the deadline, then reaps the child with waitpid. StalledProcess holds
 * the pipe's read end without reading it until Kill, which the destructor also calls. The
 * remaining helpers map directly to mkfifo, nothing, remove_all and a fixed code page.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/support/run_process.h"

namespace fixtures {

namespace {

// Starts `program` in `workingDirectory`, standard input from /dev/null and
// standard output into a pipe whose read end `output` receives.
pid_t Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const std::filesystem::path& workingDirectory, int& output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // In the child, the write end becomes standard output before both original ends are closed.
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    // Exit code 127 marks a failed chdir or execv, so RunProcess reports 127.
    if (chdir(workingDirectory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    std::string programText = program.string();
    argv.push_back(programText.data());
    // execv takes non-const char pointers, so the arguments are copied into strings it may point
    // into.
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(programText.c_str(), argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end of file.
  close(pipeFds[1]);
  output = pipeFds[0];
  return pid;
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingDirectory, int timeoutSeconds) {
  int output = -1;
  const pid_t pid = Start(program, arguments, workingDirectory, output);

  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd watch{output, POLLIN, 0};
    // A timeout or interrupted poll loops back to recompute the time left.
    if (poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = read(output, buffer, sizeof buffer);
    // Zero means every writer has closed the pipe.
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(output);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, such as the deadline's SIGKILL, gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

StalledProcess::StalledProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingDirectory) {
  int output = -1;
  process_ = Start(program, arguments, workingDirectory, output);
  pipe_ = output;
}

StalledProcess::~StalledProcess() { Kill(); }

void StalledProcess::Kill() {
  // process_ of -1 means already killed, so the destructor after an explicit Kill does nothing.
  if (process_ < 0) return;
  kill(static_cast<pid_t>(process_), SIGKILL);
  int status = 0;
  waitpid(static_cast<pid_t>(process_), &status, 0);
  close(static_cast<int>(pipe_));
  process_ = -1;
}

bool MakeFifo(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0600) == 0; }

void HideEntry(const std::filesystem::path&) {}

void RemoveTree(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

unsigned TagCodePage() { return 1252; }

}  // namespace fixtures
