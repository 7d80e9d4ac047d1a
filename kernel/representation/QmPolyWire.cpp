/*
 * Stores polylines as float triples in a wire tessellation, with an index list added once there is
 * more than one polyline. CreateFromCurve discretises and feeds CreateFromPoints, which builds a
 * wire with coordinates alone; AddPolyline later extends such a wire in place. The coordinate
 * array is reached through the registered item services, so without that entry both builders fail
 * before they change anything.
 */
#include "representation/QmPolyWire.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"

QM_CHECK_IDENTITY(QmPolyWire, QmRepresentationItem);

namespace {
constexpr const char16_t* kSource = u"representation/polywire";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

QmTArray<float>* CoordinatesForWrite(QmBaseTessData& tessellation) {
  QmRepresentationItemServices& s = RepresentationItemServices();
  return s.coordinatesForWrite != nullptr ? s.coordinatesForWrite(tessellation) : nullptr;
}

// Narrows each coordinate to float, so 16777217.0 is stored as 16777216.
void AppendPoint(QmTArray<float>& coordinates, const QmgVector3d& p) {
  coordinates.Append(static_cast<float>(p.m_dX));
  coordinates.Append(static_cast<float>(p.m_dY));
  coordinates.Append(static_cast<float>(p.m_dZ));
}
}  // namespace

QmPolyWire::~QmPolyWire() = default;

QmPolyWire* QmPolyWire::Clone() const { return new QmPolyWire(*this); }

uint32_t QmPolyWire::SetTessellation(QmBaseTessData* tessellation) {
  if (tessellation == nullptr) return RemoveTessellation(false);
  // The kind check is what makes the downcast below valid.
  if (!tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DWireTessData>())) return Traced(200, __LINE__);
  m_pWire = static_cast<Qm3DWireTessData*>(tessellation);
  return 0;
}

uint32_t QmPolyWire::RemoveTessellation(bool force) {
  if (!m_pWire) return 0;
  // A stored tessellation must remain as fallback before the wire may go unforced.
  if (!force && !m_pStoredTessellation) return Traced(200, __LINE__);
  m_pWire = nullptr;
  return 0;
}

uint32_t QmPolyWire::AddPolyline(QmPolyWire& wire, const QmTArray<QmgVector3d>& points, bool reserve) {
  if (!wire.m_pWire) return Traced(200, __LINE__);
  const uint32_t n = points.GetCount();
  if (n == 0) return Traced(200, __LINE__);
  QmTArray<float>* coordinates = CoordinatesForWrite(*wire.m_pWire);
  if (coordinates == nullptr) return Traced(200, __LINE__);
  // Taken before appending: c is both the old float count and the offset of the first new point.
  const uint32_t c = coordinates->GetCount();
  if (reserve) coordinates->SetCapacity(CheckedMultiplyUInt32(n, 3) + c);
  for (uint32_t i = 0; i < n; ++i) AppendPoint(*coordinates, points[i]);
  if (c == 0) return 0;  // the implicit polyline
  QmTArray<unsigned int>& indexes = wire.m_pWire->m_aWireIndexes;
  // With three points present (c = 9), the list becomes 3, 0, 3, 6; adding two points then appends
  // 2, 9, 12.
  if (indexes.GetCount() == 0) {
    // The points already there become an explicit polyline first.
    if (indexes.GetCapacity() < c / 3 + 1) indexes.SetCapacity(c / 3 + 1);
    indexes.Append(c / 3);
    for (uint32_t offset = 0; offset < c; offset += 3) indexes.Append(offset);
  }
  // The new polyline needs n offsets plus one entry for its count.
  if (reserve && indexes.GetCapacity() != indexes.GetCount() + n + 1)
    indexes.SetCapacity(indexes.GetCount() + n + 1);
  indexes.Append(n);
  for (uint32_t i = 0; i < n; ++i) indexes.Append(c + 3 * i);
  return 0;
}

uint32_t QmPolyWire::CreateFromPoints(const QmTArray<QmgVector3d>& points, QmCstPtr<QmPolyWire>& out) {
  out = nullptr;
  const uint32_t n = points.GetCount();
  if (n == 0) return Traced(200, __LINE__);
  QmCstPtr<Qm3DWireTessData> tessellation(new Qm3DWireTessData);
  QmTArray<float>* coordinates = CoordinatesForWrite(*tessellation);
  if (coordinates == nullptr) return Traced(200, __LINE__);
  const uint32_t floats = CheckedMultiplyUInt32(n, 3);
  if (coordinates->GetCapacity() < floats) coordinates->SetCapacity(floats);
  for (uint32_t i = 0; i < n; ++i) AppendPoint(*coordinates, points[i]);
  out = new QmPolyWire(tessellation);
  return 0;
}

uint32_t QmPolyWire::CreateFromCurve(const QmgCurve& curve, const double* parameters, uint32_t count,
                                     QmCstPtr<QmPolyWire>& out) {
  out = nullptr;
  QmgArray<QmgVector3d> discretised;
  uint32_t status = curve.Discretize(parameters, count, &discretised);
  if (status != 0) return Traced(status, __LINE__);
  // CreateFromPoints takes the other array type, hence the copy; an empty discretisation fails
  // there with 200.
  QmTArray<QmgVector3d> points;
  points.SetCapacity(discretised.Count());
  for (uint32_t i = 0; i < discretised.Count(); ++i) points.Append(discretised[i]);
  status = CreateFromPoints(points, out);
  if (status != 0) return Traced(status, __LINE__);
  return 0;
}
