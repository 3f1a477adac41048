/*
 * Turns the paths of a create command into an ordered list of files with unique member names, plus
 * notes and problems. Add resolves a path from the base folder and hands it to Visit, which
 * rejects it, queues it or passes it on to Walk for folders and AddFile for files. A link that
 * ends a path or turns up in a folder waits for a second pass, after the files reached directly
 * have taken their names. Most problems do not stop the walk, so that one run can report many.
 */
#include "tools/shr/create_inputs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "formats/shrink_archive.h"
#include "tools/shr/host_tree.h"
#include "tools/shr/member_format.h"

namespace shr {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFu;
constexpr std::size_t kMaxMembers = UINT16_MAX;

using Kind = HostTree::Kind;
using FileId = std::pair<std::uint64_t, std::uint64_t>;

// Where the walk is: a file or folder as it was reached.
struct Place {
  fs::path shown;      // below the base folder, through the links taken
  fs::path real;       // canonical
  std::string member;  // its member name; "" for the base folder
  bool renamed = false;
  bool through_link = false;
};

struct Found {
  std::size_t input;
  Input file;
};

// Compares part by part and not as text: "/a/b" is an ancestor of "/a/b/c" and counts for itself,
// but not for "/a/bc".
bool IsAncestorOrSelf(const fs::path& folder, const fs::path& path) {
  const auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

class Collector {
 public:
  Collector(const fs::path& base, NameChoice names) : base_(base), tree_(base), names_(names) {}

  void Add(const fs::path& path, std::size_t input);
  // Follows the links found by Add, once every file reached without one is known.
  void FollowLinks();
  Inputs Finish();

 private:
  // Keeps the folder as it was reached, so the link's member name comes out as if it had been
  // followed at once.
  struct PendingLink {
    std::size_t input;
    Place folder;
    std::string host_name;
  };

  std::string Shown(const fs::path& shown) const {
    return "'" + (base_ / shown).lexically_normal().string() + "'";
  }
  void Problem(std::string text) { result_.problems.push_back(std::move(text)); }
  std::optional<Place> Child(const Place& folder, const std::string& host_name, const HostTree::Entry& entry);
  void Visit(const Place& folder, const std::string& host_name, const HostTree::Entry& entry);
  void AddFile(const Place& place, const HostTree::Entry& entry);
  void Walk(const Place& place, const HostTree::Entry& entry);

  fs::path base_;
  HostTree tree_;
  NameChoice names_;
  std::size_t input_ = 0;
  bool following_ = false;
  std::vector<PendingLink> pending_;
  std::vector<Found> found_;
  // Holds the shown paths AddFile has taken up, even those it then refused, so a refusal is
  // reported once.
  std::set<fs::path> added_;
  std::map<FileId, std::string> packed_;     // a file's first member name
  std::map<FileId, fs::path> walked_;        // a folder's first shown path
  std::map<std::string, fs::path> members_;  // member name -> shown path
  // Child runs again for a folder each time a given path leads through it; this limits the
  // complaint about its name to one.
  std::set<fs::path> misnamed_;
  Inputs result_;
};

std::optional<Place> Collector::Child(const Place& folder, const std::string& host_name,
                                      const HostTree::Entry& entry) {
  Place child{folder.shown / host_name, entry.real, folder.member, folder.renamed,
              folder.through_link || entry.link};
  const std::optional<HostTree::Name> name = tree_.NameOf(folder.real, host_name);
  if (!name) {
    Problem("cannot read " + Shown(child.shown));
    return std::nullopt;
  }
  // A bad name does not end the walk. The place is still returned, so bad names further down are
  // reported in the same run.
  if (name->generated && names_ == NameChoice::kDosNamesOnly && misnamed_.insert(child.shown).second) {
    Problem(Shown(child.shown) +
            (name->taken ? " has the DOS name of another entry of its folder" : " is no DOS name (8.3)") +
            "; --short-names names it " + MemberNameText(name->dos_name));
  }
  // A child of the base folder gets no leading backslash; below member "SRC" the name "MAIN.C"
  // gives "SRC\MAIN.C".
  if (!child.member.empty()) child.member += '\\';
  child.member += name->dos_name;
  child.renamed = child.renamed || name->generated;
  return child;
}

// The order of the tests matters: links are put off or skipped before Child is called, so a link
// that is left out raises no complaint about its name.
void Collector::Visit(const Place& folder, const std::string& host_name, const HostTree::Entry& entry) {
  const fs::path shown = folder.shown / host_name;
  switch (entry.kind) {
    case Kind::kFile:
    case Kind::kFolder:
      break;
    case Kind::kMissing:
      Problem(Shown(shown) + " does not exist");
      return;
    case Kind::kUnreadable:
      Problem("cannot read " + Shown(shown));
      return;
    case Kind::kLinkOut:
      Problem(Shown(shown) + " is a symbolic link that leads out of " + Shown({}) + ", to '" +
              entry.real.string() + "'");
      return;
    case Kind::kLinkBroken:
      Problem(Shown(shown) + " is a symbolic link that leads to nothing");
      return;
    case Kind::kSpecial:
      Problem(Shown(shown) + (entry.link ? " leads to " : " is ") + entry.special +
              ", which an archive cannot hold");
      return;
  }
  if (entry.link && !following_) {
    pending_.push_back({input_, folder, host_name});
    return;
  }
  // From "/base/a/b", a link to "/base/a" would lead round to the same link again.
  if (entry.link && entry.kind == Kind::kFolder && IsAncestorOrSelf(entry.real, folder.real)) {
    result_.notes.push_back(Shown(shown) + " leads to " + Shown(entry.real.lexically_relative(tree_.root())) +
                            ", a folder it lies in: a loop, not followed");
    return;
  }
  // Device and inode are compared only for files reached through a link. Two hard links met
  // directly are both packed, each under its own name.
  if (entry.kind == Kind::kFile && (folder.through_link || entry.link)) {
    if (const auto packed = packed_.find({entry.device, entry.inode}); packed != packed_.end()) {
      result_.notes.push_back(Shown(shown) + " leads to a file packed already, as " +
                              MemberNameText(packed->second));
      return;
    }
  }
  const std::optional<Place> place = Child(folder, host_name, entry);
  if (!place) return;
  if (entry.kind == Kind::kFile) {
    AddFile(*place, entry);
  } else {
    Walk(*place, entry);
  }
}

void Collector::AddFile(const Place& place, const HostTree::Entry& entry) {
  // A path named twice, or inside a folder named too, is the same member.
  if (!added_.insert(place.shown).second) return;
  std::error_code failure;
  const std::uint64_t size = fs::file_size(entry.real, failure);
  if (failure) {
    Problem("cannot read " + Shown(place.shown) + ": " + failure.message());
    return;
  }
  if (size > kMaxFileBytes) {
    Problem(Shown(place.shown) + " is larger than a DOS file can be");
    return;
  }
  // Equality is refused too, as a name may be at most one character shorter than the field.
  if (place.member.size() >= formats::kShrinkMemberNameBytes) {
    Problem(Shown(place.shown) + " would be member " + MemberNameText(place.member) + ", longer than the " +
            std::to_string(formats::kShrinkMemberNameBytes - 1) + " characters a member name may have");
    return;
  }
  // emplace leaves an existing entry alone, so `other` is the path that claimed the name first and
  // the message can show both.
  if (const auto [other, added] = members_.emplace(place.member, place.shown); !added) {
    Problem(Shown(place.shown) + " and " + Shown(other->second) + " would both be member " +
            MemberNameText(place.member));
    return;
  }
  packed_.emplace(FileId{entry.device, entry.inode}, place.member);
  found_.push_back({input_, {entry.real, place.shown, place.member, size, place.renamed}});
}

void Collector::Walk(const Place& place, const HostTree::Entry& entry) {
  const FileId id{entry.device, entry.inode};
  // A repeat that is no link itself, such as a folder named twice, is passed over without a note.
  if (const auto walked = walked_.find(id); walked != walked_.end()) {
    if (entry.link) {
      result_.notes.push_back(Shown(place.shown) + " leads to the folder " + Shown(walked->second) +
                              ", packed already: not followed");
    }
    return;
  }
  // Entered before the contents are visited, so that a way back into this folder finds it.
  walked_.emplace(id, place.shown);
  std::error_code failure;
  const std::vector<std::string> names = HostTree::List(place.real, failure);
  if (failure) {
    Problem("cannot read the folder " + Shown(place.shown) + ": " + failure.message());
    return;
  }
  for (const std::string& name : names) Visit(place, name, tree_.Look(place.real, name));
}

void Collector::Add(const fs::path& path, std::size_t input) {
  input_ = input;
  if (path.has_root_path()) {
    Problem(Shown(path) + " is not relative to the base folder");
    return;
  }
  std::vector<std::string> parts;
  for (const fs::path& part : path) {
    // Refused even where the path would end up inside, as in "a/../b".
    if (part == "..") {
      Problem("'" + path.string() + "' leaves the base folder");
      return;
    }
    // Drops "." and the empty part after a trailing slash, so "./src/" leaves just "src" and "."
    // leaves nothing, which means the whole base folder.
    if (!part.empty() && part != ".") parts.push_back(part.string());
  }
  Place place{{}, tree_.root(), {}, false, false};
  if (parts.empty()) {
    Walk(place, tree_.Look(tree_.root().parent_path(), tree_.root().filename().string()));
    return;
  }
  // The folders on the way to the last part are passed through, links too.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const HostTree::Entry entry = tree_.Look(place.real, parts[i]);
    if (entry.kind == Kind::kFile) {
      Problem(Shown(place.shown / parts[i]) + " is not a folder");
      return;
    }
    // Only the kinds that are errors are left here, and Visit holds their messages.
    if (entry.kind != Kind::kFolder) {
      Visit(place, parts[i], entry);
      return;
    }
    const std::optional<Place> child = Child(place, parts[i], entry);
    if (!child) return;
    place = *child;
  }
  Visit(place, parts.back(), tree_.Look(place.real, parts.back()));
}

void Collector::FollowLinks() {
  // From now on Visit queues nothing, which also keeps pending_ unchanged while the loop runs over
  // it; a push there would invalidate the iteration.
  following_ = true;
  // Links met on the way are followed as they are met.
  for (const PendingLink& link : pending_) {
    input_ = link.input;
    Visit(link.folder, link.host_name, tree_.Look(link.folder.real, link.host_name));
  }
}

Inputs Collector::Finish() {
  // Sorts by the position of the given path, then by shown path. A file found late through a link
  // so takes its place among the others of its path, whatever order the folders were listed in.
  std::stable_sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
    return a.input != b.input ? a.input < b.input : a.file.shown_path < b.file.shown_path;
  });
  for (Found& found : found_) result_.files.push_back(std::move(found.file));
  // Create relies on this test before it narrows the count to 16 bits.
  if (result_.files.size() > kMaxMembers) {
    Problem("an archive holds at most " + std::to_string(kMaxMembers) + " members, these paths hold " +
            std::to_string(result_.files.size()));
  }
  return std::move(result_);
}

}  // namespace

Inputs CollectInputs(const fs::path& base, const std::vector<fs::path>& paths, NameChoice names) {
  std::error_code failure;
  if (!fs::is_directory(base, failure)) {
    Inputs inputs;
    inputs.problems.push_back("the base folder '" + base.string() + "' does not exist");
    return inputs;
  }
  Collector collector(base, names);
  for (std::size_t i = 0; i < paths.size(); ++i) collector.Add(paths[i], i);
  // Runs after all paths and not after each, so a link queued from the first path can't claim a
  // file that the second names directly.
  collector.FollowLinks();
  return collector.Finish();
}

}  // namespace shr
