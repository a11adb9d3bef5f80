/*
 * Turns finished solids into the bytes of three file forms, keeping no state between calls. Each
 * writer walks the solids in order and appends to strings: the binary form goes through putU32 and
 * putF32, the two text forms through putNumber and solidName. STL repeats the corner coordinates
 * in every triangle, while OBJ and 3MF write a solid's vertices first and let the triangles refer
 * to them by index. stlCoordinateStep measures how coarse the STL's coordinates are for given
 * solids.
 */
#include "mesh/PrintFormats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/MathLibrary.h"

namespace kaldo {

namespace {

using Point = std::array<double, 3>;

void putU32(std::string& out, std::uint32_t v) {
    // Shifting puts the lowest byte first whatever the machine's own byte order, as binary STL
    // needs: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putF32(std::string& out, double v) {
    const float f = static_cast<float>(v);
    std::uint32_t bits = 0;
    // Copying the bytes reads the float's bit pattern without the undefined behaviour of a pointer
    // cast; 1.0 gives 0x3F800000.
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

// The shortest text of up to 17 digits that reads back as the same double (the web page's C++
// library has no std::to_chars for doubles).
void putNumber(std::string& out, double v) {
    if (v == 0) v = 0;  // no "-0"
    char text[32];
    // Starting at 15 digits keeps 0.1 as "0.1" rather than "0.10000000000000001". 17 digits are
    // enough for every finite double, and 0.1 + 0.2 needs them all: 0.30000000000000004.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    out += text;
}

Point unitNormal(const Point& a, const Point& b, const Point& c) {
    const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product of two edges from a points outward because the corners run
    // counter-clockwise seen from outside: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
    Point n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle of no area gets the normal 0, 0, 0 instead of a division by zero.
    for (double& x : n) x = length > 0 ? x / length : 0;
    return n;
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // The cast to unsigned matters where char is signed: bytes of UTF-8 letters would be
            // negative there and be blanked as control characters.
            default:
                // XML 1.0 has no place for control characters other than tab and line ends.
                if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') out += ' ';
                else out += ch;
        }
    }
    return out;
}

std::string solidName(const PrintSolid& solid, const char* piece, const char* figure) {
    if (!solid.label.empty()) return solid.label;
    return solid.piece == 0 ? figure : piece + std::to_string(solid.piece);
}

}  // namespace

std::string stlFile(const std::vector<PrintSolid>& solids, const std::string& title) {
    std::string out(80, ' ');
    // A binary STL's header must not begin with "solid", or readers take it for the text form.
    const std::string head = "KALDO " + title;
    // Replaces as many spaces as it copies, so the header stays exactly 80 bytes and the count
    // lands at offset 80.
    out.replace(0, std::min<std::size_t>(head.size(), 80), head, 0, 80);
    std::uint32_t count = 0;
    // The count precedes the triangles in the file, so it is summed in a pass of its own.
    for (const PrintSolid& s : solids) count += static_cast<std::uint32_t>(s.triangles.size());
    putU32(out, count);
    // A triangle takes 12 floats and 2 further bytes, 50 in all; a box of 12 triangles makes 84 +
    // 600 = 684 bytes.
    out.reserve(out.size() + 50u * count);
    for (const PrintSolid& s : solids)
        for (const auto& t : s.triangles) {
            const Point& a = s.vertices[t[0]];
            const Point& b = s.vertices[t[1]];
            const Point& c = s.vertices[t[2]];
            for (double x : unitNormal(a, b, c)) putF32(out, x);
            for (const Point* p : {&a, &b, &c})
                for (double x : *p) putF32(out, x);
            // The attribute field that ends each STL triangle, left at zero.
            out.append(2, '\0');
        }
    return out;
}

std::string objFile(const std::vector<PrintSolid>& solids, const std::string& title) {
    std::string out = "# " + title + "\n# made by KALDO; millimetres, z up\n";
    // OBJ numbers vertices from 1 through the whole file. After a first solid of 8 vertices, the
    // second one's index 0 is written as 9.
    std::size_t first = 1;
    for (const PrintSolid& s : solids) {
        std::string name = solidName(s, "piece_", "figure");
        std::replace(name.begin(), name.end(), ' ', '_');
        out += "o " + name + "\n";
        for (const Point& p : s.vertices) {
            out += "v";
            for (double x : p) {
                out += ' ';
                putNumber(out, x);
            }
            out += '\n';
        }
        for (const auto& t : s.triangles) {
            out += "f";
            for (std::uint32_t i : t) out += ' ' + std::to_string(first + i);
            out += '\n';
        }
        // Advanced only after the faces are written, since they still need this solid's own start.
        first += s.vertices.size();
    }
    return out;
}

std::vector<PackagePart> threeMfParts(const std::vector<PrintSolid>& solids, const ByPiece<std::uint32_t>& colours,
                                      const std::string& title) {
    std::vector<PackagePart> parts;
    parts.push_back({"[Content_Types].xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
                     "</Types>\n"});
    parts.push_back({"_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
                     "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
                     "</Relationships>\n"});
    std::string model =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<model unit=\"millimeter\" xml:lang=\"en-US\" "
        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
        " <metadata name=\"Title\">" +
        xmlEscaped(title) +
        "</metadata>\n"
        " <metadata name=\"Application\">KALDO</metadata>\n"
        " <resources>\n"
        "  <basematerials id=\"1\">\n";
    // One material per solid, even when colours repeat, so that a solid's position in the list
    // serves as its pindex below.
    for (const PrintSolid& s : solids) {
        // Room for "#", six hex digits and the closing null.
        char colour[8];
        // The first mask keeps the index within 0 to 7; the second drops bits above the colour,
        // which would print as extra digits and push the last ones out of the buffer.
        std::snprintf(colour, sizeof colour, "#%06X", colours[static_cast<std::size_t>(s.piece) & 7u] & 0xFFFFFFu);
        model += "   <base name=\"" + solidName(s, "Piece ", "Figure") + "\" displaycolor=\"" + colour + "FF\"/>\n";
    }
    model += "  </basematerials>\n";
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const PrintSolid& s = solids[i];
        // Resource ids are shared with the material group, which has id 1, so solid i becomes
        // object i + 2.
        model += "  <object id=\"" + std::to_string(i + 2) + "\" type=\"model\" name=\"" +
                 solidName(s, "Piece ", "Figure") + "\" pid=\"1\" pindex=\"" + std::to_string(i) +
                 "\">\n   <mesh>\n    <vertices>\n";
        for (const Point& p : s.vertices) {
            model += "     <vertex x=\"";
            putNumber(model, p[0]);
            model += "\" y=\"";
            putNumber(model, p[1]);
            model += "\" z=\"";
            putNumber(model, p[2]);
            model += "\"/>\n";
        }
        model += "    </vertices>\n    <triangles>\n";
        // Indices start from 0 in each mesh, so they go out unchanged, with no running offset as
        // in OBJ.
        for (const auto& t : s.triangles)
            model += "     <triangle v1=\"" + std::to_string(t[0]) + "\" v2=\"" + std::to_string(t[1]) + "\" v3=\"" +
                     std::to_string(t[2]) + "\"/>\n";
        model += "    </triangles>\n   </mesh>\n  </object>\n";
    }
    model += " </resources>\n <build>\n";
    // Only objects listed here are printed; without a transform they keep the coordinates of their
    // vertices.
    for (std::size_t i = 0; i < solids.size(); ++i) model += "  <item objectid=\"" + std::to_string(i + 2) + "\"/>\n";
    model += " </build>\n</model>\n";
    // The name has to match the relationship's target, and its extension the content type declared
    // above.
    parts.push_back({"3D/3dmodel.model", std::move(model)});
    return parts;
}

double stlCoordinateStep(const std::vector<PrintSolid>& solids) {
    // Float spacing grows with magnitude, so the largest absolute coordinate, rounded to float as
    // the file stores it, gives the coarsest step. At 100 mm that is 2^-17, about 0.0000076 mm.
    float largest = 0;
    for (const PrintSolid& solid : solids)
        for (const Point& v : solid.vertices)
            for (const double x : v) largest = std::max(largest, std::abs(static_cast<float>(x)));
    // Also reached when every coordinate is zero, where the next float up would be a meaninglessly
    // tiny step.
    if (largest == 0) return 0;
    return static_cast<double>(math::nextafter(largest, std::numeric_limits<float>::infinity()) - largest);
}

}  // namespace kaldo
