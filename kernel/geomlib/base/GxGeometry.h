#pragma once
// GxGeometry: the common base of curves and surfaces. It keeps the link to
// the topological element that owns the geometry (never copied) and the
// periodicity code (copied), and gives the defaults of the operations that
// every geometry answers.
#include <cstdint>

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

struct GxAxis2Placement;

inline constexpr uint32_t kGxClassGeometry = 12061;

class QM_GEOMLIB_API GxGeometry : public GxAObject {
 public:
  GxGeometry() = default;
  // The copy has no link and the source's periodicity.
  GxGeometry(const GxGeometry& source) : GxAObject(source), m_ucPeriodicity(source.m_ucPeriodicity) {}
  // Drops the geometry's entries from its context's evaluation caches.
  ~GxGeometry() override;

  uint32_t GetTypeId() const override { return kGxClassGeometry; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassGeometry || GxAObject::IsKindOf(classId);
  }

  // About to change (3) or destroyed (6): the geometry's entries in its
  // context's evaluation caches go; then the attributes hear the event.
  void Notify(uint32_t event, void* argument1, void* argument2) override;

  virtual void* GetLinkedObject() const { return m_pLink; }
  virtual bool IsAnalytic() const { return false; }
  virtual bool IsBounded() const { return true; }
  // Applies the frame (with a scale per axis, or none); unsupported here.
  virtual GxStatus Transform(const GxAxis2Placement& frame, const double* scale);
  virtual bool IsPeriodic() const { return GetPeriodicity() != 0; }
  virtual GxStatus ReportDegenerate() const { return kGxDegenerate; }
  // Whether the object passes the check of the level; reason untouched
  // when it does.
  virtual bool PassesValidityCheck(uint32_t level, uint32_t* reason) const;
  virtual GxStatus CollectReferencedObjects(GxTA<void*>& objects) const;

  void SetLinkedObject(void* link) { m_pLink = link; }
  // The periodicity code with its lowest bit cleared (0: not periodic).
  uint8_t GetPeriodicity() const { return static_cast<uint8_t>(m_ucPeriodicity & ~1u); }
  // kGxDegenerate, changing nothing, when another non-zero periodicity is
  // already set.
  GxStatus SetPeriodicity(uint8_t code);

 private:
  void* m_pLink = nullptr;
  uint8_t m_ucPeriodicity = 0;
};
