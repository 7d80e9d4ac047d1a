/*
 * Completes and repairs a V5 product tree after its files are read, working on occurrences, their
 * prototypes and the records that apply to them. ResolveFilePath finds the files, ExpandPrototype
 * gives instances the children of their prototypes, and UpdateTree then brings instances older
 * than their prototype up to date before hidden occurrences go. Prototypes are handled before the
 * occurrences that refer to them, since paths, children and file times flow from prototype to
 * instance. Depth limits and visited sets bound the walks on cyclic trees. The last part shortens
 * very long lines to the size of the other geometry.
 */
#include "readers/QmV5Specifictreatement.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>

#include "base/MessageCatalogue.h"
#include "base/QmStringView.h"
#include "base/SplitPath.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmos/File.h"
#include "qmos/SecureFile.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmReadParameters.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"

namespace {

// IsKindOf with the set and curve numbers is what permits the static_casts to QmSet and QmCurve
// further down, so number and class must agree.
constexpr uint32_t kSetType = 1000067;
constexpr uint32_t kCurveType = 1000052;
constexpr uint32_t kPlaneType = 1000055;
constexpr int32_t kV5Format = 3;

QmProductInformation* ApplyingInformation(QmProductOccurrence* o) {
  return o != nullptr ? FindPrototypeProductInformation(o) : nullptr;
}

bool IsV5(const QmProductInformation* information) {
  return information != nullptr && information->GetFormatIndex() == kV5Format;
}

// Both the format index and the dynamic type must fit, so a record that only claims the format
// gives null instead of a bad cast.
QmProductInformationCv5corvel* AsV5(QmProductInformation* information) {
  return IsV5(information) ? dynamic_cast<QmProductInformationCv5corvel*>(information) : nullptr;
}

// The V5 record an occurrence has of its own (an inherited one does not
// count).
QmProductInformationCv5corvel* OwnV5(QmProductOccurrence* occurrence) {
  return occurrence != nullptr ? AsV5(occurrence->GetProductInformation()) : nullptr;
}

// Whether the occurrence's visibility overrides a hidden prototype child:
// the own-visibility flag of the V5 record that applies to it; true
// without one.
bool OwnVisibility(QmProductOccurrence* occurrence) {
  const QmProductInformationCv5corvel* information = AsV5(ApplyingInformation(occurrence));
  return information == nullptr || information->m_bOwnVisibility;
}

// False for an empty path, a failed query and a folder alike; callers only learn that there is no
// regular file to use.
bool IsExistingFile(std::u16string_view path) {
  qmos::FileInfo info;
  return !path.empty() && qmos::StatPath(path, info) == qmos::Status::Ok && info.isRegular;
}

#ifdef _WIN32
constexpr char16_t kSeparator = u'\\';
#else
constexpr char16_t kSeparator = u'/';
#endif

// Both separators are accepted on each platform, because the paths stored in a file may come from
// another one. Only the writing side uses kSeparator.
bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The folders of a directory text, in order; "." dropped.
std::vector<std::u16string> FoldersOf(std::u16string_view directory) {
  std::vector<std::u16string> folders;
  std::u16string current;
  for (char16_t c : directory) {
    if (!IsSeparator(c)) {
      current += c;
      continue;
    }
    // Doubled separators give an empty piece, which is dropped: "C:/a//./b" becomes "C:", "a",
    // "b". A ".." is kept here for Resolve.
    if (!current.empty() && current != u".") folders.push_back(current);
    current.clear();
  }
  if (!current.empty() && current != u".") folders.push_back(current);
  return folders;
}

// The directory text's root: a drive ("X:"), a leading separator, both, or
// nothing for a relative directory. The first folder is the drive when
// there is one.
struct Directory {
  bool absolute = false;
  std::vector<std::u16string> folders;
};

// Only the directory part of the path counts, so a text that names a folder must end in a
// separator or its last folder is taken for a file name. The directory "C:/a/" gives absolute and
// the folders "C:" and "a"; the drive is skipped only for the test of the leading separator.
Directory DirectoryOf(const QmString& path) {
  QmString directory, name, extension;
  SplitPath(QmStringTextOrEmpty(path), directory, name, extension);
  const std::u16string_view text = QmStringView(directory);
  Directory d;
  std::u16string_view rest = text;
  if (rest.size() >= 2 && rest[1] == u':') rest = rest.substr(2);
  d.absolute = !rest.empty() && IsSeparator(rest[0]);
  d.folders = FoldersOf(text);
  return d;
}

// Resolves ".." against the folder before it; false when one would climb
// above the first folder kept fixed (the drive, or nothing).
bool Resolve(std::vector<std::u16string>& folders, std::size_t fixed) {
  // With one fixed folder, "C:", "a", "b", "..", "..", "c" becomes "C:", "c", and one more ".."
  // after "C:" would fail. On failure the strings have already been moved out of the caller's
  // list, so it must not be used any more.
  std::vector<std::u16string> out;
  for (std::u16string& folder : folders) {
    if (folder != u"..") {
      out.push_back(std::move(folder));
      continue;
    }
    if (out.size() <= fixed) return false;
    out.pop_back();
  }
  folders = std::move(out);
  return true;
}

// The inverse of DirectoryOf, without a trailing separator except for a bare root: "C:" alone and
// absolute gets one, as does an absolute directory with no folders. A leading separator is written
// only if there is no drive.
std::u16string Join(const Directory& d) {
  std::u16string text;
  for (std::size_t i = 0; i < d.folders.size(); ++i) {
    const bool drive = i == 0 && d.folders[0].size() == 2 && d.folders[0][1] == u':';
    if (i > 0 || (d.absolute && !drive)) text += kSeparator;
    text += d.folders[i];
    if (drive && d.absolute && d.folders.size() == 1) text += kSeparator;
  }
  if (text.empty() && d.absolute) text += kSeparator;
  return text;
}

// Gives 1 when the first folder is a drive, which keeps Resolve from removing it, and 0 otherwise.
std::size_t FixedFolders(const Directory& d) {
  return !d.folders.empty() && d.folders[0].size() == 2 && d.folders[0][1] == u':' ? 1 : 0;
}

// Hidden state and style of a prototype child carried to its instance.
void TakeGraphicsHints(QmProductOccurrence* instance, const QmProductOccurrence* source, bool ownVisibility) {
  const QmGraphics* from = source->GetGraphics();
  if (from == nullptr) return;
  QmGraphics* to = instance->GetOrCreateGraphics();
  if (!ownVisibility && (from->m_usBehaviour & kQmGraphicsShow) == 0)
    to->m_usBehaviour = static_cast<uint16_t>((to->m_usBehaviour & ~kQmGraphicsShow) | kQmGraphicsFatherHeritageShow);
  if (from->m_usStyle != kQmNoStyle) {
    if (to->m_usStyle == kQmNoStyle) to->m_usStyle = from->m_usStyle;
    if ((from->m_usBehaviour & kQmGraphicsSonHeritageColour) != 0)
      to->m_usBehaviour |= kQmGraphicsSonHeritageColour;
    else if ((from->m_usBehaviour & kQmGraphicsFatherHeritageColour) != 0)
      to->m_usBehaviour |= kQmGraphicsFatherHeritageColour;
  }
}

}  // namespace

// An occurrence that cannot be compared, having no prototype or a record missing on either side,
// counts as up to date. A false result therefore guarantees a prototype and both records, which
// CheckOccurrenceFileDate relies on.
bool stIsNotOlderThanPrototype(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr || occurrence->GetPrototype() == nullptr) return true;
  QmProductInformation* mine = ApplyingInformation(occurrence);
  QmProductInformation* theirs = ApplyingInformation(occurrence->GetPrototype());
  if (mine == nullptr || theirs == nullptr) return true;
  return mine->IsFileTimeAtLeast(*theirs);
}

// Candidates match by document: the four identifier words and the file name must be equal. Folder
// and extension are ignored, so a moved document still matches. The result is then the occurrence
// with the same number in the candidate's tree, which need not be the candidate itself.
QmCstPtr<QmProductOccurrence> QmV5Specifictreatement::MatchOccurrence(QmProductOccurrence* occurrence,
                                                                       QmProductOccurrence* candidate) {
  const QmProductInformationCv5corvel* mine = OwnV5(occurrence);
  const QmProductInformationCv5corvel* theirs = OwnV5(candidate);
  if (mine == nullptr || theirs == nullptr || !mine->HasDocumentIdentifier()) return nullptr;
  for (int i = 0; i < 4; ++i)
    if (mine->m_auiIdentifier[i] != theirs->m_auiIdentifier[i]) return nullptr;
  QmString directory, myName, theirName, extension;
  SplitPath(QmStringTextOrEmpty(mine->GetFilePath()), directory, myName, extension);
  SplitPath(QmStringTextOrEmpty(theirs->GetFilePath()), directory, theirName, extension);
  if (QmStringView(myName) != QmStringView(theirName)) return nullptr;
  return FindByOccurrenceNumber(mine->m_uiOccurrenceNumber, candidate);
}

QmCstPtr<QmProductOccurrence> QmV5Specifictreatement::FindByOccurrenceNumber(uint32_t number,
                                                                             QmProductOccurrence* candidate) {
  // Depth first with an explicit stack, so a deep tree cannot exhaust the
  // call stack; each occurrence is visited once.
  std::vector<std::pair<QmProductOccurrence*, uint32_t>> pending{{candidate, 0}};
  std::unordered_set<const QmProductOccurrence*> seen;
  while (!pending.empty()) {
    auto [occurrence, depth] = pending.back();
    pending.pop_back();
    const QmProductInformationCv5corvel* information = OwnV5(occurrence);
    // An occurrence without a V5 record of its own is dropped with all below it. The test also
    // covers null children, as OwnV5 gives null for them.
    if (information == nullptr || depth > kMaxTreeDepth || !seen.insert(occurrence).second) continue;
    if (information->m_uiOccurrenceNumber == number) return occurrence;
    const QmCountedPtrArray<QmProductOccurrence>& children = occurrence->GetChildren();
    // Pushed last to first because the stack hands back the latest entry: children A, B, C go in
    // as C, B, A and A is searched first, with its whole subtree before B. If a number occurs
    // twice, the first in tree order is returned.
    for (uint32_t i = children.GetCount(); i > 0; --i) pending.emplace_back(children.GetAt(i - 1), depth + 1);
  }
  return nullptr;
}

// Carries the relative way from the saved document to the file over to the document's present
// place. With savedPath "/old/asm/top.x", path "/old/parts/p.y" and documentPath "/new/asm/top.x",
// one folder is common; one ".." and "parts" are added to "/new/asm", giving "/new/parts/p.y". An
// empty text means that no path could be built.
std::u16string QmV5Specifictreatement::RebuildMovedPath(const QmString& path, const QmString& savedPath,
                                                       const QmString& documentPath) {
  if (path.IsEmpty() || savedPath.IsEmpty() || documentPath.IsEmpty()) return std::u16string();
  QmString directory, name, extension;
  SplitPath(path.GetText(), directory, name, extension);
  if (name.IsEmpty()) return std::u16string();
  const Directory from = DirectoryOf(savedPath);
  const Directory to = DirectoryOf(path);
  Directory result = DirectoryOf(documentPath);
  std::size_t common = 0;
  // Folders are compared exactly, letter case included, and the count stops at the first
  // difference.
  while (common < from.folders.size() && common < to.folders.size() && from.folders[common] == to.folders[common])
    ++common;
  for (std::size_t i = common; i < from.folders.size(); ++i) result.folders.emplace_back(u"..");
  for (std::size_t i = common; i < to.folders.size(); ++i) result.folders.push_back(to.folders[i]);
  // Fails when the way back climbs above the document's root or drive, for instance three ".."
  // against a directory two folders deep.
  if (!Resolve(result.folders, FixedFolders(result))) return std::u16string();
  std::u16string text = Join(result);
  if (!text.empty() && !IsSeparator(text.back())) text += kSeparator;
  text += QmStringView(name);
  if (!extension.IsEmpty()) {
    text += u'.';
    text += QmStringView(extension);
  }
  return text;
}

// Accepts a path if one of the search directories contains it and no link lies between that
// directory and the file. An unresolvable path is refused, and an unresolvable search directory is
// passed over.
bool QmV5Specifictreatement::IsUnderSearchDirectory(const std::u16string& path, const QmAssemblySearchData& search) {
  Directory wanted = DirectoryOf(QmString(path.c_str()));
  // Must precede the comparison: "/data/../x" starts with the folder "data" but does not lie below
  // it.
  if (!Resolve(wanted.folders, FixedFolders(wanted))) return false;
  QmString directory, name, extension;
  SplitPath(path.c_str(), directory, name, extension);
  std::u16string file(QmStringView(name));
  if (!extension.IsEmpty()) file.append(1, u'.').append(QmStringView(extension));
  for (const QmAssemblySearchItem& item : search.m_aItems) {
    // The separator makes DirectoryOf read the last folder as a folder and not as a file name.
    const QmString withSeparator(std::u16string(QmStringView(item.m_oDirectory)).append(1, kSeparator).c_str());
    Directory allowed = DirectoryOf(withSeparator);
    // Whole folders are compared, so "/data/parts2" is not taken as lying below "/data/parts".
    if (!Resolve(allowed.folders, FixedFolders(allowed)) || allowed.absolute != wanted.absolute ||
        allowed.folders.size() > wanted.folders.size() ||
        !std::equal(allowed.folders.begin(), allowed.folders.end(), wanted.folders.begin()))
      continue;
    // Below the allowed directory, nothing on the way is a link.
    bool linked = false;
    Directory step = allowed;
    // Inspects one path per round, from the first folder below the allowed directory down to the
    // file. For "/data" and "/data/a/b/p.y" these are "/data/a", "/data/a/b" and the file itself;
    // the allowed directory is not inspected.
    for (std::size_t i = allowed.folders.size(); i <= wanted.folders.size() && !linked; ++i) {
      std::u16string text = Join(step);
      if (i == wanted.folders.size()) {
        if (!text.empty() && !IsSeparator(text.back())) text += kSeparator;
        text += file;
      } else {
        step.folders.push_back(wanted.folders[i]);
        text = Join(step);
      }
      qmos::PathOwnership seen;
      // A path that cannot be inspected counts as a link, so a missing file is refused as well.
      linked = qmos::InspectPath(text, seen) != qmos::Status::Ok || seen.isLink;
    }
    if (!linked) return true;
  }
  return false;
}

int32_t QmV5Specifictreatement::ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) {
  return ResolveBelow(occurrence, search, 0);
}

// Returns 0 when the file was found or nothing is referenced, and -1 otherwise. A prototype takes
// precedence: external data is looked at only without one. In both cases the referenced occurrence
// is searched first and a path that exists is then copied to the record of this one.
int32_t QmV5Specifictreatement::ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search,
                                             uint32_t depth) {
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  if (depth > kMaxTreeDepth) return -1;
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  if (QmProductOccurrence* prototype = occurrence->GetPrototype()) {
    // The recursion comes first because it may put a found path into the prototype's record, which
    // the search on the next line can then use. Its result is ignored, as that search decides.
    ResolveBelow(prototype, search, depth + 1);
    const int32_t found = QmSpecifictreatement::ResolveFilePath(prototype, search);
    QmProductInformation* theirs = ApplyingInformation(prototype);
    if (found == 0) {
      if (theirs == nullptr) return 0;
      QmProductInformation* mine = ApplyingInformation(occurrence);
      // The path is copied only if the file exists, so a successful search never replaces the
      // occurrence's path by one that leads nowhere.
      if (mine != nullptr && IsExistingFile(QmStringView(theirs->GetFilePath()))) mine->SetFilePath(theirs->GetFilePath());
      return 0;
    }
    const QmProductInformationCv5corvel* record = AsV5(theirs);
    if (record == nullptr) return -1;
    // The rebuilt path comes from the file's data: it is taken only inside
    // the folders the caller lets the search look in.
    const std::u16string candidate = RebuildMovedPath(record->GetFilePath(), record->m_oSecondText,
                                                      record->m_oDocumentText);
    if (candidate.empty() || !IsExistingFile(candidate) || !IsUnderSearchDirectory(candidate, search)) return -1;
    const QmString path(candidate.c_str());
    // Both records receive the rebuilt path, so another instance of the same prototype starts from
    // the place already found.
    if (QmProductInformation* mine = ApplyingInformation(occurrence)) mine->SetFilePath(path);
    theirs->SetFilePath(path);
    return 0;
  }
  // Unlike a prototype, external data gets no rebuilt path: a failed search ends in -1.
  if (QmProductOccurrence* external = occurrence->GetExternalData()) {
    ResolveBelow(external, search, depth + 1);
    if (QmSpecifictreatement::ResolveFilePath(external, search) != 0) return -1;
    QmProductInformation* theirs = ApplyingInformation(external);
    if (theirs == nullptr) return 0;
    QmProductInformation* mine = ApplyingInformation(occurrence);
    if (mine != nullptr && IsExistingFile(QmStringView(theirs->GetFilePath()))) mine->SetFilePath(theirs->GetFilePath());
    return 0;
  }
  return 0;
}

// The recursion starts from the depth held in m_uiExpandDepth, not from 0, so levels already
// counted there use up part of the limit.
void QmV5Specifictreatement::ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) {
  ExpandBelow(occurrence, prototype, m_uiExpandDepth);
}

// Three cases: without a prototype only the children are descended into; an occurrence without
// children gets copies of the prototype's; one with children has them paired with the prototype's
// by index.
void QmV5Specifictreatement::ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype,
                                         uint32_t depth) {
  if (occurrence == nullptr) return;
  if (depth > kMaxTreeDepth) {
    // The flag stops the expansion as a whole, not just this branch: further calls return at the
    // test below and the instantiating loop ends.
    m_bTooDeep = true;
    return;
  }
  if (m_bTooDeep) return;
  QmCstPtr<QmProductOccurrence> keep(occurrence), keepPrototype(prototype);
  if (prototype == nullptr) {
    const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
      if (children.GetAt(i) != nullptr) ExpandBelow(children.GetAt(i), children.GetAt(i)->GetPrototype(), depth + 1);
    return;
  }
  QmProductOccurrence* next = prototype->GetPrototype();
  // A prototype shared by several instances is expanded for the first one.
  if (next != nullptr && next->GetParent() == nullptr && next != occurrence && m_oVisited.insert(prototype).second)
    ExpandBelow(prototype, next, depth + 1);
  const QmCountedPtrArray<QmProductOccurrence> sources = prototype->GetChildren();
  if (occurrence->GetChildren().GetCount() == 0) {
    if (sources.GetCount() == 0) return;
    // The set holds the prototypes whose children are being copied right now. Meeting one again
    // means that it contains itself, and copying would not end.
    if (!m_oInstantiating.insert(prototype).second) {
      m_bTooDeep = true;
      return;
    }
    for (uint32_t i = 0; i < sources.GetCount() && !m_bTooDeep; ++i) {
      QmProductOccurrence* source = sources.GetAt(i);
      if (source == nullptr) continue;
      QmProductInformation* information = ApplyingInformation(source);
      if (information == nullptr) continue;
      // Leaves the loop instead of returning, so the prototype is still taken out of
      // m_oInstantiating. Children made so far stay.
      if (!TakeFromOccurrenceBudget()) break;
      // The record is cloned so that a later change, such as a new file path or time, affects this
      // instance and not its source.
      QmCstPtr<QmProductOccurrence> made(new QmProductOccurrence(information->Clone(), nullptr, nullptr, nullptr));
      made->SetGraphics(source->GetGraphics() != nullptr ? new QmGraphics(*source->GetGraphics()) : new QmGraphics);
      made->SetFlagBit6(source->GetFlagBit6());
      made->SetPrototype(source);
      // Passing false lets a hidden source hide the new instance, which has no visibility of its
      // own to set against it.
      TakeGraphicsHints(made.Get(), source, false);
      // The new instance has no children yet, so this call fills it by the same copying branch. It
      // is attached to the tree only when its subtree is finished.
      ExpandBelow(made.Get(), source, depth + 1);
      occurrence->AddChild(made.Get());
    }
    // Removed on the way out, so the same prototype can be instantiated again elsewhere: two equal
    // wheels below one car are not a cycle.
    m_oInstantiating.erase(prototype);
    return;
  }
  if (occurrence->GetChildren().GetCount() != sources.GetCount()) {
    AddMissingExternalChildren(occurrence, prototype);
    // Pairing goes by index and needs equal counts. If they still differ, the children are left
    // unpaired, because a shifted pairing would link them to the wrong prototypes.
    if (occurrence->GetChildren().GetCount() != prototype->GetChildren().GetCount()) return;
  }
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  const QmCountedPtrArray<QmProductOccurrence> paired = prototype->GetChildren();
  for (uint32_t i = 0; i < children.GetCount() && i < paired.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    QmProductOccurrence* source = paired.GetAt(i);
    if (child == nullptr || source == nullptr) continue;
    // A pairing whose prototype chain leads back to the child would loop.
    bool loops = false;
    std::unordered_set<const QmProductOccurrence*> chain;
    // If the child is X and the source Y has X as its prototype, the link would make X to Y to X.
    // The chain set ends the walk when the source's own chain is already circular.
    for (QmProductOccurrence* p = source; p != nullptr && !loops && chain.insert(p).second; p = p->GetPrototype())
      loops = p == child;
    if (loops) continue;
    child->SetFlagBit6(source->GetFlagBit6());
    // Replaces the prototype the child had by the one at the same index.
    child->SetPrototype(source);
    TakeGraphicsHints(child, source, OwnVisibility(child));
    ExpandBelow(child, source, depth + 1);
  }
}

// Fills gaps in the occurrence's children so that ExpandBelow can pair them by index. Only
// prototype children with external data and no children of their own are added. For prototype
// children A, E, B and occurrence children A, B, an external E goes in at index 1. The new child
// gets no prototype here; the pairing that follows sets it.
void QmV5Specifictreatement::AddMissingExternalChildren(QmProductOccurrence* occurrence,
                                                        QmProductOccurrence* prototype) {
  if (prototype->GetChildren().GetCount() <= occurrence->GetChildren().GetCount()) return;
  for (uint32_t j = 0; j < prototype->GetChildren().GetCount(); ++j) {
    QmProductOccurrence* source = prototype->GetChildren().GetAt(j);
    if (source == nullptr || source->GetChildren().GetCount() != 0) continue;
    QmCstPtr<QmProductOccurrence>* external = source->FindExternalData();
    if (external == nullptr || *external == nullptr) continue;
    // An index beyond the end would leave a hole: with 2 children, index 2 appends and index 3
    // stops the loop.
    if (j > occurrence->GetChildren().GetCount()) break;
    QmProductInformation* information = ApplyingInformation(source);
    if (information == nullptr) continue;
    QmCstPtr<QmProductOccurrence> made(new QmProductOccurrence(information->Clone(), nullptr, nullptr, nullptr));
    occurrence->InsertChild(j, made.Get());
  }
}

// The date check comes first because it can add children, which the removal of hidden occurrences
// must see as well. Both collect into the same set of dropped file structures. Only the first root
// is treated, and the result is 0 even when there is nothing to do.
int32_t QmV5Specifictreatement::UpdateTree() {
  if (m_pModelFile == nullptr || m_pModelFile->GetRootOccurrences().GetCount() == 0) return 0;
  QmCstPtr<QmProductOccurrence> root(m_pModelFile->GetRootOccurrences().GetAt(0));
  std::map<const QmProductOccurrence*, uint32_t> reported;
  QmFileStructureSet dropped;
  // CheckFileDates counts its depth in this member, so it starts from 0 for each run.
  m_uiDepth = 0;
  CheckFileDates(root.Get(), reported, dropped);
  if (m_pReadParameters != nullptr && !m_pReadParameters->m_bReadHidden)
    RemoveHiddenOccurrences(root.Get(), nullptr, dropped, true, false);
  TreatPartDefinitions();
  return 0;
}

void QmV5Specifictreatement::CheckFileDates(QmProductOccurrence* occurrence,
                                            std::map<const QmProductOccurrence*, uint32_t>& reported,
                                            QmFileStructureSet& dropped) {
  if (occurrence == nullptr || m_uiDepth > kMaxTreeDepth) return;
  ++m_uiDepth;
  // Works on a copy of the child list. A child is checked before its own children are visited, so
  // components added to it by the check are checked in turn.
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child == nullptr) continue;
    if (child->GetPrototype() != nullptr) CheckOccurrenceFileDate(child, reported, dropped);
    CheckFileDates(child, reported, dropped);
  }
  --m_uiDepth;
}

void QmV5Specifictreatement::CheckOccurrenceFileDate(QmProductOccurrence* occurrence,
                                                     std::map<const QmProductOccurrence*, uint32_t>& reported,
                                                     QmFileStructureSet& dropped) {
  // The prototype chain deepest first, each link once.
  std::vector<QmProductOccurrence*> chain;
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* o = occurrence; o != nullptr && seen.insert(o).second; o = o->GetPrototype())
    chain.push_back(o);
  // Deepest first lets a change pass along the whole chain in one go. With file times 10, 20 and
  // 30 from the occurrence to its deepest prototype, the middle one takes over 30 and its new
  // components before the occurrence is compared with it. The other way round, the occurrence
  // would stop at 20.
  for (auto each = chain.rbegin(); each != chain.rend(); ++each) {
    QmProductOccurrence* o = *each;
    // An occurrence without children is skipped: it has no component list to compare. Past this
    // line the prototype is not null.
    if (stIsNotOlderThanPrototype(o) || o->GetChildren().GetCount() == 0) continue;
    QmProductOccurrence* prototype = o->GetPrototype();
    // Only a prototype without a parent is reported, and once per run, however many instances
    // refer to it.
    if (prototype->GetParent() == nullptr && reported[prototype] == 0) {
      reported[prototype] = 1;
      QmProductInformation* information = ApplyingInformation(prototype);
      if (g_PrintFunctions.m_warning != nullptr && information != nullptr) {
        g_PrintFunctions.m_warning(
            nullptr, LookUpMessageText(u"RCV5:325", u"File %s is more recent than top assembly file\n"),
            information->GetFilePath().IsEmpty() ? u"" : information->GetFilePath().GetText());
      }
    }
    const QmCountedPtrArray<QmProductOccurrence> components = prototype->GetChildren();
    for (uint32_t k = 0; k < components.GetCount(); ++k) {
      QmProductOccurrence* component = components.GetAt(k);
      if (component == nullptr) continue;
      bool present = false;
      // A component counts as present when a child refers to it as its prototype; the position
      // plays no part. Missing ones are appended with their subtree.
      for (uint32_t c = 0; c < o->GetChildren().GetCount() && !present; ++c)
        present = o->GetChildren().GetAt(c) != nullptr && o->GetChildren().GetAt(c)->GetPrototype() == component;
      if (!present) AddChildFromPrototypeChild(o, component);
    }
    for (uint32_t i = 0; i < o->GetChildren().GetCount();) {
      // The counted pointer keeps the child, and through it the component, alive after
      // RemoveChild, since the component is still used to find its file structure.
      QmCstPtr<QmProductOccurrence> child(o->GetChildren().GetAt(i));
      QmProductOccurrence* component = child != nullptr ? child->GetPrototype() : nullptr;
      if (component != nullptr && component->m_sLoadState.m_iLoadLevel == kQmLoadLevelError) {
        o->RemoveChild(child.Get());
        if (m_pModelFile != nullptr) {
          QmCstPtr<QmFileStructure> structure = FindFileStructureOfRoot(*m_pModelFile, component);
          if (structure != nullptr) dropped.insert(structure);
        }
        // The index stays where it is because the next child has moved into the freed place.
        continue;
      }
      ++i;
    }
    QmProductInformation* mine = ApplyingInformation(o);
    QmProductInformation* theirs = ApplyingInformation(prototype);
    // Taking over the prototype's time makes the occurrence compare as up to date, so another
    // chain that passes through it does not repeat the work.
    if (mine != nullptr && theirs != nullptr) mine->m_uFileTime = theirs->m_uFileTime;
  }
}

void QmV5Specifictreatement::AddChildFromPrototypeChild(QmProductOccurrence* parent,
                                                        QmProductOccurrence* prototypeChild) {
  AddChildBelow(parent, prototypeChild, 0);
}

// Copies the component and everything below it as new instances, each with its counterpart in the
// prototype tree as prototype. Null children are skipped by the first test, and levels below
// kMaxTreeDepth are left out.
void QmV5Specifictreatement::AddChildBelow(QmProductOccurrence* parent, QmProductOccurrence* prototypeChild,
                                           uint32_t depth) {
  if (parent == nullptr || prototypeChild == nullptr || depth > kMaxTreeDepth) return;
  QmCstPtr<QmProductOccurrence> made(new QmProductOccurrence);
  QmProductInformation* mine = ApplyingInformation(parent);
  QmProductInformation* theirs = ApplyingInformation(prototypeChild);
  const QmProductInformationCv5corvel* parentRecord = AsV5(mine);
  const QmProductInformationCv5corvel* childRecord = AsV5(theirs);
  // Only two V5 records give the new instance a record of its own; otherwise it is made without
  // one.
  if (parentRecord != nullptr && childRecord != nullptr) {
    // A new instance in the parent's document: the parent's texts and
    // identifier, the component's version with the parent's release, no
    // occurrence number yet, its own visibility.
    auto* information = new QmProductInformationCv5corvel;
    information->m_oDocumentText = parentRecord->m_oDocumentText;
    information->m_oStandardText = parentRecord->m_oStandardText;
    information->m_oSecondText = parentRecord->m_oSecondText;
    information->m_iVersion = childRecord->m_iVersion;
    information->m_iRelease = parentRecord->m_iRelease;
    information->m_uiOccurrenceNumber = 0;
    information->m_bOwnVisibility = true;
    for (int i = 0; i < 4; ++i) information->m_auiIdentifier[i] = parentRecord->m_auiIdentifier[i];
    // With the component's time the new instance does not count as older than its prototype.
    information->m_uFileTime = theirs->m_uFileTime;
    made->SetProductInformation(information);
  }
  made->SetGraphics(prototypeChild->GetGraphics() != nullptr ? new QmGraphics(*prototypeChild->GetGraphics())
                                                             : new QmGraphics);
  made->SetPrototype(prototypeChild, false, true);
  const QmCountedPtrArray<QmProductOccurrence> grandchildren = prototypeChild->GetChildren();
  for (uint32_t i = 0; i < grandchildren.GetCount(); ++i) AddChildBelow(made.Get(), grandchildren.GetAt(i), depth + 1);
  // Attached last, when its own children are complete.
  parent->AddChild(made.Get());
}

// A part that holds only curves and planes gives no valid box and is left untouched. The part's
// bounding box is reset only if at least one line was changed.
void QmV5Specifictreatement::TreatPartDefinition(QmPartDefinition* part) {
  if (part == nullptr) return;
  QmCstPtr<QmPartDefinition> keep(part);
  const QmgBox box = ComputeItemsBox(part->m_aRepresentationItems);
  if (box.IsValid() && TrimLongLines(part->m_aRepresentationItems, box) > 0) part->ResetBoundingBox();
}

namespace {

// An invalid box counts as empty: it adds nothing, and merging into one simply copies the other.
// Otherwise x ranges 0 to 10 and -5 to 3 give -5 to 10.
void Merge(QmgBox& into, const QmgBox& other) {
  if (!other.IsValid()) return;
  if (!into.IsValid()) {
    into = other;
    return;
  }
  into.m_min.m_dX = std::min(into.m_min.m_dX, other.m_min.m_dX);
  into.m_min.m_dY = std::min(into.m_min.m_dY, other.m_min.m_dY);
  into.m_min.m_dZ = std::min(into.m_min.m_dZ, other.m_min.m_dZ);
  into.m_max.m_dX = std::max(into.m_max.m_dX, other.m_max.m_dX);
  into.m_max.m_dY = std::max(into.m_max.m_dY, other.m_max.m_dY);
  into.m_max.m_dZ = std::max(into.m_max.m_dZ, other.m_max.m_dZ);
}

// Curves and planes are left out because the box is the measure for trimming: a long line counted
// in would justify its own length. Sets are followed down to kMaxTreeDepth.
QmgBox ItemsBox(const QmCountedPtrArray<QmRepresentationItem>& items, uint32_t depth) {
  QmgBox box;
  if (depth > QmSpecifictreatement::kMaxTreeDepth) return box;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr) continue;
    if (item->IsKindOf(kSetType)) {
      Merge(box, ItemsBox(static_cast<QmSet*>(item)->m_aItems, depth + 1));
    } else if (!item->IsKindOf(kCurveType) && !item->IsKindOf(kPlaneType)) {
      QmgBox own;
      item->ComputeBoundingBox(own, 0);
      Merge(box, own);
    }
  }
  return box;
}

// Returns how many lines were trimmed, nested sets included.
uint32_t TrimBelow(const QmCountedPtrArray<QmRepresentationItem>& items, const QmgBox& box, uint32_t depth) {
  uint32_t count = 0;
  if (depth > QmSpecifictreatement::kMaxTreeDepth) return count;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr) continue;
    if (item->IsKindOf(kSetType)) {
      count += TrimBelow(static_cast<QmSet*>(item)->m_aItems, box, depth + 1);
    } else if (item->IsKindOf(kCurveType) && QmV5Specifictreatement::TrimLongLine(item, box, true) == 0) {
      // The stored tessellation still shows the line at its old length, so it has to go once the
      // interval has changed.
      item->RemoveTessellation(false);
      ++count;
    }
  }
  return count;
}

}  // namespace

QmgBox QmV5Specifictreatement::ComputeItemsBox(const QmCountedPtrArray<QmRepresentationItem>& items) {
  return ItemsBox(items, 0);
}

uint32_t QmV5Specifictreatement::TrimLongLines(const QmCountedPtrArray<QmRepresentationItem>& items,
                                               const QmgBox& box) {
  return TrimBelow(items, box, 0);
}

// Returns 0 only if the interval was changed; all -1 results leave the curve as it was. The type
// test must come first, as it covers the static_cast.
int32_t QmV5Specifictreatement::TrimLongLine(QmRepresentationItem* item, const QmgBox& box, bool mustBeLong) {
  if (item == nullptr || !item->IsKindOf(kCurveType)) return -1;
  QmgCurve* curve = static_cast<QmCurve*>(item)->GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypeLine) return -1;
  const QmgInterval interval = curve->GetInterval();
  QmgVector3d p0, p1;
  if (curve->EvaluatePoint(interval.m_dMin, &p0, 5e-9) != 0 || curve->EvaluatePoint(interval.m_dMax, &p1, 5e-9) != 0)
    return -1;
  const double dx = p1.m_dX - p0.m_dX, dy = p1.m_dY - p0.m_dY, dz = p1.m_dZ - p0.m_dZ;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // With mustBeLong false this threshold does not apply, and a line shorter than the target size
  // is lengthened to it.
  if (mustBeLong && length < kLongLine) return -1;
  const double bx = box.m_max.m_dX - box.m_min.m_dX, by = box.m_max.m_dY - box.m_min.m_dY,
               bz = box.m_max.m_dZ - box.m_min.m_dZ;
  // The target length is the box diagonal plus a tenth: a diagonal of 100 gives 110. A box shrunk
  // to a point gives 0 and is refused before the division.
  const double size = 1.1 * std::sqrt(bx * bx + by * by + bz * bz);
  if (size <= 0.0) return -1;
  const double ratio = length / size;
  // A line of zero length cannot be scaled, and the interval would be divided by 0.
  if (ratio == 0.0) return -1;
  // Both ends are divided, so the line shrinks towards parameter 0 and not towards its middle.
  // With target size 110 and length 11000 the ratio is 100: the interval -5500 to 5500 becomes -55
  // to 55, and 0 to 11000 becomes 0 to 110.
  curve->SetInterval(QmgInterval(interval.m_dMin / ratio, interval.m_dMax / ratio));
  return 0;
}

// Gives null instead of throwing when the memory for the object cannot be had, so the result needs
// a test before use.
QmSpecifictreatement* CreateQmV5Specifictreatement() { return new (std::nothrow) QmV5Specifictreatement; }
