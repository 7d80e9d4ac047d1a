#pragma once
// GxQmParam2d: the parameter map of an adapter surface, a map of the
// library u and one of the library v (GxQmParam1d or GxQmPeriodicParam1d,
// owned), with the library domain and whether the library's u and v are
// the kernel's v and u (swapped). Operations that take a kernel-order flag
// give or answer the kernel side in the kernel's order when it is set and
// the maps are swapped, in the library's order otherwise; a kernel
// direction (0 or 1) names the kernel's first or second parameter.
#include <cstdint>

#include "geomlib/adapters/GxQmParam1d.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector2d.h"

inline constexpr uint32_t kGxClassQmParam2d = 14400;

// A box of kernel parameters: the interval of the first and of the second
// kernel parameter.
struct GxQmKernelBox {
  GxExtent1d first;
  GxExtent1d second;
};

class QM_GEOMLIB_API GxQmParam2d {
 public:
  GxQmParam2d() = default;
  // Copies the flag, the domain and each map (a map that cannot be copied
  // stays null).
  GxQmParam2d(const GxQmParam2d& source);
  GxQmParam2d& operator=(const GxQmParam2d&) = delete;
  ~GxQmParam2d();

  uint32_t GetTypeId() const { return kGxClassQmParam2d; }
  bool IsKindOf(uint32_t classId) const { return classId == kGxClassQmParam2d; }

  const GxQmParam1d* GetUMap() const { return m_pU; }
  const GxQmParam1d* GetVMap() const { return m_pV; }
  bool IsSwapped() const { return m_uiSwapped != 0; }
  const GxExtent2d& GetDomain() const { return m_oDomain; }
  // The maps of the first and second parameter on the kernel side.
  const GxQmParam1d* GetFirstMap(bool kernelOrder) const;
  const GxQmParam1d* GetSecondMap(bool kernelOrder) const;

  // Both maps needed: the caller checks HasMaps first.
  bool HasMaps() const { return m_pU != nullptr && m_pV != nullptr; }
  GxVector2d ToKernel(const GxVector2d& library, bool kernelOrder) const;
  // hint and tolerance (either may be null) are in library order; the
  // tolerance pair is taken in the kernel's order when kernelOrder is set
  // and the maps are swapped, and swapped into library order in place.
  GxVector2d FromKernel(const GxVector2d& kernel, bool kernelOrder, const GxVector2d* hint,
                        GxVector2d* tolerance) const;
  // The kernel boxes of a library box (split at the seams of periodic
  // maps), and the kernel directions that were split (may be null).
  GxStatus DomainToKernel(const GxExtent2d& box, GxTA<GxQmKernelBox>& boxes, bool kernelOrder,
                          GxTA<uint32_t>* splitDirections) const;
  // kGxBadArgument when a map is missing.
  GxStatus GetScales(GxVector2d* scales, bool kernelOrder) const;
  GxStatus GetOffsets(GxVector2d* offsets, bool kernelOrder) const;
  bool IsReversed(uint32_t kernelDirection) const;
  GxStatus Reverse(uint32_t kernelDirection);
  // Exchanges the maps and the domain's coordinates and toggles the flag;
  // kGxDegenerate, the domain kept, when the domain is empty.
  GxStatus SwapUV();
  // Copies of both maps and the domain they span; the old maps stay when
  // a copy cannot be made.
  GxStatus SetMaps(const GxQmParam1d& u, const GxQmParam1d& v);
  // The maps' Reparametrize, SetInterval and RestrictInterval with the
  // box's u and v ranges: kGxDegenerate for a reversed range, kGxBadArgument
  // when either map refuses (both maps then as they were).
  GxStatus Reparametrize(const GxExtent2d& box);
  GxStatus SetDomain(const GxExtent2d& box);
  GxStatus RestrictDomain(const GxExtent2d& box);

 private:
  enum class Edit { kReparametrize, kSetInterval, kRestrictInterval };
  GxStatus ApplyToBoth(const GxExtent2d& box, Edit edit);
  GxQmParam1d* MapOfDirection(uint32_t kernelDirection) const;

  GxQmParam1d* m_pU = nullptr;
  GxQmParam1d* m_pV = nullptr;
  uint32_t m_uiSwapped = 0;
  GxExtent2d m_oDomain;
};
