// The drawing of the leaders of a leader set: polylines with their arrow
// heads, the connections to the anchors with their shoulders, broken
// where they cross the text or the frame, side stubs and continuations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "markup/QmKLinkRiGi.h"
#include "markup/QmKRiLink.h"
#include "markup/QmMarkupLeader.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

using Colour = QmKRiArrow::Colour;

// The zero vector stands for "no direction" when the input is shorter than 1e-12 or not finite;
// the negated test lets NaN take that path too.
QmgVector3d Unit(const QmgVector3d& v) {
  const double n2 = v.Dot(v);
  if (!(n2 >= 1e-24) || !std::isfinite(n2)) return {0.0, 0.0, 0.0};
  return v * (1.0 / std::sqrt(n2));
}

double Length(const QmgVector3d& v) { return std::sqrt(v.Dot(v)); }

// The tolerance grows with the values: about 1e-12 near 0 and about 1e-9 near 1000.
bool SameParameter(double a, double b) {
  return std::fabs(a - b) < (1.0 + std::max(std::fabs(a), std::fabs(b))) * 1e-12;
}

// Sorted crossing parameters with the pairs closer than the tolerance
// dropped (a line touching a corner or running along an edge neither
// enters nor leaves).
std::vector<double> MergeCloseCrossings(const std::vector<double>& t) {
  std::vector<double> out;
  size_t i = 0;
  while (i < t.size()) {
    // Both members of a close pair go, so {2, 5, 5, 9} becomes {2, 9} and two touching boxes act
    // as one. Only neighbours are compared, which requires sorted input.
    if (i + 1 < t.size() && SameParameter(t[i], t[i + 1])) {
      i += 2;
      continue;
    }
    out.push_back(t[i]);
    ++i;
  }
  return out;
}

// The entry and exit of the line from f along u in the axis box.
bool LineBox(const QmgVector3d& f, const QmgVector3d& u, const QmgVector3d& lo, const QmgVector3d& hi, double& t0,
             double& t1) {
  // Narrows the interval [t0, t1] axis by axis to the part of the line between the two faces. u
  // has unit length, so the parameters are distances from f.
  t0 = -1e300;
  t1 = 1e300;
  const double fs[3] = {f.m_dX, f.m_dY, f.m_dZ}, us[3] = {u.m_dX, u.m_dY, u.m_dZ};
  const double ls[3] = {lo.m_dX, lo.m_dY, lo.m_dZ}, hs[3] = {hi.m_dX, hi.m_dY, hi.m_dZ};
  for (int k = 0; k < 3; ++k) {
    // A line parallel to these faces never crosses them: it either misses the box or is not
    // limited by this axis. This also avoids a division by zero for lines lying in a flat box.
    if (std::fabs(us[k]) < 1e-15) {
      if (fs[k] < ls[k] || fs[k] > hs[k]) return false;
      continue;
    }
    double a = (ls[k] - fs[k]) / us[k], b = (hs[k] - fs[k]) / us[k];
    // A negative direction meets the upper face first, so the two distances have to be put in
    // order.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

// The crossings of the segment f-t with the line boxes, as points.
std::vector<QmgVector3d> ComputeTextBoxCrossings(const QmKBoxList& boxes, const QmgVector3d& f, const QmgVector3d& t,
                                                 bool merge, bool shoulderInBoxes) {
  std::vector<QmgVector3d> out;
  if (shoulderInBoxes) return out;
  const QmgVector3d u = Unit(t - f);
  const double len = Length(t - f);
  std::vector<double> params;
  for (uint32_t g = 0; g < boxes.GetGroupCount(); ++g) {
    for (const QmKBoxList::Box& box : *boxes.GetGroup(g)) {
      // Builds the box from the bottom left and top right corners, as QmKBoxList::ComputeBox does.
      const QmgVector3d lo(std::min(box[1].m_dX, box[3].m_dX), std::min(box[1].m_dY, box[3].m_dY),
                           std::min(box[1].m_dZ, box[3].m_dZ));
      const QmgVector3d hi(std::max(box[1].m_dX, box[3].m_dX), std::max(box[1].m_dY, box[3].m_dY),
                           std::max(box[1].m_dZ, box[3].m_dZ));
      double t0, t1;
      if (!LineBox(f, u, lo, hi, t0, t1)) continue;
      // A box that begins behind f gives no crossing, which includes a box that f lies strictly
      // inside. It also drops the -1e300 that LineBox returns when f and t coincide.
      if (t0 < 0.0 || t1 < 0.0) continue;
      // Entry and exit are checked against the length separately, so a segment that ends inside a
      // box gives the entry alone and an odd count.
      if (t0 <= len) params.push_back(t0);
      if (t1 > 0.0 && t1 <= len && !SameParameter(t0, t1)) params.push_back(t1);
    }
  }
  // MergeCloseCrossings compares neighbours and the drawing pairs the points in order from f, so
  // both rely on this sort.
  std::sort(params.begin(), params.end());
  if (merge) params = MergeCloseCrossings(params);
  for (double p : params) out.push_back(f + u * p);
  return out;
}

// Both points go through the state's current matrix, so the result depends on what the caller has
// pushed.
void Segment(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmgVector3d& a, const QmgVector3d& b) {
  tess.BeginPolyline();
  tess.AddPoint(state.TransformPoint(a.m_dX, a.m_dY, a.m_dZ));
  tess.AddPoint(state.TransformPoint(b.m_dX, b.m_dY, b.m_dZ));
  tess.EndEntity();
}

// One leader's drawing context.
struct LeaderPen {
  // The references point at the arguments and locals of DrawLeaders; a pen is made for one leader
  // and must not outlive that pass of the loop.
  const QmKLinkRiGi& set;
  const QmMarkupTessParam& parameters;
  QmMarkupDrawingState& state;
  QmMarkupTessData& tess;
  const QmgVector3d& normal;
  bool hasNormal;
  float endArrowSize;
  uint8_t endMarkFlag;
  const Colour* endMarkColour;
  const QmMatrix* frameMatrix;
  bool frameMode;
  // The own transformation of the leader's drafting standard, or null.
  const QmMatrix* leaderTransform;

  // Builds the arrow into a scratch drawing with a state of its own, purely for the length that
  // Build returns. The real drawing and its matrix stack stay untouched.
  double MeasureArrow(QmKRiArrow* arrow) const {
    if (arrow == nullptr) return 0.0;
    QmMarkupTessData scratch;
    QmMarkupDrawingState own;
    return arrow->Build(scratch, parameters, own, parameters.GetArrowSize(), false);
  }

  // The arrow at p with its x axis along x.
  void DrawArrow(QmKRiArrow* arrow, const QmgVector3d& p, const QmgVector3d& x, float size, bool framed) const {
    if (arrow == nullptr) return;
    QmMatrix m;
    // Arrows of these kinds, when drawn as framed, take their axes from the frame's placement
    // instead of from the leader's direction.
    const uint8_t k = arrow->m_ucKind;
    const bool useFrame = framed && set.m_oFrame.m_pPlacement &&
                          (k == 8 || k == 11 || k == 12 || k == 15 || k == 16 || k == 17);
    if (useFrame) {
      set.m_oFrame.m_pPlacement->ComputeMatrix(m, parameters);
    } else {
      // With the normal along z and x = (1,0,0), y becomes (0,1,0). x should be a unit vector not
      // parallel to the normal, or the arrow has no usable y axis.
      const QmgVector3d y = Unit(normal.Cross(x));
      m[0] = x.m_dX;
      m[1] = x.m_dY;
      m[2] = x.m_dZ;
      m[4] = y.m_dX;
      m[5] = y.m_dY;
      m[6] = y.m_dZ;
    }
    // Set after either branch, so the arrow sits at p even when the axes came from the frame's
    // placement.
    m.SetTranslation(p);
    state.PushMatrix();
    state.MultiplyMatrix(m);
    arrow->Build(tess, parameters, state, size, false);
    state.PopMatrix();
  }

  void EndMark(const QmgVector3d& p, const QmgVector3d& direction, int32_t code) const {
    // The owner draws these marks, so a set without an owner gets none.
    if (set.m_pOwner == nullptr) return;
    const double pt[3] = {p.m_dX, p.m_dY, p.m_dZ}, n[3] = {normal.m_dX, normal.m_dY, normal.m_dZ};
    const double d[3] = {direction.m_dX, direction.m_dY, direction.m_dZ};
    set.m_pOwner->DrawLeaderEnd(tess, parameters, state, pt, n, d, code, endMarkColour);
  }

  void DrawLeaderPolyline(const QmTArray<QmgVector3d>& points, double arrowLength, QmKRiArrow* start,
                          QmKRiArrow* end) const {
    // Pushed around the line and its arrow heads together, so that both follow the transformation
    // of the leader's standard.
    if (leaderTransform != nullptr) {
      state.PushMatrix();
      state.MultiplyMatrix(*leaderTransform);
    }
    DrawLeaderPolylineInPlace(points, arrowLength, start, end);
    if (leaderTransform != nullptr) state.PopMatrix();
  }

  void DrawLeaderPolylineInPlace(const QmTArray<QmgVector3d>& points, double arrowLength, QmKRiArrow* start,
                                 QmKRiArrow* end) const {
    // Needs at least two points: the count minus one would wrap on an empty array, and points[1]
    // is read just below. Callers check the count.
    const uint32_t m = points.GetCount() - 1;
    QmgVector3d p0 = points[0];
    const QmgVector3d u0 = Unit(points[1] - points[0]);
    // The line starts behind the arrow head, not at its tip. From (0,0) towards (10,0) with an
    // arrow of length 3 it begins at (3,0), while the head is still placed at (0,0).
    if (std::fabs(arrowLength) >= 1e-12) p0 = p0 + u0 * arrowLength;
    tess.BeginPolyline();
    tess.AddPoint(state.TransformPoint(p0.m_dX, p0.m_dY, p0.m_dZ));
    for (uint32_t k = 1; k <= m; ++k) tess.AddPoint(state.TransformPoint(points[k].m_dX, points[k].m_dY, points[k].m_dZ));
    tess.EndEntity();
    if (hasNormal) {
      DrawArrow(start, points[0], u0, parameters.GetArrowSize(), true);
      // The end arrow's x axis runs back along the last segment, just as the start arrow's runs
      // forward along the first; both point from the tip into the leader.
      DrawArrow(end, points[m], Unit(points[m - 1] - points[m]), endArrowSize, false);
      return;
    }
    // Without a normal no arrow can be oriented, so the owner marks every point: code -4 with the
    // forward direction at the first, code 4 with the direction of arrival at the others.
    EndMark(points[0], points[1] - points[0], -4);
    for (uint32_t k = 1; k <= m; ++k) EndMark(points[k], points[k] - points[k - 1], 4);
  }

  // e is the leader's own point and a the point it connects to. The start arrow is drawn at e, the
  // end arrow at a.
  void DrawSinglePointLeader(const QmgVector3d& e, const QmgVector3d& a, const QmgVector3d& d, QmKRiArrow* start,
                             QmKRiArrow* end, uint32_t pointCount) const {
    // Display option bit 0x8 keeps the arrows even without a normal.
    if (!hasNormal && (parameters.m_ucDisplayOptions & 0x8u) == 0) {
      EndMark(e, d, endMarkFlag && pointCount == 1 ? -4 : 4);
      return;
    }
    // A leader without points has e set to the origin, where no start arrow belongs.
    if (start != nullptr && pointCount > 0) DrawArrow(start, e, d, parameters.GetArrowSize(), true);
    if (end == nullptr) return;
    QmMatrix m;
    // The end arrow takes the axes of the frame's placement first and those of frameMatrix second,
    // not the direction of the leader.
    if (set.m_oFrame.m_pPlacement)
      set.m_oFrame.m_pPlacement->ComputeMatrix(m, parameters);
    else if (frameMatrix != nullptr)
      m = *frameMatrix;
    m.SetTranslation(a);
    state.PushMatrix();
    state.MultiplyMatrix(m);
    end->Build(tess, parameters, state, endArrowSize, false);
    state.PopMatrix();
  }

  // Draws the visible parts of f-t. False means that clipping found no crossing and nothing was
  // drawn; the caller then decides whether a plain segment is wanted.
  bool DrawClippedSegment(QmgVector3d f, const QmgVector3d& t, bool clip, double gap, bool shoulder) const {
    // Makes room for an arrow at f. A segment no longer than the gap stays whole, since the start
    // would otherwise reach or pass t.
    if (std::fabs(gap) >= 1e-12 && Length(f - t) > gap) f = f + Unit(t - f) * gap;
    std::vector<QmgVector3d> list{f};
    if (clip) {
      std::vector<QmgVector3d> crossings;
      if (!frameMode) {
        // A shoulder piece with both ends in line boxes is not broken. Its empty crossing list
        // counts as even, so t is added below and the whole piece is drawn.
        const bool inBoxes = shoulder && set.m_oTextLines.ContainsPoint(f) && set.m_oTextLines.ContainsPoint(t);
        crossings = ComputeTextBoxCrossings(set.m_oTextLines, f, t, true, inBoxes);
        if (inBoxes) crossings.clear();
        if (crossings.empty() && !inBoxes) return false;
      } else {
        set.m_oFrame.IntersectLine(f, t, crossings, state, parameters, true, false, true, true, false, nullptr);
        if (crossings.empty()) return false;
      }
      list.insert(list.end(), crossings.begin(), crossings.end());
      // After an even number of crossings the segment is outside again up
      // to its end.
      if (crossings.size() % 2 == 0) list.push_back(t);
    }
    // Reached only without clipping, since with it the list has at least two points by now.
    if (list.size() == 1) {
      Segment(tess, state, t, f);
      return true;
    }
    // Pieces alternate between drawn and left out, starting outside at f. Crossings at 4 and 7 on
    // a length of 10 draw 0 to 4 and 7 to 10; a single crossing at 4 draws only 0 to 4.
    for (size_t k = 0; k + 1 < list.size(); k += 2) Segment(tess, state, list[k], list[k + 1]);
    return true;
  }
};

// The line style of the owner's markup leader i when it names a style of
// the session with a pattern: a line-stipple block is opened with it.
bool BeginLeaderLineStyle(const QmKRiLink* owner, uint32_t i, QmMarkupTessData& tess) {
  // True means that a block was opened, and the caller must then close it with EndLineStipple on
  // the same drawing. Leader i of the set is matched to leader i of the source markup by position.
  if (owner == nullptr || !owner->m_pSourceMarkup) return false;
  const QmMarkup& markup = *owner->m_pSourceMarkup;
  if (i >= markup.m_aLeaders.GetCount()) return false;
  const QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i);
  const QmGraphics* graphics = leader != nullptr ? leader->GetGraphics() : nullptr;
  if (graphics == nullptr || graphics->m_usStyle >= kQmNoStyle) return false;
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr || graphics->m_usStyle >= session->m_oLineStyles.GetCount()) return false;
  QmCategory1LineStyle style;
  session->m_oLineStyles.GetLineStyle(style, graphics->m_usStyle);
  // Pattern index 0 opens no block, so the leader stays solid.
  if (style.GetLinePatternIndex() == 0) return false;
  tess.BeginLineStipple(graphics->m_usStyle);
  return true;
}

}  // namespace

// For each leader taken, the connection to the anchor comes first, then its polyline or
// single-point marks, then its continuation. Side stubs follow a path of their own that does not
// call ResolveAnchor. The state's matrix stack is balanced again after each leader.
bool QmKLinkRiGi::DrawLeaders(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                              QmMarkupDrawingState& state, const QmgVector3d& origin, const Colour* endMarkColour,
                              const Colour* colour, float endArrowSize, uint8_t endMarkFlag,
                              const QmgVector3d& normal, const QmgVector3d* reference, const QmMatrix* frameMatrix,
                              uint8_t clip, const QmKRiArrow* defaultStartArrow) const {
  // A zero normal means that none was given, which switches from arrow heads to the owner's end
  // marks.
  const bool hasNormal = Length(normal) != 0.0;
  const uint32_t n = m_apLeaders.GetCount();
  if (n == 0) return parameters.m_uiStandardCount > 0;
  if (parameters.m_bPerLeader) {
    // One new drawing for each leader, skipped ones included, so that slot i belongs to leader i.
    // Drawings from an earlier call are replaced. An empty set has returned before this and leaves
    // the old list as it was.
    parameters.m_aLeaderDrawings.resize(n);
    for (auto& slot : parameters.m_aLeaderDrawings) slot = new QmMarkupTessData;
  }
  const bool clipping = clip != 0 && m_ucClipConnections != 0;
  const bool frameMode = m_ucAnchorOnText == 0 || (parameters.m_ucDisplayOptions & 0x4u) != 0;
  const bool graphicsOwner =
      m_pOwner != nullptr && m_pOwner->m_pSourceMarkup &&
      m_pOwner->m_pSourceMarkup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupGraphics>());
  bool taken = false;
  for (uint32_t i = 0; i < n; ++i) {
    const QmKListPointGi* leader = m_apLeaders.GetAt(i);
    if (leader == nullptr || (leader->m_uiBits & kQmLeaderHidden) != 0) continue;
    // With a drawing per leader, those that are not drawable are drawn too; hidden ones stay out
    // in both cases.
    if (!leader->IsDrawable() && !parameters.m_bPerLeader) continue;
    const QmTArray<QmgVector3d>& points = leader->m_aPoints;
    QmKRiArrow* start = leader->m_pStartArrow.Get();
    if (start == nullptr) start = const_cast<QmKRiArrow*>(defaultStartArrow);
    QmKRiArrow* end = leader->m_pEndArrow.Get();
    // Set before the standard is checked, so a leader left out by its standard still makes the
    // result true.
    taken = true;
    // The leader's own drafting standard: unless every leader goes into a
    // drawing of its own, a standard not marked active or marked disabled
    // leaves its leader out.
    const QmStandardGeneral* standard = parameters.GetStandard(i);
    if (standard != nullptr && !parameters.m_bPerLeader && (!standard->m_bActive || standard->m_bDisabled)) continue;
    const QmMatrix* leaderTransform =
        standard != nullptr && standard->m_bHasTransformation ? &standard->m_oTransformation : nullptr;
    QmMarkupTessData& target = parameters.m_bPerLeader ? *parameters.m_aLeaderDrawings[i] : tess;
    if (colour != nullptr) state.WriteColor(target, *colour);
    LeaderPen pen{*this,       parameters,    state,       target,     normal, hasNormal,
                  endArrowSize, endMarkFlag, endMarkColour, frameMatrix, frameMode, leaderTransform};
    const bool stippled = BeginLeaderLineStyle(m_pOwner, i, target);
    // Serves twice: it shortens the start of the polyline, or the connection of a leader with a
    // single point.
    const double arrowLength = pen.MeasureArrow(start);
    const uint32_t count = points.GetCount();
    QmgVector3d attach = origin;
    QmgVector3d last = count > 0 ? points[count - 1] : origin;

    // At least three points are needed, because the code below reads the third from the end.
    if (leader->m_uiSideStub == 1 && count >= 3) {
      // The stub beside the text: the last segment continues to the
      // middle of the side it points to.
      QmTArray<QmgVector3d> moved = points;
      QmMatrix inverse;
      // Without an invertible matrix the points are used as they are, and the result is not mapped
      // back either.
      const bool mapped = frameMatrix != nullptr && inverse.SetInverse(*frameMatrix);
      const auto local = [&](const QmgVector3d& v) {
        if (!mapped) return v;
        QmgVector3d r;
        inverse.TransformPoint(v, r);
        // Taking the translation off again leaves the rotation part only, so the same helper
        // serves for points and for directions.
        return r - inverse.GetTranslation();
      };
      QmgVector3d lo, hi;
      bool extent = false;
      if (frameMode && m_oFrame.IsValid()) {
        double e[4];
        m_oFrame.ComputeExtent(e, parameters);
        double cx, cy;
        m_oFrame.GetCentre(cx, cy);
        lo = QmgVector3d(cx + e[0] + m_oFrame.m_adOrigin[0], cy + e[1] + m_oFrame.m_adOrigin[1], 0.0);
        hi = QmgVector3d(cx + e[2] + m_oFrame.m_adOrigin[0], cy + e[3] + m_oFrame.m_adOrigin[1], 0.0);
        extent = true;
      } else if (m_oTextLines.ComputeBox(lo, hi, nullptr)) {
        extent = true;
        QmgVector3d lo2, hi2;
        // The second text only widens an extent that the first text has already given.
        if (m_oSecondTextLines.ComputeBox(lo2, hi2, nullptr)) {
          lo = QmgVector3d(std::min(lo.m_dX, lo2.m_dX), std::min(lo.m_dY, lo2.m_dY), std::min(lo.m_dZ, lo2.m_dZ));
          hi = QmgVector3d(std::max(hi.m_dX, hi2.m_dX), std::max(hi.m_dY, hi2.m_dY), std::max(hi.m_dZ, hi2.m_dZ));
        }
      }
      const uint32_t m = count - 1;
      if (reference != nullptr) {
        // Moving the last two points by the same shift keeps the direction of the last segment;
        // the earlier points stay where they are.
        const QmgVector3d shift = origin - *reference;
        moved[m] = moved[m] + shift;
        moved[m - 1] = moved[m - 1] + shift;
      }
      const QmgVector3d pm = local(moved[m]);
      const bool inside = extent && pm.m_dX >= lo.m_dX && pm.m_dX <= hi.m_dX && pm.m_dY >= lo.m_dY &&
                          pm.m_dY <= hi.m_dY;
      const QmgVector3d s = local(moved[m] - moved[m - 1]);
      // A last segment running towards negative x comes from the right and so meets the right
      // side. A vertical one counts as right as well.
      const bool right = Unit(s).m_dX <= 0.0;
      const double ym = (lo.m_dY + hi.m_dY) / 2.0;
      attach = extent ? QmgVector3d(right ? hi.m_dX : lo.m_dX, ym, lo.m_dZ) : origin;
      if (mapped && extent) {
        QmgVector3d r;
        // Reverses what local did, again without the translation, so that attach is in the same
        // axes as the moved points.
        frameMatrix->TransformPoint(attach, r);
        attach = r - frameMatrix->GetTranslation();
      }
      const QmgVector3d u = Unit(moved[m] - moved[m - 1]);
      const double pmX = local(moved[m]).m_dX, p2X = local(moved[m - 2]).m_dX;
      if (parameters.m_bOffsetSet && extent && (right ? pmX > p2X : pmX < p2X)) {
        const QmgVector3d ca = attach - moved[m], ab = moved[m] - moved[m - 1];
        const double la = Length(ca), lb = Length(ab);
        // The signed distance from the last point to the side, measured along the last segment.
        // With ca = (3,4) and ab = (2,0) it is 5 * (6 / 10) = 3.
        float p = la > 0.0 && lb > 0.0 ? static_cast<float>(la * (ca.Dot(ab) / (la * lb))) : 0.0f;
        if (inside) p = -p / 2.0f;
        const double w = hi.m_dX - lo.m_dX;
        // Carries the end of the leader across to the opposite side of the text. For a width of 10
        // and a last point 3 outside the right side, it moves 6 + 10 = 16 and ends 3 outside the
        // left side.
        moved[m] = moved[m] + u * (2.0 * p + w);
        // The extra twice the segment length mirrors the point before it too, so the last segment
        // now approaches from the other side.
        moved[m - 1] = moved[m - 1] + u * (2.0 * Length(s) + 2.0 * p + w);
        attach = QmgVector3d(right ? lo.m_dX : hi.m_dX, ym, lo.m_dZ);
      }
      const QmgVector3d am = attach - moved[m];
      const double lam = Length(am);
      const double cosine = lam > 0.0 ? Unit(am).Dot(u) : 0.0;
      // Projects the attach point onto the line of the last segment, so the stub continues
      // straight on. For am = (3,4) and u = (1,0) it ends 3 further along u.
      attach = moved[m] + u * (lam * cosine);
      if (!inside) Segment(target, state, moved[m], attach);
      last = moved[m];
      if (count >= 2) pen.DrawLeaderPolyline(moved, arrowLength, start, end);
    } else {
      // The connection is drawn outside the matrix that DrawLeaderPolyline pushes, so its starting
      // point has to be transformed here to meet the end of the polyline.
      if (leaderTransform != nullptr && count > 0) {
        QmgVector3d mapped;
        leaderTransform->TransformPoint(last, mapped);
        last = mapped;
      }
      bool single = count == 1;
      // Only with a single point does the arrow sit on the connection itself. The gap is fixed
      // before single can be forced to true below, so a longer leader keeps a gap of 0.
      const double gap = single ? arrowLength : 0.0;
      QmgVector3d shoulder;
      bool hasShoulder = false;
      const bool anchored = ResolveAnchor(static_cast<int32_t>(i), last, parameters, state, attach, shoulder,
                                          hasShoulder);
      if (!anchored) {
        attach = origin;
        // With neither an anchor nor a frame, this lets the fallback below draw a plain line to
        // the origin. Sets owned by a graphics markup are left out of it.
        if (frameMode && !m_oFrame.IsValid() && !graphicsOwner) single = true;
      }
      bool plainShoulder = false;
      if (anchored && hasShoulder) {
        // Nothing was crossed, so the shoulder is drawn unbroken, except in text mode when there
        // are no line boxes and a normal is given.
        if (!pen.DrawClippedSegment(shoulder, attach, clipping, 0.0, true)) {
          const bool boxes = m_oTextLines.GetTotalBoxCount() != 0;
          if (frameMode || boxes || !hasNormal) {
            Segment(target, state, shoulder, attach);
            plainShoulder = true;
          }
        }
        // From here on the leader aims at the shoulder; the piece from there to the text is
        // already dealt with.
        attach = shoulder;
      }
      if (!pen.DrawClippedSegment(last, attach, clipping, gap, false)) {
        // The plain line when no crossing was found. A set anchored on its frame gets it only for
        // a single point and not after a plain shoulder; one anchored on its text needs at least
        // one line box.
        if (m_ucAnchorOnText == 0 ? (!plainShoulder && single) : m_oTextLines.GetTotalBoxCount() != 0)
          Segment(target, state, attach, last);
      }
      const QmgVector3d d = Unit(attach - last);
      if (count >= 2) {
        if (colour != nullptr) state.WriteColor(target, *colour);
        pen.DrawLeaderPolyline(points, arrowLength, start, end);
      } else {
        pen.DrawSinglePointLeader(last, attach, d, start, end, count);
      }
    }

    if (const QmKListPointGi* continuation = leader->m_pContinuation.Get()) {
      const QmTArray<QmgVector3d>& cp = continuation->m_aPoints;
      if (cp.GetCount() > 0) {
        target.BeginPolyline();
        for (uint32_t k = 0; k < cp.GetCount(); ++k) target.AddPoint(state.TransformPoint(cp[k].m_dX, cp[k].m_dY, cp[k].m_dZ));
        if (continuation->m_ucConnect && count > 0)
          target.AddPoint(state.TransformPoint(points[0].m_dX, points[0].m_dY, points[0].m_dZ));
        target.EndEntity();
        if (QmKRiArrow* arrow = continuation->m_pStartArrow.Get()) {
          pen.MeasureArrow(arrow);
          // A continuation with a single point has no segment of its own, so its arrow is turned
          // towards the attach point.
          const QmgVector3d d = Unit((cp.GetCount() > 1 ? cp[1] : attach) - cp[0]);
          // The null end arrow and the count of 1 limit this to the start arrow, or to the owner's
          // mark when there is no normal.
          pen.DrawSinglePointLeader(cp[0], attach, d, arrow, nullptr, 1);
        }
      }
    }
    // Nothing between the opening of the block and this line leaves the loop pass early; a new
    // early exit there would leave the stipple block open.
    if (stippled) target.EndLineStipple();
  }
  return taken;
}
