#include "install/edits/log_records.h"

namespace install {

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(WithoutNewline(text)) + "\"";
}

}  // namespace

std::string LineRecord(std::string_view keyword, std::string_view before, std::string_view after) {
  return std::string(keyword) + ": " + Quoted(before) + ", " + Quoted(after);
}

std::string AddTextRecord(std::string_view before, std::string_view file, std::string_view after) {
  return "ADDTEXT: " + Quoted(before) + ", " + std::string(file) + ", " + Quoted(after);
}

std::string_view WithoutNewline(std::string_view line) {
  return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace install
