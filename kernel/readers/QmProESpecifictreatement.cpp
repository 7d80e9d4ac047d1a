/*
 * Finds the file of a ProE component whose recorded path does not resolve, and runs the treatments
 * that go over the roots of the model file. ResolveFilePath takes a name and an extension from the
 * record or its path, and FindVersionedFile ranks the matching files by the number
 * VersionOfExtension reads after the extension. The winning path is written back to the product
 * record, so the result is left there and not returned. UpdateTree and PostTreatOccurrences go
 * from root to root of the bound model file and leave the work on each tree to the walks they
 * call.
 */
#include "readers/QmProESpecifictreatement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "base/QmStringView.h"
#include "base/SplitPath.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmAssemblySearchData.h"

namespace {

QmString Upper(const QmString& text) {
  QmString upper(QmStringTextOrEmpty(text));
  upper.MakeUpper();
  return upper;
}

// The version a numbered extension gives ("7", "0x10"): a whole number in
// the C notation with nothing after it; -1 for anything else.
int32_t VersionOfExtension(std::u16string_view extension) {
  std::string narrow;
  for (char16_t c : extension) {
    // A zero character would end the C string early, so "7" followed by a zero and more text would
    // pass as 7; it is refused here.
    if (c == 0 || c > 0x7F) return -1;
    narrow.push_back(static_cast<char>(c));
  }
  if (narrow.empty()) return -1;
  // strtol leaves errno alone on success, so an old ERANGE would otherwise be taken for an
  // overflow of this number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(narrow.c_str(), &end, 0);
  if (end == narrow.c_str() || *end != '\0') return -1;
  // A number too large for the result still counts as a very new version. Where long has 32 bits
  // only errno shows this; where it has 64 bits, 3000000000 converts without error and only the
  // comparison catches it.
  if (errno == ERANGE || value > INT32_MAX) return INT32_MAX;
  return value < -1 ? -1 : static_cast<int32_t>(value);
}

}  // namespace

int32_t FindVersionedFile(QmString& path, QmAssemblySearchData& search, const QmString& name,
                          const QmString& extension) {
  // An empty extension must stop here, because front() below needs at least one character.
  if (QmStringView(extension).empty() || QmStringView(name).empty()) return -1;
  const QmString wantedName = Upper(name);
  const QmString wantedExtension = Upper(extension);
  std::u16string fullName(QmStringView(wantedName));
  fullName += QmStringView(wantedExtension);
  std::u16string_view bareExtension = QmStringView(wantedExtension);
  if (bareExtension.front() == u'.') bareExtension.remove_prefix(1);

  std::vector<QmString> candidates;
  FindFilesContaining(search, QmString(fullName.c_str()), candidates, false);
  int32_t best = -1;
  const QmString* found = nullptr;
  for (const QmString& candidate : candidates) {
    QmString directory;
    QmString fileName;
    QmString fileExtension;
    SplitPath(QmStringTextOrEmpty(candidate), directory, fileName, fileExtension);
    const QmString upperName = Upper(fileName);
    const QmString upperExtension = Upper(fileExtension);
    int32_t version = -1;
    // "model.prt.7" splits into the name "model.prt" and the extension "7", so a numbered file is
    // known by its name alone; "model.prt" splits into "model" and "prt", which is why the dot was
    // taken off for the second comparison.
    if (QmStringView(upperName) == fullName)
      version = VersionOfExtension(QmStringView(upperExtension));
    else if (QmStringView(upperName) == QmStringView(wantedName) && QmStringView(upperExtension) == bareExtension)
      version = 0;
    // Starting from -1 with a strict comparison drops files without a version and lets the first
    // of two equal versions stand.
    if (version > best) {
      best = version;
      found = &candidate;
    }
  }
  if (found == nullptr) return -1;
  path = *found;
  return 0;
}

int32_t QmProESpecifictreatement::ResolveFilePath(QmProductOccurrence* occurrence,
                                                  const QmAssemblySearchData& search) {
  if (QmSpecifictreatement::ResolveFilePath(occurrence, search) == 0) return 0;
  QmProductInformation* information = occurrence != nullptr ? FindPrototypeProductInformation(occurrence) : nullptr;
  if (information == nullptr) return -1;
  // The model's name and kind are the record's; a record without them
  // takes them from its file path ("model.prt.3" names the part "model").
  QmString name;
  int32_t kind = 0;
  const auto* proe = dynamic_cast<const QmProductInformationProecorvel*>(information);
  // Name and kind are taken together from one source, so a record without a name has its kind
  // ignored too.
  if (proe != nullptr && !QmStringView(proe->m_oModelName).empty()) {
    name = proe->m_oModelName;
    kind = proe->m_iFileKind;
  } else {
    QmProductInformationProecorvel::BaseNameOfPath(information->GetFilePath(), name, kind);
  }
  // Any other kind gives an empty extension, with which FindVersionedFile fails and the record
  // keeps its path.
  const QmString extension(kind == 1 ? u".asm" : kind == 2 ? u".prt" : u"");
  // The file list is cached in the search data; the caller's stays as it is.
  QmAssemblySearchData listing(search);
  QmString path;
  if (FindVersionedFile(path, listing, name, extension) != 0) return -1;
  information->SetFilePath(path);
  return 0;
}

int32_t QmProESpecifictreatement::UpdateTree() {
  if (m_pModelFile == nullptr) return -1;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    QmProductOccurrence* root = roots.GetAt(r);
    if (root == nullptr) continue;
    // The walk can hide components, so the removal of hidden ones has to come after it.
    RunTreatOccurrenceAfter(root);
    RemoveHiddenUnlessKept(root);
  }
  return 0;
}

int32_t QmProESpecifictreatement::PostTreatOccurrences() {
  if (MarkComponentViewsRemoved() != 0) return -1;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) LinkViews(roots.GetAt(r));
  return 0;
}

QmSpecifictreatement* CreateProESpecifictreatement() { return new (std::nothrow) QmProESpecifictreatement; }
