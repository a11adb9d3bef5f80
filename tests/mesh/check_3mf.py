#!/usr/bin/python3
"""Reads a 3MF package as other programs do: the zip container with Python's zipfile (every
part's checksum tested), the model with Debian's Savitar (the 3MF reader of Ultimaker Cura).
Prints one line per object: its name, vertex count, triangle count and 6 x its volume as read
back, so the caller can compare them with what it wrote. Exits 1 when the package cannot be read.

Usage: check_3mf.py FILE.3mf
"""
import struct
import sys
import zipfile

import Savitar


def main() -> int:
    with zipfile.ZipFile(sys.argv[1]) as package:
        bad = package.testzip()
        if bad is not None:
            print(f"bad part {bad}")
            return 1
        names = set(package.namelist())
        for needed in ("[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"):
            if needed not in names:
                print(f"missing part {needed}")
                return 1
        model = package.read("3D/3dmodel.model")
    scene = Savitar.ThreeMFParser().parse(model)
    print(f"unit {scene.getUnit()}")
    for node in scene.getSceneNodes():
        mesh = node.getMeshData()
        vertices = mesh.getVerticesAsBytes()
        faces = mesh.getFacesAsBytes()
        points = list(struct.iter_unpack("<3f", vertices))
        triangles = list(struct.iter_unpack("<3i", faces))
        volume6 = 0.0
        for a, b, c in triangles:
            (ax, ay, az), (bx, by, bz), (cx, cy, cz) = points[a], points[b], points[c]
            volume6 += ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx)
        print(f"{node.getName()}\t{len(points)}\t{len(triangles)}\t{volume6:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
