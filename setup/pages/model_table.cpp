/*
 * Looks up an identification word in a fixed table in two passes, whole-word rows first and
 * model-byte rows second, so 0xFC02 gives M2 while 0xFC55 falls through to AT.
 */
#include "setup/pages/model_table.h"

#include <array>

namespace setup::pages {

namespace {

// Every machine the start-up check admits (identification FC31h) matches the model byte FCh.
constexpr std::array<ModelRow, 8> kModelTable = {{
    {0xFC01, true, "M1", false},
    {0xFC02, true, "M2", false},
    {0xFA10, true, "S1", false},
    {0xF811, true, "P1", true},
    {0xFE20, true, "X1", false},
    {0xFC00, false, "AT", true},
    {0xFA00, false, "SA", true},
    {0xF800, false, "PS", true},
}};

}  // namespace

std::optional<Model> FindModel(std::uint16_t id_word) {
  for (const ModelRow& row : kModelTable) {
    if (row.whole_word && row.id == id_word) return Model{row.code, row.types_in_cmos};
  }
  // Only the high bytes are compared here, so the low byte of these rows' ids plays no part.
  for (const ModelRow& row : kModelTable) {
    if (!row.whole_word && (row.id >> 8) == (id_word >> 8)) return Model{row.code, row.types_in_cmos};
  }
  return std::nullopt;
}

}  // namespace setup::pages
