#pragma once
// The solids for printing as the bytes of the usual files: binary STL (one list of triangles),
// OBJ (one object per solid) and the parts of a 3MF package (one coloured object per solid; the
// caller puts them into the package's zip container). Pure: solids in, bytes out.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/PrintMesh.h"
#include "model/PieceSet.h"

namespace kaldo {

// Binary STL: an 80-byte header beginning with `title` (cut to fit), the triangle count, and each
// triangle with its outward unit normal, in millimetres.
std::string stlFile(const std::vector<PrintSolid>& solids, const std::string& title);

// The step between neighbouring values of a binary STL's 32-bit floats at the solids' largest
// coordinate: a gap finer than this cannot be held (faces moved by it collapse onto their
// neighbours into triangles of no area). 0 for no solids.
double stlCoordinateStep(const std::vector<PrintSolid>& solids);

// OBJ text: a comment with `title` (UTF-8), then per solid "o piece_N" (or "o figure"), its
// vertices and its faces (counter-clockwise seen from outside, numbered across the file).
std::string objFile(const std::vector<PrintSolid>& solids, const std::string& title);

// A part of a package and the bytes it holds.
struct PackagePart {
    std::string name;  // path inside the package, such as "3D/3dmodel.model"
    std::string bytes;
};

// The three parts of a 3MF package: content types, relationships and the model (millimetres),
// each solid an object named "Piece N" (or "Figure") in colours[piece] (0xRRGGBB, by the solid's
// piece, 0 for the figure) and placed on the build plate as it stands. `title` (UTF-8) is the
// model's title.
std::vector<PackagePart> threeMfParts(const std::vector<PrintSolid>& solids, const ByPiece<std::uint32_t>& colours,
                                      const std::string& title);

}  // namespace kaldo
