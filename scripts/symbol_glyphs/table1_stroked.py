"""The stroked glyphs of the TrueType symbol font kind (60 units per text
height, whole-unit grid)."""
from glyphlib import points, moved, closed

U60 = '1.0 / 60'
A143 = '143.0 / 60'

# Quarter of the circle frame, from the left end down to the bottom.
_Q = points('(0,26) (1,20) (3,14) (5,9) (9,3) (13,-2) (18,-6) (24,-10) (29,-12) (35,-14) (41,-15)')
_LOWER = _Q + [(90 - x, y) for x, y in reversed(_Q)]          # 22 points, left to right
CIRCLE = _LOWER + [(x, 60 - y) for x, y in reversed(_LOWER)] + [(0, 26)]  # 45 points
assert len(CIRCLE) == 45
STADIUM = CIRCLE[0:12] + moved(CIRCLE[11:34], 60) + CIRCLE[33:45]
assert len(STADIUM) == 47

LETTERS = {
    'L': ['(0,54) (0,6) (36,6)'],
    'P': ['(0,6) (0,54) (24,54) (27,53) (31,51) (33,49) (35,45) (36,42) (36,38) (35,35) (33,31) (31,29) (27,27) (24,26) (0,26)'],
    'S': ['(0,12) (6,6) (30,6) (36,12) (36,26) (30,32) (6,32) (0,38) (0,48) (6,54) (30,54) (36,48)'],
    'G': ['(26,26) (36,26) (36,6)', '(36,16) (26,6) (10,6) (0,16) (0,44) (10,54) (26,54) (36,44)'],
    'C': ['(36,44) (26,54) (10,54) (0,44) (0,16) (10,6) (26,6) (36,16)'],
    'X': ['(0,6) (36,54)', '(0,54) (36,6)'],
    'N': ['(0,6) (0,54) (36,6) (36,54)'],
    'A': ['(35,6) (23,54) (12,54) (0,6)', '(5,26) (30,26)'],
    'V': ['(0,54) (18,6) (36,54)'],
    'M': ['(0,6) (0,54) (18,6) (36,54) (36,6)'],
    'D': ['(0,6) (26,6) (36,16) (36,44) (26,54) (0,54) (0,6)'],
    'R': ['(0,6) (0,54) (28,54) (35,47) (35,33) (28,26) (0,26)', '(23,26) (36,6)'],
    'F': ['(0,6) (0,54) (36,54)', '(0,34) (20,34)'],
    'I': ['(4,6) (4,54)', '(0,54) (8,54)', '(0,6) (8,6)'],
}


def letter(name, x0, reverse=False):
    outs = [moved(points(t), x0) for t in LETTERS[name]]
    return [list(reversed(o)) for o in outs] if reverse else outs


def alone(x, y):
    return [[(x, y)]]


def two_letter(first, second, dot=False, second_reversed=False):
    outs = [STADIUM]
    if dot:
        outs += alone(35, 26)
    return outs + letter(first, 35) + letter(second, 81, second_reversed)


def glyphs():
    g = []

    def add(code, advance, outlines):
        g.append(dict(table=1, kind=1, code=code, advance=advance, unit=U60, sign=1, outlines=outlines))

    add(0x24B6, '1.5', [CIRCLE] + letter('A', 27, True))
    add(0x24BE, '1.5', [CIRCLE] + letter('I', 41))
    add(0x25B7, '1.5', [points('(0,-15) (0,30) (0,75) (32,57) (80,30) (32,3) (0,-15)')])
    add(0x25C1, '1.5', [points('(0,30) (32,48) (80,75) (80,30) (80,-15) (32,12) (0,30)')])
    add(0xF056, A143, [points('(0,30) (48,48) (48,12) (0,30)'), points('(48,30) (90,30) (132,30)'),
                       points('(180,30) (132,12) (132,48) (180,30)')])
    add(0xF100, A143, [points('(0,60) (0,0) (60,0) (120,0) (120,60)')] + alone(60, 60) + alone(0, 0) +
        letter('S', 14) + letter('F', 70))
    add(0xF101, A143, [points('(0,30) (26,75) (75,75) (124,75) (150,30) (124,-15) (75,-15) (26,-15) (0,30)')] +
        alone(60, 16) + letter('C', 34, True) + letter('F', 80))
    add(0xF102, A143, two_letter('L', 'P'))
    add(0xF103, A143, two_letter('L', 'S'))
    add(0xF104, A143, two_letter('G', 'G', dot=True))
    add(0xF105, A143, two_letter('G', 'X', dot=True))
    add(0xF106, '2.5', two_letter('G', 'N'))
    add(0xF107, A143, two_letter('C', 'C', dot=True))
    add(0xF108, A143, two_letter('C', 'A', dot=True))
    add(0xF109, A143, two_letter('C', 'V', dot=True))
    add(0xF10A, A143, two_letter('S', 'X'))
    add(0xF10B, A143, two_letter('S', 'N'))
    add(0xF10C, A143, two_letter('S', 'A', second_reversed=True))
    add(0xF10D, A143, two_letter('S', 'M'))
    add(0xF10E, A143, two_letter('S', 'D'))
    add(0xF10F, A143, two_letter('S', 'R'))
    return g
