#include "tools/spacepartitionning/SpacePartitionTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernelTools::SpacePartition {

namespace {

constexpr const char16_t* kUnit = u"tools/spacepartitionning/tree_base";

int32_t Trace(int32_t status, int32_t line, uint32_t code) {
  QmKGeomTraceError(code, kUnit, line, 0);
  return status;
}

double Axis(const QmgVector3d& v, int k) { return k == 0 ? v.m_dX : (k == 1 ? v.m_dY : v.m_dZ); }

bool Contains(const QmgBox& b, const QmgVector3d& p) {
  return b.IsValid() && p.m_dX >= b.m_min.m_dX && p.m_dX <= b.m_max.m_dX && p.m_dY >= b.m_min.m_dY &&
         p.m_dY <= b.m_max.m_dY && p.m_dZ >= b.m_min.m_dZ && p.m_dZ <= b.m_max.m_dZ;
}

// Whether the half-line from the point along the direction meets the box
// (closed, as QmgBox::MeetsLine). Along the line, the points from the
// origin on are those on the origin's side that the direction points to,
// on any axis it moves along: the box cut at the origin on those axes
// meets the line where the box meets the half-line.
bool MeetsHalfLine(const QmgBox& box, const QmgVector3d& point, const QmgVector3d& direction) {
  if (!box.IsValid()) return false;
  QmgBox ahead = box;
  double* const lo[3] = {&ahead.m_min.m_dX, &ahead.m_min.m_dY, &ahead.m_min.m_dZ};
  double* const hi[3] = {&ahead.m_max.m_dX, &ahead.m_max.m_dY, &ahead.m_max.m_dZ};
  for (int k = 0; k < 3; ++k) {
    const double p = Axis(point, k), d = Axis(direction, k);
    if (d > 0.0)
      *lo[k] = std::max(*lo[k], p);
    else if (d < 0.0)
      *hi[k] = std::min(*hi[k], p);
  }
  return ahead.MeetsLine(point, direction);
}

QmgVector3d Centre(const QmgBox& b) {
  return QmgVector3d((b.m_min.m_dX + b.m_max.m_dX) * 0.5, (b.m_min.m_dY + b.m_max.m_dY) * 0.5,
                     (b.m_min.m_dZ + b.m_max.m_dZ) * 0.5);
}

}  // namespace

QmgBox GrownBox(const QmgBox& b, double distance) {
  QmgBox g = b;
  if (!g.IsValid()) return g;
  g.m_min = QmgVector3d(g.m_min.m_dX - distance, g.m_min.m_dY - distance, g.m_min.m_dZ - distance);
  g.m_max = QmgVector3d(g.m_max.m_dX + distance, g.m_max.m_dY + distance, g.m_max.m_dZ + distance);
  return g;
}

double PointToBoxSquaredDistance(const QmgBox& box, const QmgVector3d& p) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double v = Axis(p, k), lo = Axis(box.m_min, k), hi = Axis(box.m_max, k);
    const double gap = v < lo ? lo - v : (v > hi ? v - hi : 0.0);
    sum += gap * gap;
  }
  return sum;
}

double BoxToBoxSquaredDistance(const QmgBox& a, const QmgBox& b) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double gap = std::fmax(0.0, std::fmax(Axis(a.m_min, k) - Axis(b.m_max, k), Axis(b.m_min, k) - Axis(a.m_max, k)));
    sum += gap * gap;
  }
  return sum;
}

// ---- nodes --------------------------------------------------------------------------------

TreeNode::~TreeNode() {
  delete m_pChild0;
  delete m_pChild1;
}

uint32_t TreeNode::IntersectsNode(const TreeNode& other, bool& meets) const {
  meets = BoxesMeet(m_sBox, other.m_sBox);
  return 0;
}

int32_t TreeNode::GetChildOrderForPoint(const QmgVector3d& point, bool& childZeroFirst) const {
  if (m_pChild0 == nullptr || m_pChild1 == nullptr) return Trace(-1, __LINE__, 200);
  const bool in0 = Contains(m_pChild0->m_sBox, point), in1 = Contains(m_pChild1->m_sBox, point);
  if (in0 != in1) {
    childZeroFirst = in0;
  } else if (in0) {
    const QmgVector3d c0 = Centre(m_pChild0->m_sBox), c1 = Centre(m_pChild1->m_sBox);
    const QmgBox p0(c0.m_dX, c0.m_dY, c0.m_dZ, c0.m_dX, c0.m_dY, c0.m_dZ),
        p1(c1.m_dX, c1.m_dY, c1.m_dZ, c1.m_dX, c1.m_dY, c1.m_dZ);
    childZeroFirst = PointToBoxSquaredDistance(p1, point) > PointToBoxSquaredDistance(p0, point);
  } else {
    childZeroFirst =
        PointToBoxSquaredDistance(m_pChild1->m_sBox, point) > PointToBoxSquaredDistance(m_pChild0->m_sBox, point);
  }
  return 0;
}

// ---- tree ---------------------------------------------------------------------------------

Tree::Tree(uint32_t maxElementsPerLeaf) : m_uiMaxElementsPerLeaf(maxElementsPerLeaf) {}

Tree::~Tree() { delete m_pRoot; }

int32_t Tree::CreateRoot() {
  if (m_pRoot != nullptr || m_aBoxes.empty()) return Trace(-1, __LINE__, 200);
  if (!m_aCentres.empty() && m_aCentres.size() != m_aBoxes.size()) return Trace(-1, __LINE__, 200);
  if (m_aBoxes.size() > 0xFFFFFFFFu) return Trace(-1, __LINE__, 200);
  m_pRoot = new TreeNode;
  m_pRoot->m_aElements.reserve(m_aBoxes.size());
  for (size_t i = 0; i < m_aBoxes.size(); ++i) {
    m_pRoot->m_aElements.push_back(static_cast<uint32_t>(i));
    m_pRoot->m_sBox.Extend(m_aBoxes[i]);
  }
  return 0;
}

int32_t Tree::Build(TProgress* progress) {
  if (m_pRoot == nullptr) return Trace(200, __LINE__, 200);
  if (m_pRoot->m_aElements.size() > m_aBoxes.size()) return Trace(-1, __LINE__, 200);
  for (uint32_t e : m_pRoot->m_aElements)
    if (e >= m_aBoxes.size()) return Trace(-1, __LINE__, 200);
  const int32_t status = BuildLevels(*m_pRoot, progress);
  if (status != 0) Trace(status, __LINE__, static_cast<uint32_t>(status));
  return status;
}

int32_t Tree::BuildLevels(TreeNode& root, TProgress* progress) {
  if (root.m_pChild0 != nullptr) return 0;
  int32_t perTick = 1;
  if (progress != nullptr)
    perTick = std::max<int32_t>(
        1, progress->SetRangeForItemCount(100, static_cast<int32_t>(std::min<size_t>(root.m_aElements.size(), 0x7FFFFFFF))));
  m_uiLevelCount = 0;
  std::vector<TreeNode*> level{&root}, next;
  uint64_t pending = 0;
  while (!level.empty()) {
    ++m_uiLevelCount;
    next.clear();
    for (TreeNode* node : level) {
      if (const int32_t status = SplitNode(*node); status != 0) return Trace(status, __LINE__, static_cast<uint32_t>(status));
      if (node->m_pChild0 != nullptr) {
        next.push_back(node->m_pChild0);
        next.push_back(node->m_pChild1);
        continue;
      }
      ++m_uiLeafCount;
      pending += node->m_aElements.size();
      if (progress != nullptr && pending >= static_cast<uint64_t>(perTick)) {
        const uint64_t ticks = pending / static_cast<uint64_t>(perTick);
        pending %= static_cast<uint64_t>(perTick);
        if (progress->Increment(static_cast<int32_t>(std::min<uint64_t>(ticks, 0x7FFFFFFF)))) return 300;
      }
    }
    level.swap(next);
  }
  if (progress != nullptr) progress->Finish();
  return 0;
}

// The passes over a node's elements read their boxes and centres through
// the element list: deep in the tree those lie a cache line apart or more,
// so each pass asks for the data of the element this far ahead.
constexpr size_t kPrefetchDistance = 8;

// Two doubles as one value (GCC's vector extension; operations act lane by
// lane).
typedef double Lanes __attribute__((vector_size(16)));

#if defined(__GNUC__) && defined(__x86_64__)
#define QM_TREE_WIDE_PASS 1
static_assert(sizeof(QmgBox) == 6 * sizeof(double), "a box is its six bounds");

namespace {

// The split rule's pass over eight elements at a time, where the processor
// has the 512-bit instructions: per value, the counts strictly below and
// above, and each part's bounds grown lane by lane, then over the lanes.
// Minima and maxima of the same values in another order: the same bounds
// but for the sign of a zero, which neither the costs nor the children's
// boxes take from here (a zero bound has the children grown in element
// order). lo and hi: per value, part (below, above, across) and axis.
// False when the host asked to stop.
__attribute__((target("avx2,avx512f"))) bool WidePass(const TreeArray<QmgBox>& boxes,
                                                      const std::vector<uint32_t>& elements, const double value[6],
                                                      int values, size_t belowCount[6], size_t aboveCount[6],
                                                      double lo[6][3][3], double hi[6][3][3]) {
  __m512d accLo[6][3][3], accHi[6][3][3];
  for (int k = 0; k < 6; ++k)
    for (int part = 0; part < 3; ++part)
      for (int axis = 0; axis < 3; ++axis) {
        accLo[k][part][axis] = _mm512_set1_pd(HUGE_VAL);
        accHi[k][part][axis] = _mm512_set1_pd(-HUGE_VAL);
      }
  const double* base = &boxes.data()->m_min.m_dX;
  const size_t n = elements.size();
  // The elements go by blocks: a block's bounds gathered once into
  // columns (element i in lane i % 8, as without blocks), then one value
  // at a time over the block, its eighteen part bounds held in registers
  // (all values' bounds at once would not fit them).
  constexpr size_t kBlock = 256;
  static_assert(1024 % kBlock == 0, "a stop check falls on a block's start");
  alignas(64) double column[6][kBlock];
  __mmask8 lanesOf[kBlock / 8], validOf[kBlock / 8];
  for (size_t start = 0; start < n; start += kBlock) {
    // The host's stop request every 1024 elements, as the narrow pass.
    if (start % 1024 == 0 && IsProgressStopRequested(&g_PrintFunctions)) return false;
    const size_t inBlock = std::min(kBlock, n - start);
    const size_t chunks = (inBlock + 7) / 8;
    for (size_t q = 0; q < chunks; ++q) {
      const size_t i = start + 8 * q;
      const size_t left = n - i;
      const __mmask8 lanes = left >= 8 ? static_cast<__mmask8>(0xFF) : static_cast<__mmask8>((1u << left) - 1u);
      alignas(32) int32_t at[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      for (size_t j = 0; j < 8 && j < left; ++j) {
        const uint32_t e = elements[i + j];
        if (e >= boxes.size()) ThrowStrongAssertFailed();
        at[j] = static_cast<int32_t>(6 * e);
        if (i + j + 2 * kPrefetchDistance < n && elements[i + j + 2 * kPrefetchDistance] < boxes.size())
          __builtin_prefetch(&boxes[elements[i + j + 2 * kPrefetchDistance]]);
      }
      const __m256i where = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
      __m512d c[6];
      for (int b = 0; b < 6; ++b) {
        c[b] = _mm512_mask_i32gather_pd(_mm512_setzero_pd(), lanes, where, base + b, 8);
        _mm512_store_pd(&column[b][8 * q], c[b]);
      }
      // Valid boxes grow the parts; every box counts (an empty one may be
      // below and above).
      lanesOf[q] = lanes;
      validOf[q] = static_cast<__mmask8>(lanes & _mm512_cmp_pd_mask(c[0], c[3], _CMP_LE_OQ) &
                                         _mm512_cmp_pd_mask(c[1], c[4], _CMP_LE_OQ) &
                                         _mm512_cmp_pd_mask(c[2], c[5], _CMP_LE_OQ));
    }
    for (int k = 0; k < values; ++k) {
      const int axis = k % 3;
      const __m512d v = _mm512_set1_pd(value[k]);
      __m512d l[3][3], h[3][3];
      for (int part = 0; part < 3; ++part)
        for (int x = 0; x < 3; ++x) {
          l[part][x] = accLo[k][part][x];
          h[part][x] = accHi[k][part][x];
        }
      size_t belowHere = 0, aboveHere = 0;
      for (size_t q = 0; q < chunks; ++q) {
        __m512d c[6];
#pragma GCC unroll 6
        for (int b = 0; b < 6; ++b) c[b] = _mm512_load_pd(&column[b][8 * q]);
        const __mmask8 lanes = lanesOf[q], valid = validOf[q];
        // A valid box above a value is not below it.
        const __mmask8 below = _mm512_mask_cmp_pd_mask(lanes, _mm512_load_pd(&column[3 + axis][8 * q]), v, _CMP_LT_OQ);
        const __mmask8 above = _mm512_mask_cmp_pd_mask(lanes, _mm512_load_pd(&column[axis][8 * q]), v, _CMP_GT_OQ);
        belowHere += static_cast<size_t>(__builtin_popcount(below));
        aboveHere += static_cast<size_t>(__builtin_popcount(above));
        const __mmask8 grow[3] = {static_cast<__mmask8>(below & valid), static_cast<__mmask8>(above & valid),
                                  static_cast<__mmask8>(valid & ~(below | above))};
#pragma GCC unroll 3
        for (int part = 0; part < 3; ++part)
#pragma GCC unroll 3
          for (int x = 0; x < 3; ++x) {
            l[part][x] = _mm512_mask_min_pd(l[part][x], grow[part], c[x], l[part][x]);
            h[part][x] = _mm512_mask_max_pd(h[part][x], grow[part], c[3 + x], h[part][x]);
          }
      }
      belowCount[k] += belowHere;
      aboveCount[k] += aboveHere;
      for (int part = 0; part < 3; ++part)
        for (int x = 0; x < 3; ++x) {
          accLo[k][part][x] = l[part][x];
          accHi[k][part][x] = h[part][x];
        }
    }
  }
  for (int k = 0; k < values; ++k)
    for (int part = 0; part < 3; ++part)
      for (int x = 0; x < 3; ++x) {
        alignas(64) double l[8], h[8];
        _mm512_store_pd(l, accLo[k][part][x]);
        _mm512_store_pd(h, accHi[k][part][x]);
        double a = l[0], b = h[0];
        for (int j = 1; j < 8; ++j) {
          a = l[j] < a ? l[j] : a;
          b = h[j] > b ? h[j] : b;
        }
        lo[k][part][x] = a;
        hi[k][part][x] = b;
      }
  return true;
}

// The largest float below the value and the smallest above it: a float f
// is below the value exactly when f <= the first, above it exactly when
// f >= the second. A value with nothing below (above) it, or that is no
// number, gets a threshold that is no number, which no float passes.
void FloatThresholds(double value, float& below, float& above) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  if (value != value) {
    below = above = nan;
    return;
  }
  const float f = static_cast<float>(value);
  const double widened = f;
  below = widened < value ? f : std::nextafter(f, -HUGE_VALF);
  above = widened > value ? f : std::nextafter(f, HUGE_VALF);
  if (value == -HUGE_VAL) below = nan;
  if (value == HUGE_VAL) above = nan;
}

// The wide pass over the boxes in single precision, sixteen elements at a
// time, for trees whose bounds are all floats (the same values, so the
// same counts, and the same bounds but for the sign of a zero, as the
// pass in double precision).
// (The compiler's headers start some of the instructions used here from
// a deliberately undefined value, which it then warns about.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx2,avx512f"))) bool WidePassSingle(const TreeArray<float>& boxes,
                                                            const std::vector<uint32_t>& elements,
                                                            const double value[6], int values, size_t belowCount[6],
                                                            size_t aboveCount[6], double lo[6][3][3],
                                                            double hi[6][3][3]) {
  __m512 accLo[6][3][3], accHi[6][3][3];
  for (int k = 0; k < 6; ++k)
    for (int part = 0; part < 3; ++part)
      for (int axis = 0; axis < 3; ++axis) {
        accLo[k][part][axis] = _mm512_set1_ps(HUGE_VALF);
        accHi[k][part][axis] = _mm512_set1_ps(-HUGE_VALF);
      }
  float belowAt[6], aboveAt[6];
  for (int k = 0; k < values; ++k) FloatThresholds(value[k], belowAt[k], aboveAt[k]);
  const float* base = boxes.data();
  const size_t count = boxes.size() / 6;  // the length of a column
  const size_t n = elements.size();
  constexpr size_t kBlock = 256;
  static_assert(1024 % kBlock == 0, "a stop check falls on a block's start");
  alignas(64) float column[6][kBlock];
  __mmask16 lanesOf[kBlock / 16], validOf[kBlock / 16];
  for (size_t start = 0; start < n; start += kBlock) {
    if (start % 1024 == 0 && IsProgressStopRequested(&g_PrintFunctions)) return false;
    const size_t inBlock = std::min(kBlock, n - start);
    const size_t chunks = (inBlock + 15) / 16;
    for (size_t q = 0; q < chunks; ++q) {
      const size_t i = start + 16 * q;
      const size_t left = n - i;
      const __mmask16 lanes =
          left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1u);
      // Sixteen elements in a row are read as they lie, sixteen within 32
      // places picked from the 32 floats there; others gathered.
      // The lanes' element numbers (none read past the list), each checked
      // against the count.
      const __m512i at = _mm512_maskz_loadu_epi32(lanes, elements.data() + i);
      if (_mm512_mask_cmpge_epu32_mask(lanes, at, _mm512_set1_epi32(static_cast<int32_t>(count))) != 0)
        ThrowStrongAssertFailed();
      const uint32_t first = elements[i];
      const __m512i fromFirst = _mm512_sub_epi32(at, _mm512_set1_epi32(static_cast<int32_t>(first)));
      const __m512i ladder = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
      const bool inRow = lanes == 0xFFFF && _mm512_cmpeq_epi32_mask(fromFirst, ladder) == 0xFFFF;
      // (Unsigned: an element before the first is not near.)
      const bool near = lanes == 0xFFFF && count >= 32 && first <= count - 32 &&
                        _mm512_cmplt_epu32_mask(fromFirst, _mm512_set1_epi32(32)) == 0xFFFF;
      __m512 c[6];
      if (inRow) {
        for (int b = 0; b < 6; ++b) {
          c[b] = _mm512_loadu_ps(base + b * count + first);
          _mm512_store_ps(&column[b][16 * q], c[b]);
        }
      } else if (near) {
        for (int b = 0; b < 6; ++b) {
          const float* from = base + b * count + first;
          c[b] = _mm512_permutex2var_ps(_mm512_loadu_ps(from), fromFirst, _mm512_loadu_ps(from + 16));
          _mm512_store_ps(&column[b][16 * q], c[b]);
        }
      } else {
        for (size_t j = 0; j < 16 && i + j + 2 * kPrefetchDistance < n; ++j)
          if (const uint32_t ahead = elements[i + j + 2 * kPrefetchDistance]; ahead < count)
            for (int b = 0; b < 6; b += 3) __builtin_prefetch(base + b * count + ahead);
        for (int b = 0; b < 6; ++b) {
          c[b] = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), lanes, at, base + b * count, 4);
          _mm512_store_ps(&column[b][16 * q], c[b]);
        }
      }
      lanesOf[q] = lanes;
      validOf[q] = static_cast<__mmask16>(lanes & _mm512_cmp_ps_mask(c[0], c[3], _CMP_LE_OQ) &
                                          _mm512_cmp_ps_mask(c[1], c[4], _CMP_LE_OQ) &
                                          _mm512_cmp_ps_mask(c[2], c[5], _CMP_LE_OQ));
    }
    for (int k = 0; k < values; ++k) {
      const int axis = k % 3;
      const __m512 vBelow = _mm512_set1_ps(belowAt[k]), vAbove = _mm512_set1_ps(aboveAt[k]);
      __m512 l[3][3], h[3][3];
      for (int part = 0; part < 3; ++part)
        for (int x = 0; x < 3; ++x) {
          l[part][x] = accLo[k][part][x];
          h[part][x] = accHi[k][part][x];
        }
      size_t belowHere = 0, aboveHere = 0;
      for (size_t q = 0; q < chunks; ++q) {
        __m512 c[6];
#pragma GCC unroll 6
        for (int b = 0; b < 6; ++b) c[b] = _mm512_load_ps(&column[b][16 * q]);
        const __mmask16 lanes = lanesOf[q], valid = validOf[q];
        const __mmask16 below =
            _mm512_mask_cmp_ps_mask(lanes, _mm512_load_ps(&column[3 + axis][16 * q]), vBelow, _CMP_LE_OQ);
        const __mmask16 above =
            _mm512_mask_cmp_ps_mask(lanes, _mm512_load_ps(&column[axis][16 * q]), vAbove, _CMP_GE_OQ);
        belowHere += static_cast<size_t>(__builtin_popcount(below));
        aboveHere += static_cast<size_t>(__builtin_popcount(above));
        const __mmask16 grow[3] = {static_cast<__mmask16>(below & valid), static_cast<__mmask16>(above & valid),
                                   static_cast<__mmask16>(valid & ~(below | above))};
#pragma GCC unroll 3
        for (int part = 0; part < 3; ++part)
#pragma GCC unroll 3
          for (int x = 0; x < 3; ++x) {
            l[part][x] = _mm512_mask_min_ps(l[part][x], grow[part], c[x], l[part][x]);
            h[part][x] = _mm512_mask_max_ps(h[part][x], grow[part], c[3 + x], h[part][x]);
          }
      }
      belowCount[k] += belowHere;
      aboveCount[k] += aboveHere;
      for (int part = 0; part < 3; ++part)
        for (int x = 0; x < 3; ++x) {
          accLo[k][part][x] = l[part][x];
          accHi[k][part][x] = h[part][x];
        }
    }
  }
  for (int k = 0; k < values; ++k)
    for (int part = 0; part < 3; ++part)
      for (int x = 0; x < 3; ++x) {
        // Over the lanes in some order: the same least and greatest (the
        // lanes hold numbers only), a zero's sign aside.
        lo[k][part][x] = _mm512_reduce_min_ps(accLo[k][part][x]);
        hi[k][part][x] = _mm512_reduce_max_ps(accHi[k][part][x]);
      }
  return true;
}
#pragma GCC diagnostic pop

// The same pass over the boxes in single precision with the 256-bit
// instructions alone, eight elements at a time, for processors without the
// 512-bit ones: the same counts and bounds (a zero's sign aside). The
// columns are read element by element (where the elements lie in a row,
// as they lie); a value's part bounds are grown one axis at a time, so
// that they stay in registers.
__attribute__((target("avx2"))) bool WidePassSingle256(const TreeArray<float>& boxes,
                                                       const std::vector<uint32_t>& elements, const double value[6],
                                                       int values, size_t belowCount[6], size_t aboveCount[6],
                                                       double lo[6][3][3], double hi[6][3][3]) {
  __m256 accLo[6][3][3], accHi[6][3][3];
  for (int k = 0; k < 6; ++k)
    for (int part = 0; part < 3; ++part)
      for (int axis = 0; axis < 3; ++axis) {
        accLo[k][part][axis] = _mm256_set1_ps(HUGE_VALF);
        accHi[k][part][axis] = _mm256_set1_ps(-HUGE_VALF);
      }
  float belowAt[6], aboveAt[6];
  for (int k = 0; k < values; ++k) FloatThresholds(value[k], belowAt[k], aboveAt[k]);
  const float* base = boxes.data();
  const size_t count = boxes.size() / 6;  // the length of a column
  const size_t n = elements.size();
  constexpr size_t kBlock = 256;
  static_assert(1024 % kBlock == 0, "a stop check falls on a block's start");
  alignas(32) float column[6][kBlock];
  __m256 lanesOf[kBlock / 8], validOf[kBlock / 8], grows[3][kBlock / 8];
  const __m256 up = _mm256_set1_ps(HUGE_VALF), down = _mm256_set1_ps(-HUGE_VALF);
  const __m256i ladder = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  for (size_t start = 0; start < n; start += kBlock) {
    if (start % 1024 == 0 && IsProgressStopRequested(&g_PrintFunctions)) return false;
    const size_t inBlock = std::min(kBlock, n - start);
    const size_t chunks = (inBlock + 7) / 8;
    // A block of whole chunks of elements in a row (a root's) is read where
    // it lies; any other is copied into the columns.
    const uint32_t first = elements[start];
    bool inRow = inBlock % 8 == 0 && first <= count && inBlock <= count - first;
    for (size_t i = 1; inRow && i < inBlock; ++i) inRow = elements[start + i] == first + i;
    const float* from[6];
    for (int b = 0; b < 6; ++b) from[b] = inRow ? base + b * count + first : column[b];
    for (size_t i = 0; i < (inRow ? 0 : inBlock); ++i) {
      const uint32_t e = elements[start + i];
      if (e >= count) ThrowStrongAssertFailed();
      for (int b = 0; b < 6; ++b) column[b][i] = base[b * count + e];
    }
    // Lanes past the block's elements hold numbers, and count nowhere.
    for (size_t i = inBlock; i < 8 * chunks; ++i)
      for (int b = 0; b < 6; ++b) column[b][i] = 0.0f;
    for (size_t q = 0; q < chunks; ++q) {
      const int left = static_cast<int>(std::min<size_t>(8, inBlock - 8 * q));
      const __m256 lanes = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(left), ladder));
      __m256 c[6];
      for (int b = 0; b < 6; ++b) c[b] = _mm256_loadu_ps(from[b] + 8 * q);
      lanesOf[q] = lanes;
      validOf[q] = _mm256_and_ps(lanes, _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(c[0], c[3], _CMP_LE_OQ),
                                                                      _mm256_cmp_ps(c[1], c[4], _CMP_LE_OQ)),
                                                        _mm256_cmp_ps(c[2], c[5], _CMP_LE_OQ)));
    }
    for (int k = 0; k < values; ++k) {
      const int axis = k % 3;
      const __m256 vBelow = _mm256_set1_ps(belowAt[k]), vAbove = _mm256_set1_ps(aboveAt[k]);
      size_t belowHere = 0, aboveHere = 0;
      // The parts each valid box grows (a valid box above a value is not
      // below it).
      for (size_t q = 0; q < chunks; ++q) {
        const __m256 below =
            _mm256_and_ps(lanesOf[q], _mm256_cmp_ps(_mm256_loadu_ps(from[3 + axis] + 8 * q), vBelow, _CMP_LE_OQ));
        const __m256 above =
            _mm256_and_ps(lanesOf[q], _mm256_cmp_ps(_mm256_loadu_ps(from[axis] + 8 * q), vAbove, _CMP_GE_OQ));
        belowHere += static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(below))));
        aboveHere += static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(above))));
        grows[0][q] = _mm256_and_ps(below, validOf[q]);
        grows[1][q] = _mm256_and_ps(above, validOf[q]);
        grows[2][q] = _mm256_andnot_ps(_mm256_or_ps(below, above), validOf[q]);
      }
      belowCount[k] += belowHere;
      aboveCount[k] += aboveHere;
      // One axis at a time, its six part bounds in registers.
      for (int x = 0; x < 3; ++x) {
        __m256 l[3], h[3];
        for (int part = 0; part < 3; ++part) {
          l[part] = accLo[k][part][x];
          h[part] = accHi[k][part][x];
        }
        for (size_t q = 0; q < chunks; ++q) {
          const __m256 cl = _mm256_loadu_ps(from[x] + 8 * q), ch = _mm256_loadu_ps(from[3 + x] + 8 * q);
#pragma GCC unroll 3
          for (int part = 0; part < 3; ++part) {
            l[part] = _mm256_min_ps(_mm256_blendv_ps(up, cl, grows[part][q]), l[part]);
            h[part] = _mm256_max_ps(_mm256_blendv_ps(down, ch, grows[part][q]), h[part]);
          }
        }
        for (int part = 0; part < 3; ++part) {
          accLo[k][part][x] = l[part];
          accHi[k][part][x] = h[part];
        }
      }
    }
  }
  for (int k = 0; k < values; ++k)
    for (int part = 0; part < 3; ++part)
      for (int x = 0; x < 3; ++x) {
        alignas(32) float l[8], h[8];
        _mm256_store_ps(l, accLo[k][part][x]);
        _mm256_store_ps(h, accHi[k][part][x]);
        float a = l[0], b = h[0];
        for (int j = 1; j < 8; ++j) {
          a = l[j] < a ? l[j] : a;
          b = h[j] > b ? h[j] : b;
        }
        lo[k][part][x] = a;
        hi[k][part][x] = b;
      }
  return true;
}

bool HasWidePass() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2");
  return has;
}

// The 256-bit pass over single-precision boxes where the 512-bit ones are
// missing.
bool HasWidePass256() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

thread_local bool t_bWidePassAllowed = true;

// Smaller nodes take the narrow pass: the wide one's start and end (the
// bounds of every lane set up and gathered) cost more than it saves there.
constexpr size_t kWidePassFrom = 128;

bool TreeWidePassOff() { return !t_bWidePassAllowed; }

}  // namespace
#endif

// The per-thread switch of the wide passes (defined with them above).
void Tree::AllowWidePass(bool allowed) {
#ifdef QM_TREE_WIDE_PASS
  t_bWidePassAllowed = allowed;
#else
  (void)allowed;
#endif
}

bool Tree::WideInstructionsAllowed() {
#ifdef QM_TREE_WIDE_PASS
  return HasWidePass() && !TreeWidePassOff();
#else
  return false;
#endif
}

int32_t Tree::SplitNode(TreeNode& node) {
  if (node.m_bSplitDone) return 0;
  node.m_bSplitDone = true;
  const size_t n = node.m_aElements.size();
  auto stayLeaf = [&]() {
    if (n > m_uiLargestLeaf) m_uiLargestLeaf = static_cast<uint32_t>(n);
    return 0;
  };
  if (n < m_uiMaxElementsPerLeaf) return stayLeaf();

  // Split values: the box centre on each axis, then the mean of the
  // elements' centres (when the tree has centres).
  const QmgVector3d c = Centre(node.m_sBox);
  const bool withCentres = !m_aCentres.empty();
  double mean[3] = {0, 0, 0};
  if (withCentres && &node == m_pRoot && m_bRootCentreSumKnown && n == m_aCentres.size()) {
    for (int k = 0; k < 3; ++k) mean[k] = m_aRootCentreSum[k] / static_cast<double>(n);
  } else if (withCentres) {
    const uint32_t* elements = node.m_aElements.data();
    // The sums in locals (kept in registers), added in element order.
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t e = elements[i];
      if (e >= m_aCentres.size()) ThrowStrongAssertFailed();
      if (i + kPrefetchDistance < n && elements[i + kPrefetchDistance] < m_aCentres.size())
        __builtin_prefetch(&m_aCentres[elements[i + kPrefetchDistance]]);
      const QmgVector3d& centre = m_aCentres[e];
      sx += centre.m_dX;
      sy += centre.m_dY;
      sz += centre.m_dZ;
    }
    mean[0] = sx;
    mean[1] = sy;
    mean[2] = sz;
    for (double& m : mean) m /= static_cast<double>(n);
  }
  // Candidate k (0-5) and way w (0: strictly below, 1: strictly above):
  // index 2 k + w. One pass fills the strict side's count and both sides'
  // boxes of every candidate.
  // Boxes as minimum and maximum per axis, grown inline (the pass is the
  // tree's inner loop).
  struct Bounds {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void Add(const double blo[3], const double bhi[3]) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = blo[k] < lo[k] ? blo[k] : lo[k];
        hi[k] = bhi[k] > hi[k] ? bhi[k] : hi[k];
      }
    }
    double Diagonal() const {
      if (!(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2])) return 0.0;
      const double x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
      return std::sqrt(x * x + y * y + z * z);
    }
  };
  // The candidates' parts as the maximum of (-lo, hi) lane by lane, two
  // coordinates to a vector: a union is three vector maxima. Negation is
  // exact, so the bounds unpacked are those grown one coordinate at a time.
  struct PackedBounds {
    Lanes v[3] = {{-HUGE_VAL, -HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
    PackedBounds() = default;
    PackedBounds(const double blo[3], const double bhi[3])
        : v{{-blo[0], -blo[1]}, {-blo[2], bhi[0]}, {bhi[1], bhi[2]}} {}
    void Add(const PackedBounds& o) {
      v[0] = o.v[0] > v[0] ? o.v[0] : v[0];
      v[1] = o.v[1] > v[1] ? o.v[1] : v[1];
      v[2] = o.v[2] > v[2] ? o.v[2] : v[2];
    }
    Bounds Unpacked() const {
      Bounds b;
      b.lo[0] = -v[0][0];
      b.lo[1] = -v[0][1];
      b.lo[2] = -v[1][0];
      b.hi[0] = v[1][1];
      b.hi[1] = v[2][0];
      b.hi[2] = v[2][1];
      return b;
    }
  };
  struct Side {
    size_t strict = 0;
    Bounds strictBox, otherBox;
  } sides[12];
  double value[6];
  for (int k = 0; k < 3; ++k) {
    value[k] = Axis(c, k);
    value[k + 3] = mean[k];
  }
  // Each element lies strictly below a split value, strictly above it or
  // across it: one box grown per value, the sides' boxes their unions.
  // Part 0: below, 1: above, 2: across. The strict counts are kept apart
  // (an element is below or above, or for an empty box possibly both).
  // Elements of even and of odd place grow boxes of their own, merged
  // after the pass: neighbouring elements mostly fall in the same part, and
  // one box per part would make each union wait for the one before. The
  // union of the same boxes in another order has the same bounds.
  size_t belowCount[6] = {0, 0, 0, 0, 0, 0}, aboveCount[6] = {0, 0, 0, 0, 0, 0};
  PackedBounds partBoxes[2][6][3];
  const int values = withCentres ? 6 : 3;
  // The host's stop request is read every 1024 elements (the pass is the
  // tree's inner loop).
  uint32_t untilStopCheck = 0;
#ifdef QM_TREE_WIDE_PASS
  // Element numbers times six must fit the gather's 32-bit offsets.
  const bool single = m_aSingleBoxes.size() == 6 * m_aBoxes.size();
  const bool fits = n >= kWidePassFrom && m_aBoxes.size() < (size_t{1} << 28) && !TreeWidePassOff();
  const bool wide512 = fits && HasWidePass();
  const bool wide = wide512 || (fits && single && HasWidePass256());
  if (wide) {
    double lo[6][3][3], hi[6][3][3];
    if (!(!wide512 ? WidePassSingle256(m_aSingleBoxes, node.m_aElements, value, values, belowCount, aboveCount, lo, hi)
          : single ? WidePassSingle(m_aSingleBoxes, node.m_aElements, value, values, belowCount, aboveCount, lo, hi)
                   : WidePass(m_aBoxes, node.m_aElements, value, values, belowCount, aboveCount, lo, hi)))
      return Trace(300, __LINE__, 300);
    for (int k = 0; k < values; ++k)
      for (int part = 0; part < 3; ++part) partBoxes[0][k][part] = PackedBounds(lo[k][part], hi[k][part]);
  }
  for (size_t i = 0; i < (wide ? 0 : n); ++i) {
#else
  for (size_t i = 0; i < n; ++i) {
#endif
    const uint32_t e = node.m_aElements[i];
    if (untilStopCheck-- == 0) {
      if (IsProgressStopRequested(&g_PrintFunctions)) return Trace(300, __LINE__, 300);
      untilStopCheck = 1023;
    }
    if (e >= m_aBoxes.size()) ThrowStrongAssertFailed();
    PrefetchBox(node.m_aElements, i + kPrefetchDistance);
    const QmgBox& b = m_aBoxes[e];
    if (!b.IsValid()) {  // an empty box grows no side
      for (int k = 0; k < values; ++k) {
        const int axis = k % 3;
        if (Axis(b.m_max, axis) < value[k]) ++belowCount[k];
        if (Axis(b.m_min, axis) > value[k]) ++aboveCount[k];
      }
      continue;
    }
    const double blo[3] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ};
    const double bhi[3] = {b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
    const PackedBounds packed(blo, bhi);
    PackedBounds(&boxes)[6][3] = partBoxes[i & 1];
    // Below (0), above (1) or across (2) the value, without a branch (a
    // box's side is as likely on one side as on the other); the values
    // unrolled so that each one's axis is known. A valid box below the
    // value is not above it.
    auto place = [&](auto candidate) {
      constexpr int k = decltype(candidate)::value, axis = k % 3;
      const int below = static_cast<int>(bhi[axis] < value[k]), above = static_cast<int>(blo[axis] > value[k]);
      belowCount[k] += static_cast<size_t>(below);
      aboveCount[k] += static_cast<size_t>(above & (below ^ 1));
      const int where = (below ^ 1) * (2 - above);
      boxes[k][where].Add(packed);
    };
    place(std::integral_constant<int, 0>());
    place(std::integral_constant<int, 1>());
    place(std::integral_constant<int, 2>());
    if (values == 6) {
      place(std::integral_constant<int, 3>());
      place(std::integral_constant<int, 4>());
      place(std::integral_constant<int, 5>());
    }
  }
  for (int k = 0; k < values; ++k) {
    PackedBounds merged[3];
    for (int part = 0; part < 3; ++part) {
      merged[part] = partBoxes[0][k][part];
      merged[part].Add(partBoxes[1][k][part]);
    }
    const Bounds below = merged[0].Unpacked(), above = merged[1].Unpacked(), across = merged[2].Unpacked();
    for (int way = 0; way < 2; ++way) {
      Side& side = sides[2 * k + way];
      side.strict = way == 0 ? belowCount[k] : aboveCount[k];
      side.strictBox = way == 0 ? below : above;
      side.otherBox = way == 0 ? above : below;
      side.otherBox.Add(across.lo, across.hi);
    }
  }
  const size_t half = n / 2;
  const double minimumSide = 0.05 * static_cast<double>(n);
  const int candidates = withCentres ? 12 : 6;
  int chosen = -1;
  double bestCost = std::numeric_limits<double>::max();
  size_t bestImbalance = std::numeric_limits<size_t>::max();
  auto imbalanceOf = [&](size_t s) { return s > half ? s - half : half - s; };
  for (int i = 0; i < candidates; ++i) {
    const size_t s = sides[i].strict;
    if (static_cast<double>(s) < minimumSide || static_cast<double>(n - s) < minimumSide) continue;
    const double cost = sides[i].strictBox.Diagonal() + sides[i].otherBox.Diagonal();
    const size_t imbalance = imbalanceOf(s);
    if (cost < 0.9 * bestCost) {
      chosen = i;
      bestCost = cost;
      bestImbalance = imbalance;
    } else if (cost < 1.1 * bestCost && imbalance < bestImbalance) {
      chosen = i;
      bestImbalance = imbalance;
    }
  }
  if (chosen < 0) {
    size_t least = std::numeric_limits<size_t>::max();
    for (int i = 0; i < candidates; ++i)
      if (imbalanceOf(sides[i].strict) < least) {
        least = imbalanceOf(sides[i].strict);
        chosen = i;
      }
  }
  const size_t s = sides[chosen].strict;
  if (static_cast<double>(s) < minimumSide || static_cast<double>(n - s) < minimumSide) return stayLeaf();

  const int axis = (chosen / 2) % 3;
  const bool wayBelow = chosen % 2 == 0;
  const double split = value[chosen / 2];
  auto* strict = new TreeNode;
  auto* other = new TreeNode;
  node.m_pChild0 = strict;
  node.m_pChild1 = other;
  // The children's boxes are the unions of their elements' valid boxes:
  // the chosen candidate's sides, bounded in the pass above. A union in
  // another order may differ only in the sign of a zero bound, so where a
  // bound is zero the boxes are grown again in element order.
  const Side& sidesChosen = sides[chosen];
  Bounds bounds[2] = {sidesChosen.strictBox, sidesChosen.otherBox};
  bool zeroBound = false;
  for (const Bounds& b : bounds)
    for (int k = 0; k < 3; ++k) zeroBound |= (b.lo[k] == 0.0) | (b.hi[k] == 0.0);
  // Every element is written to the place next in both children, and the
  // place of its own child moves on: no branch on a side that is as likely
  // as the other. Each child gets one slot more than it holds, written over
  // and dropped at the end.
  strict->m_aElements.resize(s + 1);
  other->m_aElements.resize(n - s + 1);
  uint32_t* toStrictAt = strict->m_aElements.data();
  uint32_t* toOtherAt = other->m_aElements.data();
  if (zeroBound) bounds[0] = bounds[1] = Bounds();
  // The side of an element by the bound of the chosen way and axis; where
  // the boxes are also held in single precision, from that bound's column
  // (the same value, four bytes an element instead of a box's line).
  const bool fromColumn = !zeroBound && m_aSingleBoxes.size() == 6 * m_aBoxes.size();
  if (fromColumn) {
    const float* column = m_aSingleBoxes.data() + (wayBelow ? 3 + axis : axis) * m_aBoxes.size();
    const uint32_t* elements = node.m_aElements.data();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t e = elements[i];
      if (e >= m_aBoxes.size()) ThrowStrongAssertFailed();
      const double bound = column[e];
      const bool toStrict = wayBelow ? bound < split : bound > split;
      *toStrictAt = e;
      *toOtherAt = e;
      toStrictAt += static_cast<size_t>(toStrict);
      toOtherAt += static_cast<size_t>(!toStrict);
    }
  }
  for (size_t i = 0; i < (fromColumn ? 0 : n); ++i) {
    const uint32_t e = node.m_aElements[i];
    if (e >= m_aBoxes.size()) ThrowStrongAssertFailed();
    PrefetchBox(node.m_aElements, i + kPrefetchDistance);
    const QmgBox& b = m_aBoxes[e];
    const bool toStrict = wayBelow ? Axis(b.m_max, axis) < split : Axis(b.m_min, axis) > split;
    *toStrictAt = e;
    *toOtherAt = e;
    toStrictAt += static_cast<size_t>(toStrict);
    toOtherAt += static_cast<size_t>(!toStrict);
    if (zeroBound && b.IsValid()) {
      const double blo[3] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ};
      const double bhi[3] = {b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
      bounds[toStrict ? 0 : 1].Add(blo, bhi);
    }
  }
  TreeNode* children[2] = {strict, other};
  for (int c = 0; c < 2; ++c) {
    const Bounds& b = bounds[c];
    if (b.lo[0] <= b.hi[0])
      children[c]->m_sBox = QmgBox(b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2]);
  }
  // The counts of the pass and of the walk agree (the same tests).
  if (toStrictAt != strict->m_aElements.data() + s) ThrowStrongAssertFailed();
  strict->m_aElements.pop_back();
  other->m_aElements.pop_back();
  std::vector<uint32_t>().swap(node.m_aElements);
  return 0;
}

void Tree::CollectNodesInBox(const QmgBox& box, std::vector<TreeNode*>& leaves) const {
  leaves.clear();
  if (m_pRoot == nullptr || !box.IsValid()) return;
  std::vector<TreeNode*> stack;
  stack.reserve(2 * static_cast<size_t>(m_uiLevelCount) + 2);
  stack.push_back(m_pRoot);
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (!BoxesMeet(node->m_sBox, box)) continue;
    if (node->m_pChild0 != nullptr) {
      stack.push_back(node->m_pChild0);
      stack.push_back(node->m_pChild1);
    } else if (!node->m_aElements.empty()) {
      leaves.push_back(node);
    }
  }
}

namespace {

// The thread's stack of the queries.
struct QueryStackTag;

}  // namespace

template <class Test>
int32_t Tree::CollectAlong(Test test, bool split, std::vector<TreeNode*>& leaves, size_t wholeUpTo) {
  if (m_pRoot == nullptr) return 0;
  // The thread's stack, kept from one query to the next (the queries are
  // many and each visits few nodes).
  std::vector<TreeNode*>& stack = ThreadScratch<std::vector<TreeNode*>, QueryStackTag>();
  stack.clear();
  stack.reserve(2 * static_cast<size_t>(m_uiLevelCount) + 2);
  stack.push_back(m_pRoot);
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (!test(node->m_sBox)) continue;
    if (split && (wholeUpTo == 0 || node->m_bSplitDone || node->m_aElements.size() > wholeUpTo))
      if (const int32_t status = SplitNode(*node); status != 0)
        return Trace(status, __LINE__, static_cast<uint32_t>(status));
    if (node->m_pChild0 != nullptr) {
      stack.push_back(node->m_pChild0);
      stack.push_back(node->m_pChild1);
    } else if (!node->m_aElements.empty()) {
      leaves.push_back(node);
    }
  }
  return 0;
}

int32_t Tree::CollectLeavesAlongLine(const QmgVector3d& point, const QmgVector3d& direction, double tolerance,
                                     std::vector<TreeNode*>& leaves) const {
  auto test = [&](const QmgBox& b) { return GrownBox(b, tolerance).MeetsLine(point, direction); };
  return const_cast<Tree*>(this)->CollectAlong(test, false, leaves);
}

int32_t Tree::CollectLeavesAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                    std::vector<TreeNode*>& leaves) {
  return CollectNodesToScanAlongRay(origin, direction, tolerance, 0, leaves);
}

int32_t Tree::CollectNodesToScanAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                         size_t wholeUpTo, std::vector<TreeNode*>& nodes) {
  auto test = [&](const QmgBox& b) { return MeetsHalfLine(GrownBox(b, tolerance), origin, direction); };
  return CollectAlong(test, true, nodes, wholeUpTo);
}

int32_t Tree::CollectLeavesInBox(const QmgBox& box, std::vector<TreeNode*>& leaves) {
  return CollectNodesToScanInBox(box, 0, leaves);
}

int32_t Tree::CollectNodesToScanInBox(const QmgBox& box, size_t wholeUpTo, std::vector<TreeNode*>& nodes) {
  if (!box.IsValid()) return 0;
  auto test = [&](const QmgBox& b) { return BoxesMeet(b, box); };
  return CollectAlong(test, true, nodes, wholeUpTo);
}

int32_t Tree::GetBox(QmgBox& box) const {
  if (m_pRoot == nullptr) return Trace(200, __LINE__, 200);
  box = m_pRoot->m_sBox;
  return 0;
}

}  // namespace QmKernelTools::SpacePartition
