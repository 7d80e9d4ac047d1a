/*
 * Holds up to three forms of a faceted shape (poly data, a stored tessellation and a computed one)
 * and converts between them through a table of service functions. An entry in that table may be
 * null, so each use checks it and falls back to a failure status, a zero count or an empty result.
 * ConvertTessellation turns the stored form into the computed one, and ConvertToOldBrep builds a
 * separate exact item from the stored form. The query methods pick the first form present in a
 * fixed order, which differs between counting and the bounding box.
 */
#include "representation/QmOldPolyBrep.h"

#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmOldBrep.h"
#include "representation/QmTessellationRequest.h"

QM_CHECK_IDENTITY(QmOldPolyBrep, QmRepresentationItem);

namespace {
namespace id = qm::ident;
constexpr const char16_t* kSource = u"representation/oldpolybrep";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

QmRepresentationItemServices& Services() { return RepresentationItemServices(); }

// Destroys an object handed out with count 0 that is not kept.
template <class T>
void DropUncounted(T* object) {
  // Taking a reference and dropping it at scope end lets the counting destroy the object, so no
  // direct delete is needed.
  const QmCstPtr<T> hold(object);
}
}  // namespace

QmOldPolyBrep::QmOldPolyBrep(QmAnyTessData* stored, QmPolyBrepData* data) : m_pPolyBrepData(data) {
  m_pStoredTessellation = stored;
}

// The base is default-constructed rather than copied, which is why nothing of the source's
// graphics, attributes or placement arrives here.
QmOldPolyBrep::QmOldPolyBrep(const QmOldPolyBrep& other) : QmRepresentationItem() {
  if (const QmPolyBrepData* data = other.m_pPolyBrepData.Get(); data != nullptr) {
    if (auto* copy = Services().copyPolyBrepData; copy != nullptr) m_pPolyBrepData = copy(*data);
    // A copy cannot fail: a copy without the poly data is at least traced.
    if (!m_pPolyBrepData) Traced(kQmStatusNotImplemented, __LINE__);
  }
  // A stored form of another kind, or a missing clone service, leaves the copy without one, and
  // unlike the poly data this is not traced.
  if (const QmAnyTessData* stored = other.GetStoredTessellation(); stored != nullptr) {
    const bool surfaceKind = stored->IsKindOf(id::TypeOf<id::QmStoredSCalcTessData>()) ||
                             stored->IsKindOf(id::TypeOf<id::QmStoredSRawTessData>());
    if (surfaceKind) {
      if (auto* clone = Services().cloneStoredSurfaceTessData; clone != nullptr) m_pStoredTessellation = clone(*stored);
    }
  }
}

QmOldPolyBrep::~QmOldPolyBrep() {
  m_pTessellation = nullptr;
  m_pPolyBrepData = nullptr;
}

uint32_t QmOldPolyBrep::GetNumberOfGeometricEntities() const {
  QmRepresentationItemServices& s = Services();
  // The first form present decides the result: if its counting service is missing the answer is 0,
  // and the later forms are not tried.
  if (const QmAnyTessData* stored = GetStoredTessellation())
    return s.storedPrimitiveCount != nullptr ? s.storedPrimitiveCount(*stored) : 0;
  if (m_pTessellation)
    return s.computedPrimitiveCount != nullptr ? s.computedPrimitiveCount(*m_pTessellation) : 0;
  if (m_pPolyBrepData) return s.polyBrepEntityCount != nullptr ? s.polyBrepEntityCount(*m_pPolyBrepData) : 0;
  return 0;
}

uint32_t QmOldPolyBrep::ComputeBoundingBox(QmgBox& box, int32_t) {
  QmRepresentationItemServices& s = Services();
  // Starts as failure, so a missing form or a missing service needs no branch of its own.
  uint32_t status = 0xFFFFFFFFu;
  // Poly data takes precedence even when its box fails; the stored tessellation is not tried as a
  // second chance.
  if (m_pPolyBrepData) {
    if (s.polyBrepBox != nullptr) status = s.polyBrepBox(*m_pPolyBrepData, box);
  } else if (QmAnyTessData* stored = GetStoredTessellation()) {
    if (s.storedBox != nullptr) status = s.storedBox(*stored, box);
  }
  // Callers see only two results: a service status of 200, for example, comes back as 0xFFFFFFFF.
  return status == 0 ? 0 : 0xFFFFFFFFu;
}

uint32_t QmOldPolyBrep::ConvertTessellation(QmTessellationRequest& request) {
  // An existing computed form is kept as it is, so repeated calls are cheap and the request is not
  // looked at.
  if (m_pTessellation) return 0;
  QmAnyTessData* stored = GetStoredTessellation();
  if (stored == nullptr) return 0xFFFFFFFFu;
  auto* convert = Services().storedToComputed;
  QmBaseTessData* computed = nullptr;
  if (convert == nullptr || convert(*stored, request, computed) != 0 || computed == nullptr) {
    DropUncounted(computed);
    return 0xFFFFFFFFu;
  }
  // The converter hands the object out uncounted. This reference keeps it alive through
  // SetTessellation and destroys it on return if it was refused.
  const QmCstPtr<QmBaseTessData> hold(computed);
  // A computed form of the wrong kind is refused; the stored one stays.
  if (const uint32_t status = SetTessellation(computed); status != 0) return status;
  // Reached only after the computed form is in place, so a failed conversion never costs the item
  // its stored data.
  if (request.m_ucKeepStoredForm == 0) m_pStoredTessellation = nullptr;
  return 0;
}

uint32_t QmOldPolyBrep::SetTessellation(QmBaseTessData* tessellation) {
  if (tessellation == nullptr) return RemoveTessellation(false);
  // The kind check must come before the static_cast below, which does no checking itself. On
  // refusal the previous tessellation stays.
  if (!tessellation->IsKindOf(id::TypeOf<id::Qm3DTessData>())) return Traced(200, __LINE__);
  m_pTessellation = static_cast<Qm3DTessData*>(tessellation);
  return 0;
}

uint32_t QmOldPolyBrep::RemoveTessellation(bool) {
  m_pTessellation = nullptr;
  return 0;
}

uint32_t QmOldPolyBrep::GetPolyBreps(QmTArray<QmOldPolyBrep*>& out) {
  // Empties the array first, so entries from an earlier use do not survive.
  out.SetCapacity(0);
  out.Append(this);
  return 0;
}

uint32_t QmOldPolyBrep::ConvertToOldBrep(QmOldBrep*& out) {
  // Cleared up front and set only at the very end, so each early return leaves the caller with
  // null.
  out = nullptr;
  QmAnyTessData* stored = GetStoredTessellation();
  if (stored == nullptr || !stored->IsKindOf(id::TypeOf<id::QmStoredSTessData>())) return 0xFFFFFFFFu;
  auto* build = Services().storedToBrepData;
  if (build == nullptr) return 0xFFFFFFFFu;
  QmBrepData* body = nullptr;
  // The builder may have produced a body before failing; it is uncounted and has to be destroyed
  // here.
  if (const uint32_t status = build(*stored, body); status != 0) {
    DropUncounted(body);
    return status;
  }
  if (body == nullptr) return 0xFFFFFFFFu;
  auto* brep = new QmOldBrep(body);  // count 0 until the caller counts it
  if (const QmCoordinateSystem* placement = GetCoordinateSystem(); placement != nullptr) {
    if (const QmTransformation3d* t = placement->GetTransformation().Get(); t != nullptr) {
      // The placement is applied to the new geometry itself. On failure the item is deleted
      // directly, because nobody has counted it yet.
      if (const uint32_t status = brep->ApplyTransformation(*t); status != 0) {
        delete brep;
        return status;
      }
    }
  }
  // The graphics are duplicated, so the new item does not share this item's object.
  if (const QmGraphics* graphics = GetGraphics(); graphics != nullptr) brep->SetGraphics(new QmGraphics(*graphics));
  if (GetName() != nullptr) brep->SetNameW(GetName());
  out = brep;
  return 0;
}
