#include "tessellation/QmPolyFace.h"

QmPolyFace::~QmPolyFace() { ReleaseCountedPtr(m_pTriangulation); }

QmPolyFaceNoNormal::~QmPolyFaceNoNormal() { ReleaseCountedPtr(m_pTriangulation); }
