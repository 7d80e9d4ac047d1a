/*
 * Translates between anchor codes and their kind pairs by searching one table in both directions;
 * the frame point of a code comes from its decimal digits instead, without the table.
 */
#include "markup/QmMarkupAnchorCodes.h"

namespace {

struct Anchor {
  uint32_t code, h, v;
};

constexpr Anchor kAnchors[] = {
    {0, 2, 2},  {1, 3, 2},  {2, 4, 2},  {3, 1, 2},  {10, 2, 3}, {11, 3, 3}, {12, 4, 3},
    {13, 1, 3}, {20, 2, 4}, {21, 3, 4}, {22, 4, 4}, {23, 1, 4}, {24, 1, 1},
};

}  // namespace

int32_t QmMarkupAnchorCodes::GetAnchorCode(uint32_t h, uint32_t v) {
  for (const Anchor& a : kAnchors)
    if (a.h == h && a.v == v) return static_cast<int32_t>(a.code);
  return -1;
}

void QmMarkupAnchorCodes::GetAnchorGridPosition(uint32_t code, uint32_t& h, uint32_t& v) {
  h = v = 0;
  for (const Anchor& a : kAnchors) {
    if (a.code != code) continue;
    h = a.h;
    v = a.v;
    return;
  }
}

bool QmMarkupAnchorCodes::GetAnchorPoint(uint32_t code, double width, double height, double& x, double& y) {
  const uint32_t row = code / 10, column = code % 10;
  // Code 23 splits into row 2 and column 3 and is refused with x and y untouched. The test also
  // keeps the unsigned 2 - row below from wrapping.
  if (row > 2 || column > 2) return false;
  x = width * 0.5 * column;
  // Row 0 is the top, so y falls as the row grows: code 12 in a 40 x 20 frame gives x = 40, y =
  // 10.
  y = height * 0.5 * (2 - row);
  return true;
}
