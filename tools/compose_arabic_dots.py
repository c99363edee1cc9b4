#!/usr/bin/python3
"""Redraws the page's Noto Sans Arabic faces so that no letter needs a vertical
mark offset to show its own dots.

Noto Sans Arabic draws the dots (and the hamza) of most letters as separate
mark glyphs: ي is the dotless ى plus a two-dot mark that the font's GPOS table
moves into place. WebKitGTK's Skia text painter keeps only the horizontal part
of a glyph's position (Font::buildTextBlob uses allocRunPosH for horizontal
text), so every such mark is drawn at the height it has on its own. For a
final or isolated ي that puts the two dots inside the letter's bowl, where
they vanish ("في" reads "فى"); the dots of ت, ث, ن, ش and others float high.

This script shapes every Arabic letter of the font in each of its joining
forms with HarfBuzz (hb-shape). Wherever a letter comes out as a base glyph
plus marks of its own that need a vertical offset, it adds one composite glyph
with the marks placed where HarfBuzz placed them, and a required ligature
(GSUB 'rlig', run after the font's own lookups) that replaces the sequence
with it. The composite keeps the base glyph's kerning, and its anchors put a
vowel mark typed after the letter where the original font puts it. Before
writing, every sample is shaped again with the new face and must draw the
same outlines at the same places as before, composites taken apart.

    tools/compose_arabic_dots.py

reads the arabic subset of @fontsource/noto-sans-arabic from ui/node_modules
and writes ui/src/fonts/noto-sans-arabic-arabic-<weight>-composed.woff2
and ui/src/fonts/composed-faces.json (the package version they were made
from; a page test compares it with package.json). Run it again after changing
that package's version; its output is committed.

Needs the Debian packages python3-fonttools, python3-brotli and
libharfbuzz-bin (hb-shape).
"""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unicodedata

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = os.path.join(HERE, "..", "ui", "node_modules", "@fontsource", "noto-sans-arabic")
OUTPUT = os.path.join(HERE, "..", "ui", "src", "fonts")
WEIGHTS = (400, 600, 700)

TATWEEL = "\u0640"
LAM = "\u0644"
ARABIC_BLOCKS = ((0x0600, 0x06FF), (0x0750, 0x077F), (0x0870, 0x08FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF))
# The marks of everyday Arabic text: tanwin, the short vowels, shadda, sukun,
# madda, hamza above and below, and the superscript alef.
VOWEL_MARKS = [chr(code) for code in range(0x064B, 0x0656)] + ["\u0670"]
GLYPH_CLASS_MARK = 3


def in_arabic_blocks(code):
    return any(low <= code <= high for low, high in ARABIC_BLOCKS)


def letter_samples(font):
    """Every Arabic letter the font maps, alone, in its joining forms and after lam."""
    samples = []
    for code in sorted(font.getBestCmap()):
        char = chr(code)
        if in_arabic_blocks(code) and unicodedata.category(char) in ("Lo", "Lm"):
            samples += [char, TATWEEL + char, char + TATWEEL, TATWEEL + char + TATWEEL, LAM + char, TATWEEL + LAM + char]
    return samples


def shape(ttf_path, samples):
    """HarfBuzz's runs for the samples: per sample, (cluster, glyph, x, y) in visual order."""
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as text:
        text.write("\n".join(samples) + "\n")
    try:
        result = subprocess.run(
            ["hb-shape", "--no-glyph-names", "--direction=rtl", "--script=arab", "--language=ar",
             "--output-format=json", f"--text-file={text.name}", ttf_path],
            check=True, capture_output=True, text=True)
    finally:
        os.unlink(text.name)
    order = TTFont(ttf_path).getGlyphOrder()
    runs = []
    for line in result.stdout.splitlines():
        if not line.strip():
            continue
        pen, run = 0, []
        for record in json.loads(line):
            run.append((record["cl"], order[record["g"]], pen + record["dx"], record["dy"]))
            pen += record["ax"]
        runs.append(run)
    if len(runs) != len(samples):
        sys.exit(f"hb-shape answered {len(runs)} lines for {len(samples)} samples")
    return runs


def in_logical_order(run, cluster):
    """The glyphs of one cluster in the order of the text (the run is right to left)."""
    return [entry for entry in reversed(run) if entry[0] == cluster]


def letter_parts(run, cluster, classes):
    """The base glyph and the marks of one cluster, in logical order, or None
    unless it is exactly one base followed by marks."""
    glyphs = in_logical_order(run, cluster)
    if not glyphs or classes.get(glyphs[0][1]) == GLYPH_CLASS_MARK:
        return None
    if any(classes.get(entry[1]) != GLYPH_CLASS_MARK for entry in glyphs[1:]):
        return None
    return glyphs[0], glyphs[1:]


def letters_with_shifted_marks(font, samples, runs):
    """{(base, marks): (offsets, sample)} for letters drawn as a base glyph plus
    marks of their own, at least one of them moved vertically, and placed the
    same way wherever the sequence occurs. Offsets are relative to the base
    glyph's origin; sample is one text that draws the letter on its own."""
    classes = font["GDEF"].table.GlyphClassDef.classDefs
    placements, sample_of = {}, {}
    for sample, run in zip(samples, runs):
        for cluster in sorted({entry[0] for entry in run}):
            glyphs = in_logical_order(run, cluster)
            for start, (_, base, base_x, base_y) in enumerate(glyphs):
                if classes.get(base) == GLYPH_CLASS_MARK:
                    continue
                marks = []
                for entry in glyphs[start + 1:]:
                    if classes.get(entry[1]) != GLYPH_CLASS_MARK:
                        break
                    marks.append(entry)
                if not marks:
                    continue
                key = (base, tuple(mark[1] for mark in marks))
                placements.setdefault(key, set()).add(tuple((m[2] - base_x, m[3] - base_y) for m in marks))
                if len(glyphs) == len(marks) + 1:
                    sample_of.setdefault(key, sample)
    return {key: (next(iter(offsets)), sample_of.get(key)) for key, offsets in placements.items()
            if len(offsets) == 1 and any(dy != 0 for _, dy in next(iter(offsets)))}


def subtables(lookup):
    for table in lookup.SubTable:
        yield table.ExtSubTable if lookup.LookupType in (7, 9) else table


def mark_attachments(font):
    """MarkBasePos subtables with, per mark class, one vowel mark of that class:
    [(subtable, {class: (mark glyph, character, mark anchor)})]."""
    cmap = font.getBestCmap()
    glyph_of = {cmap[ord(char)]: char for char in VOWEL_MARKS if ord(char) in cmap}
    attachments = []
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for table in subtables(lookup):
            if isinstance(table, otTables.MarkBasePos):
                vowels = {}
                for glyph, record in zip(table.MarkCoverage.glyphs, table.MarkArray.MarkRecord):
                    if glyph in glyph_of:
                        vowels.setdefault(record.Class, (glyph, glyph_of[glyph], record.MarkAnchor))
                attachments.append((table, vowels))
    return attachments


def vowel_positions(font, plain, letters, attachments):
    """{(base, marks): {mark glyph: (x, y)}}: where the original face puts a vowel
    mark of each class after the letter, relative to the base glyph's origin."""
    classes = font["GDEF"].table.GlyphClassDef.classDefs
    vowels = sorted({(glyph, char) for _, marks in attachments for glyph, char, _ in marks.values()})
    probes = [(key, glyph, sample + char) for key, (_, sample) in letters.items() if sample for glyph, char in vowels]
    positions = {}
    for (key, glyph, _), run in zip(probes, shape(plain, [probe[2] for probe in probes])):
        for cluster in sorted({entry[0] for entry in run}):
            parts = letter_parts(run, cluster, classes)
            if not parts or parts[0][1] != key[0]:
                continue
            (_, _, base_x, base_y), marks = parts
            names = [mark[1] for mark in marks]
            if names == list(key[1]) + [glyph]:
                positions.setdefault(key, {})[glyph] = (marks[-1][2] - base_x, marks[-1][3] - base_y)
    return positions


def add_composite(font, name, base, marks, offsets):
    glyf = font["glyf"]
    pen = TTGlyphPen(font.getGlyphSet())
    pen.addComponent(base, (1, 0, 0, 1, 0, 0))
    for mark, (dx, dy) in zip(marks, offsets):
        pen.addComponent(mark, (1, 0, 0, 1, dx, dy))
    glyph = pen.glyph()
    order = font.getGlyphOrder() + [name]
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    glyf[name] = glyph
    glyph.recalcBounds(glyf)
    font["hmtx"][name] = (font["hmtx"][base][0], glyph.xMin)
    class_def = font["GDEF"].table.GlyphClassDef.classDefs
    class_def[name] = class_def.get(base, 1)


def add_ligature_lookup(font, composites):
    """One required-ligature lookup, run after the font's own, that composes each
    base-plus-marks sequence into its composite glyph."""
    gsub = font["GSUB"].table
    ligatures = {}
    for (base, marks), name in composites.items():
        ligature = otTables.Ligature()
        ligature.LigGlyph = name
        ligature.Component = list(marks)
        ligature.CompCount = len(marks) + 1
        ligatures.setdefault(base, []).append(ligature)
    for entries in ligatures.values():
        entries.sort(key=lambda entry: -entry.CompCount)
    table = otTables.LigatureSubst()
    table.Format = 1
    table.ligatures = ligatures
    lookup = otTables.Lookup()
    lookup.LookupType = 4
    lookup.LookupFlag = 0
    lookup.SubTable = [table]
    lookup.SubTableCount = 1
    gsub.LookupList.Lookup.append(lookup)
    gsub.LookupList.LookupCount = len(gsub.LookupList.Lookup)
    required = [record for record in gsub.FeatureList.FeatureRecord if record.FeatureTag == "rlig"]
    if not required:
        sys.exit("the font has no 'rlig' feature to carry the composing lookup")
    for record in required:
        record.Feature.LookupListIndex.append(gsub.LookupList.LookupCount - 1)
        record.Feature.LookupCount = len(record.Feature.LookupListIndex)


def anchor(x, y):
    point = otTables.Anchor()
    point.Format = 1
    point.XCoordinate, point.YCoordinate = round(x), round(y)
    return point


def copy_positioning(font, composites, vowels, attachments):
    """Gives each composite its base glyph's kerning and anchors, with the anchors
    of vowel marks moved to where the original face puts those marks.
    Composites come last in the glyph order, so appending them keeps every
    coverage sorted."""
    vowel_marks = {id(table): marks for table, marks in attachments}
    in_glyph_order = sorted(composites.items(), key=lambda item: font.getGlyphID(item[1]))
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for table in subtables(lookup):
            for key, name in in_glyph_order:
                record = copy_glyph_positioning(table, key[0], name)
                if record is None:
                    continue
                for mark_class, (glyph, _, mark_anchor) in vowel_marks.get(id(table), {}).items():
                    if glyph in vowels.get(key, {}):
                        x, y = vowels[key][glyph]
                        record.BaseAnchor[mark_class] = anchor(x + mark_anchor.XCoordinate, y + mark_anchor.YCoordinate)


def copy_glyph_positioning(table, base, name):
    """Copies base's entries in one GPOS subtable to name; returns the new base
    record of a MarkBasePos subtable, else None."""
    if isinstance(table, otTables.MarkBasePos):
        glyphs = table.BaseCoverage.glyphs
        if base in glyphs:
            record = copy.deepcopy(table.BaseArray.BaseRecord[glyphs.index(base)])
            glyphs.append(name)
            table.BaseArray.BaseRecord.append(record)
            table.BaseArray.BaseCount = len(table.BaseArray.BaseRecord)
            return record
    elif isinstance(table, otTables.MarkLigPos):
        glyphs = table.LigatureCoverage.glyphs
        if base in glyphs:
            array = table.LigatureArray
            array.LigatureAttach.append(copy.deepcopy(array.LigatureAttach[glyphs.index(base)]))
            glyphs.append(name)
            array.LigatureCount = len(array.LigatureAttach)
    elif isinstance(table, otTables.PairPos) and table.Format == 1:
        glyphs = table.Coverage.glyphs
        if base in glyphs:
            table.PairSet.append(copy.deepcopy(table.PairSet[glyphs.index(base)]))
            glyphs.append(name)
            table.PairSetCount = len(table.PairSet)
        for pair_set in table.PairSet:
            for record in [r for r in pair_set.PairValueRecord if r.SecondGlyph == base]:
                twin = copy.deepcopy(record)
                twin.SecondGlyph = name
                pair_set.PairValueRecord.append(twin)
            pair_set.PairValueCount = len(pair_set.PairValueRecord)
    elif isinstance(table, otTables.PairPos) and table.Format == 2:
        if base in table.Coverage.glyphs:
            table.Coverage.glyphs.append(name)
        for class_def in (table.ClassDef1, table.ClassDef2):
            if base in class_def.classDefs:
                class_def.classDefs[name] = class_def.classDefs[base]
    return None


def drawing(run, parts_of):
    """What a run draws: (outline glyph, x, y) with every composite taken apart."""
    drawn = []
    for _, glyph, x, y in run:
        for part, dx, dy in parts_of.get(glyph, [(glyph, 0, 0)]):
            drawn.append((part, x + dx, y + dy))
    return sorted(drawn)


def check_same_drawing(original, composed, samples, composites, letters):
    parts_of = {name: [(key[0], 0, 0)] + [(mark, dx, dy) for mark, (dx, dy) in zip(key[1], letters[key][0])]
                for key, name in composites.items()}
    different = [sample for sample, before, after in zip(samples, shape(original, samples), shape(composed, samples))
                 if drawing(before, {}) != drawing(after, parts_of)]
    if different:
        sys.exit(f"{len(different)} samples draw differently after composing, for example {different[:5]}")


def has_split_letter(font, run):
    """Whether a letter of the run is drawn as two spacing glyphs, like ٶ (waw and
    a high hamza). HarfBuzz attaches a vowel typed after such a letter to its
    first part; the composing ligature only sees the part next to the vowel.
    Nobody writes a vowel there, so those probes are left out of the check."""
    classes = font["GDEF"].table.GlyphClassDef.classDefs
    spacing = [entry[0] for entry in run if classes.get(entry[1]) != GLYPH_CLASS_MARK]
    return len(spacing) != len(set(spacing))


def compose(source, weight, scratch):
    font = TTFont(source, recalcTimestamp=False)
    font.flavor = None
    plain = os.path.join(scratch, f"original-{weight}.ttf")
    font.save(plain)
    font = TTFont(plain, recalcTimestamp=False)
    samples = letter_samples(font)
    runs = shape(plain, samples)
    letters = letters_with_shifted_marks(font, samples, runs)
    attachments = mark_attachments(font)
    vowels = vowel_positions(font, plain, letters, attachments)
    composites = {}
    for (base, marks), (offsets, _) in sorted(letters.items()):
        name = ".".join([base, "with"] + list(marks))
        if name in font.getGlyphOrder():
            sys.exit(f"glyph name {name} is already taken")
        add_composite(font, name, base, marks, offsets)
        composites[(base, marks)] = name
    add_ligature_lookup(font, composites)
    copy_positioning(font, composites, vowels, attachments)
    composed = os.path.join(scratch, f"composed-{weight}.ttf")
    font.save(composed)
    probes = samples + [sample + vowel for sample, run in zip(samples, runs) if not has_split_letter(font, run)
                        for vowel in VOWEL_MARKS]
    check_same_drawing(plain, composed, probes, composites, letters)
    stem = os.path.join(OUTPUT, f"noto-sans-arabic-arabic-{weight}-composed")
    font.flavor = "woff2"
    font.save(f"{stem}.woff2")
    return len(composites)


def main():
    with open(os.path.join(PACKAGE, "package.json"), encoding="utf-8") as package:
        version = json.load(package)["version"]
    os.makedirs(OUTPUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for weight in WEIGHTS:
            source = os.path.join(PACKAGE, "files", f"noto-sans-arabic-arabic-{weight}-normal.woff2")
            print(f"weight {weight}: {compose(source, weight, scratch)} letters composed")
    with open(os.path.join(OUTPUT, "composed-faces.json"), "w", encoding="utf-8") as manifest:
        json.dump({"@fontsource/noto-sans-arabic": version}, manifest, indent=2)
        manifest.write("\n")


if __name__ == "__main__":
    main()
