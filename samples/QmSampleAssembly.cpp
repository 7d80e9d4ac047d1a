/*
 * Builds a small bench assembly and measures placed boxes in such trees. BuildSampleAssembly makes
 * the two shared parts first, then the occurrences that refer to them, and links sons to parents
 * last. ComputePlacedBox works from the leaves up: each occurrence's box is formed in its own
 * frame, and its parent carries it through the son's location.
 */
#include "QmSampleAssembly.h"

#include "QmSampleBodies.h"

#include <set>

#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductInformationGeneric.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmBrepModel.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

QmCstPtr<QmProductOccurrence> NewOccurrence(const char16_t* name) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  o->SetNameW(name);
  return o;
}

// A translation, handed over to the occurrence that keeps it.
QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  return new QmCartesianTransformation3d(placement, false, 1.0);
}

void AddTextAttribute(QmgObjectWithAdditionalData* entity, const char16_t* title, const char* value) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  attribute.AddString(value);
  AddModellerAttribute(entity, attribute);
}

void AddRealAttribute(QmgObjectWithAdditionalData* entity, const char16_t* title, double value) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  attribute.AddReal(value);
  AddModellerAttribute(entity, attribute);
}

// A part holding one named B-rep model over the body (an empty model when
// there is none). When no box can be had from the body, the part keeps the
// box of its shape as its cached box, as a reader stores it.
QmCstPtr<QmPartDefinition> NewPart(const char16_t* name, QmBrepData* body, const QmgBox& shapeBox,
                                   const char* material, bool& hasBody) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->SetNameW(name);
  QmBrepModel* created = nullptr;
  QmCstPtr<QmBrepModel> model;
  if (body != nullptr && QmBrepModel::Create(body, 0, created) == 0 && created != nullptr) {
    model = created;
  } else {
    model = new QmBrepModel;
    // The flag is only ever cleared here, so one flag passed to several parts stays true only if
    // each of them got its body.
    hasBody = false;
  }
  model->SetNameW(name);
  part->AddRepresentationItem(model.Get(), true);
  // Asked after the model is added, since the part's box is to come from it. Two opposite corners
  // are enough to span the shape's box.
  if (!part->ComputeBoundingBox().IsValid()) {
    part->ExtendBoundingBox(shapeBox.m_min.m_dX, shapeBox.m_min.m_dY, shapeBox.m_min.m_dZ);
    part->ExtendBoundingBox(shapeBox.m_max.m_dX, shapeBox.m_max.m_dY, shapeBox.m_max.m_dZ);
  }
  AddTextAttribute(part.Get(), u"Material", material);
  return part;
}

// Extends into by the box carried through location; null means no move, and an invalid box adds
// nothing. The bits of corner pick the ends: 5 (binary 101) is max x, min y, max z. All eight are
// needed because a rotation can make any corner the extreme one.
void PlaceBox(const QmgBox& box, const QmTransformation3d* location, QmgBox& into) {
  if (!box.IsValid()) return;
  for (int corner = 0; corner < 8; ++corner) {
    QmgVector3d p((corner & 1) ? box.m_max.m_dX : box.m_min.m_dX, (corner & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                  (corner & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
    if (location != nullptr) location->TransformVector(p, true);
    into.Extend(p);
  }
}

// The box in the occurrence's own frame; its own location is left to the caller. With the shape
// boxes, the column pair spans (-1, -1, 0) to (1, 4, 2), and its location (3, 0, 1) makes that (2,
// -1, 1) to (4, 4, 3) in the bench.
QmgBox PlacedBoxOf(QmProductOccurrence& occurrence, std::set<const QmProductOccurrence*>& path) {
  QmgBox box;
  if (QmPartDefinition* part = occurrence.FindPartDefinition()->Get()) box.Extend(part->ComputeBoundingBox());
  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    // The path holds the occurrences between the top and here, so a son already on it would close
    // a cycle and is skipped. The insertion is tested last: a son skipped for another reason never
    // stays on the path.
    if (son == nullptr || son->GetFlagBit6() || !path.insert(son).second) continue;
    PlaceBox(PlacedBoxOf(*son, path), son->FindLocation()->Get(), box);
    // Taken off again, so that the same occurrence still counts when it is met in another branch.
    path.erase(son);
  }
  return box;
}

}  // namespace

QmSampleAssembly BuildSampleAssembly() {
  QmSampleAssembly sample;
  // Must start true, as NewPart can only clear it.
  sample.m_bHasBodies = true;
  sample.m_pBlockPart = NewPart(u"Block", CreateSampleUnitCube(), QmgBox(0, 0, 0, 1, 1, 1), "Aluminium",
                                sample.m_bHasBodies);
  sample.m_pColumnPart = NewPart(u"Column", CreateSampleCylinder(), QmgBox(-1, -1, 0, 1, 1, 2), "Steel",
                                 sample.m_bHasBodies);
  AddRealAttribute(sample.m_pColumnPart.Get(), u"Radius", 1.0);

  sample.m_pRoot = NewOccurrence(u"Bench");
  QmCstPtr<QmProductInformationGeneric> information(new QmProductInformationGeneric);
  information->SetFilePath(QmString(u"bench.asm"));
  sample.m_pRoot->SetProductInformation(information.Get());
  AddTextAttribute(sample.m_pRoot.Get(), u"Designer", "QmKernel samples");
  AddTextAttribute(sample.m_pRoot.Get(), u"Revision", "B");

  sample.m_pBasePlate = NewOccurrence(u"Base plate");
  sample.m_pBasePlate->SetPartDefinition(sample.m_pBlockPart.Get());

  sample.m_pColumnPair = NewOccurrence(u"Column pair");
  sample.m_pColumnPair->SetLocation(Translation(3, 0, 1));
  QmCstPtr<QmProductInformationGeneric> pairInformation(new QmProductInformationGeneric);
  pairInformation->SetFilePath(QmString(u"column-pair.asm"));
  sample.m_pColumnPair->SetProductInformation(pairInformation.Get());

  sample.m_pColumnA = NewOccurrence(u"Column A");
  sample.m_pColumnA->SetPartDefinition(sample.m_pColumnPart.Get());
  sample.m_pColumnB = NewOccurrence(u"Column B");
  sample.m_pColumnB->SetPartDefinition(sample.m_pColumnPart.Get());
  // Relative to the pair: in the bench's frame Column B stands at (3, 3, 1).
  sample.m_pColumnB->SetLocation(Translation(0, 3, 0));

  sample.m_pLid = NewOccurrence(u"Lid");
  sample.m_pLid->SetPartDefinition(sample.m_pBlockPart.Get());
  // Level with the column tops: the pair is raised by 1 and the columns are 2 high.
  sample.m_pLid->SetLocation(Translation(0, 0, 3));

  sample.m_pColumnPair->AddChild(sample.m_pColumnA.Get());
  sample.m_pColumnPair->AddChild(sample.m_pColumnB.Get());
  sample.m_pRoot->AddChild(sample.m_pBasePlate.Get());
  sample.m_pRoot->AddChild(sample.m_pColumnPair.Get());
  sample.m_pRoot->AddChild(sample.m_pLid.Get());
  return sample;
}

QmgBox ComputePlacedBox(QmProductOccurrence& occurrence) {
  // The path starts with the occurrence itself, so a tree that leads back to the top stops there
  // too.
  std::set<const QmProductOccurrence*> path{&occurrence};
  return PlacedBoxOf(occurrence, path);
}

QmgVector3d LocationOrigin(QmProductOccurrence& occurrence) {
  QmgVector3d origin(0.0, 0.0, 0.0);
  // Only this occurrence's location counts, not its parents': Column B gives (0, 3, 0).
  if (const QmTransformation3d* location = occurrence.FindLocation()->Get()) location->TransformVector(origin, true);
  return origin;
}
