/*
 * Carries points, boxes, scales and offsets between the library side and the kernel side of a
 * surface through two 1d maps. m_pU and m_pV stay in library order and the swapped flag alone
 * tells which kernel parameter each one feeds, so a point is exchanged after the maps have run on
 * the way to the kernel and before they run on the way back. SetMaps and ApplyToBoth work with
 * copies, so that a failure leaves the old maps in force. The point conversions use both maps
 * unchecked, while the box, scale and offset queries test HasMaps first.
 */
#include "geomlib/adapters/GxQmParam2d.h"

#include <utility>

namespace {

// Goes through the virtual Copy, so a periodic map stays periodic. The caller owns the result;
// null stands both for a missing map and for a failed copy.
GxQmParam1d* stCopy(const GxQmParam1d* map) {
  GxQmParam1d* copy = nullptr;
  if (map == nullptr || map->Copy(&copy) != kGxSuccess) return nullptr;
  return copy;
}

}  // namespace

GxQmParam2d::GxQmParam2d(const GxQmParam2d& source)
    : m_pU(stCopy(source.m_pU)), m_pV(stCopy(source.m_pV)), m_uiSwapped(source.m_uiSwapped),
      m_oDomain(source.m_oDomain) {}

GxQmParam2d::~GxQmParam2d() {
  delete m_pU;
  delete m_pV;
}

const GxQmParam1d* GxQmParam2d::GetFirstMap(bool kernelOrder) const {
  return kernelOrder && m_uiSwapped != 0 ? m_pV : m_pU;
}

const GxQmParam1d* GxQmParam2d::GetSecondMap(bool kernelOrder) const {
  return kernelOrder && m_uiSwapped != 0 ? m_pU : m_pV;
}

// The comparison flips the choice when the maps are swapped: direction 0 gives m_pU unswapped
// (true != false) and m_pV swapped (true != true fails). A direction above 1 gives null, which the
// callers test.
GxQmParam1d* GxQmParam2d::MapOfDirection(uint32_t kernelDirection) const {
  if (kernelDirection > 1) return nullptr;
  const bool first = kernelDirection == 0;
  return (first != (m_uiSwapped != 0)) ? m_pU : m_pV;
}

GxVector2d GxQmParam2d::ToKernel(const GxVector2d& library, bool kernelOrder) const {
  GxVector2d out{m_pU->ToKernel(library.x), m_pV->ToKernel(library.y)};
  if (kernelOrder && m_uiSwapped != 0) std::swap(out.x, out.y);
  return out;
}

GxVector2d GxQmParam2d::FromKernel(const GxVector2d& kernel, bool kernelOrder, const GxVector2d* hint,
                                   GxVector2d* tolerance) const {
  GxVector2d in = kernel;
  // The maps expect library order, so the kernel pair is exchanged before they see it. The hint is
  // left alone because it is in library order already.
  if (kernelOrder && m_uiSwapped != 0) {
    std::swap(in.x, in.y);
    if (tolerance != nullptr) std::swap(tolerance->x, tolerance->y);
  }
  return GxVector2d{m_pU->FromKernel(in.x, hint != nullptr ? &hint->x : nullptr,
                                     tolerance != nullptr ? &tolerance->x : nullptr),
                    m_pV->FromKernel(in.y, hint != nullptr ? &hint->y : nullptr,
                                     tolerance != nullptr ? &tolerance->y : nullptr)};
}

GxStatus GxQmParam2d::DomainToKernel(const GxExtent2d& box, GxTA<GxQmKernelBox>& boxes, bool kernelOrder,
                                     GxTA<uint32_t>* splitDirections) const {
  if (!HasMaps()) return kGxBadArgument;
  GxExtent1d first{box.UMin(), box.UMax()}, second{box.VMin(), box.VMax()};
  // With kernelOrder set on swapped maps, a box with u [0, 1] and v [5, 6] gets first = [5, 6],
  // which then goes through m_pV, the map GetFirstMap(true) answers.
  if (kernelOrder && m_uiSwapped != 0) std::swap(first, second);
  GxExtent1d buffer1[2], buffer2[2];
  GxTA<GxExtent1d> list1(buffer1, 2), list2(buffer2, 2);
  GxStatus status = GetFirstMap(true)->IntervalToKernel(first, list1);
  if (status != kGxSuccess) return status;
  if ((status = GetSecondMap(true)->IntervalToKernel(second, list2)) != kGxSuccess) return status;
  const uint32_t c1 = list1.GetCount(), c2 = list2.GetCount();
  if (c1 == 0 || c2 == 0) return kGxBadArgument;
  boxes.SetSize(0);
  // Every piece of the first parameter is paired with every piece of the second: two pieces
  // against one give two boxes, and two against two give four. Empty pieces are dropped, so
  // success with no boxes is possible.
  for (uint32_t i = 0; i < c1; ++i)
    for (uint32_t j = 0; j < c2; ++j)
      if (!list1[i].IsEmpty() && !list2[j].IsEmpty()) boxes.Add(GxQmKernelBox{list1[i], list2[j]});
  // Directions are appended without clearing the caller's list, the second kernel direction before
  // the first.
  if (splitDirections != nullptr) {
    if (c2 > 1) splitDirections->Add(1);
    if (c1 > 1) splitDirections->Add(0);
  }
  return kGxSuccess;
}

GxStatus GxQmParam2d::GetScales(GxVector2d* scales, bool kernelOrder) const {
  if (!HasMaps() || scales == nullptr) return kGxBadArgument;
  *scales = {m_pU->GetScale(), m_pV->GetScale()};
  if (kernelOrder && m_uiSwapped != 0) std::swap(scales->x, scales->y);
  return kGxSuccess;
}

GxStatus GxQmParam2d::GetOffsets(GxVector2d* offsets, bool kernelOrder) const {
  if (!HasMaps() || offsets == nullptr) return kGxBadArgument;
  *offsets = {m_pU->GetOffset(), m_pV->GetOffset()};
  if (kernelOrder && m_uiSwapped != 0) std::swap(offsets->x, offsets->y);
  return kGxSuccess;
}

bool GxQmParam2d::IsReversed(uint32_t kernelDirection) const {
  const GxQmParam1d* map = MapOfDirection(kernelDirection);
  return map != nullptr && map->GetScale() < 0.0;
}

GxStatus GxQmParam2d::Reverse(uint32_t kernelDirection) {
  GxQmParam1d* map = MapOfDirection(kernelDirection);
  if (map == nullptr) return kGxBadArgument;
  // The domain needs no update, since a reversed map covers the same library interval.
  return map->Reverse();
}

GxStatus GxQmParam2d::SwapUV() {
  // Toggling the flag along with the pointers keeps each kernel direction on its map: direction 0
  // found the old m_pU before, and afterwards finds it as m_pV. Both are already exchanged when
  // the degenerate return below is taken.
  m_uiSwapped = m_uiSwapped != 0 ? 0 : 1;
  std::swap(m_pU, m_pV);
  if (!(m_oDomain.UMin() <= m_oDomain.UMax()) || !(m_oDomain.VMin() <= m_oDomain.VMax())) return kGxDegenerate;
  m_oDomain = GxExtent2d(m_oDomain.VMin(), m_oDomain.UMin(), m_oDomain.VMax(), m_oDomain.UMax());
  return kGxSuccess;
}

GxStatus GxQmParam2d::SetMaps(const GxQmParam1d& u, const GxQmParam1d& v) {
  // Both copies are made before anything is deleted, so a failure costs nothing and a source may
  // be one of this object's own maps.
  GxQmParam1d* copyU = stCopy(&u);
  GxQmParam1d* copyV = stCopy(&v);
  if (copyU == nullptr || copyV == nullptr) {
    delete copyU;
    delete copyV;
    return kGxOutOfMemory;
  }
  delete m_pU;
  delete m_pV;
  m_pU = copyU;
  m_pV = copyV;
  // From the copies: either source may be one of the maps just replaced.
  const GxExtent1d iu = copyU->GetInterval(), iv = copyV->GetInterval();
  m_oDomain = GxExtent2d(iu.m_dMin, iv.m_dMin, iu.m_dMax, iv.m_dMax);
  return kGxSuccess;
}

GxStatus GxQmParam2d::ApplyToBoth(const GxExtent2d& box, Edit edit) {
  // Written as negated comparisons so that a NaN bound is turned away as well as a reversed range.
  if (!(box.UMin() <= box.UMax()) || !(box.VMin() <= box.VMax())) return kGxDegenerate;
  if (!HasMaps()) return kGxBadArgument;
  // The edits change the maps in place, and the second can fail after the first has succeeded, so
  // both states are saved beforehand.
  GxQmParam1d* backupU = stCopy(m_pU);
  GxQmParam1d* backupV = stCopy(m_pV);
  if (backupU == nullptr || backupV == nullptr) {
    delete backupU;
    delete backupV;
    return kGxBadArgument;
  }
  const auto apply = [edit](GxQmParam1d* map, const GxExtent1d& range) {
    switch (edit) {
      case Edit::kReparametrize:
        return map->Reparametrize(range);
      case Edit::kSetInterval:
        return map->SetInterval(range);
      case Edit::kRestrictInterval:
        return map->RestrictInterval(range);
    }
    return kGxBadArgument;
  };
  // If the u map refuses, the v map is not touched. Either way both are restored, and the maps'
  // own status is replaced by kGxBadArgument.
  const bool done = apply(m_pU, GxExtent1d{box.UMin(), box.UMax()}) == kGxSuccess &&
                    apply(m_pV, GxExtent1d{box.VMin(), box.VMax()}) == kGxSuccess;
  if (!done) {
    m_pU->CopyFrom(backupU);
    m_pV->CopyFrom(backupV);
  }
  delete backupU;
  delete backupV;
  if (!done) return kGxBadArgument;
  m_oDomain = box;
  return kGxSuccess;
}

GxStatus GxQmParam2d::Reparametrize(const GxExtent2d& box) { return ApplyToBoth(box, Edit::kReparametrize); }

GxStatus GxQmParam2d::SetDomain(const GxExtent2d& box) { return ApplyToBoth(box, Edit::kSetInterval); }

GxStatus GxQmParam2d::RestrictDomain(const GxExtent2d& box) { return ApplyToBoth(box, Edit::kRestrictInterval); }
