// Find first / find next (functions 4Eh, 4Fh). The matches are taken when the search starts, as a
// listing of the folder; find next hands them out one by one.

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "platform/dos/dos_state.h"
#include "platform/dos/find_rules.h"
#include "platform/dos/host_files.h"

namespace platform::dos {

namespace {

// Collects the matches of a file search once and hands them out in order. FindFirst builds the
// list, from a disk image through ImageMatches or from a host folder directly, and First returns
// its first element. The state of the search travels in FindData as a shared, unchanging Search:
// each step makes a new one with a higher index, while the list itself is shared. A copied
// FindData can therefore go on by itself, and files made after the start do not appear.
struct Search {
  char drive = 'C';
  std::shared_ptr<const std::vector<FindData>> matches;
  std::size_t next = 0;  // index of the match the next call returns
};

// For a host entry. A folder gets no size from the host, whose figure for a folder means nothing
// to DOS, and a file's size is capped at 32 bits.
FindData MatchOf(std::string name, std::uint8_t attributes, const struct stat& info) {
  FindData data;
  data.name = std::move(name);
  data.attributes = attributes;
  data.stamp = host::ToPacked(info.st_mtime);
  if (!S_ISDIR(info.st_mode)) {
    data.size =
        static_cast<std::uint32_t>(std::min<off_t>(info.st_size, std::numeric_limits<std::uint32_t>::max()));
  }
  return data;
}

FindData MatchOf(const fat::DirectoryEntry& entry, std::string name) {
  FindData data;
  data.name = std::move(name);
  data.attributes = entry.attributes;
  data.stamp = PackedDateTime{entry.date, entry.time};
  if (!entry.directory() && !entry.label()) data.size = entry.size;
  return data;
}

// The matches in a folder of a disk image, in the order FindFirst gives them; label: the volume
// label as a name, when the search asks for it.
Error ImageMatches(ImageDisk& image, const std::vector<std::string>& names, std::string_view wanted,
                   std::uint8_t attributes, const std::string& label, std::vector<FindData>& matches) {
  const Result<fat::DirectoryRef> directory = image.Directory(names);
  if (!directory) return directory.error;
  const Result<std::vector<fat::Found>> entries = image.List(directory.value);
  if (!entries) return entries.error;
  // The label belongs to the disk and is offered only for a search in the root. It must fit the
  // pattern like a file name.
  std::optional<FindData> label_match;
  if (names.empty() && !label.empty() && MatchesPattern(wanted, host::ToUpperDos(label))) {
    label_match.emplace();
    label_match->name = label;
    label_match->attributes = attr::kVolumeLabel;
  }
  std::vector<FindData> dots;
  for (const fat::Found& found : entries.value) {
    if (found.entry.label()) {
      // The stamp of the label entry; a label from the boot sector alone has none.
      if (label_match) label_match->stamp = PackedDateTime{found.entry.date, found.entry.time};
      continue;
    }
    // A search for the label alone takes no files, but the loop goes on, since the label entry
    // that supplies the stamp may come later in the folder.
    if (attributes == attr::kVolumeLabel) continue;
    std::string name = host::ToUpperDos(fat::UnpackName(found.entry.name));
    if (!MatchesPattern(wanted, name) || !MatchesAttributes(attributes, found.entry.attributes)) continue;
    (name == "." || name == ".." ? dots : matches).push_back(MatchOf(found.entry, std::move(name)));
  }
  // The dot entries are kept out of the sort and put in front afterwards. Sorted along with the
  // rest they could end up behind a name such as $TEMP, because $ comes before the dot in ASCII.
  // The final order is label, dots, names.
  std::sort(matches.begin(), matches.end(),
            [](const FindData& a, const FindData& b) { return a.name < b.name; });
  matches.insert(matches.begin(), dots.begin(), dots.end());
  if (label_match) matches.insert(matches.begin(), std::move(*label_match));
  return Error::kNone;
}

// Moves the search on by one: data becomes the next match.
Error Advance(FindData& data, const Search& search) {
  // With three matches, the indexes 0, 1 and 2 are handed out, and at 3 the search is over. data
  // is left as it was then, so asking again gives the same answer.
  if (search.next >= search.matches->size()) return Error::kNoMoreFiles;
  Search rest = search;
  // The copied match replaces all of data, its search included, so the new search has to be set
  // after it.
  data = (*search.matches)[rest.next++];
  data.search = std::make_shared<const Search>(std::move(rest));
  return Error::kNone;
}

// The first of the matches, and the search that goes on from it.
Result<FindData> First(char drive, std::shared_ptr<const std::vector<FindData>> matches) {
  FindData first;
  // An empty list fails on this first step, so a search without matches reports kNoMoreFiles.
  if (Advance(first, Search{drive, std::move(matches), 0}) != Error::kNone)
    return Result<FindData>::Fail(Error::kNoMoreFiles);
  return Result<FindData>{std::move(first)};
}

}  // namespace

Result<FindData> Dos::FindFirst(std::string_view pattern, std::uint8_t attributes) {
  using R = Result<FindData>;
  const auto [folder_part, name_part] = SplitLastName(pattern);
  // A pattern without a folder part searches the current folder. A folder part that cannot be
  // parsed is reported as kPathNotFound, whatever Parse gave as the reason.
  const Result<DosPath> folder = state_->Parse(folder_part.empty() ? "." : folder_part);
  if (!folder) return R::Fail(Error::kPathNotFound);
  std::string wanted;
  // The two dot names are taken as they stand and do not go through CanonicalName.
  if (name_part == "." || name_part == "..") {
    wanted = name_part;
  } else if (std::optional<std::string> name = CanonicalName(name_part, Wildcards::kAllowed)) {
    wanted = std::move(*name);
  } else {
    return R::Fail(name_part.empty() ? Error::kNoMoreFiles : Error::kFileNotFound);
  }
  const char drive = folder.value.drive;
  const std::vector<std::string>& names = folder.value.names;

  return state_->Guarded(drive, Access::kRead, [&]() -> R {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, Access::kRead);
    if (!image) return R::Fail(image.error);
    if (image.value) {
      auto matches = std::make_shared<std::vector<FindData>>();
      const std::string label = (attributes & attr::kVolumeLabel) != 0 ? LabelAsName(DiskLabel(drive)) : "";
      if (const Error error = ImageMatches(*image.value, names, wanted, attributes, label, *matches);
          error != Error::kNone)
        return R::Fail(error);
      return First(drive, std::move(matches));
    }
    const Result<DriveBackend*> backend = state_->Ready(drive, Access::kRead);
    if (!backend) return R::Fail(backend.error);
    const Result<std::string> directory = backend.value->Directory(names);
    if (!directory) return R::Fail(directory.error);
    auto matches = std::make_shared<std::vector<FindData>>();

    // A host folder has no label entry, so the label takes the folder's own modification time as
    // its stamp.
    if ((attributes & attr::kVolumeLabel) != 0 && names.empty()) {
      const std::string label = LabelAsName(DiskLabel(drive));
      struct stat info {};
      if (!label.empty() && MatchesPattern(wanted, host::ToUpperDos(label)) &&
          stat(directory.value.c_str(), &info) == 0) {
        FindData data = MatchOf(label, attr::kVolumeLabel, info);
        data.size = 0;
        matches->push_back(std::move(data));
      }
    }
    // Asking for exactly the label attribute gives the label alone. Together with other bits, it
    // adds the label to the files.
    if (attributes != attr::kVolumeLabel) {
      // The dot entries are made up here from the folder and its parent, and only when folders are
      // asked for. The root has none. For the names A, B the parent is looked up as A; for A alone
      // the list is empty, which leads to the root.
      if (!names.empty() && (attributes & attr::kDirectory) != 0) {
        const std::vector<std::string> parent_names(names.begin(), names.end() - 1);
        const Result<std::string> parent = backend.value->Directory(parent_names);
        struct stat info {};
        if (MatchesPattern(wanted, ".") && stat(directory.value.c_str(), &info) == 0) {
          matches->push_back(MatchOf(".", attr::kDirectory, info));
        }
        if (parent && MatchesPattern(wanted, "..") && stat(parent.value.c_str(), &info) == 0) {
          matches->push_back(MatchOf("..", attr::kDirectory, info));
        }
      }
      // Marks where the sort below starts, so that the label and the dot entries stay in front.
      const std::size_t first_file = matches->size();
      for (const DosName& name : backend.value->Names(directory.value)) {
        if (!MatchesPattern(wanted, name.dos_name)) continue;
        const std::optional<HostEntry> entry = backend.value->Entry(directory.value, name);
        // A listed name may no longer lead to something DOS may see, and is then left out.
        if (!entry) continue;
        const std::uint8_t found = state_->attributes.Read(entry->host_path, entry->info);
        if (!MatchesAttributes(attributes, found)) continue;
        matches->push_back(MatchOf(name.dos_name, found, entry->info));
      }
      // In DOS-name order, whatever order the host lists them in.
      std::sort(matches->begin() + static_cast<std::ptrdiff_t>(first_file), matches->end(),
                [](const FindData& a, const FindData& b) { return a.name < b.name; });
    }
    return First(drive, std::move(matches));
  });
}

Error Dos::FindNext(FindData& data) {
  // The cast relies on data.search being set by Advance alone. This local pointer also keeps the
  // search alive while Advance overwrites data, which may hold the last other reference to it.
  const auto search = std::static_pointer_cast<const Search>(data.search);
  if (!search) return Error::kNoMoreFiles;
  return state_->Guarded(search->drive, Access::kRead, [&]() -> Error {
    // The matches are already in memory, but the drive must still be ready, so a search cannot go
    // on when its disk is not.
    if (const Error error = state_->HandleReady(search->drive, Access::kRead); error != Error::kNone)
      return error;
    return Advance(data, *search);
  });
}

}  // namespace platform::dos
