#!/usr/bin/python3
"""scikit-image's counting pipelines on one picture, timed, for the counting benchmark.

  skimage_counting.py PICTURE.raw WIDTH HEIGHT REPETITIONS
PICTURE.raw holds the rows top first, blue-green-red, 3 bytes a pixel. Prints one line per method,
"method median_ms objects", each pipeline from the picture in memory to every object measured
(centre, area, ellipse axes, perimeter), as the counting does.
"""
import statistics
import sys
import time

import numpy as np
from scipy import ndimage
from skimage import filters, measure, segmentation


def measure_all(labels):
    regions = measure.regionprops(labels)
    for r in regions:
        r.centroid, r.area, r.major_axis_length, r.minor_axis_length, r.perimeter
    return len(regions)


def grey_of(bgr):
    return (0.114 * bgr[..., 0] + 0.587 * bgr[..., 1] + 0.299 * bgr[..., 2]).astype(np.uint8)


def otsu(bgr):
    grey = grey_of(bgr)
    mask = ndimage.binary_fill_holes(grey <= filters.threshold_otsu(grey))
    return measure_all(measure.label(mask, connectivity=2))


def watershed(bgr):
    grey = grey_of(bgr)
    mask = ndimage.binary_fill_holes(grey <= filters.threshold_otsu(grey))
    distance = ndimage.distance_transform_edt(mask)
    markers = measure.label(distance > 2.0, connectivity=2)
    labels = segmentation.watershed(-distance, markers, mask=mask)
    return measure_all(labels)


def colour_range(bgr):
    mask = ndimage.binary_fill_holes(np.all(bgr <= 100, axis=2))
    return measure_all(measure.label(mask, connectivity=2))


def main():
    width, height, repetitions = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    bgr = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(height, width, 3)
    for name, pipeline in (("otsu", otsu), ("watershed", watershed), ("range", colour_range)):
        times = []
        for _ in range(repetitions):
            start = time.perf_counter()
            found = pipeline(bgr)
            times.append((time.perf_counter() - start) * 1000)
        print("%s %.3f %d" % (name, statistics.median(times), found), flush=True)


if __name__ == "__main__":
    main()
