"""Outline construction helpers for the built-in symbol glyph tables.

Points are (x, y) tuples in glyph units. Curves are sampled at
t = 0.2, 0.4, 0.6, 0.8 and 1 per arc; the stored values are rounded to six
decimals when the tables are written.
"""
import re

TS = (0.2, 0.4, 0.6, 0.8, 1.0)


def quad(p0, c, p1):
    out = []
    for t in TS:
        u = 1.0 - t
        out.append((u * u * p0[0] + 2 * t * u * c[0] + t * t * p1[0],
                    u * u * p0[1] + 2 * t * u * c[1] + t * t * p1[1]))
    out[-1] = p1
    return out


def cubic(p0, c1, c2, p1):
    out = []
    for t in TS:
        u = 1.0 - t
        a, b, c, d = u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t
        out.append((a * p0[0] + b * c1[0] + c * c2[0] + d * p1[0],
                    a * p0[1] + b * c1[1] + c * c2[1] + d * p1[1]))
    out[-1] = p1
    return out


_NUM = r'-?\d+(?:\.\d+)?'
_TOKEN = re.compile(r'(\[)\s*(%s)\s*,\s*(%s)\s*\]|\(?\s*(%s)\s*,\s*(%s)\s*\)?' % (_NUM, _NUM, _NUM, _NUM))


def tokens(text, scale=1.0):
    """'x,y' or '(x, y)' on-curve points and '[x, y]' off-curve points."""
    out = []
    for m in _TOKEN.finditer(text):
        if m.group(1):
            out.append(('off', float(m.group(2)) * scale, float(m.group(3)) * scale))
        else:
            out.append(('on', float(m.group(4)) * scale, float(m.group(5)) * scale))
    return out


def quad_side(text, scale=1.0, closed=False):
    """A quadratic spline side: two off-curve points in a row imply an
    on-curve point midway; on, off, on form an arc; on, on a straight piece.
    A closed list returns to its first point by a straight edge (the first
    point is not added again)."""
    toks = tokens(text, scale)
    assert toks[0][0] == 'on'
    pts = [(toks[0][1], toks[0][2])]
    cur = pts[0]
    pending = None
    for kind, x, y in toks[1:]:
        p = (x, y)
        if kind == 'on':
            if pending is None:
                pts.append(p)
            else:
                pts += quad(cur, pending, p)
                pending = None
            cur = p
        else:
            if pending is not None:
                mid = ((pending[0] + x) / 2, (pending[1] + y) / 2)
                pts += quad(cur, pending, mid)
                cur = mid
            pending = p
    if pending is not None:
        first = pts[0]
        pts += quad(cur, pending, first)
        pts.pop()  # back at the first point
    return pts


def cubic_path(text, scale=1.0):
    """'(x, y); arc [c1] [c2] (p1); straight to (x, y); ...' or a bare
    point for a straight edge."""
    pts = []
    for part in re.split(r';', text):
        part = part.strip()
        if not part:
            continue
        t = tokens(part, scale)
        if part.startswith('arc'):
            (_, c1x, c1y), (_, c2x, c2y), (_, px, py) = t
            pts += cubic(pts[-1], (c1x, c1y), (c2x, c2y), (px, py))
        else:
            for _, x, y in t:
                pts.append((x, y))
    return pts


def chain(text, scale=1.0):
    """'(x, y) q[cx, cy; x, y] c[c1x, c1y; c2x, c2y; x, y] (x, y) ...'"""
    pts = []
    for m in re.finditer(r'([qc])\[([^\]]*)\]|\(\s*(%s)\s*,\s*(%s)\s*\)' % (_NUM, _NUM), text):
        if m.group(1):
            vals = [float(v) * scale for v in re.findall(_NUM, m.group(2))]
            if m.group(1) == 'q':
                pts += quad(pts[-1], (vals[0], vals[1]), (vals[2], vals[3]))
            else:
                pts += cubic(pts[-1], (vals[0], vals[1]), (vals[2], vals[3]), (vals[4], vals[5]))
        else:
            pts.append((float(m.group(3)) * scale, float(m.group(4)) * scale))
    return pts


def arrow_chain(text, scale=1.0):
    """'start (x, y); C (c1), (c2) -> (p); Q (c) -> (p); L -> (p)'"""
    pts = []
    for part in text.split(';'):
        part = part.strip()
        if not part:
            continue
        t = [(x, y) for _, x, y in tokens(part, scale)]
        if part.startswith('C'):
            pts += cubic(pts[-1], t[0], t[1], t[2])
        elif part.startswith('Q'):
            pts += quad(pts[-1], t[0], t[1])
        elif part.startswith('L'):
            pts.append(t[0])
        else:
            pts += t
    return pts


def points(text, scale=1.0):
    return [(x, y) for _, x, y in tokens(text, scale)]


def drop(pts, left_out):
    left = set(left_out)
    return [p for i, p in enumerate(pts) if i not in left]


def strip(a, b):
    assert len(a) == len(b), (len(a), len(b))
    return [[a[k], a[k + 1], b[k + 1], b[k], a[k]] for k in range(len(a) - 1)]


def closed(pts):
    return list(pts) + [pts[0]]


def moved(outline, dx=0.0, dy=0.0):
    return [(x + dx, y + dy) for x, y in outline]


def moved_all(outlines, dx=0.0, dy=0.0):
    return [moved(o, dx, dy) for o in outlines]


def reversed_all(outlines):
    return [list(reversed(o)) for o in outlines]
