#!/usr/bin/python3
"""Makes the font reader's fuzz seeds from the Debian fonts the install step brings: each
font cut down with fontTools' subsetter to a few characters, so that it stays small and
still opens and reads a glyph, two of them joined into a collection, and a small symbol
font as it is.

usage: fuzz-seeds.py OUT_FOLDER
Writes OUT_FOLDER/<name>.ttf (and .ttc) and OUT_FOLDER/seeds.txt: one line per seed, its
file name and the Unicode value of a character with an outline in it ("-" for a symbol
font, whose codes are not Unicode)."""
import logging
import os
import shutil
import sys

from fontTools.subset import Options, Subsetter
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

FONTS = "/usr/share/fonts/"
# name, file, characters to keep, whether to keep the tables the subsetter does not know
# ('mort', kept as it is: its glyph numbers then point anywhere, as a fuzz seed may)
SEEDS = [
    ("ipag", "opentype/ipafont-gothic/ipag.ttf", "あ漢字アＡ、", False),
    ("ipagp", "opentype/ipafont-gothic/ipagp.ttf", "あいA", False),
    ("ipaexm", "opentype/ipaexfont-mincho/ipaexm.ttf", "あ明朝体", False),
    ("dejavu-composites", "truetype/dejavu/DejaVuSans.ttf", "ÅéAﬁ", False),
    ("dejavu-mono", "truetype/dejavu/DejaVuSansMono.ttf", "ÅA", False),
    ("konatu-mort", "truetype/konatu/Konatu.ttf", "漢あ、。（", True),
    ("konatu-tohaba", "truetype/konatu/KonatuTohaba.ttf", "漢あ", True),
    ("misaki", "truetype/misaki/misaki_gothic.ttf", "あ漢", False),
    ("monapo", "truetype/monapo/monapo.ttf", "あA", False),
    ("sawarabi", "truetype/sawarabi-gothic/sawarabi-gothic-medium.ttf", "あ漢", False),
]


def subset(path, text, passthrough):
    options = Options()
    options.hinting = False
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "hdmx", "VDMX", "gasp", "DSIG"]
    options.passthrough_tables = passthrough
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    font = TTFont(path, recalcBBoxes=False, recalcTimestamp=False)
    subsetter = Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    # A (3, 10) map would make the font one the program does not open.
    font["cmap"].tables = [table for table in font["cmap"].tables if table.format not in (12, 13)]
    return font


def first_outlined(font, text):
    cmap = font.getBestCmap() or {}
    glyf = font["glyf"]
    for char in text:
        name = cmap.get(ord(char))
        if name and glyf[name].numberOfContours != 0:
            return f"{ord(char):04X}"
    return None


def main(out):
    # The subsetter's notes on tables it drops are no news here.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    os.makedirs(out, exist_ok=True)
    manifest = []
    made = {}
    for name, file, text, passthrough in SEEDS:
        font = subset(os.path.join(FONTS, file), text, passthrough)
        code = first_outlined(font, text)
        target = os.path.join(out, name + ".ttf")
        font.save(target)
        made[name] = target
        manifest.append(f"{name}.ttf {code or '-'}")
    # A symbol font, whole: 10 KB, and the subsetter would drop its (3, 0) map.
    shutil.copyfile("/usr/share/wine/fonts/wingding.ttf", os.path.join(out, "wingding.ttf"))
    manifest.append("wingding.ttf -")
    # A collection of two members.
    collection = TTCollection()
    collection.fonts = [TTFont(made["ipag"]), TTFont(made["ipagp"])]
    collection.save(os.path.join(out, "ipa-pair.ttc"))
    manifest.append("ipa-pair.ttc 3042")
    with open(os.path.join(out, "seeds.txt"), "w") as listing:
        listing.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
