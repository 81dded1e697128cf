// Files tagged at test time by the taggers people use, in ID3v2.3 and 2.4,
// named by `norvel -2`: each name must hold exactly what the writer was
// given. A writer that is not installed is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr bool kWindows = platform::kNativePathStyle == platform::PathStyle::Windows;

struct Values {
  std::string artist, title;
};

// Latin-1, Cyrillic, CJK, emoji, and a title twice as long as ID3v1 holds.
const std::vector<Values> kUnicodeValues = {
    {"Caf\xC3\xA9 Cr\xC3\xA8me", "D\xC3\xA9j\xC3\xA0 Vu"},
    {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0 \xD0\xBA\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB8"},
    {"\xE5\x9D\x82\xE6\x9C\xAC\xE9\xBE\x8D\xE4\xB8\x80", "\xE6\x88\xA6\xE5\xA0\xB4\xE3\x81\xAE\xE3\x83\xA1\xE3\x83\xAA\xE3\x83\xBC"},
    {"DJ \xF0\x9F\x8E\xA7", "Party \xF0\x9F\x8E\x89\xF0\x9F\x8E\xB6"},
    {"Band", "A Title Of Sixty Characters That ID3v1 Would Cut At Thirty!!"},
};

// The writer's command line for one file; the program is found on PATH.
using TWriter = std::function<std::vector<std::string>(const std::string& file, int version,
                                                       const Values& values)>;

fixtures::ProcessResult Run(const std::vector<std::string>& command, const fs::path& dir) {
  std::vector<std::string> arguments = command;
  // env finds the program on PATH, as a shell would.
  return fixtures::RunProcess("/usr/bin/env", arguments, dir);
}

bool Installed(const std::string& check, const fs::path& dir) {
  return Run({"sh", "-c", check + " >/dev/null 2>&1"}, dir).exitCode == 0;
}

// The Latin-1 bytes of UTF-8 text made of ASCII and U+0080..U+00FF.
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
      out += static_cast<char>((byte & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      out += utf8[i];
    }
  }
  return out;
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Tags one untagged stream per value pair with `writer` in each version,
// renames them with -2, and compares the names.
void CheckWriter(const std::string& check, const TWriter& writer, const std::vector<int>& versions,
                 const std::vector<Values>& values = kUnicodeValues) {
  fixtures::TempDir temp;
  const fs::path root = fs::canonical(temp.path());
  if (!Installed(check, root)) GTEST_SKIP() << check << ": not installed";
  for (const int version : versions) {
    SCOPED_TRACE(testing::Message() << "ID3v2." << version);
    const fs::path dir = root / ("v" + std::to_string(version));
    fs::create_directory(dir);
    std::set<std::string> expected;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string file = "file" + std::to_string(i) + ".mp3";
      fixtures::WriteFile(dir / file, fixtures::Frames(fixtures::HeaderFields{}, 40));
      const auto written = Run(writer(file, version, values[i]), dir);
      ASSERT_EQ(written.exitCode, 0) << values[i].title << "\n" << written.output;
      expected.insert(UpperCaseAscii(values[i].artist) + " - " + values[i].title + ".mp3");
    }
    const auto result = fixtures::RunProcess(NORVEL_EXECUTABLE, {"-2", "*.mp3"}, dir);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".mp3") names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, expected) << result.output;
  }
}

class RealWriters : public testing::Test {
 protected:
  void SetUp() override {
    // The writers are POSIX programs, and names are checked as UTF-8.
    if (kWindows) GTEST_SKIP() << "the writers run on POSIX systems";
  }
};

TEST_F(RealWriters, Mutagen) {
  // mid3v2 writes 2.4 only; 2.3 goes through the library itself.
  CheckWriter(
      "/usr/bin/python3 -c 'import mutagen' && command -v mid3v2",
      [](const std::string& file, int version, const Values& v) -> std::vector<std::string> {
        if (version == 4) return {"mid3v2", "-a", v.artist, "-t", v.title, file};
        return {"/usr/bin/python3", "-c",
                "import sys\n"
                "from mutagen.id3 import ID3, TIT2, TPE1\n"
                "tag = ID3()\n"
                "tag.add(TPE1(encoding=1, text=sys.argv[2]))\n"
                "tag.add(TIT2(encoding=1, text=sys.argv[3]))\n"
                "tag.save(sys.argv[1], v2_version=3)\n",
                file, v.artist, v.title};
      },
      {3, 4});
}

TEST_F(RealWriters, EyeD3) {
  CheckWriter(
      "eyeD3 --version",
      [](const std::string& file, int version, const Values& v) -> std::vector<std::string> {
        return {"eyeD3", "-Q", version == 3 ? "--to-v2.3" : "--to-v2.4", "-a", v.artist,
                "-t", v.title, file};
      },
      {3, 4});
}

TEST_F(RealWriters, Kid3) {
  CheckWriter(
      "kid3-cli --help",
      [](const std::string& file, int version, const Values& v) -> std::vector<std::string> {
        // A settings folder of its own: the version is a stored setting.
        return {"HOME=.kid3", "XDG_CONFIG_HOME=.kid3", "kid3-cli",
                "-c", std::string("config Tag.id3v2Version ") + (version == 3 ? "ID3v2_3_0" : "ID3v2_4_0"),
                "-c", "set artist '" + v.artist + "' 2",
                "-c", "set title '" + v.title + "' 2",
                "-c", "save", file};
      },
      {3, 4});
}

TEST_F(RealWriters, Id3v2Tool) {
  // It writes 2.3 with Latin-1 text only, the bytes as given.
  CheckWriter(
      "id3v2 --version",
      [](const std::string& file, int, const Values& v) -> std::vector<std::string> {
        return {"id3v2", "-2", "-a", Latin1(v.artist), "-t", Latin1(v.title), file};
      },
      {3}, {kUnicodeValues.front(), kUnicodeValues.back()});
}

TEST_F(RealWriters, Ffmpeg) {
  CheckWriter(
      "ffmpeg -version",
      [](const std::string& file, int version, const Values& v) -> std::vector<std::string> {
        // ffmpeg writes a new file; the shell puts it in the old one's place.
        const std::string script =
            "ffmpeg -nostdin -loglevel error -y -i \"$1\" -c copy -id3v2_version " +
            std::to_string(version) + " -metadata artist=\"$2\" -metadata title=\"$3\" tagged.mp3" +
            " && mv tagged.mp3 \"$1\"";
        return {"sh", "-c", script, "sh", file, v.artist, v.title};
      },
      {3, 4});
}

}  // namespace
