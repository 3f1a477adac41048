/*
 * Edits a string in place on one screen row. Run reads the keys, HandleKey changes a blank-padded
 * copy of the value, and DrawField shows the whole copy after each handled key; the caller's
 * string is written only when Enter ends the edit. The field's place is the text position at
 * construction, so the caller must set that position first.
 */
#include "install/ui/line_editor.h"

#include <algorithm>

#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"

namespace install {
namespace {

enum class EditMode : std::uint8_t { kInsert, kOverwrite };

bool IsExtendedKey(std::uint16_t code) {
  const std::uint8_t first = static_cast<std::uint8_t>(code & 0xFF);
  return first == 0x00 || first == 0xE0;
}

class LineEditor {
 public:
  LineEditor(Screen& screen, std::string& value, int width, EditStart start)
      : screen_(screen),
        start_(start),
        text_(screen.text()),
        value_(value),
        width_(static_cast<std::size_t>(std::max(width, 0))),
        entry_value_(value),
        field_column_(text_.WhereX()),
        field_row_(text_.WhereY()),
        saved_shape_(text_.CursorShape()) {}

  std::uint16_t Run() {
    Start(value_);
    // Esc asks to quit only while no key has been handled since the start or the last reset. Any
    // handled key, even a cursor move, makes the next Esc come back here and reset the field.
    Escape escape = Escape::kAsksToQuit;
    for (;;) {
      const std::uint16_t key = ReadKey(screen_, escape);
      if (key == key::kEnter) break;
      if (key == key::kEsc) {
        Start(entry_value_);
        escape = Escape::kAsksToQuit;
        continue;
      }
      // The empty key of a declined quit question changes nothing.
      if (key == 0) continue;
      HandleKey(key);
      escape = Escape::kReturned;
      DrawField();
    }
    text_.SetCursorShape(saved_shape_);
    DrawField();
    value_ = field_.substr(0, length_);
    return key::kEnter;
  }

 private:
  // Sets up what the other methods keep: field_ is exactly width_ long and cursor_ <= length_ <=
  // width_. A value of 6 characters in a width of 40 gives length 6 and 34 blanks.
  void Start(const std::string& value) {
    // The field is width cells: a longer value keeps only what it shows.
    field_ = value.substr(0, width_);
    length_ = field_.size();
    field_.resize(width_, ' ');
    if (start_ == EditStart::kOverwriteAtStart) {
      cursor_ = 0;
      mode_ = EditMode::kOverwrite;
    } else {
      cursor_ = length_;
      mode_ = EditMode::kInsert;
    }
    text_.SetCursorShape(kCursorUnderline);
    DrawField();
  }

  void DrawField() {
    WriteAt(screen_, field_column_, field_row_, field_);
    text_.GotoXY(field_column_ + static_cast<int>(cursor_), field_row_);
  }

  void HandleKey(std::uint16_t key) {
    switch (key) {
      case key::kBackspace:
        if (cursor_ == 0) return;
        --cursor_;
        // Insert mode closes the gap, overwrite mode only blanks the cell: with ABC and the cursor
        // at its end, the value becomes AB with length 2, or AB and a blank with length 3.
        if (mode_ == EditMode::kInsert) {
          field_.erase(cursor_, 1);
          field_.push_back(' ');
          --length_;
        } else {
          field_[cursor_] = ' ';
        }
        return;
      case key::kDel:
        if (cursor_ >= length_) return;
        field_.erase(cursor_, 1);
        field_.push_back(' ');
        --length_;
        return;
      case key::kHome:
        cursor_ = 0;
        return;
      case key::kEnd:
        cursor_ = length_;
        return;
      case key::kLeft:
        if (cursor_ > 0) --cursor_;
        return;
      case key::kRight:
        // Stopping at length_ keeps the cursor out of the padding, so typing never leaves a gap
        // inside the value.
        if (cursor_ < length_) ++cursor_;
        return;
      case key::kIns:
        mode_ = mode_ == EditMode::kInsert ? EditMode::kOverwrite : EditMode::kInsert;
        text_.SetCursorShape(mode_ == EditMode::kInsert ? kCursorUnderline : kCursorBlock);
        return;
      default:
        // Extended keys outside the table produce no character (never a zero byte in the value).
        if (!IsExtendedKey(key)) Type(static_cast<char>(key & 0xFF));
        return;
    }
  }

  void Type(char character) {
    if (mode_ == EditMode::kInsert) {
      // A full field refuses an insert at any position, since its last character would be pushed
      // out; overwriting still works there until the cursor passes the last cell.
      if (length_ >= width_) {
        Beep(screen_);
        return;
      }
      field_.insert(cursor_, 1, character);
      field_.pop_back();  // a padding blank
      ++length_;
    } else {
      if (cursor_ >= width_) {
        Beep(screen_);
        return;
      }
      field_[cursor_] = character;
      if (cursor_ == length_) ++length_;
    }
    ++cursor_;
  }

  Screen& screen_;
  const EditStart start_;
  platform::video::TextOutput& text_;
  std::string& value_;
  const std::size_t width_;
  const std::string entry_value_;
  const int field_column_;
  const int field_row_;
  const std::uint16_t saved_shape_;

  std::string field_;       // the value padded with blanks to the width
  std::size_t length_ = 0;  // logical length
  std::size_t cursor_ = 0;  // index in the field
  EditMode mode_ = EditMode::kInsert;
};

}  // namespace

std::uint16_t EditLine(Screen& screen, std::string& value, int width, EditStart start) {
  return LineEditor(screen, value, width, start).Run();
}

}  // namespace install
