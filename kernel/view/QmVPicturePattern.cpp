/*
 * Builds fill tiles drawn by a markup tessellation, supplied by the caller or generated from a
 * built-in kind. Built-in tiles are computed once as flat lists of numbers, which WriteTile turns
 * into points and polylines. Both factories work on a new object and hand it out after Validate
 * accepts its size; that last test is what turns away built-in kinds without a tile. Copies share
 * the picture, and IsEqual reads coordinates for own pictures alone.
 */
#include "view/QmVPicturePattern.h"

#include <new>
#include <vector>

#include "base/QmuMallocException.h"
#include "graphic/QmFileStructureIdentities.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmVPicturePattern, QmPattern);

QmVPicturePattern::~QmVPicturePattern() = default;

namespace {

constexpr double kInch = 25.4;

// The primitives of a built-in tile: each a count of 2D points followed by
// those points.
using Tile = std::vector<double>;

void AddPrimitive(Tile& tile, std::initializer_list<double> xy) {
  // The values must come in x, y pairs: four numbers give the count 2 and then the four values,
  // and WriteTile steps by that count.
  tile.push_back(static_cast<double>(xy.size() / 2));
  tile.insert(tile.end(), xy);
}

// Kind 7: a grid of eight rows and eight columns over the inch tile with
// a zig-zag of 22 points across it (17 polylines, 54 points).
Tile MakeGridTile() {
  Tile tile;
  // The step is 3.175, so the lines lie at 0 to 22.225; none is drawn on the far edge at 25.4,
  // where a repeated tile has its first line.
  const double step = kInch / 8.0;
  for (int i = 0; i < 8; ++i) AddPrimitive(tile, {0.0, i * step, kInch, i * step});
  for (int i = 0; i < 8; ++i) AddPrimitive(tile, {i * step, 0.0, i * step, kInch});
  tile.push_back(22.0);
  for (int i = 0; i < 22; ++i) {
    // Twenty-two points have 21 gaps, so the last x reaches the far edge; y swings between 6.35
    // and 19.05.
    tile.push_back(i * kInch / 21.0);
    tile.push_back((i % 2 == 0) ? 0.25 * kInch : 0.75 * kInch);
  }
  return tile;
}

// Kind 8: a weave of four horizontal zig-zags of 7 points and four
// vertical ones of 5, 5, 4 and 4 points (8 polylines, 46 points).
Tile MakeWeaveTile() {
  Tile tile;
  for (int row = 0; row < 4; ++row) {
    tile.push_back(7.0);
    const double y = (row + 0.5) * kInch / 4.0;
    for (int i = 0; i < 7; ++i) {
      tile.push_back(i * kInch / 6.0);
      tile.push_back(y + ((i % 2 == 0) ? -1.0 : 1.0));
    }
  }
  const int counts[4] = {5, 5, 4, 4};
  for (int column = 0; column < 4; ++column) {
    const int n = counts[column];
    tile.push_back(static_cast<double>(n));
    const double x = (column + 0.5) * kInch / 4.0;
    for (int i = 0; i < n; ++i) {
      tile.push_back(x + ((i % 2 == 0) ? -1.0 : 1.0));
      // Dividing by n - 1 runs the line from edge to edge, with points 6.35 apart when n is 5; n
      // must stay above 1.
      tile.push_back(i * kInch / (n - 1));
    }
  }
  return tile;
}

const Tile& BuiltinTile(int32_t kind) {
  // All three lists are built on the first call, whatever the kind, and last until the program
  // ends, so the returned reference stays valid.
  static const Tile kEmpty;
  static const Tile kGrid = MakeGridTile();
  static const Tile kWeave = MakeWeaveTile();
  if (kind == 7) return kGrid;
  if (kind == 8) return kWeave;
  return kEmpty;
}

// Writes the primitives of the tile: one point as a point entity, two or
// more as a polyline, none skipped.
void WriteTile(QmMarkupTessData& picture, const Tile& tile) {
  size_t at = 0;
  while (at < tile.size()) {
    // For 2, 0, 0, 25.4, 0 the count is read at 0, the points at 1 and 3, and the next count at 5;
    // a wrong count would shift all that follows.
    const auto n = static_cast<size_t>(tile[at++]);
    if (n == 0) continue;
    if (n == 1)
      picture.BeginPoints();
    else
      picture.BeginPolyline();
    for (size_t i = 0; i < n; ++i, at += 2) {
      const double point[3] = {tile[at], tile[at + 1], 0.0};
      picture.AppendPoint(point);
    }
    picture.EndEntity();
  }
}

}  // namespace

void GetBuiltinVPictureSize(int32_t kind, double& width, double& height) {
  const bool tiled = kind == 7 || kind == 8;
  width = tiled ? kInch : -1.0;
  height = tiled ? kInch : -1.0;
}

int32_t QmVPicturePattern::CreateFromTessellation(const QmCstPtr<QmMarkupTessData>& tessellation, double width,
                                                  double height, QmVPicturePattern*& out) {
  out = nullptr;
  if (!tessellation) {
    QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 200;
  }
  auto* made = new QmVPicturePattern();
  if (made == nullptr) {
    QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 200;
  }
  made->m_iKind = kOwnPicture;
  made->m_dWidth = width;
  made->m_dHeight = height;
  made->m_pPicture = tessellation;
  if (made->Validate() != 0) {
    delete made;
    return -1;
  }
  out = made;
  return 0;
}

int32_t QmVPicturePattern::CreateBuiltin(int32_t kind, QmVPicturePattern*& out) {
  out = nullptr;
  // Kinds below 0 have no tile either; they are refused like those above 8.
  if (kind < 0 || kind > kLastBuiltin) {
    QmKGeomTraceError(20, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 20;
  }
  auto* made = new QmVPicturePattern();
  if (made == nullptr) {
    QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 200;
  }
  // Kind 3, for instance, passes the range test, gets status 0 and no picture here, then size -1
  // by -1, and is refused by Validate with -1.
  if (const int32_t status = made->BuildBuiltinPicture(kind); status != 0) {
    delete made;
    return status;
  }
  made->m_iKind = kind;
  GetBuiltinVPictureSize(kind, made->m_dWidth, made->m_dHeight);
  if (made->Validate() != 0) {
    delete made;
    return -1;
  }
  out = made;
  return 0;
}

int32_t QmVPicturePattern::BuildBuiltinPicture(int32_t kind) {
  // Dropped first, so a failure leaves no picture. Kind and size are not set here; the caller does
  // that.
  m_pPicture = nullptr;
  const Tile& tile = BuiltinTile(kind);
  if (tile.empty()) return 0;
  QmCstPtr<QmMarkupTessData> picture(new QmMarkupTessData());
  if (!picture) {
    QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 200;
  }
  // The tile goes into a local picture that becomes the member once complete; an allocation
  // failure in either form becomes 200 and the partial picture is released.
  try {
    WriteTile(*picture, tile);
  } catch (const QmuMallocException&) {
    QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 200;
  } catch (const std::bad_alloc&) {
    QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
    return 200;
  }
  m_pPicture = picture;
  return 0;
}

int32_t QmVPicturePattern::Validate() const {
  // A NaN size fails too, since its comparisons are false.
  if (m_dWidth > 0.0 && m_dHeight > 0.0) return 0;
  QmKGeomTraceError(200, u"wire/patterns/patternvpicture", __LINE__, 0);
  return -1;
}

bool QmVPicturePattern::IsEqual(const QmPattern& other) const {
  if (other.GetType() != GetType()) return false;
  const auto& o = static_cast<const QmVPicturePattern&>(other);
  if (m_iKind != o.m_iKind) return false;
  if (m_iKind != kOwnPicture) return true;
  // A missing own picture makes the patterns unequal, even when a pattern is compared with itself.
  if (!m_pPicture || !o.m_pPicture) return false;
  const uint32_t n = m_pPicture->GetFloatCount();
  if (n != o.m_pPicture->GetFloatCount()) return false;
  const float* a = m_pPicture->GetFloats();
  const float* b = o.m_pPicture->GetFloats();
  for (uint32_t i = 0; i < n; ++i)
    if (!IsSamePatternValue(a[i], b[i])) return false;
  return true;
}

int32_t QmVPicturePattern::ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                                           QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    auto* copy = new QmVPicturePattern();
    if (copy != nullptr) {
      copy->m_iKind = m_iKind;
      copy->m_dWidth = m_dWidth;
      copy->m_dHeight = m_dHeight;
      copy->m_pPicture = m_pPicture;
    }
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

QmPattern* QmVPicturePattern::Clone() const { return new QmVPicturePattern(*this); }
