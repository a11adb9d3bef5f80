#include "render/FigureRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/PieceSet.h"

namespace kaldo {

namespace {

constexpr float kFar = -std::numeric_limits<float>::infinity();

struct Colour {
    float r, g, b;
};

Colour unpack(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 255u), static_cast<float>((rgb >> 8) & 255u), static_cast<float>(rgb & 255u)};
}

std::uint32_t pack(Colour c) {
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

Colour scaled(Colour c, float f) { return {c.r * f, c.g * f, c.b * f}; }
Colour mixed(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The mesh's box, before any piece moves: its centre and the length of its diagonal.
struct Extent {
    std::array<double, 3> centre{};
    double diameter = 1;
};

Extent extentOf(const FigureMesh& mesh) {
    if (mesh.faces.empty()) return {};
    std::array<int, 3> low{mesh.faces[0].corners[0]}, high{low};
    for (const MeshFace& face : mesh.faces)
        for (const auto& corner : face.corners)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], corner[k]);
                high[k] = std::max(high[k], corner[k]);
            }
    Extent extent;
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        extent.centre[k] = (low[k] + high[k]) / 2.0;
        sum += static_cast<double>(high[k] - low[k]) * (high[k] - low[k]);
    }
    extent.diameter = std::max(1.0, std::sqrt(sum));
    return extent;
}

// Samples per pixel along each axis: more where the picture is small.
int samplesPerAxis(const PixelRect& area) {
    return static_cast<long>(area.width) * area.height <= 1'000'000 ? 3 : 2;
}

// Four samples at a time (the compiler's vector types: SSE on the desktop, plain code where
// there is no vector unit).
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// One face's colour over `count` samples where it is nearer than what they hold.
void fillSpan(float* depth, std::uint32_t* colour, int count, float z0, float dz, std::uint32_t shade) {
    const Float4 step = {0.0f, dz, 2 * dz, 3 * dz};
    const Int4 shades = {static_cast<std::int32_t>(shade), static_cast<std::int32_t>(shade),
                         static_cast<std::int32_t>(shade), static_cast<std::int32_t>(shade)};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 z = (z0 + dz * static_cast<float>(i)) + step;
        Float4 d;
        Int4 c;
        std::memcpy(&d, depth + i, sizeof d);
        std::memcpy(&c, colour + i, sizeof c);
        const Int4 nearer = z > d;
        d = nearer ? z : d;
        c = nearer ? shades : c;
        std::memcpy(depth + i, &d, sizeof d);
        std::memcpy(colour + i, &c, sizeof c);
    }
    for (; i < count; ++i) {
        const float z = z0 + dz * static_cast<float>(i);
        if (z > depth[i]) {
            depth[i] = z;
            colour[i] = shade;
        }
    }
}

// The average of the n x n samples of one pixel (every sample starts as the pixel's own colour).
template <int n>
void resolvePixel(std::uint8_t* pixel, const std::uint32_t* samples, std::size_t stride) {
    // Red and blue summed side by side in one word, green in another: no sum passes 16 bits.
    std::uint32_t redBlue = 0, green = 0;
    for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
            const std::uint32_t c = samples[static_cast<std::size_t>(sy) * stride + static_cast<std::size_t>(sx)];
            redBlue += c & 0xFF00FFu;
            green += (c >> 8) & 0xFFu;
        }
    constexpr std::uint32_t total = n * n;
    pixel[0] = static_cast<std::uint8_t>(((redBlue >> 16) + total / 2) / total);
    pixel[1] = static_cast<std::uint8_t>((green + total / 2) / total);
    pixel[2] = static_cast<std::uint8_t>(((redBlue & 0xFFFFu) + total / 2) / total);
}

}  // namespace

std::uint32_t pieceColour(int piece) {
    static constexpr ByPiece<std::uint32_t> kColours{
        0xE8A23C,  // a figure not yet solved
        0xC54FC8,  // 1 magenta
        0xD9423B,  // 2 red
        0xE3C235,  // 3 yellow
        0x3F63D8,  // 4 blue
        0x3FAF4A,  // 5 green
        0x9EA1A8,  // 6 grey
        0x3CC4CF,  // 7 cyan
    };
    return kColours[static_cast<std::size_t>(pieceOf(piece))];
}

std::uint32_t backgroundColour(int y, int height) {
    const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
    return pack(mixed(unpack(0x2E3440), unpack(0x12151B), t));
}

namespace {

// The part of the picture drawn in: the scene's area (the whole picture when it is empty) cut to
// the picture.
PixelRect clippedArea(PixelRect area, const RgbaPicture& picture) {
    if (area.width <= 0 || area.height <= 0) area = {0, 0, picture.width, picture.height};
    area.left = std::clamp(area.left, 0, picture.width);
    area.top = std::clamp(area.top, 0, picture.height);
    area.width = std::min(area.width, picture.width - area.left);
    area.height = std::min(area.height, picture.height - area.top);
    return area;
}

void fillBackground(RgbaPicture& picture, const PixelRect& area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        const std::uint32_t c = backgroundColour(y, picture.height);
        const std::uint8_t px[4] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                    static_cast<std::uint8_t>(c), 255};
        std::uint32_t word;
        std::memcpy(&word, px, 4);
        std::uint8_t* row = picture.at(area.left, y);
        for (int x = 0; x < area.width; ++x) std::memcpy(row + 4 * x, &word, 4);
    }
}

// How the figure's units become samples of the area, with the light and the lines' widths.
struct Projection {
    int n = 3;  // samples per pixel along each axis
    Extent extent;
    Rotation3 rotation{};
    double scale = 1;  // pixels per figure unit
    double centreX = 0, centreY = 0;
    std::array<double, 3> light{};  // toward the light, of length 1
    float thin = 1, bold = 1;       // the lines' widths in samples
};

Projection projectionFor(const FigureMesh& mesh, const FigureScene& scene, const PixelRect& area) {
    Projection p;
    p.n = samplesPerAxis(area);
    p.extent = extentOf(mesh);
    p.rotation = scene.camera.rotation;
    // Pixels per figure unit: the diagonal of the box spans the shorter side at distance 1.
    p.scale = std::min(area.width, area.height) / (p.extent.diameter * scene.camera.distance);
    p.centreX = area.left + area.width / 2.0;
    p.centreY = area.top + area.height / 2.0;
    p.light = scene.light.direction;
    const double lightLength = std::sqrt(p.light[0] * p.light[0] + p.light[1] * p.light[1] + p.light[2] * p.light[2]);
    for (double& v : p.light) v /= lightLength;
    // The lines: thin between cubes of one piece, bold where pieces meet, in pixels.
    p.thin = static_cast<float>(std::clamp(p.scale * 0.018, 0.7, 2.0)) * static_cast<float>(p.n);
    p.bold = static_cast<float>(std::clamp(p.scale * 0.045, 1.2, 5.0)) * static_cast<float>(p.n);
    return p;
}

// The box of the projected corners, in samples.
struct SampleBounds {
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
};

// Each edge's line as a x + b y + c, the distance inside in samples, and the width of its line.
void setEdges(ProjectedFace& p, const MeshFace& face, const Projection& projection) {
    // Corners run counter-clockwise seen from outside; with y growing downward they run
    // clockwise on the screen, so the inside lies to the right of each edge as drawn.
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 1) & 3;
        float a = -(p.y[j] - p.y[k]), b = p.x[j] - p.x[k];
        const float length = std::sqrt(a * a + b * b);
        if (length < 1e-6f) {
            a = 0;
            b = 0;
        } else {
            a /= length;
            b /= length;
        }
        // Inside is where a x + b y + c >= 0: flip if the third corner is on the other side.
        float c = -(a * p.x[k] + b * p.y[k]);
        const int o = (k + 2) & 3;
        if (a * p.x[o] + b * p.y[o] + c < 0) {
            a = -a;
            b = -b;
            c = -c;
        }
        p.a[k] = a;
        p.b[k] = b;
        p.c[k] = c;
        p.bold[k] = face.edges[k] != EdgeKind::Inner;
        p.band[k] = p.bold[k] ? projection.bold : projection.thin;
    }
}

// The face's colour and its lines' colours: the piece's colour lit from the light, dimmed when
// the piece is.
void shadeFace(ProjectedFace& p, const MeshFace& face, int piece, const PieceLook& look, const FigureScene& scene,
               const Projection& projection, double towardViewer) {
    const Rotation3& m = projection.rotation;
    const std::array<double, 3>& light = projection.light;
    const double lit = m[0][0] * face.normal[0] + m[0][1] * face.normal[1] + m[0][2] * face.normal[2];
    const double up = m[1][0] * face.normal[0] + m[1][1] * face.normal[1] + m[1][2] * face.normal[2];
    const double lambert = std::max(0.0, lit * light[0] + up * light[1] + towardViewer * light[2]);
    const float intensity = static_cast<float>(std::min(1.15, scene.light.ambient + scene.light.diffuse * lambert));
    Colour base = scaled(unpack(pieceColour(piece)), intensity);
    if (look.dimmed) base = mixed(base, unpack(0x4A505C), 0.72f);
    p.shade = pack(base);
    p.line = pack(scaled(base, 0.55f));
    p.boldLine = pack(scaled(base, 0.22f));
}

// The faces that look toward the viewer, projected, with their edges, depth planes and colours;
// the box they cover.
SampleBounds projectFaces(const FigureMesh& mesh, const FigureScene& scene, const Projection& projection,
                          std::vector<ProjectedFace>& faces) {
    const Rotation3& m = projection.rotation;
    const int n = projection.n;
    faces.clear();
    SampleBounds bounds;
    for (const MeshFace& face : mesh.faces) {
        const int piece = pieceOf(face.piece);
        const PieceLook& look = scene.pieces[static_cast<std::size_t>(piece)];
        if (!look.shown) continue;
        const double towardViewer = m[2][0] * face.normal[0] + m[2][1] * face.normal[1] + m[2][2] * face.normal[2];
        if (towardViewer <= 1e-9) continue;
        ProjectedFace p;
        std::array<float, 4> depth{};
        for (int k = 0; k < 4; ++k) {
            double v[3];
            for (int i = 0; i < 3; ++i) v[i] = face.corners[k][i] + look.offset[i] - projection.extent.centre[i];
            const double sx = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
            const double sy = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
            const double sz = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
            p.x[k] = static_cast<float>((projection.centreX + sx * projection.scale) * n);
            p.y[k] = static_cast<float>((projection.centreY - sy * projection.scale) * n);
            depth[k] = static_cast<float>(sz);
            bounds.minX = std::min(bounds.minX, p.x[k]);
            bounds.maxX = std::max(bounds.maxX, p.x[k]);
            bounds.minY = std::min(bounds.minY, p.y[k]);
            bounds.maxY = std::max(bounds.maxY, p.y[k]);
        }
        setEdges(p, face, projection);
        // The depth plane through three corners.
        const float x1 = p.x[1] - p.x[0], y1 = p.y[1] - p.y[0], z1 = depth[1] - depth[0];
        const float x2 = p.x[3] - p.x[0], y2 = p.y[3] - p.y[0], z2 = depth[3] - depth[0];
        const float det = x1 * y2 - x2 * y1;
        if (std::abs(det) < 1e-6f) continue;  // seen edge-on
        p.depthX = (z1 * y2 - z2 * y1) / det;
        p.depthY = (x1 * z2 - x2 * z1) / det;
        p.depthC = depth[0] - p.depthX * p.x[0] - p.depthY * p.y[0];
        p.key = (depth[0] + depth[1] + depth[2] + depth[3]) / 4;
        shadeFace(p, face, piece, look, scene, projection, towardViewer);
        faces.push_back(p);
    }
    return bounds;
}

// The whole pixels of the area the figure covers, and their samples: `stride` a row, `rows` rows.
struct SampleWindow {
    int n = 3;
    int left = 0, top = 0, right = 0, bottom = 0;
    int stride = 0, rows = 0;
};

SampleWindow sampleWindow(const PixelRect& area, int n, const SampleBounds& bounds) {
    const int sampleLeft = std::max(area.left * n, static_cast<int>(std::floor(bounds.minX)));
    const int sampleTop = std::max(area.top * n, static_cast<int>(std::floor(bounds.minY)));
    const int sampleRight = std::min((area.left + area.width) * n, static_cast<int>(std::ceil(bounds.maxX)) + 1);
    const int sampleBottom = std::min((area.top + area.height) * n, static_cast<int>(std::ceil(bounds.maxY)) + 1);
    SampleWindow w;
    w.n = n;
    w.left = sampleLeft / n;
    w.top = sampleTop / n;
    w.right = (sampleRight + n - 1) / n;
    w.bottom = (sampleBottom + n - 1) / n;
    w.stride = (w.right - w.left) * n;
    w.rows = (w.bottom - w.top) * n;
    return w;
}

// Every sample at the far depth and the colour its pixel has, so a pixel the figure covers in
// part blends with what lies behind.
void startSamples(const RgbaPicture& picture, const SampleWindow& w, RenderWorkspace& ws) {
    const int n = w.n;
    const std::size_t count = static_cast<std::size_t>(w.stride) * static_cast<std::size_t>(w.rows);
    if (ws.depth.size() < count) {
        ws.depth.resize(count);
        ws.colour.resize(count);
    }
    std::fill_n(ws.depth.begin(), count, kFar);
    for (int y = w.top; y < w.bottom; ++y) {
        const std::uint8_t* pixel = picture.at(w.left, y);
        std::uint32_t* sampleRow = ws.colour.data() + static_cast<std::size_t>((y - w.top) * n) * static_cast<std::size_t>(w.stride);
        for (int x = 0; x < w.right - w.left; ++x, pixel += 4) {
            const std::uint32_t c = (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
            std::fill_n(sampleRow + x * n, n, c);
        }
        for (int k = 1; k < n; ++k)
            std::copy_n(sampleRow, w.stride, sampleRow + static_cast<std::size_t>(k) * static_cast<std::size_t>(w.stride));
    }
}

// One row `sy` of a face's samples: the line's colour near an edge, the face's own colour inside.
void drawFaceRow(const ProjectedFace& p, int sy, const SampleWindow& w, float originX, float originY, RenderWorkspace& ws) {
    const int stride = w.stride;
    const float y = originY + static_cast<float>(sy) + 0.5f;
    // The span of the row inside all four edges, and within it the span clear of every
    // edge's line, where the face's own colour is all there is.
    float from = 0, to = static_cast<float>(stride - 1);
    float innerFrom = from, innerTo = to;
    bool empty = false, lined = false;
    for (int k = 0; k < 4; ++k) {
        const float rest = p.b[k] * y + p.c[k];
        if (std::abs(p.a[k]) < 1e-7f) {
            if (rest < 0) empty = true;
            if (rest < p.band[k]) lined = true;
            continue;
        }
        const float bound = -rest / p.a[k] - originX - 0.5f;
        const float inner = bound + p.band[k] / p.a[k];
        if (p.a[k] > 0) {
            from = std::max(from, std::ceil(bound));
            innerFrom = std::max(innerFrom, std::ceil(inner));
        } else {
            to = std::min(to, std::floor(bound));
            innerTo = std::min(innerTo, std::floor(inner));
        }
    }
    if (empty || from > to) return;
    if (lined) innerTo = innerFrom - 1;
    const int x0 = static_cast<int>(from), x1 = static_cast<int>(to);
    const int i0 = std::max(x0, static_cast<int>(innerFrom)), i1 = std::min(x1, static_cast<int>(innerTo));
    float* depthRow = ws.depth.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(stride);
    std::uint32_t* colourRow = ws.colour.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(stride);
    const float zRow = p.depthY * y + p.depthC;
    // Samples near an edge: the line's colour where they fall within it.
    auto edgeSamples = [&](int a, int b) {
        for (int sx = a; sx <= b; ++sx) {
            const float x = originX + static_cast<float>(sx) + 0.5f;
            const float z = p.depthX * x + zRow;
            if (z <= depthRow[sx]) continue;
            depthRow[sx] = z;
            std::uint32_t c = p.shade;
            for (int k = 0; k < 4; ++k) {
                if (p.a[k] * x + p.b[k] * y + p.c[k] >= p.band[k]) continue;
                c = p.bold[k] ? p.boldLine : p.line;
                if (p.bold[k]) break;
            }
            colourRow[sx] = c;
        }
    };
    if (i0 > i1) {
        edgeSamples(x0, x1);
        return;
    }
    edgeSamples(x0, i0 - 1);
    // The inside of the face: written without branches, so the compiler can do several
    // samples at once.
    fillSpan(depthRow + i0, colourRow + i0, i1 - i0 + 1, p.depthX * (originX + static_cast<float>(i0) + 0.5f) + zRow,
             p.depthX, p.shade);
    edgeSamples(i1 + 1, x1);
}

// The faces into the samples, nearest first: the samples behind them are rejected before they
// are shaded.
void drawFaces(const SampleWindow& w, RenderWorkspace& ws) {
    std::sort(ws.faces.begin(), ws.faces.end(), [](const ProjectedFace& a, const ProjectedFace& b) { return a.key > b.key; });
    const float originX = static_cast<float>(w.left * w.n), originY = static_cast<float>(w.top * w.n);
    for (const ProjectedFace& p : ws.faces) {
        const float fy0 = *std::min_element(p.y.begin(), p.y.end()), fy1 = *std::max_element(p.y.begin(), p.y.end());
        const int y0 = std::max(0, static_cast<int>(std::floor(fy0 - originY))),
                  y1 = std::min(w.rows - 1, static_cast<int>(std::ceil(fy1 - originY)));
        for (int sy = y0; sy <= y1; ++sy) drawFaceRow(p, sy, w, originX, originY, ws);
    }
}

// Each pixel of the window the average of its samples.
void resolveSamples(const SampleWindow& w, const RenderWorkspace& ws, RgbaPicture& picture) {
    const int n = w.n;
    for (int y = w.top; y < w.bottom; ++y) {
        std::uint8_t* pixel = picture.at(w.left, y);
        const std::size_t rowStart = static_cast<std::size_t>((y - w.top) * n) * static_cast<std::size_t>(w.stride);
        for (int x = w.left; x < w.right; ++x, pixel += 4) {
            const std::size_t i = rowStart + static_cast<std::size_t>((x - w.left) * n);
            if (n == 2)
                resolvePixel<2>(pixel, ws.colour.data() + i, static_cast<std::size_t>(w.stride));
            else
                resolvePixel<3>(pixel, ws.colour.data() + i, static_cast<std::size_t>(w.stride));
        }
    }
}

}  // namespace

void renderFigure(const FigureMesh& mesh, const FigureScene& scene, RgbaPicture& picture, RenderWorkspace& ws) {
    const PixelRect area = clippedArea(scene.area, picture);
    if (area.width <= 0 || area.height <= 0) return;
    if (scene.fillBackground) fillBackground(picture, area);

    const Projection projection = projectionFor(mesh, scene, area);
    const SampleBounds bounds = projectFaces(mesh, scene, projection, ws.faces);
    if (ws.faces.empty()) return;

    const SampleWindow window = sampleWindow(area, projection.n, bounds);
    if (window.right <= window.left || window.bottom <= window.top) return;
    startSamples(picture, window, ws);
    drawFaces(window, ws);
    resolveSamples(window, ws, picture);
}

RgbaPicture renderFigure(const FigureMesh& mesh, const Camera& camera, int width, int height) {
    RgbaPicture picture(width, height);
    FigureScene scene;
    scene.camera = camera;
    RenderWorkspace workspace;
    renderFigure(mesh, scene, picture, workspace);
    return picture;
}

}  // namespace kaldo
