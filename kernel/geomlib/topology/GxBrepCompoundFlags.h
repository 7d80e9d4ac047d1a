#pragma once
// GxBrepCompoundFlags: for the time of an edit, the drop-single-compound
// flag of a B-rep set and, when asked, its compound-keeping flag too; both
// are put back as they were when it goes.
#include <cstdint>

#include "geomlib/topology/GxBrep.h"

class GxBrepCompoundFlags {
 public:
  GxBrepCompoundFlags(GxBrep& brep, bool keepCompounds)
      : m_oBrep(brep), m_uiDrop(brep.GetDropSingleCEntity()), m_uiKeep(brep.GetKeepCEntities()) {
    brep.SetDropSingleCEntity(1);
    if (keepCompounds) brep.SetKeepCEntities(1);
  }
  GxBrepCompoundFlags(const GxBrepCompoundFlags&) = delete;
  GxBrepCompoundFlags& operator=(const GxBrepCompoundFlags&) = delete;
  ~GxBrepCompoundFlags() {
    m_oBrep.SetDropSingleCEntity(m_uiDrop);
    m_oBrep.SetKeepCEntities(m_uiKeep);
  }

 private:
  GxBrep& m_oBrep;
  uint32_t m_uiDrop;
  uint32_t m_uiKeep;
};
