#pragma once

// Drawing a record's box and its entries.

#include "setup/menu_item.h"
#include "setup/screen.h"

namespace setup {

void DrawRecordBox(Screen& screen, const MenuItem& record, BoxLine line);
void ClearRecordBox(Screen& screen, const MenuItem& record);
// Every child at (column + 1, row + 1 + i), the box's width, in its own attribute.
void DrawEntries(Screen& screen, const MenuItem& record);
// Child i in attribute, then, unless it is a save entry or shows no value, its value text at
// (column + value column, row + 1 + i) from working[child's slot].
void DrawEntry(Screen& screen, const MenuItem& record, int i, std::uint8_t attribute,
               const WorkingSlots& working);

}  // namespace setup
