#include "mesh/FigureMesh.h"

#include "model/Figure.h"
#include "model/PieceSet.h"

namespace kaldo {

namespace {

using Vec = std::array<int, 3>;  // x, y, z

// The six sides of a cube in the order the faces come out: -x, +x, -y, +y, -z, +z.
constexpr std::array<Vec, 6> kNormals{{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};

// The cell one step along a direction: x is the column, y runs against the row, z is the level.
struct Cell {
    int level, row, column;
};
Cell step(Cell at, const Vec& d) { return {at.level + d[2], at.row - d[1], at.column + d[0]}; }

int valueAt(const Grid& grid, Cell at) {
    if (at.level < 1 || at.level > kGridMax || at.row < 1 || at.row > kGridMax || at.column < 1 ||
        at.column > kGridMax)
        return 0;
    return grid.at(at.level, at.row, at.column);
}

// True when the face of `at` towards `d` is left out: the cube there belongs to the same surface.
bool joined(const Grid& grid, Cell at, const Vec& d, MeshScope scope) {
    const int there = valueAt(grid, step(at, d));
    if (there == 0) return false;
    return scope == MeshScope::WholeFigure || pieceOf(there) == pieceOf(valueAt(grid, at));
}

// The faces of the cube at (l, r, c) that the mesh keeps, in the order -x, +x, -y, +y, -z, +z.
void addCubeFaces(const Grid& grid, MeshScope scope, int l, int r, int c, int value, FigureMesh& mesh) {
    const Cell cube{l, r, c};
    const Vec low = cubeCorner(l, r, c);
    for (const Vec& n : kNormals) {
        if (joined(grid, cube, n, scope)) continue;
        MeshFace face{};
        face.normal = n;
        face.cell = {l, r, c};
        face.piece = pieceOf(value);
        // The face lies across axis a; axes b and c follow it cyclically, so going
        // round (0,0), (1,0), (1,1), (0,1) in (b, c) is counter-clockwise about +a.
        const int a = n[0] != 0 ? 0 : n[1] != 0 ? 1 : 2;
        const int sign = n[a];
        const int b = (a + 1) % 3, cc = (a + 2) % 3;
        static constexpr std::array<std::array<int, 2>, 4> kRound{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        for (int k = 0; k < 4; ++k) {
            const auto [u, v] = kRound[sign > 0 ? k : (4 - k) % 4];
            Vec corner = low;
            corner[a] += sign > 0 ? 1 : 0;
            corner[b] += u;
            corner[cc] += v;
            face.corners[k] = corner;
        }
        for (int k = 0; k < 4; ++k) {
            // The direction across edge k, in the face's plane: from the face's
            // centre towards the edge's middle (both doubled to stay whole).
            Vec across{};
            for (int i = 0; i < 3; ++i) {
                const int middle2 = face.corners[k][i] + face.corners[(k + 1) % 4][i];
                const int centre2 = 2 * low[i] + 1 + (i == a ? sign : 0);
                across[i] = i == a ? 0 : (middle2 - centre2);
            }
            const Cell next = step(cube, across);
            const int nextValue = valueAt(grid, next);
            const bool inner = nextValue != 0 && pieceOf(nextValue) == face.piece &&
                               !joined(grid, next, n, scope);
            face.edges[k] = inner ? EdgeKind::Inner : EdgeKind::Outline;
        }
        mesh.faces.push_back(face);
    }
}

}  // namespace

FigureMesh buildMesh(const Grid& grid, MeshScope scope) {
    FigureMesh mesh;
    forEachCube(grid, [&](int l, int r, int c, int value) { addCubeFaces(grid, scope, l, r, c, value, mesh); });
    return mesh;
}

}  // namespace kaldo
