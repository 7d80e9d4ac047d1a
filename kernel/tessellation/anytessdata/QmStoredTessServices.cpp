// Fills, when the library loads, the entries of the representation items'
// and CAD identifiers' tables that the stored tessellations provide: their
// conversions to and from the computed (PRC) form, face records, counts,
// boxes, copies and faceted bodies.
#include "core/QmHandOut.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "qmkgeom/QmgBox.h"

namespace {

namespace id = qm::ident;

bool Is3D(const QmBaseTessData& t) { return t.IsKindOf(id::TypeOf<id::Qm3DTessData>()); }

// Shared path of both conversions to the computed form. The create flag picks CreateBaseTessData
// or ToBaseTessData for surfaces; wires have one conversion and ignore both the flag and the
// request. On failure out stays null.
uint32_t ToComputed(QmAnyTessData& stored, const QmTessellationRequest& request, QmBaseTessData*& out, bool create) {
  out = nullptr;
  if (stored.IsKindOf(id::TypeOf<id::QmStoredWTessData>())) {
    // Wires share their coordinates and keep their starts.
    Qm3DWireTessData* wire = nullptr;
    const int32_t status = stored.ToWireTessData(&wire);
    // Held before the status is tested, so that a wire returned along with an error is released on
    // the early return.
    QmCstPtr<Qm3DWireTessData> held(wire);
    if (status != 0 || wire == nullptr) return 0xFFFFFFFFu;
    out = QmHandOut(held);
    return 0;
  }
  Qm3DTessData* prc = nullptr;
  const int32_t status = create ? stored.CreateBaseTessData(request, &prc) : stored.ToBaseTessData(request, &prc);
  if (status != 0) {
    // Takes over whatever the failed conversion may have left, so that it is released when the
    // scope ends.
    QmCstPtr<Qm3DTessData> release(prc);
    return 0xFFFFFFFFu;
  }
  out = prc;
  return 0;
}

uint32_t CreateBaseTessData(QmAnyTessData& stored, const QmGraphicParameters& parameters, QmBaseTessData*& out) {
  // The item keeps its stored form: the arrays are shared or copied.
  QmTessellationRequest request;
  request.m_oParameters = parameters;
  request.m_ucFirstFlag = 0;
  request.m_ucKeepStoredForm = 1;
  return ToComputed(stored, request, out, true);
}

uint32_t StoredToComputed(QmAnyTessData& stored, QmTessellationRequest& request, QmBaseTessData*& out) {
  return ToComputed(stored, request, out, false);
}

// Creates an empty object of exactly the given type; an id not listed here, including that of a
// base class, gives null, which the caller must handle.
QmAnyTessData* NewStored(uint32_t typeId) {
  if (typeId == id::TypeOf<id::QmStoredWCalcTessData>()) return new QmStoredWCalcTessData;
  if (typeId == id::TypeOf<id::QmStoredWRawTessData>()) return new QmStoredWRawTessData;
  if (typeId == id::TypeOf<id::QmStoredSCalcTessData>()) return new QmStoredSCalcTessData;
  if (typeId == id::TypeOf<id::QmSCalcTessData>()) return new QmSCalcTessData;
  if (typeId == id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()) return new QmCalcArrayOfSolidFaceTessData;
  if (typeId == id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>()) return new QmStoredArrayOfSolidFaceTessData;
  if (typeId == id::TypeOf<id::QmStoredSRawTessData>()) return new QmStoredSRawTessData;
  return nullptr;
}

uint32_t MakeStoredTessData(uint32_t typeId, QmBaseTessData& from, QmAnyTessData*& out) {
  out = nullptr;
  // Surface and wire tessellations convert; the computed form stays with its
  // owner otherwise.
  const bool wire = from.IsKindOf(id::TypeOf<id::Qm3DWireTessData>());
  // Two error codes are kept apart: 22 means that the source or target type does not fit,
  // 0xFFFFFFFF that the conversion itself failed.
  if (!Is3D(from) && !wire) return 22;
  QmAnyTessData* made = NewStored(typeId);
  // The target must be of the same sort as the source: a wire type asked for from a surface is
  // refused, and so is the reverse.
  if (made == nullptr || made->IsKindOf(id::TypeOf<id::QmStoredWTessData>()) != wire) {
    // The object may already exist when the types do not match; the counted pointer frees it on
    // return.
    QmCstPtr<QmAnyTessData> release(made);
    return 22;
  }
  QmCstPtr<QmAnyTessData> held(made);
  // The casts rest on the type tests above: a source that is not a wire has passed Is3D.
  const int32_t status = wire ? made->FromWireTessData(static_cast<Qm3DWireTessData&>(from))
                              : made->FromBaseTessData(static_cast<Qm3DTessData&>(from));
  if (status != 0) return 0xFFFFFFFFu;
  // Ownership passes to the caller here; until then the counted pointer frees the object on
  // failure.
  out = QmHandOut(held);
  return 0;
}

uint32_t StoredBox(QmAnyTessData& stored, QmgBox& box) {
  double values[6];
  const int32_t status = stored.ComputeBoundingBox(values, nullptr);
  box = QmgBox(values[0], values[1], values[2], values[3], values[4], values[5]);
  return status == 0 ? 0 : 0xFFFFFFFFu;
}

// Copies only the calculated and raw surface forms; any other stored form, wires among them, gives
// null.
QmAnyTessData* CloneStoredSurface(const QmAnyTessData& stored) {
  QmStoredTessData* made = nullptr;
  if (const auto* calc = dynamic_cast<const QmStoredSCalcTessData*>(&stored))
    calc->CloneInto(&made);
  else if (const auto* raw = dynamic_cast<const QmStoredSRawTessData*>(&stored))
    raw->CloneInto(&made);
  return made;
}

uint32_t StoredToBrepData(QmAnyTessData& stored, QmBrepData*& out) {
  out = nullptr;
  QmBrepData* made = nullptr;
  // The result goes through a local pointer, so out remains null when the conversion fails.
  if (stored.ToBrepData(&made) != 0) return 0xFFFFFFFFu;
  out = made;
  return 0;
}

bool StoredFaceIdentifiers(const QmAnyTessData& stored, uint32_t index, uint32_t& identifier,
                           uint32_t& persistentIdentifier) {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = stored.GetFaces(&count);
  // Both output values are left untouched when the face does not exist, so callers must test the
  // result first.
  if (faces == nullptr || index >= count) return false;
  identifier = faces[index].m_auiIdentifiers[0];
  persistentIdentifier = faces[index].m_auiIdentifiers[1];
  return true;
}

uint32_t MakeStoredTessellation(QmArrayOfTessData& faces, QmAnyTessData*& out) {
  out = nullptr;
  QmCstPtr<QmCalcArrayOfSolidFaceTessData> made(new QmCalcArrayOfSolidFaceTessData);
  // An array of faces that cannot be taken over fails the call, and the new object is freed with
  // its counted pointer.
  if (made->SetFromArrayOfTessData(faces) != 0) return 0xFFFFFFFFu;
  out = QmHandOut(made);
  return 0;
}

void TakeStoredSettings(QmAnyTessData& stored, const QmGraphicParameters& parameters) {
  // Only QmSCalcTessData and classes derived from it receive the parameters; for other forms the
  // call does nothing.
  if (auto* calc = dynamic_cast<QmSCalcTessData*>(&stored); calc != nullptr) calc->m_oParameters = parameters;
}

void RegisterStoredTessServices() {
  QmBrepTessellators& t = BrepTessellators();
  t.makeStoredTessellation = &MakeStoredTessellation;
  t.takeStoredSettings = &TakeStoredSettings;
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.createBaseTessData = &CreateBaseTessData;
  s.storedToComputed = &StoredToComputed;
  s.makeStoredTessData = &MakeStoredTessData;
  // Lambdas without captures convert to plain function pointers, so they fit the table beside the
  // named functions.
  s.storedFaceRecordCount = [](const QmAnyTessData& stored) { return stored.GetNumberOfFaceTessData(); };
  s.storedPrimitiveCount = [](const QmAnyTessData& stored) { return stored.GetNumberOfPrimitives(); };
  s.storedBox = &StoredBox;
  s.cloneStoredSurfaceTessData = &CloneStoredSurface;
  s.storedToBrepData = &StoredToBrepData;
  QmCadIdentifierServices& c = CadIdentifierServices();
  c.storedFaceCount = [](const QmAnyTessData& stored) { return stored.GetNumberOfFaceTessData(); };
  c.storedFaceIdentifiers = &StoredFaceIdentifiers;
}

// Nothing reads this constant. Its initialiser runs the registration during static initialisation,
// and the comma expression then supplies the value true; without the definition these table
// entries would not be filled from here.
const bool g_bStoredTessServicesRegistered = (RegisterStoredTessServices(), true);

}  // namespace
