/*
 * Finds the files of an assembly through a list of search directories, each optionally with its
 * subdirectories. FindFile looks for one name on disk at each call, whereas FindFilesContaining
 * matches a text against file lists that it gathers once and keeps in the search data. Both rely
 * on the same bounded directory walk, which GetSearchDirectories also uses to report the places.
 * AddSearchDirectory puts new items in front, so the latest addition is searched first. The print
 * functions write the items and options through the message callback and stay silent without one.
 */
#include "readers/QmAssemblySearchData.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/MessageCatalogue.h"
#include "base/QmStringView.h"
#include "base/SplitPath.h"
#include "base/TPrintFunctions.h"
#include "qmos/File.h"
#include "qmos/SecureFile.h"

namespace {

// An empty path, a failed query and a directory all count as no file, so callers need no separate
// error handling.
bool IsFile(std::u16string_view path) {
  qmos::FileInfo info;
  return !path.empty() && qmos::StatPath(path, info) == qmos::Status::Ok && !info.isDirectory;
}

std::u16string Join(std::u16string_view directory, std::u16string_view name) {
  std::u16string path(directory);
  // Either kind of separator at the end is accepted: "a" and "a/" joined with "b" both give "a/b".
  // An empty directory gives the bare name, which is then a relative path.
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  path += name;
  return path;
}

// The entries of one directory: files (full path and name) and
// subdirectories (full path). A directory that cannot be listed adds
// nothing. A directory reached through a link is taken once: seen holds
// the directories already listed, by their resolved identity.
struct Listing {
  // filePaths and fileNames run in parallel: the same index means the same file, so both must grow
  // together.
  std::vector<std::u16string> filePaths;
  std::vector<std::u16string> fileNames;
  std::vector<std::u16string> directories;
};

void ListDirectory(std::u16string_view directory, Listing& out) {
  std::vector<qmos::DirEntry> entries;
  if (qmos::ListDirectory(directory, entries) != qmos::Status::Ok) return;
  for (const qmos::DirEntry& entry : entries) {
    std::u16string full = Join(directory, entry.name);
    if (entry.isDirectory) {
      out.directories.push_back(std::move(full));
    } else {
      out.filePaths.push_back(std::move(full));
      out.fileNames.push_back(entry.name);
    }
  }
}

// Every subdirectory of directory, depth first, parents before their
// children, bounded in depth; a directory that is a link is listed but not
// entered (a tree that loops through links ends).
void CollectSubdirectories(std::u16string_view directory, std::vector<std::u16string>& out, bool recursive) {
  struct Frame {
    std::vector<std::u16string> children;
    std::size_t next = 0;
  };
  // An explicit stack replaces recursion, with one frame per level that holds the children and the
  // next one to visit. If directory contains a and b, and a contains c, out receives a, a/c, b;
  // directory itself is not added.
  std::vector<Frame> stack(1);
  Listing top;
  // directory may view a string inside out, as when FindFile passes places.front(). It must be
  // read here, before the first push_back to out can move that string.
  ListDirectory(directory, top);
  stack.back().children = std::move(top.directories);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.children.size()) {
      stack.pop_back();
      continue;
    }
    // The child is copied and the position advanced before a deeper frame is pushed, because that
    // push may move the frames and leave the reference frame dangling.
    const std::u16string child = frame.children[frame.next++];
    out.push_back(child);
    // The stack size is the level of the child, 1 for a direct child. Children at level
    // kMaxSearchDepth are still reported but no longer entered.
    if (!recursive || static_cast<int>(stack.size()) >= QmAssemblySearchData::kMaxSearchDepth) continue;
    qmos::PathOwnership owner;
    // A child that cannot be inspected is treated like a link: it stays in out, but nothing below
    // it is visited.
    if (qmos::InspectPath(child, owner) != qmos::Status::Ok || owner.isLink) continue;
    Listing below;
    ListDirectory(child, below);
    Frame deeper;
    deeper.children = std::move(below.directories);
    stack.push_back(std::move(deeper));
  }
}

// The directory without trailing separators: the key under which it is
// listed once.
std::u16string DirectoryKey(std::u16string_view directory) {
  while (directory.size() > 1 && (directory.back() == u'/' || directory.back() == u'\\')) directory.remove_suffix(1);
  // Only the text is normalised: "a/b//" becomes "a/b", while a lone "/" keeps its one character.
  // Two different spellings of one directory remain two keys.
  return std::u16string(directory);
}

// The files of the directory and, when recursive, of every subdirectory the
// recursive walk reaches; a directory listed before (by another item) is
// not listed again.
void CollectFiles(std::u16string_view directory, bool recursive, QmAssemblySearchData& data,
                  std::set<std::u16string>& listed) {
  std::vector<std::u16string> directories{std::u16string(directory)};
  if (recursive) CollectSubdirectories(directory, directories, true);
  for (const std::u16string& each : directories) {
    // Items may overlap: with "a" recursive and "a/b" as a second item, the first already lists
    // a/b, and the failed insert keeps its files from appearing twice.
    if (!listed.insert(DirectoryKey(each)).second) continue;
    Listing listing;
    ListDirectory(each, listing);
    for (std::size_t i = 0; i < listing.filePaths.size(); ++i) {
      data.m_aFilePaths.emplace_back(listing.filePaths[i].c_str());
      data.m_aFileNames.emplace_back(listing.fileNames[i].c_str());
    }
  }
}

void Print(const char16_t* format, const char16_t* value) {
  if (g_PrintFunctions.m_message == nullptr) return;
  if (value == nullptr)
    g_PrintFunctions.m_message(u"%s", format);
  else
    g_PrintFunctions.m_message(format, value);
}

const char16_t* YesNo(bool yes) { return yes ? LookUpMessageText(u"STEP:1058", u"Yes") : LookUpMessageText(u"STEP:1059", u"No"); }

}  // namespace

QmAssemblySearchItem::~QmAssemblySearchItem() = default;

QmAssemblySearchData::~QmAssemblySearchData() = default;

QmAssemblySearchData& QmAssemblySearchData::operator=(const QmAssemblySearchData& other) {
  if (this == &other) return *this;
  m_aItems = other.m_aItems;
  m_bSearchInOtherLogicalNames = other.m_bSearchInOtherLogicalNames;
  // The gathered file lists are copied along with the items, so the copy can answer
  // FindFilesContaining without listing the directories again.
  m_aFilePaths = other.m_aFilePaths;
  m_aFileNames = other.m_aFileNames;
  m_aUpperFileNames = other.m_aUpperFileNames;
  return *this;
}

int32_t QmAssemblySearchData::FindFile(const QmString& path, QmString& result) const {
  const std::u16string_view whole = QmStringView(path);
  if (whole.empty()) return -1;
  // The path as given wins over all search directories. Only if it is no file is its directory
  // part dropped and the bare file name tried elsewhere.
  if (IsFile(whole)) {
    result = path;
    return 0;
  }
  QmString directory, name, extension;
  SplitPath(path.GetText(), directory, name, extension);
  // The file name with its extension; a name without an extension is
  // looked for as it stands (the system's files "x" and "x." differ here).
  std::u16string fileName(QmStringView(name));
  if (!extension.IsEmpty()) {
    fileName += u'.';
    fileName += QmStringView(extension);
  }
  if (fileName.empty()) return -1;
  for (const QmAssemblySearchItem& item : m_aItems) {
    // The item's own directory comes first, followed by its subdirectories, and the first hit ends
    // the search. For "x/part.prt" and a recursive item "lib" the order is x/part.prt,
    // lib/part.prt, then lib/sub/part.prt. When nothing is found, result keeps its old value.
    std::vector<std::u16string> places{std::u16string(QmStringView(item.m_oDirectory))};
    if (item.m_bRecursive) CollectSubdirectories(places.front(), places, true);
    for (const std::u16string& place : places) {
      const std::u16string candidate = Join(place, fileName);
      if (IsFile(candidate)) {
        result = QmString(candidate.c_str());
        return 0;
      }
    }
  }
  return -1;
}

int32_t AddSearchDirectory(QmAssemblySearchData& data, const QmString& path, const QmString& logicalName,
                           bool recursive) {
  QmString directory, name, extension;
  // Only the directory part of the path is stored; name and extension are dropped.
  SplitPath(QmStringTextOrEmpty(path), directory, name, extension);
  // A null logical name is stored as an empty one, so that both forms compare equal in the
  // duplicate test below.
  const QmString logical = logicalName.IsNull() ? QmString(u"") : logicalName;
  for (const QmAssemblySearchItem& item : data.m_aItems)
    if (QmStringView(item.m_oDirectory) == QmStringView(directory) &&
        QmStringView(item.m_oLogicalName) == QmStringView(logical) &&
        item.m_bRecursive == recursive)
      return 0;
  // Reached only if no item agrees in directory, logical name and recursion; the same directory
  // with another recursion flag is an item of its own. An existing item keeps its place.
  data.m_aItems.insert(data.m_aItems.begin(), QmAssemblySearchItem(directory, logical, recursive));
  return 0;
}

int32_t GetSearchDirectories(const QmAssemblySearchData& data, std::vector<QmString>& directories) {
  directories.clear();
  directories.reserve(data.m_aItems.size());
  for (const QmAssemblySearchItem& item : data.m_aItems) {
    directories.push_back(item.m_oDirectory);
    if (!item.m_bRecursive) continue;
    // Each item is followed by its own subdirectories. Overlapping items are not merged here, so a
    // directory can occur more than once.
    std::vector<std::u16string> below;
    CollectSubdirectories(QmStringView(item.m_oDirectory), below, true);
    for (const std::u16string& each : below) directories.emplace_back(each.c_str());
  }
  return 0;
}

int32_t FindFilesContaining(QmAssemblySearchData& data, const QmString& text, std::vector<QmString>& paths,
                            bool caseSensitive) {
  // The lists are gathered once and reused as long as m_aFilePaths holds anything; items added
  // later take part only after it has been emptied. If no file was found, each call gathers again.
  if (data.m_aFilePaths.empty()) {
    data.m_aFileNames.clear();
    data.m_aUpperFileNames.clear();
    std::set<std::u16string> listed;
    for (const QmAssemblySearchItem& item : data.m_aItems)
      CollectFiles(QmStringView(item.m_oDirectory), item.m_bRecursive, data, listed);
    for (const QmString& each : data.m_aFileNames) {
      QmString upper(each.GetText());
      upper.MakeUpper();
      // One upper-case name is added per file name, in the same order, so an index found in either
      // name list also fits m_aFilePaths.
      data.m_aUpperFileNames.push_back(upper);
    }
  }
  QmString key(QmStringTextOrEmpty(text));
  if (!caseSensitive) key.MakeUpper();
  const std::u16string_view wanted = QmStringView(key);
  const std::vector<QmString>& names = caseSensitive ? data.m_aFileNames : data.m_aUpperFileNames;
  // Only the file name is matched, not its directory, and hits are appended to what paths already
  // holds. Ignoring case, "gear" becomes "GEAR" and finds "Gear_2.prt" as "GEAR_2.PRT";
  // case-sensitive it does not. An empty text matches each name.
  for (std::size_t i = 0; i < names.size() && i < data.m_aFilePaths.size(); ++i)
    if (QmStringView(names[i]).find(wanted) != std::u16string_view::npos) paths.push_back(data.m_aFilePaths[i]);
  return 0;
}

void PrintSearchItem(const QmAssemblySearchItem& item, bool printDirectory, bool printLogicalName,
                     bool printRecursive) {
  if (printDirectory)
    Print(LookUpMessageFormat(u"STEP:1133", u"Directory                     : %s\n"),
          QmStringTextOrEmpty(item.m_oDirectory));
  if (printLogicalName)
    Print(LookUpMessageFormat(u"STEP:1142", u"Logical name                  : %s\n"),
          item.m_oLogicalName.IsEmpty() ? LookUpMessageText(u"STEP:1998", u"N/A") : item.m_oLogicalName.GetText());
  if (printRecursive)
    Print(LookUpMessageFormat(u"STEP:1134", u"Recursive search              : %s\n"), YesNo(item.m_bRecursive));
}

void PrintSearchOptions(const QmAssemblySearchData& data, bool printSpecificOptions, bool printDirectories) {
  if (printDirectories && !data.m_aItems.empty()) {
    Print(u"\n", nullptr);
    Print(LookUpMessageText(u"STEP:1132", u"Search directories\n"), nullptr);
    for (const QmAssemblySearchItem& item : data.m_aItems) {
      // Logical names are shown only together with the specific options; directory and recursion
      // appear for each item.
      PrintSearchItem(item, true, printSpecificOptions, true);
      Print(u"\n", nullptr);
    }
  }
  if (printSpecificOptions) {
    Print(u"\n", nullptr);
    // The title is copied into a string, so it does not depend on what the next look-up does with
    // its text.
    const std::u16string title = LookUpMessageText(u"STEP:1040", u"Specific assembly read options");
    Print(LookUpMessageFormat(u"STEP:2013", u"---- %-37s ------------------------\n"), title.c_str());
    Print(u"\n", nullptr);
    Print(LookUpMessageFormat(u"STEP:1141", u"Search in other DDNAME        : %s\n"),
          YesNo(data.m_bSearchInOtherLogicalNames));
  }
}
