"""The size-modifier glyphs: two letters in the stadium frame."""
from glyphlib import points, closed, quad, moved_all
from table3 import stadium_frame
from table4_5_7 import left_c, s_strip, letter_x, letter_n, right_a

S = 1.0 / 64


def side(start, segments):
    """segments: ('line', end) or ('quad', control, end, left_out) with the
    division points numbered 1 to 5 (5 is the end point)."""
    pts = [start]
    cur = start
    for seg in segments:
        if seg[0] == 'line':
            cur = seg[1]
            pts.append(cur)
            continue
        _, c, end, left_out = seg
        for n, p in enumerate(quad(cur, c, end), 1):
            if n not in left_out:
                pts.append(p)
        cur = end
    return [(x * S, y * S) for x, y in pts]


def strip_i(a, b):
    assert len(a) == len(b), (len(a), len(b))
    return [[a[i - 1], a[i], b[i], b[i - 1], a[i - 1]] for i in range(1, len(a))]


def letter_s9():
    # Four corners and the first x again: the ninth value is not read.
    return [q[:4] + [(q[0][0],)] for q in moved_all(s_strip(), -6.46875)]


def letter_v():
    return [closed(points('(10.96875, 7.3125), (12.015625, 7.3125), (14.296875, 0.796875), (13.796875, -0.015625)')),
            closed(points('(16.671875, 7.3125), (17.671875, 7.3125), (14.796875, -0.015625), (14.296875, 0.796875)')),
            closed(points('(14.296875, 0.796875), (14.796875, -0.015625), (13.796875, -0.015625)'))]


def letter_m():
    return [closed(points(t)) for t in [
        '(10.671875, 7.3125), (11.59375, 6.21875), (11.59375, -0.015625), (10.671875, -0.015625)',
        '(10.671875, 7.3125), (11.59375, 6.21875), (12.125, 7.3125)',
        '(11.59375, 6.21875), (12.125, 7.3125), (14.59375, -0.015625), (13.71875, -0.015625)',
        '(14.59375, -0.015625), (13.71875, -0.015625), (16.359375, 7.3125), (16.71875, 6.125)',
        '(16.359375, 7.3125), (16.71875, 6.125), (17.65625, 7.3125)',
        '(16.71875, 6.125), (17.65625, 7.3125), (17.65625, -0.015625), (16.71875, -0.015625)']]


def letter_d():
    q = lambda c, e, lo=(): ('quad', c, e, set(lo))  # noqa: E731
    L = side((761, 468), [('line', (923, 468)), q((956, 468), (979, 466)), q((1002, 464), (1024.5, 456.5)),
                          q((1047, 449), (1068, 433)), q((1107, 403), (1127.5, 353)), q((1148, 303), (1148, 237)),
                          q((1148, 175), (1131, 127.5)), q((1114, 80), (1082.5, 49)), q((1051, 18), (1007, 7)),
                          q((988, 2), (970, 0.5), (1, 3, 5)), q((952, -1), (930, -1), (2, 4)),
                          ('line', (761, -1)), ('line', (761, 468))])
    R = side((823, 413), [('line', (921, 413)), q((949, 413), (967, 411.5)), q((985, 410), (1002, 403.5)),
                          q((1019, 397), (1034, 383)), q((1060, 360), (1072, 324)), q((1084, 288), (1084, 238)),
                          q((1084, 190), (1074, 154)), q((1064, 118), (1043, 94)), q((1023, 71), (995, 62.5)),
                          q((967, 54), (923, 54)), ('line', (823, 54)), ('line', (823, 413))])
    assert len(L) == len(R) == 49, (len(L), len(R))
    return strip_i(L, R)


def _arc_points(p0, c, p2, ts):
    u = lambda t: ((1 - t) ** 2 * p0[0] + 2 * t * (1 - t) * c[0] + t * t * p2[0],  # noqa: E731
                   (1 - t) ** 2 * p0[1] + 2 * t * (1 - t) * c[1] + t * t * p2[1])
    return [u(t) for t in ts]


def letter_r():
    five = (0.2, 0.4, 0.6, 0.8, 1.0)
    outer = [(11.28125 * 64, 7.3125 * 64)]
    outer += _arc_points((929, 468), (959, 468), (979, 466.5), (0, 0.4, 0.8))
    outer += _arc_points((979, 466.5), (999, 465), (1017, 458.5), (0.2, 0.6, 1))
    outer += _arc_points((1017, 458.5), (1035, 452), (1051, 440), (0.4, 1))
    outer += _arc_points((1051, 440), (1073, 422), (1085, 396.5), (0.2, 0.6, 0.8, 1))
    outer += _arc_points((1085, 396.5), (1097, 371), (1097, 340), (0.2, 0.4, 0.8, 1))
    outer += _arc_points((1097, 340), (1097, 288), (1063.5, 255), five)
    outer += _arc_points((1063.5, 255), (1030, 222), (965, 213), five)
    outer += _arc_points((906.5, 199), (887, 207), (855, 207), five)
    outer += [(11.28125 * 64, 3.234375 * 64)]
    outer.append(outer[0])
    inner = [(12.25 * 64, 6.515625 * 64), (932, 417)]
    for p0, c, p2 in [((932, 417), (982, 417), (1007.5, 396)), ((1007.5, 396), (1033, 375), (1033, 340)),
                      ((1033, 340), (1033, 318), (1022.5, 301)), ((1022.5, 301), (1012, 284), (993, 274)),
                      ((993, 274), (978, 266), (960.5, 264)), ((960.5, 264), (943, 262), (918, 262))]:
        inner += _arc_points(p0, c, p2, five)
    inner += [(12.25 * 64, 4.09375 * 64)]
    inner.append(inner[0])
    assert len(outer) == len(inner) == 34, (len(outer), len(inner))
    left = [(16.515625 * 64, -0.015625 * 64)]
    left += _arc_points((994, 97), (963, 147), (944.5, 169), five)
    left += _arc_points((944.5, 169), (926, 191), (906.5, 199), five)
    left.append(outer[27])
    right = [(17.734375 * 64, -0.015625 * 64), (1053, 127)]
    right += _arc_points((1053, 127), (1030, 163), (1009.5, 182.5), five)
    right += _arc_points((1009.5, 182.5), (989, 202), (965, 213), five)
    assert len(left) == len(right) == 12, (len(left), len(right))
    g = lambda pts: [(x * S, y * S) for x, y in pts]  # noqa: E731
    outer, inner, left, right = g(outer), g(inner), g(left), g(right)
    out = [closed(points('(12.25, -0.015625) (11.28125, -0.015625) (11.28125, 7.3125) (12.25, 6.515625)'))]
    out += [[outer[k], outer[k + 1], inner[k + 1], inner[k], outer[k]] for k in range(33)]
    out += [[left[k], left[k + 1], right[k + 1], right[k], left[k]] for k in range(11)]
    assert len(out) == 45
    return out


def glyphs():
    g = []
    frame = stadium_frame()

    def add(code, outlines):
        g.append(dict(table=6, kind=4, code=code, advance='3.1', unit='1.0 / 7', sign=-1, outlines=outlines))

    add(0xE00D, left_c() + letter_v() + frame)
    add(0xE00E, letter_s9() + letter_x() + frame)
    add(0xE00F, letter_s9() + letter_n() + frame)
    add(0xE010, letter_s9() + right_a() + frame)
    add(0xE011, letter_s9() + letter_m() + frame)
    add(0xE012, letter_s9() + letter_d() + frame)
    add(0xE013, letter_s9() + letter_r() + frame)
    return g
