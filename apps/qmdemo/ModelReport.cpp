#include "ModelReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "WalkBudget.h"

#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorComputeBox.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmBaseTessData.h"
#include "topology/QmBrepData.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"

namespace qmdemo {

std::string Narrow(const char16_t* text) {
  if (text == nullptr) return "";
  QmString s(text);
  std::vector<char> buffer(static_cast<std::size_t>(s.GetLength()) * 3 + 1);
  s.ToUtf8(buffer.data());
  return buffer.data();
}

namespace {

// Values this close to zero are noise (a translation of -3.6e-15 after a
// rotation, a coordinate of -1.3e-7 from a compressed mesh): printed as 0.
thread_local double t_dTolerance = 1e-9;

// What the model's geometry holds to: the largest tolerance of its bodies,
// and for tessellations, whose coordinates are single-precision floats,
// a millionth of the model's size.
struct GeometryTolerance {
  double m_dBodies = 0.0;
  bool m_bTessellated = false;
};

// Once per occurrence: the figures do not depend on the path.
void CollectTolerance(QmProductOccurrence& o, GeometryTolerance& tolerance, std::set<const QmProductOccurrence*>& met,
                      int depth) {
  if (depth > kMaxDepth || !met.insert(&o).second) return;
  if (QmPartDefinition* part = o.GetPartDefinition()) {
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      if (item == nullptr) continue;
      if (item->GetTessellation() != nullptr || item->GetStoredTessellation() != nullptr) tolerance.m_bTessellated = true;
      if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
        if (const QmBrepData* body = static_cast<QmBrepModel*>(item)->GetBrepData())
          tolerance.m_dBodies = std::max(tolerance.m_dBodies, body->GetTolerance());
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) CollectTolerance(*son, tolerance, met, depth + 1);
}

// The model's tolerance: a billionth of its size (of 1 for a model without
// box), or what its geometry holds to when that is coarser.
void SetModelTolerance(QmModelFile& model, const QmgBox& box) {
  double size = 1.0;
  if (box.IsValid())
    for (double v : {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ, box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ})
      size = std::max(size, std::fabs(v));
  GeometryTolerance geometry;
  std::set<const QmProductOccurrence*> met;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) CollectTolerance(*root, geometry, met, 0);
  t_dTolerance = std::max({1e-9 * size, geometry.m_dBodies, geometry.m_bTessellated ? 1e-6 * size : 0.0});
}

double Clean(double v) { return std::fabs(v) <= t_dTolerance ? 0.0 : v; }

std::string FormatBox(const QmgBox& box) {
  if (!box.IsValid()) return "empty";
  char text[200];
  std::snprintf(text, sizeof text, "(%.6g, %.6g, %.6g) - (%.6g, %.6g, %.6g)", Clean(box.m_min.m_dX),
                Clean(box.m_min.m_dY), Clean(box.m_min.m_dZ), Clean(box.m_max.m_dX), Clean(box.m_max.m_dY),
                Clean(box.m_max.m_dZ));
  return text;
}

// The placement in the father: its translation, and "rotated" when the
// axes are not the identity's.
std::string FormatPlacement(const QmProductOccurrence& o) {
  const QmTransformation3d* location = o.GetLocation();
  if (location == nullptr) return "at the father's origin";
  QmMatrix m;
  location->GetMatrix(m);
  double c[16];
  m.GetCoefficients(c);
  bool rotated = false;
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row)
      if (std::fabs(c[4 * col + row] - (row == col ? 1.0 : 0.0)) > 1e-12) rotated = true;
  char text[160];
  std::snprintf(text, sizeof text, "at (%.6g, %.6g, %.6g)%s", Clean(c[12]), Clean(c[13]), Clean(c[14]),
                rotated ? ", rotated" : "");
  return text;
}

std::string ItemName(const QmRepresentationItem& item) {
  const std::string name = Narrow(item.GetName());
  return name.empty() ? "(no name)" : "\"" + name + "\"";
}

// Counts the occurrences a walk meets along its paths.
class OccurrenceCounter : public ZRVQVisitor {
 public:
  explicit OccurrenceCounter(ZRVQVisitorContainer* parent) : ZRVQVisitor("occurrence counter", parent) {}
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence>) override {
    ++m_uiCount;
    return 0;
  }
  uint64_t m_uiCount = 0;
};

// The boxes of one report share one budget of occurrences met along paths.
struct BoxBudget {
  uint64_t used = 0;
};

// The box, in the walk's frame, of what the model's box walk meets from
// the model (o null) or from the occurrence: false, and nothing, when the
// walk failed or the budget was spent.
bool WalkBox(QmModelFile* model, QmProductOccurrence* o, BoxBudget& budget, QmgBox& out) {
  if (budget.used >= kMaxBoxVisits) return false;
  ZRVQVisitorContainer container;
  container.SetRevisitPartDefinitions(true);
  container.SetMaxOccurrenceVisits(kMaxBoxVisits - budget.used);
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
  auto* box = new ZRVQVisitorComputeBox(&container, true);
  container.AddVisitor(box);
  auto* counter = new OccurrenceCounter(&container);
  container.AddVisitor(counter);
  const uint32_t status = model != nullptr ? model->Accept(container) : o->Accept(container);
  budget.used += counter->m_uiCount;
  if (status != 0) return false;
  out = *box->GetBox();
  return true;
}

// The box of the occurrence's sub-tree in its father's frame: the same walk
// as the model's box, started at the occurrence; once per occurrence.
std::string OccurrenceBox(QmProductOccurrence& o, BoxBudget& budget, std::map<const QmProductOccurrence*, std::string>& known) {
  auto found = known.find(&o);
  if (found != known.end()) return found->second;
  QmgBox box;
  const std::string text =
      WalkBox(nullptr, &o, budget, box) ? FormatBox(box) : "not computed (too many occurrences along its paths)";
  return known.emplace(&o, text).first->second;
}

// The box of the item's own geometry, in its own coordinates. An item with
// a tessellation is bounded by it; every other kind computes its box.
QmgBox OwnItemBox(QmRepresentationItem& item) {
  QmgBox own;
  if (QmBaseTessData* tessellation = item.GetTessellation()) {
    if (tessellation->GetCoordinatesHolder() == nullptr) return own;
    const QmTArray<float>& c = tessellation->GetCoordinates();
    for (uint32_t i = 0; i + 2 < c.GetCount(); i += 3) own.Extend(QmgVector3d(c[i], c[i + 1], c[i + 2]));
    return own;
  }
  if (item.ComputeBoundingBox(own, 0) != 0) own.SetEmpty();
  return own;
}

// The placement of the item in its part (its coordinate system), or null.
const QmTransformation3d* ItemPlacement(const QmRepresentationItem& item) {
  const QmCoordinateSystem* cs = item.GetCoordinateSystem();
  return cs != nullptr ? cs->GetTransformation().Get() : nullptr;
}

// The own box placed in its part's frame by the item's coordinate system
// (the box of the placed corners).
QmgBox PlacedItemBox(const QmRepresentationItem& item, const QmgBox& own) {
  const QmTransformation3d* placement = ItemPlacement(item);
  if (!own.IsValid() || placement == nullptr) return own;
  QmMatrix m;
  if (placement->GetMatrix(m) != 0) return own;
  QmgBox placed;
  for (int corner = 0; corner < 8; ++corner) {
    const QmgVector3d p((corner & 1) ? own.m_max.m_dX : own.m_min.m_dX, (corner & 2) ? own.m_max.m_dY : own.m_min.m_dY,
                        (corner & 4) ? own.m_max.m_dZ : own.m_min.m_dZ);
    QmgVector3d q;
    m.TransformPoint(p, q);
    placed.Extend(q);
  }
  return placed;
}

std::string CutNote() {
  return "(the tree has more than " + std::to_string(kMaxPathVisits) +
         " occurrences along its paths: the paths after those are left out)";
}

struct PrintWalk {
  PathBudget paths;
  BoxBudget boxes;
  std::map<const QmProductOccurrence*, std::string> known;
};

void PrintOccurrence(QmProductOccurrence& o, int depth, PrintWalk& walk) {
  if (!walk.paths.Enter(depth)) return;
  const std::string name = Narrow(o.FindName());
  std::printf("  %*s%s  %s  box %s\n", depth * 2, "", name.empty() ? "(no name)" : name.c_str(),
              FormatPlacement(o).c_str(), OccurrenceBox(o, walk.boxes, walk.known).c_str());
  if (QmCstPtr<QmPartDefinition>* held = o.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      const std::string partName = Narrow(part->GetName());
      std::printf("  %*s  part %s, %u representation item(s)\n", depth * 2, "",
                  partName.empty() ? "(no name)" : ("\"" + partName + "\"").c_str(),
                  part->m_aRepresentationItems.GetCount());
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item == nullptr) continue;
        const QmgBox own = OwnItemBox(*item);
        std::string line = "box in its own coordinates " + FormatBox(own);
        if (ItemPlacement(*item) != nullptr) line += ", placed in its part " + FormatBox(PlacedItemBox(*item, own));
        std::printf("  %*s    %s %s  %s\n", depth * 2, "", item->GetClassName(), ItemName(*item).c_str(),
                    line.c_str());
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) PrintOccurrence(*son, depth + 1, walk);
}

// ", N attribute(s)" for an entity that carries attributes: a write that
// drops them does not read back as the same tree.
std::string AttributeFact(const QmPRCAllBase& entity) {
  const QmArrayOfModellerAttributes* attributes = entity.FindAttributes();
  const uint32_t count = attributes != nullptr ? attributes->GetCount() : 0;
  return count == 0 ? std::string() : ", " + std::to_string(count) + " attribute(s)";
}

void CollectOccurrence(QmProductOccurrence& o, const std::string& path, int depth, PathBudget& budget,
                       std::vector<std::string>& facts) {
  if (!budget.Enter(depth)) return;
  const std::string here = path + "/" + Narrow(o.FindName());
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  facts.push_back("occurrence " + here + ": " + std::to_string(sons.GetCount()) + " son(s), " +
                  FormatPlacement(o) + AttributeFact(o));
  if (QmCstPtr<QmPartDefinition>* held = o.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      facts.push_back("  part " + Narrow(part->GetName()) + ": " +
                      std::to_string(part->m_aRepresentationItems.GetCount()) + " item(s)" + AttributeFact(*part));
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        if (QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i))
          facts.push_back(std::string("    item ") + item->GetClassName() + " " + ItemName(*item) +
                          AttributeFact(*item));
    }
  }
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) CollectOccurrence(*son, here, depth + 1, budget, facts);
}

}  // namespace

bool ModelBox(QmModelFile& model, QmgBox& out) {
  BoxBudget budget;
  return WalkBox(&model, nullptr, budget, out);
}

void PrintModel(QmModelFile& model, const QmgBox* box) {
  PrintWalk walk;
  const bool boxed = box != nullptr;
  SetModelTolerance(model, boxed ? *box : QmgBox());
  const std::string name = Narrow(model.GetName());
  std::printf("Model \"%s\", unit %.6g mm, %u root occurrence(s), box %s\n", name.c_str(), model.GetUnit(),
              model.GetRootOccurrences().GetCount(),
              boxed ? FormatBox(*box).c_str() : "not computed (too many occurrences along its paths)");
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) PrintOccurrence(*root, 0, walk);
  if (walk.paths.cut) std::printf("  %s\n", CutNote().c_str());
}

std::vector<std::string> CollectFacts(QmModelFile& model, const QmgBox* box) {
  SetModelTolerance(model, box != nullptr ? *box : QmgBox());
  std::vector<std::string> facts;
  char unit[64];
  std::snprintf(unit, sizeof unit, "%.9g", model.GetUnit());
  facts.push_back("model " + Narrow(model.GetName()) + ", unit " + unit + " mm");
  PathBudget budget;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) CollectOccurrence(*root, "", 0, budget, facts);
  if (budget.cut) facts.push_back(CutNote());
  return facts;
}

}  // namespace qmdemo
