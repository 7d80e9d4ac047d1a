/*
 * Gives the other topology code one way to read a vertex's point and tolerance, whether it stores
 * a single point or several. A unique vertex keeps both values directly, while a multiple vertex
 * derives them from its point block: the centre of the bounding box and the largest distance from
 * it. Those derived values are cached behind a flag that editing access, Scale and Transform clear
 * and that GetStoredPoint sets again. Point storage comes from the QmKGeom allocator and has to go
 * back through QmKGeomFree.
 */
#include "topology/QmVertex.h"

#include <cmath>
#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyStatus.h"

QM_CHECK_IDENTITY(QmVertex, QmTopoItem);
QM_CHECK_IDENTITY(QmUniqueVertex, QmVertex);
QM_CHECK_IDENTITY(QmMultipleVertex, QmVertex);
QM_CHECK_IDENTITY(QmMultipleParamVertex, QmMultipleVertex);

namespace {

constexpr const char16_t* kUnit = u"topology/vertex";

// Takes 24 bytes per point, so 5 points need 120. It never returns null: a failed allocation
// throws, and callers use the block unchecked. The contents are uninitialised.
double* NewPointStorage(uint32_t capacity) {
  const uint32_t bytes = CheckedMultiplyUInt32(CheckedMultiplyUInt32(capacity, 3), sizeof(double));
  auto* block = static_cast<double*>(QmKGeomAllocate(bytes));
  if (block == nullptr) throw QmuMallocException{bytes};
  return block;
}

// p -> origin + x sx X + y sy Y + z sz Z.
QmgVector3d Place(const QmgAxis2Placement& placement, const QmgVector3d& p) {
  // The placement's scale acts along its own axes before the origin is added. With unit axes,
  // origin (10, 0, 0) and scale (2, 1, 1), the point (3, 4, 5) goes to (16, 4, 5).
  return placement.m_origin + placement.m_xAxis * (p.m_dX * placement.m_scale.m_dX) +
         placement.m_yAxis * (p.m_dY * placement.m_scale.m_dY) +
         placement.m_zAxis * (p.m_dZ * placement.m_scale.m_dZ);
}

// The transformation of topology multiplies by the factor first unless it
// is exactly 1.0; a factor that is not a number also goes through.
bool MustScale(double factor) { return !(factor == 1.0); }

}  // namespace

// ---- QmVertexPointBlock ---------------------------------------------------------------

QmVertexPointBlock::QmVertexPointBlock(const QmVertexPointBlock& other) {
  // The member initialisers have already made this an empty block, so returning early leaves a
  // valid object without storage.
  if (other.m_pPoints == nullptr) return;
  // A block the other filled directly may report a count beyond its
  // capacity: keep whatever it holds.
  const uint32_t capacity = other.m_uiPointCapacity > other.m_uiPointCount ? other.m_uiPointCapacity
                                                                           : other.m_uiPointCount;
  if (capacity == 0) return;
  m_pPoints = NewPointStorage(capacity);
  if (other.m_uiPointCount != 0)
    std::memcpy(m_pPoints, other.m_pPoints, std::size_t{other.m_uiPointCount} * 3 * sizeof(double));
  m_uiPointCount = other.m_uiPointCount;
  m_uiPointCapacity = capacity;
}

QmVertexPointBlock::~QmVertexPointBlock() { RemoveAll(); }

QmgVector3d QmVertexPointBlock::GetAt(uint32_t index) const {
  if (index >= m_uiPointCount || m_pPoints == nullptr) ThrowStrongAssertFailed();
  // The index is widened before the multiplication: 1,500,000,000 * 3 would no longer fit in 32
  // bits. The point is returned by value, so it stays usable after an Append moves the storage.
  const double* p = m_pPoints + std::size_t{index} * 3;
  return {p[0], p[1], p[2]};
}

void QmVertexPointBlock::SetAt(uint32_t index, const QmgVector3d& point) {
  if (index >= m_uiPointCount || m_pPoints == nullptr) ThrowStrongAssertFailed();
  double* p = m_pPoints + std::size_t{index} * 3;
  p[0] = point.m_dX;
  p[1] = point.m_dY;
  p[2] = point.m_dZ;
}

uint32_t QmVertexPointBlock::Append(const QmgVector3d& point) {
  if (m_pPoints == nullptr || m_uiPointCount >= m_uiPointCapacity) {
    // The new block is allocated and filled before the old one is freed, so if the allocation
    // throws, the existing points are untouched. Pointers taken from m_pPoints earlier are invalid
    // after this.
    const uint32_t capacity = QmArrayGrowth(m_uiPointCount);
    double* block = NewPointStorage(capacity);
    if (m_uiPointCount != 0 && m_pPoints != nullptr)
      std::memcpy(block, m_pPoints, std::size_t{m_uiPointCount} * 3 * sizeof(double));
    QmKGeomFree(m_pPoints);
    m_pPoints = block;
    m_uiPointCapacity = capacity;
  }
  // The count goes up first because SetAt refuses an index that is not below it.
  const uint32_t index = m_uiPointCount++;
  SetAt(index, point);
  return index;
}

void QmVertexPointBlock::RemoveAt(uint32_t index) {
  if (index >= m_uiPointCount || m_pPoints == nullptr) ThrowStrongAssertFailed();
  // Removing index 1 of 4 points leaves 2 behind it, so 48 bytes move down one place. The ranges
  // overlap, hence memmove. The capacity is kept, and indices held for later points are now one
  // too high.
  const std::size_t after = m_uiPointCount - index - 1;
  if (after != 0)
    std::memmove(m_pPoints + std::size_t{index} * 3, m_pPoints + (std::size_t{index} + 1) * 3,
                 after * 3 * sizeof(double));
  --m_uiPointCount;
}

// The fields are reset as well as the storage freed, because the block may be used again
// afterwards, and the destructor calls this once more.
void QmVertexPointBlock::RemoveAll() {
  QmKGeomFree(m_pPoints);
  m_pPoints = nullptr;
  m_uiPointCount = 0;
  m_uiPointCapacity = 0;
}

// ---- QmVertex -----------------------------------------------------------------------------

QmVertex::~QmVertex() = default;

bool QmVertex::IsEmpty() const { return false; }

uint32_t QmVertex::RemoveChild(QmTopoItem*) { return kQmTopoNotSupported; }

// Serves the kinds that only supply the square, such as the multiple vertex; QmUniqueVertex
// overrides it with its stored value.
double QmVertex::GetTolerance() const { return std::sqrt(GetToleranceSquared()); }

QmVertexPointBlock& QmVertex::GetPoints() {
  // Shared by every kind without points on one thread. It is handed out as
  // editable storage, so whatever a caller put into it is dropped before
  // the next caller sees it: it reads as empty every time.
  static thread_local QmVertexPointBlock empty;
  // A reference kept from an earlier call on this thread names the same block, so anything stored
  // through it disappears here.
  if (empty.m_pPoints != nullptr || empty.m_uiPointCount != 0) empty.RemoveAll();
  return empty;
}

uint32_t QmVertex::Accept(ZRVQVisitor&) { return 0; }

uint32_t QmVertex::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }

uint32_t QmVertex::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}

uint32_t QmVertex::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }

uint32_t QmVertex::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }

uint32_t QmVertex::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }

// ---- QmUniqueVertex ---------------------------------------------------------------------------

QmUniqueVertex::QmUniqueVertex(const QmgVector3d& point, double tolerance) : m_point(point), m_dTolerance(tolerance) {}

QmUniqueVertex::QmUniqueVertex(const QmUniqueVertex& other)
    : QmVertex(other), m_point(other.m_point), m_dTolerance(other.m_dTolerance) {}

QmUniqueVertex::~QmUniqueVertex() = default;

uint32_t QmUniqueVertex::Clone(QmVertex*& out) const {
  // The copy constructor of the QmStep part gives the clone its own copy of
  // the graphics block.
  out = new QmUniqueVertex(*this);
  if (out == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  return kQmTopoOk;
}

QmgVector3d& QmUniqueVertex::GetPoint(QmgVector3d& out) const {
  out = m_point;
  return out;
}

double QmUniqueVertex::GetToleranceSquared() const { return m_dTolerance * m_dTolerance; }

// Returned as stored rather than as the root of the square, which avoids rounding and the
// underflow to 0 that squaring a very small tolerance would cause.
double QmUniqueVertex::GetTolerance() const { return m_dTolerance; }

// A factor of -2 takes the point (1, 2, 3) to (-2, -4, -6) and a tolerance of 0.01 to 0.02.
uint32_t QmUniqueVertex::Scale(double factor) {
  m_point = m_point * factor;
  // A tolerance is a distance: a mirroring factor keeps it positive.
  m_dTolerance *= std::fabs(factor);
  return kQmTopoOk;
}

uint32_t QmUniqueVertex::Transform(const QmgAxis2Placement& placement, double factor) {
  // Scaling has to precede the placement, or the placement's origin would be multiplied too. With
  // factor 2, origin (10, 0, 0) and otherwise identity, the point (1, 0, 0) goes to (12, 0, 0);
  // the other order would give (22, 0, 0).
  if (MustScale(factor)) {
    m_point = m_point * factor;
    m_dTolerance *= std::fabs(factor);
  }
  m_point = Place(placement, m_point);
  return kQmTopoOk;
}

uint32_t QmUniqueVertex::Accept(ZRVQVisitor& visitor) {
  return VisitTopologyItem(visitor, QmTopoVisitKind::UniqueVertex, *this);
}

// ---- QmMultipleVertex ---------------------------------------------------------------------------

QmMultipleVertex::QmMultipleVertex(const QmMultipleVertex& other)
    : QmVertex(other),
      QmVertexPointBlock(other),
      m_cachedPoint(other.m_cachedPoint),
      m_ucFlags(other.m_ucFlags),
      m_dTolerance(other.m_dTolerance) {}

QmMultipleVertex::~QmMultipleVertex() = default;

uint32_t QmMultipleVertex::Clone(QmVertex*& out) const {
  out = new QmMultipleVertex(*this);
  if (out == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  return kQmTopoOk;
}

// Computed afresh from the points on each call, without reading or writing the cache. The result
// is the middle of the extent, not the average: x values 0, 1 and 10 give 5.
QmgVector3d& QmMultipleVertex::GetPoint(QmgVector3d& out) const {
  QmgBox box;
  for (uint32_t i = 0; i < m_uiPointCount; ++i) {
    const QmgVector3d p = GetAt(i);
    // A default box counts as not valid, so the first point seeds it. A box seeded with a NaN
    // coordinate also fails these comparisons and is replaced by the next point.
    const bool valid = box.m_max.m_dX >= box.m_min.m_dX && box.m_max.m_dY >= box.m_min.m_dY &&
                       box.m_max.m_dZ >= box.m_min.m_dZ;
    if (!valid) {
      box.m_min = p;
      box.m_max = p;
      continue;
    }
    box.m_min = {std::fmin(box.m_min.m_dX, p.m_dX), std::fmin(box.m_min.m_dY, p.m_dY),
                 std::fmin(box.m_min.m_dZ, p.m_dZ)};
    box.m_max = {std::fmax(box.m_max.m_dX, p.m_dX), std::fmax(box.m_max.m_dY, p.m_dY),
                 std::fmax(box.m_max.m_dZ, p.m_dZ)};
  }
  // Without points this is the centre of the empty box: the origin.
  out = (box.m_min + box.m_max) * 0.5;
  return out;
}

// For the points (0, 0, 0) and (6, 8, 0) the centre is (3, 4, 0) and the result 25, which the
// inherited GetTolerance turns into 5. A single finite point gives 0.
double QmMultipleVertex::GetToleranceSquared() const {
  QmgVector3d centre;
  GetPoint(centre);
  double largest = 0.0;
  for (uint32_t i = 0; i < m_uiPointCount; ++i) {
    const QmgVector3d d = GetAt(i) - centre;
    const double squared = d.Dot(d);
    if (squared > largest) largest = squared;
  }
  return largest;
}

double QmMultipleVertex::ComputeTolerance() const {
  QmgVector3d centre;
  GetPoint(centre);
  double largest = 0.0;
  for (uint32_t i = 0; i < m_uiPointCount; ++i) {
    const QmgVector3d d = GetAt(i) - centre;
    const double distance = std::sqrt(d.Dot(d));
    if (distance > largest) largest = distance;
  }
  return largest;
}

QmgVector3d& QmMultipleVertex::GetStoredPoint() {
  // The point and the tolerance are both refreshed before the flag is set, since the flag vouches
  // for the two together.
  if (m_ucFlags == 0) {
    GetPoint(m_cachedPoint);
    m_dTolerance = GetTolerance();
    m_ucFlags = 1;
  }
  return m_cachedPoint;
}

double& QmMultipleVertex::GetStoredTolerance() {
  // The flag stays 0 because the cached point has not been refreshed; setting it here would make
  // GetStoredPoint hand out an old point. Until that method runs, each call computes the tolerance
  // again.
  if (m_ucFlags == 0) m_dTolerance = GetTolerance();
  return m_dTolerance;
}

// The flag is cleared when access is given, not when a point changes. Call this again before
// editing if GetStoredPoint has run in between, because changes through an older reference, or
// through the inherited block methods directly, leave the cache marked valid.
QmVertexPointBlock& QmMultipleVertex::GetPoints() {
  m_ucFlags = 0;
  return *this;
}

// The tolerance needs no scaling of its own: it is derived from the points, and clearing the flag
// makes it be computed again from the new ones.
uint32_t QmMultipleVertex::Scale(double factor) {
  for (uint32_t i = 0; i < m_uiPointCount; ++i) SetAt(i, GetAt(i) * factor);
  m_ucFlags = 0;
  return kQmTopoOk;
}

uint32_t QmMultipleVertex::Transform(const QmgAxis2Placement& placement, double factor) {
  const bool scale = MustScale(factor);
  // Each point is scaled and then placed, in the same order as for a unique vertex, so both kinds
  // move alike.
  for (uint32_t i = 0; i < m_uiPointCount; ++i) {
    QmgVector3d p = GetAt(i);
    if (scale) p = p * factor;
    SetAt(i, Place(placement, p));
  }
  m_ucFlags = 0;
  return kQmTopoOk;
}

// QmMultipleParamVertex does not override this, so a visitor receives it as a MultipleVertex too.
uint32_t QmMultipleVertex::Accept(ZRVQVisitor& visitor) {
  return VisitTopologyItem(visitor, QmTopoVisitKind::MultipleVertex, *this);
}

// ---- QmMultipleParamVertex ------------------------------------------------------------------------

QmMultipleParamVertex::QmMultipleParamVertex(const QmMultipleParamVertex& other)
    : QmMultipleVertex(other), m_aItems(other.m_aItems), m_aParameters(other.m_aParameters) {}

QmMultipleParamVertex::~QmMultipleParamVertex() = default;

// Needed although the base class has a Clone: the inherited one would build a plain
// QmMultipleVertex and lose the items and parameters. The copied item pointers refer to the same
// topology items as the source's and hold no count on them.
uint32_t QmMultipleParamVertex::Clone(QmVertex*& out) const {
  out = new QmMultipleParamVertex(*this);
  if (out == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  return kQmTopoOk;
}
