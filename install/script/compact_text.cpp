/*
 * Implements a 16-byte text whose last byte tells whether the characters lie inline or in an owned
 * heap block. Every new text goes through Assign, and Release frees the block, if there is one.
 */
#include "install/script/compact_text.h"

#include <cstring>
#include <ostream>

namespace install {

CompactText& CompactText::operator=(const CompactText& other) {
  if (this != &other) Assign(other.view());
  return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
  if (this != &other) {
    Release();
    // The block's ownership moves with the bytes. Zeroing the source makes it an empty inline
    // text, so its destructor does not free the block again.
    bytes_ = other.bytes_;
    other.bytes_ = {};
  }
  return *this;
}

CompactText& CompactText::operator=(std::string_view text) {
  Assign(text);
  return *this;
}

std::string_view CompactText::view() const {
  if (!OnHeap()) return {bytes_.data(), static_cast<std::uint8_t>(bytes_[kTag])};
  std::uint32_t size = 0;
  // Copied out with memcpy, as the byte array promises no alignment for an integer or a pointer.
  std::memcpy(&size, bytes_.data() + sizeof(char*), sizeof size);
  return {HeapBlock(), size};
}

char* CompactText::HeapBlock() const {
  char* block = nullptr;
  std::memcpy(&block, bytes_.data(), sizeof block);
  return block;
}

void CompactText::Assign(std::string_view text) {
  // The new bytes are made before the old ones go, as the text may lie in them.
  std::array<char, 16> fresh{};
  if (text.size() <= kInlineBytes) {
    std::memcpy(fresh.data(), text.data(), text.size());
    // A text of 15 bytes fills positions 0 to 14 and leaves position 15 for the tag.
    fresh[kTag] = static_cast<char>(text.size());
  } else {
    // If this allocation throws, the old text is still whole.
    char* block = new char[text.size()];
    std::memcpy(block, text.data(), text.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(fresh.data(), &block, sizeof block);
    std::memcpy(fresh.data() + sizeof block, &size, sizeof size);
    fresh[kTag] = static_cast<char>(kOnHeap);
  }
  Release();
  bytes_ = fresh;
}

void CompactText::Release() {
  if (OnHeap()) delete[] HeapBlock();
  bytes_ = {};
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) {
  return out << text.view();
}

}  // namespace install
