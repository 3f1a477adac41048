/*
 * Lets the user check items of a group in a window and passes the result on as flags. The initial
 * checks are read from the "[X]" marks in the group's lines; from then on checked_ holds the
 * state, and each full drawing writes it back into the lines. Run feeds keys to HandleKey until
 * Confirm finds at least one checked item, so the loop cannot end with an empty selection.
 */
#include "install/ui/group_selection.h"

#include <algorithm>
#include <vector>

#include "install/ui/keys.h"
#include "install/ui/screen.h"

namespace install {
namespace {

constexpr std::size_t kShownFrom = 3;  // an item line starts with its two-digit number and one more
constexpr int kEmptyPopupRow = 21;
constexpr int kPopupHeight = 3;

// Confirm goes back to the key loop without a redraw, so the group's window settings have to come
// back from the saved state.
void ShowEmptySelectionPopup(Screen& screen) {
  const std::string& text = screen.look().prompts[PromptId::kNoGroupPrompt];
  const int width = std::min(static_cast<int>(text.size()) + 4, platform::video::kColumns);
  const int column = CentredColumn(width);
  screen.SaveState();
  OpenWindow(screen, FrameStyle::kNone, column, kEmptyPopupRow, width, kPopupHeight,
             screen.look().colors.prompt);
  WriteAt(screen, 2, 2, text);
  ReadKey(screen, Escape::kReturned);
  PaintBackground(screen, column, kEmptyPopupRow, width, kPopupHeight);
  screen.RestoreState();
}

class GroupSelection {
 public:
  GroupSelection(Screen& screen, GroupEntry& group, std::span<std::uint8_t> selected)
      : screen_(screen), group_(group), selected_(selected), box_(Placed(group)) {
    for (const GroupItem& item : group_.items) {
      checked_.push_back(group_.lines[item.line].find("[X]") != std::string::npos);
    }
  }

  void Run() {
    Draw();
    screen_.text().SetCursorShape(kCursorBlock);
    MoveToCurrent();
    for (;;) {
      const std::uint16_t key = ReadKey(screen_, Escape::kAsksToQuit);
      // The quit question paints over rows 20-24, which a tall group may reach. The key is 0 here,
      // and HandleKey ignores it.
      if (screen_.quit_declined()) {
        Draw();
        MoveToCurrent();
      }
      if (HandleKey(key)) break;
    }
    screen_.text().SetCursorShape(kCursorHidden);
    PaintBackground(screen_, box_.column, box_.row, box_.width, box_.height);
    ShowBottomLine(screen_, screen_.look().prompts[PromptId::kEnterkeyPrompt]);
  }

 private:
  static ScreenRect Placed(GroupEntry& group) {
    // A width of 37 is cut to 36, and 10 lines give a height of 12, which on 25 rows starts at (25
    // - 12) / 2 + 1 = 7 before KeptOnScreen has its say.
    const int width = static_cast<int>(group.width) / 2 * 2;
    const int height = static_cast<int>(group.lines.size()) + 2;
    return KeptOnScreen({CentredColumn(width), (platform::video::kRows - height) / 2 + 1, width, height});
  }

  std::size_t item_count() const { return checked_.size(); }

  // The stored lines follow the state: their check characters are rewritten at every drawing.
  void Draw() {
    for (std::size_t item = 0; item < item_count(); ++item) {
      std::string& line = group_.lines[group_.items[item].line];
      const std::size_t bracket = line.find('[');
      if (bracket != std::string::npos && bracket + 1 < line.size()) line[bracket + 1] = CheckChar(item);
    }
    OpenWindow(screen_, FrameStyle::kSingle, box_.column, box_.row, box_.width, box_.height,
               screen_.look().colors.window, "");
    const std::size_t shown = std::min(group_.lines.size(), static_cast<std::size_t>(box_.height - 2));
    for (std::size_t index = 0; index < shown; ++index) {
      const std::string& line = group_.lines[index];
      // Index 3 of a line lands in column 1, so a check character at index 5 belongs to item
      // column 3. Lines of three characters or fewer stay blank; substr would throw on those
      // shorter than three.
      if (line.size() > kShownFrom) WriteAt(screen_, 1, static_cast<int>(index) + 1, line.substr(kShownFrom));
    }
    ShowBottomLine(screen_, screen_.look().prompts[PromptId::kF2KeyPrompt]);
  }

  char CheckChar(std::size_t item) const { return checked_[item] ? 'X' : ' '; }
  int ItemColumn(std::size_t item) const { return static_cast<int>(group_.items[item].column); }
  int ItemRow(std::size_t item) const { return static_cast<int>(group_.items[item].line) + 1; }

  void MoveToCurrent() { screen_.text().GotoXY(ItemColumn(current_), ItemRow(current_)); }

  void WriteCheck(std::size_t item) {
    // A check box outside a window cut to the screen is not shown; drawn anyway, the clamped
    // position would put it over another cell.
    if (ItemColumn(item) > box_.width - 2 || ItemRow(item) > box_.height - 2) return;
    WriteCharAt(screen_, ItemColumn(item), ItemRow(item), CheckChar(item));
  }

  // True when the selection is confirmed.
  bool HandleKey(std::uint16_t key) {
    switch (key) {
      case key::kTab:
      case key::kRight:
      case key::kDown:
        current_ = (current_ + 1) % item_count();
        MoveToCurrent();
        return false;
      case key::kShiftTab:
      case key::kUp:
      case key::kLeft:
        // Adding the count first keeps the unsigned index from going below zero: with 3 items, (0
        // + 3 - 1) % 3 = 2. SelectGroup turns away an empty group, so the divisor is not zero.
        current_ = (current_ + item_count() - 1) % item_count();
        MoveToCurrent();
        return false;
      case key::kSpace: {
        // With every check cleared first, the toggle below always turns the current item on, so
        // Space cannot leave an exclusive group empty.
        if (group_.exclusive) {
          for (std::size_t item = 0; item < item_count(); ++item) {
            checked_[item] = false;
            WriteCheck(item);
          }
        }
        checked_[current_] = !checked_[current_];
        WriteCheck(current_);
        MoveToCurrent();
        return false;
      }
      case key::kEnter:
      case key::kF2:
        return Confirm();
      default:
        return false;
    }
  }

  // The item at index 2 of a group with first_ordinal 5 sets selected[7]. Flags are set but not
  // cleared, and the span must reach the group's last item.
  bool Confirm() {
    bool any = false;
    for (std::size_t item = 0; item < item_count(); ++item) {
      if (!checked_[item]) continue;
      selected_[group_.first_ordinal + item] = 1;
      any = true;
    }
    if (!any) ShowEmptySelectionPopup(screen_);
    return any;
  }

  Screen& screen_;
  GroupEntry& group_;
  const std::span<std::uint8_t> selected_;
  const ScreenRect box_;
  std::vector<bool> checked_;
  std::size_t current_ = 0;
};

}  // namespace

void SelectGroup(Screen& screen, GroupEntry& group, std::span<std::uint8_t> selected) {
  if (group.items.empty()) return;
  GroupSelection(screen, group, selected).Run();
}

}  // namespace install
