#pragma once

// CompactText: a text in 16 bytes, half of a std::string. Up to 15 bytes lie in the object itself,
// a longer text (under 4 GB) in a block of its own. For records held by the tens of thousands, whose
// texts are mostly short.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace install {

class CompactText {
 public:
  CompactText() = default;
  explicit CompactText(std::string_view text) { Assign(text); }
  CompactText(const CompactText& other) { Assign(other.view()); }
  CompactText(CompactText&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = {}; }
  CompactText& operator=(const CompactText& other);
  CompactText& operator=(CompactText&& other) noexcept;
  // The text may be a part of this one.
  CompactText& operator=(std::string_view text);
  ~CompactText() { Release(); }

  std::string_view view() const;
  operator std::string_view() const { return view(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }

  friend bool operator==(const CompactText& text, std::string_view other) { return text.view() == other; }

 private:
  static constexpr std::size_t kInlineBytes = 15;
  // The last byte: the size of a text held inline, or kOnHeap. A text on the heap keeps the
  // block's address in the first 8 bytes and its size in the next 4.
  static constexpr std::size_t kTag = 15;
  static constexpr std::uint8_t kOnHeap = 0xFF;

  bool OnHeap() const { return static_cast<std::uint8_t>(bytes_[kTag]) == kOnHeap; }
  char* HeapBlock() const;
  void Assign(std::string_view text);
  void Release();

  std::array<char, 16> bytes_{};
};

std::ostream& operator<<(std::ostream& out, const CompactText& text);

}  // namespace install
