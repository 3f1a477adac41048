/*
 * Runs the key loops that edit a page's values. A page loop copies the slots into a working array
 * and edits only that array, so leaving with Esc or Up drops the edits. RunListPage passes the
 * same array to RunChoiceList, which may change one value in it, and then redraws the entry from
 * it. Each pass writes the help line for the current entry before it waits for a key.
 */
#include "setup/page_loops.h"

#include <algorithm>

#include "setup/help_line.h"
#include "setup/keys.h"
#include "setup/menu_drawing.h"

namespace setup {

namespace {

// The last entry is the save entry and has no value, so a page of four entries copies three slots
// and leaves the other two working values 0. The number copied must not exceed the five working
// slots.
WorkingSlots CopyIn(const MenuItem& page, const EntrySlots& slots) {
  WorkingSlots working{};
  std::copy_n(slots.begin(), std::max(page.count() - 1, 0), working.begin());
  return working;
}

// Copies by position, while entries edit by their slot number. An entry's slot must therefore be
// below count - 1, or its edit is not copied back.
void CopyOut(const MenuItem& page, const WorkingSlots& working, EntrySlots& slots) {
  std::copy_n(working.begin(), std::max(page.count() - 1, 0), slots.begin());
}

// The page's box double with its entries and their working values, the first selected.
WorkingSlots OpenPage(Screen& screen, const MenuItem& page, const EntrySlots& slots) {
  const WorkingSlots working = CopyIn(page, slots);
  DrawRecordBox(screen, page, BoxLine::kDouble);
  for (int i = 0; i < page.count(); ++i) DrawEntry(screen, page, i, i == 0 ? kSelected : kNormal, working);
  return working;
}

void Move(Screen& screen, const MenuItem& page, int from, int to, const WorkingSlots& working) {
  DrawEntry(screen, page, from, kNormal, working);
  DrawEntry(screen, page, to, kSelected, working);
}

void ShowChoiceList(Screen& screen, const MenuItem& list) {
  DrawRecordBox(screen, list, BoxLine::kSingle);
  DrawEntries(screen, list);
}

// The last entry never counts as opening a list, whatever its kind.
bool OpensList(const MenuItem& page, int i) {
  return i < page.count() - 1 && page.children[i].kind == MenuKind::kChoiceList;
}

}  // namespace

std::uint8_t RunTogglePage(const PageInput& input, const MenuItem& page, EntrySlots& slots,
                           std::uint8_t write_flag) {
  Screen& screen = input.screen;
  WorkingSlots working = OpenPage(screen, page, slots);
  const int last = page.count() - 1;
  int current = 0;
  while (true) {
    PageHelpLine(screen, current, page.count(), page.children[current].help);
    switch (MenuKey(GetKey(input.keyboard))) {
      case kKeyEnter:
        if (current == last) {
          CopyOut(page, working, slots);
          return 1;
        } else {
          std::uint16_t& value = working[page.children[current].slot];
          // Any value other than 0 flips to 0, so an odd stored value becomes a plain 0 or 1 after
          // the first Enter.
          value = value == 0 ? 1 : 0;
          DrawEntry(screen, page, current, kSelected, working);
        }
        break;
      case kKeyDown:
        if (current < last) {
          Move(screen, page, current, current + 1, working);
          ++current;
        }
        break;
      case kKeyUp:
        if (current == 0) return write_flag;
        Move(screen, page, current, current - 1, working);
        --current;
        break;
      case kKeyEscape:
        return write_flag;
      default:
        break;
    }
  }
}

std::uint8_t RunListPage(const PageInput& input, const MenuItem& page, EntrySlots& slots,
                         std::uint8_t write_flag) {
  Screen& screen = input.screen;
  WorkingSlots working = OpenPage(screen, page, slots);
  const int last = page.count() - 1;
  int current = 0;
  if (OpensList(page, current)) ShowChoiceList(screen, page.children[current]);
  while (true) {
    PageHelpLine(screen, current, page.count(), page.children[current].help);
    const std::uint16_t key = MenuKey(GetKey(input.keyboard));
    if (key == kKeyEscape || (key == kKeyUp && current == 0)) {
      if (OpensList(page, current)) ClearRecordBox(screen, page.children[current]);
      return write_flag;
    }
    // The borders show where the keys go: the page turns single and the list double while the list
    // runs, then the page turns double again. The arrow overwrites the first cell of the entry's
    // field, and the DrawEntry after the list has ended removes it and shows the new value.
    if (key == kKeyEnter && OpensList(page, current)) {
      const int row = page.row + 1 + current;
      DrawRecordBox(screen, page, BoxLine::kSingle);
      DrawEntry(screen, page, current, kNormal, working);
      screen.FillCells(page.column + 1, row, 1, kArrowRight, kBright);
      const MenuItem& list = page.children[current];
      DrawRecordBox(screen, list, BoxLine::kDouble);
      DrawEntries(screen, list);
      RunChoiceList(input, list, list.slot, working);
      DrawEntry(screen, page, current, kSelected, working);
      DrawRecordBox(screen, page, BoxLine::kDouble);
    } else if (key == kKeyEnter && current == last && page.children[current].kind == MenuKind::kSave) {
      CopyOut(page, working, slots);
      return 1;
    } else if (key == kKeyDown || key == kKeyUp) {
      // Down on the last entry gives next == current and changes nothing. Up on the first entry
      // has already returned above, so current - 1 cannot be negative.
      const int next = key == kKeyDown ? std::min(current + 1, last) : current - 1;
      if (next == current) continue;
      // The old preview must go before the new one is drawn. In the other order, clearing could
      // wipe parts of the new list where the boxes overlap.
      if (OpensList(page, current)) ClearRecordBox(screen, page.children[current]);
      Move(screen, page, current, next, working);
      current = next;
      if (OpensList(page, current)) ShowChoiceList(screen, page.children[current]);
    }
  }
}

void RunChoiceList(const PageInput& input, const MenuItem& list, int k, WorkingSlots& working) {
  Screen& screen = input.screen;
  const int count = list.count();
  // A stored value past the end starts on the last choice: 9 in a list of four starts at index 3.
  // The stored value itself changes only on Enter. The list needs at least one choice, or the
  // index would be -1.
  int current = std::min<int>(working[k], count - 1);
  const auto draw = [&](int i, std::uint8_t attribute) {
    screen.DrawField(list.column + 1, list.row + 1 + i, list.width, list.children[i].label, attribute);
  };
  draw(current, kSelected);
  while (true) {
    PageHelpLine(screen, current, count, list.children[current].help);
    const std::uint16_t key = MenuKey(GetKey(input.keyboard));
    if (key == kKeyEnter) {
      working[k] = static_cast<std::uint16_t>(current);
      break;
    }
    if (key == kKeyEscape || (key == kKeyUp && current == 0)) break;
    if ((key == kKeyDown && current + 1 < count) || key == kKeyUp) {
      draw(current, kNormal);
      current += key == kKeyDown ? 1 : -1;
      draw(current, kSelected);
    }
  }
  ClearRecordBox(screen, list);
}

}  // namespace setup
