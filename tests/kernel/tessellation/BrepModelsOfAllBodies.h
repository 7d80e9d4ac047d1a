#pragma once
// The bodies the whole-body tessellation tables mesh: every sample body in
// a B-rep model of its own ("sample <name>"), the closed bodies whose bands
// have no seam edge (two loops of one circle each: cylinders and a sphere
// between its caps; "sample band ..."), then every
// B-rep body of both
// corpus folders, read as the files hold them (their models kept alive with
// them), and the match of a table row's body name.
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "ClosedCylinderSamples.h"
#include "PoleCapSamples.h"
#include "tessellationi/TessellatorTestSupport.h"

namespace tesstest {

struct NamedModel {
  std::string m_sName;
  QmCstPtr<QmBrepModel> m_pModel;
};

struct Models {
  CorpusBodies m_oCorpus;
  std::vector<NamedModel> m_aModels;
};

inline Models AllModels() {
  Models out;
  for (NamedBody& b : SampleBodies()) {
    QmBrepModel* made = nullptr;
    if (!b.m_pBody || QmBrepModel::Create(b.m_pBody.Get(), 0, made) != 0) continue;
    out.m_aModels.push_back({"sample " + b.m_sName, QmCstPtr<QmBrepModel>(made)});
  }
  const ClosedCylinderRow bands[] = {{"sample band from 0 without seam edge", 0.0, false, false, true},
                                     {"sample band from 90, discs first", 90.0, false, true},
                                     {"sample band from 200", 200.0, false, false}};
  for (const ClosedCylinderRow& row : bands) {
    QmCstPtr<QmBrepData> body(MakeClosedCylinder(row));
    QmBrepModel* made = nullptr;
    if (!body || QmBrepModel::Create(body.Get(), 0, made) != 0) continue;
    out.m_aModels.push_back({row.m_sName, QmCstPtr<QmBrepModel>(made)});
  }
  {
    QmCstPtr<QmBrepData> body(MakeSphereZones({45.0, -30.0}, {true, true, true}));
    QmBrepModel* made = nullptr;
    if (body && QmBrepModel::Create(body.Get(), 0, made) == 0)
      out.m_aModels.push_back({"sample band of a sphere between its caps", QmCstPtr<QmBrepModel>(made)});
  }
  out.m_oCorpus = LoadCorpusBodies();
  for (const NamedBody& b : out.m_oCorpus.m_aBodies) {
    QmBrepModel* made = nullptr;
    if (QmBrepModel::Create(b.m_pBody.Get(), 0, made) != 0) continue;
    out.m_aModels.push_back({b.m_sName, QmCstPtr<QmBrepModel>(made)});
  }
  return out;
}

// Body names starting with the prefix, not followed by a digit ("#2" is
// not "#20").
inline bool BodyNameMatches(const char* prefix, const std::string& name) {
  const size_t length = std::char_traits<char>::length(prefix);
  if (name.compare(0, length, prefix) != 0) return false;
  return name.size() == length || name[length] < '0' || name[length] > '9';
}

}  // namespace tesstest
