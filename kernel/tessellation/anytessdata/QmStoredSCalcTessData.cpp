// The face-record forms of the stored solid tessellations: the calculated
// family with one record per face and the raw form with one record for all
// entities.
#include <type_traits>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

QmStoredSCalcTessData::~QmStoredSCalcTessData() = default;
QmSCalcTessData::~QmSCalcTessData() = default;
QmCalcArrayOfSolidFaceTessData::~QmCalcArrayOfSolidFaceTessData() = default;
QmStoredArrayOfSolidFaceTessData::~QmStoredArrayOfSolidFaceTessData() = default;

QmStoredFaceTessData* QmStoredSCalcTessData::GetFace(int32_t index) {
  // The sign is tested before the cast, since -1 would turn into a huge unsigned index. An index
  // outside the records is treated as a programming error, not as a missing face.
  if (index < 0 || static_cast<std::size_t>(index) >= m_aFaces.size()) ThrowStrongAssertFailed();
  return &m_aFaces[static_cast<std::size_t>(index)];
}

const QmStoredFaceTessData* QmStoredSCalcTessData::GetFaces(uint32_t* count) const {
  if (count != nullptr) *count = static_cast<uint32_t>(m_aFaces.size());
  // An empty list gives a defined null pointer, where data() of an empty vector need not be null.
  return m_aFaces.empty() ? nullptr : m_aFaces.data();
}

QmStoredFaceTessData* QmStoredSCalcTessData::GetFaces(uint32_t* count) {
  if (count != nullptr) *count = static_cast<uint32_t>(m_aFaces.size());
  return m_aFaces.empty() ? nullptr : m_aFaces.data();
}

QmStoredFaceTessData* QmStoredSCalcTessData::SetNumberOfFaces(uint32_t count) {
  // Records that fit the new count keep their content and added ones are default constructed.
  // Growing can move the storage, so pointers from earlier GetFace or GetFaces calls must be
  // fetched again.
  m_aFaces.resize(count);
  return m_aFaces.empty() ? nullptr : m_aFaces.data();
}

namespace {

uint16_t VertexColorBits(uint32_t coloured, uint32_t total) {
  // With three faces, 3 coloured ones give the all bit, 1 gives the some bit and 0 gives neither.
  // Equal counts include the case of no faces, which yields the all bit.
  if (coloured == total) return kQmStoredAllVertexColors;
  return coloured != 0 ? kQmStoredSomeVertexColors : 0;
}

}  // namespace

// Has to be called after face colours or the number of faces change, as the two bits are stored
// and not worked out on reading.
void QmStoredSCalcTessData::UpdateVertexColorFlags() {
  uint32_t coloured = 0;
  for (const QmStoredFaceTessData& face : m_aFaces)
    if (face.m_aucVertexColors.GetCount() >= 2) ++coloured;
  // Both colour bits are cleared before the new one is set, so a stale bit cannot survive and the
  // other state bits stay as they were.
  m_usState = static_cast<uint16_t>((m_usState & ~(kQmStoredSomeVertexColors | kQmStoredAllVertexColors)) |
                                    VertexColorBits(coloured, static_cast<uint32_t>(m_aFaces.size())));
}

bool QmStoredSCalcTessData::HasFaceWithSeveralStyles() const {
  // Stops at the first face with more than one style; a single entry means one style for the whole
  // face.
  for (const QmStoredFaceTessData& face : m_aFaces)
    if (face.m_aStyles.GetCount() > 1) return true;
  return false;
}

namespace {

// The array of a holder copied into a new holder of this object's own.
template <class Holder>
Holder* CopyHolder(const Holder* holder) {
  // A missing holder stays missing in the copy and does not become an empty array.
  return holder == nullptr ? nullptr : Holder::CreateCopy(holder->m_aValues);
}

// Copies what the calculated and the raw form have in common. Face records are left to the
// callers, which pass a newly made target.
void CopySolidContent(const QmStoredSTessData& from, QmStoredSTessData& to) {
  for (int i = 0; i < 3; ++i) to.m_auiIdentifiers[i] = from.m_auiIdentifiers[i];
  // Of these flags only the compressed bit is taken over; it belongs with the tolerance copied at
  // the end.
  to.m_ucFlags = static_cast<uint8_t>(from.m_ucFlags & kQmAnyTessCompressed);
  to.m_usState = from.m_usState;
  to.m_pCoordinates = CopyHolder(from.m_pCoordinates);
  to.m_pNormals = CopyHolder(from.m_pNormals);
  to.m_pTextureCoordinates = CopyHolder(from.m_pTextureCoordinates);
  to.m_pWireIndexes = CopyHolder(from.m_pWireIndexes);
  to.m_pTriangulatedIndexes = CopyHolder(from.m_pTriangulatedIndexes);
  to.m_oBoundingSphere = from.m_oBoundingSphere;
  to.m_ucMustRecalculateNormals = from.m_ucMustRecalculateNormals;
  to.m_ucNormalsRecalculationFlags = from.m_ucNormalsRecalculationFlags;
  to.m_fCreaseAngle = from.m_fCreaseAngle;
  to.m_dCompressedTolerance = from.m_dCompressedTolerance;
}

// Shared body of the clone overrides. Each one names its own class as T, so the clone has the same
// type as its source.
template <class T>
int32_t CloneAs(const QmStoredSCalcTessData& from, QmStoredTessData** target,
                void (QmStoredSCalcTessData::*copy)(QmStoredSCalcTessData&) const) {
  if (target == nullptr) return -1;
  T* made = new T;
  // If copying throws, the half-filled object is deleted and the target pointer has not been
  // written yet.
  try {
    (from.*copy)(*made);
    // Decided at compile time, because other classes need not have m_oParameters. The downcast
    // holds since the overrides pass themselves as the source.
    if constexpr (std::is_base_of_v<QmSCalcTessData, T>)
      made->m_oParameters = static_cast<const QmSCalcTessData&>(from).m_oParameters;
  } catch (...) {
    delete made;
    throw;
  }
  *target = made;
  return 0;
}

}  // namespace

void QmStoredSCalcTessData::CopyContentInto(QmStoredSCalcTessData& target) const {
  CopySolidContent(*this, target);
  // The records are copied by value, so adding or removing faces in one object does not affect the
  // other.
  target.m_aFaces = m_aFaces;
}

int32_t QmStoredSCalcTessData::CloneInto(QmStoredTessData** target) const {
  return CloneAs<QmStoredSCalcTessData>(*this, target, &QmStoredSCalcTessData::CopyContentInto);
}
int32_t QmSCalcTessData::CloneInto(QmStoredTessData** target) const {
  return CloneAs<QmSCalcTessData>(*this, target, &QmStoredSCalcTessData::CopyContentInto);
}
int32_t QmCalcArrayOfSolidFaceTessData::CloneInto(QmStoredTessData** target) const {
  return CloneAs<QmCalcArrayOfSolidFaceTessData>(*this, target, &QmStoredSCalcTessData::CopyContentInto);
}
int32_t QmStoredArrayOfSolidFaceTessData::CloneInto(QmStoredTessData** target) const {
  return CloneAs<QmStoredArrayOfSolidFaceTessData>(*this, target, &QmStoredSCalcTessData::CopyContentInto);
}

// --- raw -------------------------------------------------------------------

QmStoredSRawTessData::QmStoredSRawTessData() { m_usState = kDefaultState; }
QmStoredSRawTessData::~QmStoredSRawTessData() = default;

// The index is ignored: every entity lives in the one record, so unlike the calculated form there
// is no range to check.
QmStoredFaceTessData* QmStoredSRawTessData::GetFace(uint32_t) { return &m_oFace; }
QmStoredFaceTessData* QmStoredSRawTessData::GetFace(int32_t) { return &m_oFace; }

const QmStoredFaceTessData* QmStoredSRawTessData::GetFaces(uint32_t* count) const {
  // The count is 1 even for a mesh without entities, and the pointer is never null.
  if (count != nullptr) *count = 1;
  return &m_oFace;
}

QmStoredFaceTessData* QmStoredSRawTessData::GetFaces(uint32_t* count) {
  if (count != nullptr) *count = 1;
  return &m_oFace;
}

// Returns the styles of the whole record whatever face is asked for.
const uint16_t* QmStoredSRawTessData::GetFaceStyles(int32_t, uint32_t* count) const {
  if (count != nullptr) *count = m_oFace.m_aStyles.GetCount();
  return m_oFace.m_aStyles.GetData();
}

void QmStoredSRawTessData::UpdateVertexColorFlags() {
  // With a single record the colours are either all there or absent, so the some bit is cleared
  // and never set.
  m_usState = static_cast<uint16_t>((m_usState & ~(kQmStoredSomeVertexColors | kQmStoredAllVertexColors)) |
                                    (m_oFace.m_aucVertexColors.GetCount() >= 2 ? kQmStoredAllVertexColors : 0));
}

int32_t QmStoredSRawTessData::CloneInto(QmStoredTessData** target) const {
  if (target == nullptr) return -1;
  auto* made = new QmStoredSRawTessData;
  CopySolidContent(*this, *made);
  made->m_oFace = m_oFace;
  // With the spheres copied, ComputeEntityBoundingSpheres finds a matching count in the clone and
  // need not compute them again.
  made->m_aEntitySpheres = m_aEntitySpheres;
  *target = made;
  return 0;
}

