#pragma once

// The models of the machine family the hard-disk module knows: whole identification words first,
// then model bytes (the high byte of the word at F000:FFFD); the first match wins.

#include <cstdint>
#include <optional>
#include <string_view>

namespace setup::pages {

struct ModelRow {
  std::uint16_t id;
  bool whole_word;  // false: id's high byte is the model byte
  std::string_view code;
  bool types_in_cmos;
};

struct Model {
  std::string_view code;
  bool types_in_cmos = false;
};

std::optional<Model> FindModel(std::uint16_t id_word);

}  // namespace setup::pages
