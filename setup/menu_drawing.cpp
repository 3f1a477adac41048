/*
 * Draws a record's box and its rows from the geometry in the record, with child i on row + 1 + i,
 * just inside the top border.
 */
#include "setup/menu_drawing.h"

namespace setup {

void DrawRecordBox(Screen& screen, const MenuItem& record, BoxLine line) {
  screen.DrawBox(record.column, record.row, record.right(), record.bottom(), line);
}

void ClearRecordBox(Screen& screen, const MenuItem& record) {
  screen.Clear(record.column, record.row, record.right(), record.bottom());
}

void DrawEntries(Screen& screen, const MenuItem& record) {
  for (int i = 0; i < record.count(); ++i) {
    const MenuItem& child = record.children[i];
    screen.DrawField(record.column + 1, record.row + 1 + i, record.width, child.label, child.attribute);
  }
}

void DrawEntry(Screen& screen, const MenuItem& record, int i, std::uint8_t attribute,
               const WorkingSlots& working) {
  const MenuItem& child = record.children[i];
  screen.DrawField(record.column + 1, record.row + 1 + i, record.width, child.label, attribute);
  if (child.kind == MenuKind::kSave || child.options.empty()) return;
  const std::uint16_t value = working[child.slot];
  // A value with no matching text, such as 5 with four options, leaves only the label and avoids
  // indexing past the options.
  if (value >= child.options.size()) return;
  screen.SetCursorPos(record.column + child.value_column, record.row + 1 + i);
  // Printed over the field, which must be drawn first or it would cover the value.
  screen.Print(child.options[value]);
}

}  // namespace setup
