"""The ASME symbol table: 49 filled glyphs in code-point order."""
import table2_a
import table2_b
import table2_c


def glyphs():
    return table2_a.glyphs() + table2_b.glyphs() + table2_c.glyphs()
