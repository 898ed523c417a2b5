#!/usr/bin/python3
"""Objects of a picture as scikit-image measures them, for the counting tests and benchmark.

  regionprops_objects.py sample NAME OUT.png   writes scikit-image's sample picture NAME (coins, hubble)
  regionprops_objects.py measure IN.png dark|bright OUT.txt
      Otsu's threshold on the grey the counting uses (OpenCV's fixed-point BGR->grey weights), holes
      filled, 8-connected labels, then regionprops: one line per object in label order with
      "centre_x centre_y area major_axis minor_axis"; the first line holds the object count.
"""
import sys

import numpy as np
from scipy import ndimage
from skimage import data, filters, io, measure


def grey_of(picture):
    if picture.ndim == 2:
        return picture.astype(np.uint8)
    rgb = picture[..., :3].astype(np.uint32)
    # OpenCV's 14-bit fixed-point luminance, rounded: the grey the counting thresholds.
    return ((4899 * rgb[..., 0] + 9617 * rgb[..., 1] + 1868 * rgb[..., 2] + 8192) >> 14).astype(np.uint8)


def objects_mask(grey, dark):
    level = filters.threshold_otsu(grey)
    bright = grey > level
    return ~bright if dark else bright


def main():
    if sys.argv[1] == "sample":
        picture = {"coins": data.coins, "hubble": data.hubble_deep_field}[sys.argv[2]]()
        io.imsave(sys.argv[3], picture, check_contrast=False)
        return
    grey = grey_of(io.imread(sys.argv[2]))
    mask = ndimage.binary_fill_holes(objects_mask(grey, sys.argv[3] == "dark"))
    labels = measure.label(mask, connectivity=2)
    regions = measure.regionprops(labels)
    with open(sys.argv[4], "w") as out:
        out.write("%d\n" % len(regions))
        for r in regions:
            row, col = r.centroid
            out.write("%.4f %.4f %d %.4f %.4f\n" % (col, row, r.area, r.major_axis_length, r.minor_axis_length))


if __name__ == "__main__":
    main()
