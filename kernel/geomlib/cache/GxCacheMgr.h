#pragma once
// The cache managers: the chain of build rules of a context's global
// cache, one subclass per cache kind, each passing the other kinds to its
// base. A manager pushes its four size limits on the caches' limit stacks
// for its lifetime (creating the caches when it is the first manager of
// its context) and pops them when it goes, so managers nest like scopes.
//
// BuildEntry (kind, object, the entry the cache holds for it or null, out
// entry): the existing entry when there is one, else a new entry built for
// the object; 1000 with no entry for a kind nobody builds.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"

class GxContext;

inline constexpr uint32_t kGxClassCacheMgr = 11011;

class QM_GEOMLIB_API GxCacheMgr : public GxObject {
 public:
  GxCacheMgr(GxContext* context, uint32_t curveLimit, uint32_t surfaceLimit, uint32_t trimmedSurfaceLimit,
             uint32_t brepLimit);
  GxCacheMgr(const GxCacheMgr&) = delete;
  GxCacheMgr& operator=(const GxCacheMgr&) = delete;
  ~GxCacheMgr() override;

  uint32_t GetTypeId() const override { return kGxClassCacheMgr; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassCacheMgr || GxObject::IsKindOf(classId);
  }
  virtual GxStatus BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry);

  GxContext* GetManagedContext() const { return m_pManagedContext; }

 private:
  GxContext* m_pManagedContext = nullptr;
};

// Kind 0: curves.
class QM_GEOMLIB_API GxCacheMgrCrv : public GxCacheMgr {
 public:
  using GxCacheMgr::GxCacheMgr;
  GxStatus BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) override;
};

// Kind 1: surfaces.
class QM_GEOMLIB_API GxCacheMgrSrf : public GxCacheMgrCrv {
 public:
  using GxCacheMgrCrv::GxCacheMgrCrv;
  GxStatus BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) override;
};

// Kind 2: the surface of a face, trimmed by the face.
class QM_GEOMLIB_API GxCacheMgrTSrf : public GxCacheMgrSrf {
 public:
  using GxCacheMgrSrf::GxCacheMgrSrf;
  GxStatus BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) override;
};

// Kind 3: B-reps.
class QM_GEOMLIB_API GxCacheMgrBrep : public GxCacheMgrTSrf {
 public:
  using GxCacheMgrTSrf::GxCacheMgrTSrf;
  GxStatus BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) override;
};
