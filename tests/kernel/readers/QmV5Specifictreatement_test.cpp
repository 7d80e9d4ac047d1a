// The V5 treatment on trees as the V5 reader delivers them: components
// newer than the assembly (one warning per component, missing children
// added, failed components dropped, the recorded time brought forward),
// the hidden-state and style hints of the expansion, lines far longer
// than their part, the occurrence a load request stands for, and moved
// component files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "base/TPrintFunctions.h"
#include "model/QmFileStructure.h"
#include "product/QmProductInformationFormats.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmReadParameters.h"
#include "readers/QmV5Specifictreatement.h"
#include "representation/QmCurve.h"
#include "support/ScratchDirectory.h"

using namespace treatment_trees;

namespace {

// The formats of the warnings raised so far. The list is shared by the whole file, so a test reads
// it only after a WarningCapture or an explicit clear has emptied it.
std::vector<std::u16string> g_aWarnings;
// Stores the bare format and ignores the arguments, so a test can look for fixed words of a
// message but not for inserted names or dates. A null format becomes an empty entry, which keeps
// the count of warnings right.
int RecordWarning(const char16_t*, const char16_t* format, ...) {
  g_aWarnings.emplace_back(format != nullptr ? format : u"");
  return 0;
}

// Redirects warnings to RecordWarning for the life of the object. The destructor puts the old
// functions back even when an ASSERT leaves the test early, so later tests do not inherit the
// redirection.
struct WarningCapture {
  // Initialised before the constructor body runs, so it holds the functions as they were before
  // m_warning is replaced.
  TPrintFunctions saved = g_PrintFunctions;
  WarningCapture() {
    g_aWarnings.clear();
    g_PrintFunctions.m_warning = &RecordWarning;
  }
  ~WarningCapture() { g_PrintFunctions = saved; }
};

// UpdateTree over a V5 model file with the one root.
int32_t UpdateTreeOf(const Occurrence& root) {
  // The treatment gets a plain pointer to the model, so the model has to stay in scope until
  // UpdateTree has returned.
  auto model = Model(3, {root});
  QmV5Specifictreatement t;
  t.m_pModelFile = model.Get();
  return t.UpdateTree();
}

// Relies on Node having attached a product information for the path, since the record is written
// without a null check.
Occurrence Dated(const std::string& name, const char* path, uint32_t time) {
  Occurrence o = Node(name, path);
  o->GetProductInformation()->m_uFileTime = time;
  return o;
}

// The three instances record time 6 while their common component carries 7, so each one is out of
// date, yet a single warning is expected. Each starts with children for k1 and the failed
// component and should end with k1 and k2 and the time 7.
TEST(V5Treatment, ANewerComponentIsReportedOnceAndItsInstancesFollowIt) {
  WarningCapture capture;
  Occurrence root = Dated("root", "top.CATProduct", 5);
  Occurrence component = Dated("component", "c.CATProduct", 7);
  Occurrence k1 = Dated("k1", "k1.CATPart", 7), k2 = Dated("k2", "k2.CATPart", 7), failed = Dated("f", "f.CATPart", 7);
  // The failed component stays a child of the newer component, so only its load level tells the
  // update to drop it from the instances instead of keeping it.
  failed->m_sLoadState.SetLoadLevel(kQmLoadLevelError);
  component->AddChild(k1.Get());
  component->AddChild(k2.Get());
  component->AddChild(failed.Get());
  std::vector<Occurrence> instances;
  for (int i = 0; i < 3; ++i) {
    Occurrence instance = Dated("instance" + std::to_string(i), "c.CATProduct", 6);
    instance->SetPrototype(component.Get());
    Occurrence c1 = Node("c1");
    c1->SetPrototype(k1.Get());
    Occurrence cf = Node("cf");
    cf->SetPrototype(failed.Get());
    instance->AddChild(c1.Get());
    instance->AddChild(cf.Get());
    root->AddChild(instance.Get());
    instances.push_back(instance);
  }
  auto model = Model(3, {root});
  QmCstPtr<QmFileStructure> structure(new QmFileStructure(failed));
  model->GetFileStructures().Append(structure.Get());
  QmV5Specifictreatement t;
  t.m_pModelFile = model.Get();
  ASSERT_EQ(t.UpdateTree(), 0);
  // An ASSERT, because the next line reads the first element and would run past the end of an
  // empty list.
  ASSERT_EQ(g_aWarnings.size(), 1u);
  EXPECT_NE(g_aWarnings[0].find(u"more recent"), std::u16string::npos);
  for (const Occurrence& instance : instances) {
    ASSERT_EQ(instance->GetChildren().GetCount(), 2u) << NameOf(instance.Get());
    EXPECT_EQ(Child(instance.Get(), 0)->GetPrototype(), k1.Get());
    EXPECT_EQ(Child(instance.Get(), 1)->GetPrototype(), k2.Get());  // added, the failed one dropped
    EXPECT_EQ(instance->GetProductInformation()->m_uFileTime, 7u);
  }
}

// Instance and component both carry 6. The instance lacks k and has a child the component does not
// know, but with equal times the child lists are not compared. The root's older 5 raises no
// warning either, as the root has no prototype to be compared with.
TEST(V5Treatment, EqualDatesChangeNothing) {
  WarningCapture capture;
  Occurrence root = Dated("root", "top.CATProduct", 5), component = Dated("c", "c.CATProduct", 6);
  Occurrence instance = Dated("i", "c.CATProduct", 6), k = Dated("k", "k.CATPart", 6);
  component->AddChild(k.Get());
  instance->SetPrototype(component.Get());
  instance->AddChild(Node("own").Get());
  root->AddChild(instance.Get());
  UpdateTreeOf(root);
  EXPECT_TRUE(g_aWarnings.empty());
  EXPECT_EQ(ChildNames(instance.Get()), (std::vector<std::string>{"own"}));
}

TEST(V5Treatment, ExpansionCarriesHiddenStateAndStyle) {
  Occurrence prototype = Node("p", "p.CATProduct"), hidden = Node("h", "h.CATPart");
  QmGraphics* graphics = hidden->GetOrCreateGraphics();
  // No behaviour bit is set, which makes this child hidden. The child created for the user should
  // not repeat the 0 but carry kQmGraphicsFatherHeritageShow, while the style 3 is taken over as
  // it is.
  graphics->m_usBehaviour = 0;
  graphics->m_usStyle = 3;
  prototype->AddChild(hidden.Get());
  Occurrence user = Node("user");
  QmV5Specifictreatement t;
  t.ExpandPrototype(user.Get(), prototype.Get());
  ASSERT_EQ(user->GetChildren().GetCount(), 1u);
  EXPECT_EQ(Child(user.Get(), 0)->GetGraphics()->m_usBehaviour, kQmGraphicsFatherHeritageShow);
  EXPECT_EQ(Child(user.Get(), 0)->GetGraphics()->m_usStyle, 3);
  EXPECT_EQ(Child(user.Get(), 0)->GetPrototype(), hidden.Get());
}

// Builds a line from the origin along x whose parameter runs from 0 to its length, so the tests
// can read the length from the end of the interval. The check is an EXPECT because ASSERT macros
// only work in functions that return void.
QmCstPtr<QmCurve> Line(double length) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(length, 0, 0), 3, &curve), 0u);
  return QmCstPtr<QmCurve>(new QmCurve(curve.Get(), nullptr));
}

TEST(V5Treatment, LinesFarLongerThanTheirPartAreShortenedToItsSize) {
  const QmgBox box(0, 0, 0, 10, 0, 0);
  // The two lengths lie on either side of the limit for a box 10 long. The line of 200000 is cut
  // to 200000 / (200000 / 11) = 11, slightly more than the box, and returns 0; the line of 99999
  // keeps its interval and returns -1.
  QmCstPtr<QmCurve> longLine = Line(200000.0), shortLine = Line(99999.0);
  EXPECT_EQ(QmV5Specifictreatement::TrimLongLine(longLine.Get(), box, true), 0);
  const QmgInterval trimmed = longLine->GetCurve()->GetInterval();
  EXPECT_NEAR(trimmed.m_dMax, 200000.0 / (200000.0 / 11.0), 1e-6);
  EXPECT_NEAR(trimmed.m_dMin, 0.0, 1e-12);
  EXPECT_EQ(QmV5Specifictreatement::TrimLongLine(shortLine.Get(), box, true), -1);
  EXPECT_NEAR(shortLine->GetCurve()->GetInterval().m_dMax, 99999.0, 1e-6);
  // A part of curves only has no valid box: nothing is trimmed.
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  // Longer than the line that was trimmed above, so its length cannot be the reason it is left
  // alone; the missing box is.
  QmCstPtr<QmCurve> another = Line(300000.0);
  part->AddRepresentationItem(another.Get());
  QmV5Specifictreatement t;
  t.TreatPartDefinition(part.Get());
  EXPECT_NEAR(another->GetCurve()->GetInterval().m_dMax, 300000.0, 1e-6);
}

}  // namespace

namespace {

// Expanding the user leads to inner, whose prototype is the one being expanded, so the tree would
// grow without end. Run has to notice the loop and return -1.
TEST(V5Treatment, APrototypeThatContainsItsUserEndsTheExpansion) {
  // The prototype's child instantiates the prototype again.
  Occurrence prototype = Node("p", "p.CATProduct"), inner = Node("inner", "i.CATProduct");
  prototype->AddChild(inner.Get());
  inner->SetPrototype(prototype.Get());
  Occurrence root = Node("root", "r.CATProduct"), user = Node("user");
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  auto model = Model(3, {root});
  QmV5Specifictreatement t;
  t.m_pModelFile = model.Get();
  EXPECT_EQ(t.Run(), -1);
  // Opens the loop from prototype to inner and back before the pointers go out of scope. If both
  // links count references, the two occurrences would otherwise keep each other alive.
  inner->SetPrototype(nullptr);
}

}  // namespace

namespace {

// An occurrence with a V5 record of its own.
Occurrence V5Node(const std::string& name, const std::string& path, uint32_t number = 0) {
  Occurrence o = Node(name);
  auto* information = new QmProductInformationCv5corvel;
  information->AssignFilePath(Wide(path));
  information->m_uiOccurrenceNumber = number;
  information->m_auiIdentifier[0] = 11;
  o->SetProductInformation(information);
  return o;
}

// For occurrences made by V5Node. A record of another type makes the reference cast throw
// std::bad_cast, which fails the test at once.
QmProductInformationCv5corvel& V5Of(const Occurrence& o) {
  return dynamic_cast<QmProductInformationCv5corvel&>(*o->GetProductInformation());
}

TEST(V5Treatment, ALoadRequestFindsTheOccurrenceByIdentifierNameAndNumber) {
  QmV5Specifictreatement t;
  // Agrees with the root of the candidate tree in identifier and file name, while folder and
  // number differ. The first two decide whether the tree is the right one; the number 7 is then
  // looked up inside it.
  Occurrence wanted = V5Node("wanted", "/a/b/part.CATPart", 7);
  // The candidate tree: the number 7 twice, the first depth first wins; a
  // subtree under an occurrence without a V5 record of its own is not
  // searched.
  Occurrence read = V5Node("read", "/elsewhere/part.CATPart", 1);
  Occurrence left = V5Node("left", "x", 2), deep = V5Node("deep", "y", 7), right = V5Node("right", "z", 7);
  Occurrence plain = Node("plain", "w"), hidden = V5Node("hidden", "v", 7);
  plain->AddChild(hidden.Get());
  // Added before left, so a search that entered this subtree would meet hidden, which also has the
  // number 7, before deep.
  read->AddChild(plain.Get());
  left->AddChild(deep.Get());
  read->AddChild(left.Get());
  read->AddChild(right.Get());
  EXPECT_EQ(t.MatchOccurrence(wanted.Get(), read.Get()).Get(), deep.Get());

  // Each row alters one property of a request that would otherwise match. The file names differ
  // only in the case of one letter, so the comparison has to be case-sensitive.
  const struct {
    const char* what;
    std::function<void(QmProductInformationCv5corvel&)> change;
  } refused[] = {
      {"another identifier", [](QmProductInformationCv5corvel& r) { r.m_auiIdentifier[1] = 1; }},
      {"a void identifier", [](QmProductInformationCv5corvel& r) { r.m_auiIdentifier[0] = 0; }},
      {"another file name", [](QmProductInformationCv5corvel& r) { r.AssignFilePath(QmString(u"/a/b/Part.CATPart")); }},
      {"a number nobody has", [](QmProductInformationCv5corvel& r) { r.m_uiOccurrenceNumber = 99; }},
  };
  for (const auto& c : refused) {
    Occurrence other = V5Node("other", "/a/b/part.CATPart", 7);
    c.change(V5Of(other));
    // Clears the value on both sides, so that the refusal comes from the identifier being void and
    // not from a difference between the two.
    if (std::string(c.what) == "a void identifier") V5Of(read).m_auiIdentifier[0] = 0;
    EXPECT_EQ(t.MatchOccurrence(other.Get(), read.Get()).Get(), nullptr) << c.what;
    // The candidate tree is shared by the rows and by the checks after the loop, so its identifier
    // is put back each time.
    V5Of(read).m_auiIdentifier[0] = 11;
  }
  // An inherited record does not count.
  Occurrence user = Node("user");
  user->SetPrototype(wanted.Get());
  EXPECT_EQ(t.MatchOccurrence(user.Get(), read.Get()).Get(), nullptr);
  // The occurrence the search starts from is itself a candidate.
  EXPECT_EQ(QmV5Specifictreatement::FindByOccurrenceNumber(1, read.Get()).Get(), read.Get());
  EXPECT_EQ(QmV5Specifictreatement::FindByOccurrenceNumber(1, plain.Get()).Get(), nullptr);
}

TEST(V5Treatment, AMovedFilesPathIsRebuiltFromWhereItsAssemblyWent) {
  const char sep = std::filesystem::path::preferred_separator;
  // Rebuilt paths use the separator of the platform, so the expected texts are converted from
  // either kind of slash before they are compared.
  auto local = [sep](std::string s) {
    for (char& c : s)
      if (c == '/' || c == '\\') c = sep;
    return s;
  };
  // The component's path is taken relative to the folder of the saved assembly and applied to the
  // folder of the new document. In the second row, /old/lib/p.prt seen from /old/asm is
  // ../lib/p.prt, which from /new/asm gives /new/lib/p.prt. In the fifth, /lib/p.prt seen from
  // /old/asm needs two steps up, but /new is only one level deep, so the result is empty. An empty
  // input also gives an empty result.
  const struct {
    const char* path;
    const char* saved;
    const char* document;
    std::string expected;
  } cases[] = {
      {"C:\\old\\asm\\parts\\p.prt", "C:\\old\\asm\\a.asm", "D:\\new\\asm\\a.asm", local("D:/new/asm/parts/p.prt")},
      // Up from the assembly's folder to a sibling folder.
      {"/old/lib/p.prt", "/old/asm/a.asm", "/new/asm/a.asm", local("/new/lib/p.prt")},
      {"/old/lib/p", "/old/asm/top/a.asm", "/new/x/asm/top/a.asm", local("/new/x/lib/p")},
      {"rel/./p.prt", "rel/a.asm", "moved/a.asm", local("moved/p.prt")},
      // A way above the root of the document's folder is no path.
      {"/lib/p.prt", "/old/asm/a.asm", "/new/a.asm", ""},
      {"/old/p.prt", "/old/a.asm", "/new/../../a.asm", ""},
      {"", "/old/a.asm", "/new/a.asm", ""},
      {"/old/p.prt", "", "/new/a.asm", ""},
      {"/old/p.prt", "/old/a.asm", "", ""},
  };
  for (const auto& c : cases) {
    const std::u16string got = QmV5Specifictreatement::RebuildMovedPath(Wide(c.path), Wide(c.saved), Wide(c.document));
    // Narrows character by character, which is enough because the paths in the table are plain
    // ASCII.
    EXPECT_EQ(std::string(got.begin(), got.end()), c.expected) << c.path << " | " << c.saved << " | " << c.document;
  }
}

// The tree of a moved assembly: the instance's prototype P records the
// component at its old place, the old assembly path and the new one.
struct MovedComponent {
  // Has no V5 record of its own; the path and the two assembly texts are on the prototype, so that
  // is also where Path looks for the outcome.
  Occurrence instance = Node("instance");
  Occurrence prototype;
  MovedComponent(const std::string& path, const std::string& saved, const std::string& document) {
    prototype = V5Node("component", path);
    V5Of(prototype).m_oSecondText = Wide(saved);
    V5Of(prototype).m_oDocumentText = Wide(document);
    instance->SetPrototype(prototype.Get());
  }
  std::string Path() const { return Narrow(prototype->GetProductInformation()->GetFilePath()); }
};

TEST(V5Treatment, AMovedFileIsTakenOnlyBelowTheSearchDirectories) {
  ScratchDirectory dir("v5-moved");
  std::filesystem::create_directory(dir.File("new"));
  std::filesystem::create_directory(dir.File("lib"));
  ASSERT_TRUE(dir.WriteFile("lib/p.prt", "p"));
  // This file really exists, so when the way up through ".." is refused below, the reason is the
  // folder rule and not a missing file.
  ASSERT_TRUE(dir.WriteFile("secret.prt", "s"));
  const std::string root = dir.Path();
  QmV5Specifictreatement t;

  // The assembly went from /gone/work/new to <scratch>/new; its component
  // in the sibling folder lib is found where the move took it, below the
  // scratch folder the caller lets the search use (not recursively, so
  // the search itself does not find it by name).
  {
    // Seen from /gone/work/new the component is ../lib/p.prt, so from the new folder of the
    // scratch directory the rebuild arrives at lib/p.prt, which was written above.
    MovedComponent tree("/gone/work/lib/p.prt", "/gone/work/new/a.asm", root + "/new/a.asm");
    QmAssemblySearchData search;
    search.m_aItems.emplace_back(Wide(root), QmString(u""), false);
    EXPECT_EQ(t.ResolveFilePath(tree.instance.Get(), search), 0);
    // Compared as paths and not as strings, so a different separator does not count as a
    // difference.
    EXPECT_EQ(std::filesystem::path(tree.Path()), std::filesystem::path(root + "/lib/p.prt"));
  }
  // The same move outside the folders the caller names: the file exists,
  // but the path is not taken.
  {
    MovedComponent tree("/gone/work/lib/p.prt", "/gone/work/new/a.asm", root + "/new/a.asm");
    QmAssemblySearchData search;
    // Recursive this time, but the folder new is empty, so the search finds nothing by name, and
    // the rebuilt path lies beside it in lib.
    search.m_aItems.emplace_back(Wide(root + "/new"), QmString(u""), true);
    EXPECT_EQ(t.ResolveFilePath(tree.instance.Get(), search), -1);
    EXPECT_EQ(tree.Path(), "/gone/work/lib/p.prt");
  }
  // A way up out of the allowed folder ("..") is refused too.
  {
    // The rebuild gives the scratch folder's secret.prt, one level above the only allowed folder,
    // lib. The recorded path must stay as it was after the refusal.
    MovedComponent tree("/gone/secret.prt", "/gone/work/a.asm", root + "/lib/a.asm");
    QmAssemblySearchData search;
    search.m_aItems.emplace_back(Wide(root + "/lib"), QmString(u""), false);
    EXPECT_EQ(t.ResolveFilePath(tree.instance.Get(), search), -1);
    EXPECT_EQ(tree.Path(), "/gone/secret.prt");
  }
  // A link below the allowed folder is not followed.
  {
    // Creating a link may fail, for example for want of rights on the platform; the case is then
    // skipped instead of failing.
    std::error_code ignored;
    std::filesystem::create_directory_symlink(std::filesystem::path("/"), dir.File("up"), ignored);
    if (!ignored) {
      // Proves that the file can be reached through the link, so that the -1 below is a refusal
      // and not a failed lookup.
      ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(dir.File("up")) / std::filesystem::path(root).relative_path() / "lib" / "p.prt"));
      const std::string through = root + "/up" + root + "/lib/p.prt";
      // The rebuilt path begins with the allowed folder as text but leaves it through the link up,
      // which points to the file system root. Comparing prefixes alone would accept it.
      MovedComponent tree("/gone/work/lib/p.prt", "/gone/work/new/a.asm", root + "/up" + root + "/new/a.asm");
      QmAssemblySearchData search;
      search.m_aItems.emplace_back(Wide(root), QmString(u""), false);
      EXPECT_EQ(t.ResolveFilePath(tree.instance.Get(), search), -1) << through;
      // Removes the link itself and not what it points to, before the scratch directory goes away.
      std::filesystem::remove(dir.File("up"));
    }
  }
  // Without the texts of the rebuild there is nothing to try.
  {
    // The saved assembly path is empty, for which RebuildMovedPath returns an empty text.
    MovedComponent tree("/gone/work/lib/p.prt", "", root + "/new/a.asm");
    QmAssemblySearchData search;
    search.m_aItems.emplace_back(Wide(root), QmString(u""), false);
    EXPECT_EQ(t.ResolveFilePath(tree.instance.Get(), search), -1);
  }
}

TEST(V5Treatment, PairedChildrenFollowAHiddenPrototypeChildUnlessTheirVisibilityIsTheirOwn) {
  for (const bool own : {false, true}) {
    Occurrence prototype = Node("p", "p.CATProduct"), hidden = Node("h", "h.CATPart");
    SetBehaviour(hidden.Get(), 0);
    prototype->AddChild(hidden.Get());
    // Shares the file h.CATPart with the prototype's child but not its name, and has no prototype
    // yet. The expansion should pair the two instead of adding a second child.
    Occurrence user = Node("user"), child = V5Node("child", "h.CATPart");
    V5Of(child).m_bOwnVisibility = own;
    SetBehaviour(child.Get(), kQmGraphicsShow);
    user->AddChild(child.Get());
    QmV5Specifictreatement t;
    t.ExpandPrototype(user.Get(), prototype.Get());
    EXPECT_EQ(child->GetPrototype(), hidden.Get());
    // Without a visibility of its own the paired child gets the same value as a newly created one;
    // with it, the kQmGraphicsShow set above survives.
    EXPECT_EQ(child->GetGraphics()->m_usBehaviour, own ? kQmGraphicsShow : kQmGraphicsFatherHeritageShow) << own;
  }
}

TEST(V5Treatment, ANewerComponentsNewChildIsAnInstanceInTheAssemblysDocument) {
  WarningCapture capture;
  Occurrence root = V5Node("root", "top.CATProduct"), component = V5Node("component", "c.CATProduct");
  Occurrence k = V5Node("k", "k.CATPart", 5), instance = V5Node("instance", "c.CATProduct", 3);
  // The component is 7.1 and the instance 6.9, so it is newer only if the version is compared
  // before the release.
  V5Of(component).m_iVersion = 7;
  V5Of(component).m_iRelease = 1;
  V5Of(k).m_iVersion = 7;
  V5Of(k).m_iRelease = 4;
  QmProductInformationCv5corvel& mine = V5Of(instance);
  mine.m_iVersion = 6;
  mine.m_iRelease = 9;
  // Set on the instance alone, so finding 42 in the added child's record shows that the identifier
  // came from the assembly's side and not from k.
  mine.m_auiIdentifier[2] = 42;
  mine.m_oDocumentText = QmString(u"doc");
  mine.m_oStandardText = QmString(u"ISO");
  component->AddChild(k.Get());
  instance->SetPrototype(component.Get());
  instance->AddChild(Node("own").Get());
  root->AddChild(instance.Get());
  ASSERT_EQ(UpdateTreeOf(root), 0);
  ASSERT_EQ(g_aWarnings.size(), 1u);
  // The child named own is kept although the component has no counterpart for it, and the new
  // child comes after it.
  ASSERT_EQ(instance->GetChildren().GetCount(), 2u);
  QmProductOccurrence* added = Child(instance.Get(), 1);
  EXPECT_EQ(added->GetPrototype(), k.Get());
  auto* record = dynamic_cast<QmProductInformationCv5corvel*>(added->GetProductInformation());
  ASSERT_NE(record, nullptr);
  // Neither k's number 5 nor the instance's 3 is passed on; the added child starts with 0.
  EXPECT_EQ(record->m_uiOccurrenceNumber, 0u);
  EXPECT_TRUE(record->m_bOwnVisibility);
  EXPECT_EQ(record->m_auiIdentifier[0], 11u);
  EXPECT_EQ(record->m_auiIdentifier[2], 42u);
  EXPECT_EQ(record->m_iVersion, 7);  // the component's
  EXPECT_EQ(record->m_iRelease, 9);  // the assembly's
  EXPECT_EQ(Narrow(record->m_oDocumentText), "doc");
  EXPECT_EQ(Narrow(record->m_oStandardText), "ISO");
  // The new record names no file itself; the child reaches its file through the prototype k.
  EXPECT_TRUE(record->GetFilePath().IsEmpty());

  // Equal dates: nothing reported, nothing added.
  g_aWarnings.clear();
  // Has the component's version and release, 7.1, and also lacks k, so only the equal dates keep
  // the child from being added.
  Occurrence same = V5Node("same", "c.CATProduct");
  V5Of(same).m_iVersion = 7;
  V5Of(same).m_iRelease = 1;
  same->SetPrototype(component.Get());
  same->AddChild(Node("own").Get());
  Occurrence top = V5Node("top", "t.CATProduct");
  top->AddChild(same.Get());
  UpdateTreeOf(top);
  EXPECT_TRUE(g_aWarnings.empty());
  EXPECT_EQ(same->GetChildren().GetCount(), 1u);
}

}  // namespace
