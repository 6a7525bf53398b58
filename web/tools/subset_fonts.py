#!/usr/bin/python3
"""Cuts the page's fonts down to the code points the font atlas bakes, so the page downloads a few
dozen kilobytes of outlines instead of whole DejaVu faces. The ranges are read from the atlas's own
source, so the two cannot drift apart.

Usage: subset_fonts.py FONT_ATLAS_CPP OUT_DIR FONT.ttf...
"""
import pathlib
import re
import sys

from fontTools import subset


def atlas_code_points(source):
    text = pathlib.Path(source).read_text()
    table = re.search(r"kRanges\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if not table:
        sys.exit(f"{source}: no kRanges table to read the baked code points from")
    points = []
    for first, count in re.findall(r"\{\s*(0x[0-9A-Fa-f]+|\d+)\s*,\s*(\d+)\s*\}", table.group(1)):
        start = int(first, 0)
        points.extend(range(start, start + int(count)))
    if not points:
        sys.exit(f"{source}: kRanges holds no ranges")
    return points


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    points = atlas_code_points(sys.argv[1])
    out_dir = pathlib.Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.hinting = False          # stb_truetype rasterises outlines without hints
    options.layout_features = []     # the atlas lays glyphs out by their advances alone
    options.name_IDs = [0, 1, 2]     # keep the copyright notice and the family names
    options.notdef_outline = True
    for font_path in sys.argv[3:]:
        font = subset.load_font(font_path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=points)
        subsetter.subset(font)
        subset.save_font(font, str(out_dir / pathlib.Path(font_path).name), options)


if __name__ == "__main__":
    main()
