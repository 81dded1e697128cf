// Counted 8-bit texts of fixed capacity: storing a longer text keeps its
// first Capacity characters. NUL is an ordinary character here (a tag year
// can be four NULs).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Capacities past this are held on the heap: a path name may take tens of
// kilobytes on Windows, and a record carrying that much inline would cost
// its size in every copy and stack frame while its names are short.
inline constexpr std::size_t kLargestInlineText = 255;

template <std::size_t Capacity>
class TFixedText {
 public:
  constexpr TFixedText() = default;
  TFixedText(std::string_view text) { Assign(text); }  // NOLINT: a text is a text
  // Only the stored characters are copied: a path buffer is mostly unused,
  // and records are copied from thread to thread once per file.
  TFixedText(const TFixedText& other) { Assign(other.View()); }
  TFixedText& operator=(const TFixedText& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  TFixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  void Assign(std::string_view text) {
    const std::size_t length = std::min(text.size(), Capacity);
    if constexpr (kInline) {
      length_ = length;
      if (length_ > 0) std::memcpy(chars_.data(), text.data(), length_);
    } else {
      chars_.assign(text.data(), length);
    }
  }
  void Clear() {
    if constexpr (kInline) {
      length_ = 0;
    } else {
      chars_.clear();
    }
  }

  std::string_view View() const {
    if constexpr (kInline) {
      return {chars_.data(), length_};
    } else {
      return chars_;
    }
  }
  operator std::string_view() const { return View(); }  // NOLINT
  std::string Str() const { return std::string(View()); }

  std::size_t size() const { return View().size(); }
  bool empty() const { return size() == 0; }
  static constexpr std::size_t capacity() { return Capacity; }

  friend bool operator==(const TFixedText& a, std::string_view b) {
    return a.View() == b;
  }

 private:
  static constexpr bool kInline = Capacity <= kLargestInlineText;
  std::conditional_t<kInline, std::array<char, Capacity>, std::string> chars_{};
  std::size_t length_ = 0;  // of the inline form
};
