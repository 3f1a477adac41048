/*
 * Translates between the payload layout of formats/payload.h and the entry records used here.
 * ReadDirectory works from the end of the file: it decodes the trailer, takes the first header's
 * offset from it and lets WalkPayloadChain follow the links, reading through ReadAt. What the walk
 * found before it stopped is copied out, and DamageOf turns the reason it stopped into the error
 * text.
 */
#include "tools/mkdist/distribution_format.h"

namespace mkdist {

namespace {

// A short read counts as a failure. Each call seeks first, so reads may come in any order.
bool ReadAt(std::FILE* file, std::uint64_t offset, std::span<std::uint8_t> out) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(out.data(), 1, out.size(), file) == out.size();
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08Xh", value);
  return text;
}

// Empty for a complete chain, which is what makes ReadDirectory's error empty on success.
std::string DamageOf(const formats::PayloadChain& chain) {
  const std::string at = Hex(chain.end_offset);
  switch (chain.end) {
    case formats::PayloadChainEnd::kComplete:
      return {};
    case formats::PayloadChainEnd::kHeaderOutside:
      return "damaged entry chain: a header at " + at + " lies outside the file";
    case formats::PayloadChainEnd::kLoop:
      return "damaged entry chain: it loops back to the header at " + at;
    case formats::PayloadChainEnd::kTooManyHeaders:
      return "damaged entry chain: more headers than the file can hold";
    case formats::PayloadChainEnd::kUnreadable:
      return "cannot read the header at " + at;
    case formats::PayloadChainEnd::kDataOutside:
      return "damaged entry chain: the data of " + chain.end_name + " runs past the end of the file";
  }
  return {};
}

}  // namespace

std::optional<formats::PayloadEntryHeaderBytes> EncodeEntryHeader(const EntryInfo& entry,
                                                                  std::uint32_t next_header_offset) {
  formats::PayloadEntry header;
  header.header_offset = entry.header_offset;
  header.next_offset = next_header_offset;
  header.attributes = entry.attributes;
  header.time = entry.stamp.time;
  header.date = entry.stamp.date;
  header.size = entry.size;
  header.name = entry.name;
  return formats::EncodePayloadEntry(header);
}

Directory ReadDirectory(std::FILE* file) {
  Directory directory;
  if (fseeko(file, 0, SEEK_END) != 0) {
    directory.error = "cannot find the end of the file";
    return directory;
  }
  const auto file_size = static_cast<std::uint64_t>(ftello(file));
  formats::PayloadTrailerBytes bytes{};
  std::optional<formats::PayloadTrailer> trailer;
  // The size test comes first because the unsigned subtraction would wrap for a file shorter than
  // the trailer.
  if (file_size >= bytes.size() && ReadAt(file, file_size - bytes.size(), bytes)) {
    trailer = formats::DecodePayloadTrailer(bytes);
  }
  // A file too short, a failed read and bytes that do not decode all end here.
  if (!trailer) {
    directory.error = "no payload: the file does not end in a \"[20/20]\" trailer";
    return directory;
  }
  if (trailer->first_entry_offset == 0) {
    directory.error = "no payload: the trailer's first entry offset is 0";
    return directory;
  }
  const formats::PayloadChain chain = formats::WalkPayloadChain(
      file_size, trailer->first_entry_offset,
      [&](std::uint32_t offset, std::span<std::uint8_t> header) { return ReadAt(file, offset, header); });
  // Runs for a damaged chain too, so a caller has to look at error before taking the entries as
  // complete.
  for (const formats::PayloadEntry& header : chain.entries) {
    EntryInfo entry;
    entry.name = header.name;
    entry.attributes = header.attributes;
    entry.stamp = {header.date, header.time};
    entry.size = header.size;
    entry.header_offset = header.header_offset;
    directory.entries.push_back(std::move(entry));
  }
  directory.error = DamageOf(chain);
  return directory;
}

}  // namespace mkdist
