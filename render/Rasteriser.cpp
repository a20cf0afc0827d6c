/*
 * Turns transformed model polygons and plain 2-D shapes into palette indices in g_RenderTarget8.
 * Model polygons are classified and sorted by depth, then DrawOne clips each, picks a texture or
 * one shaded colour, divides by w and fills it. Flat fills share global edge state and must run in
 * order: ResetEdgeRange empties it, WalkEdge records a column per line for the left or right side,
 * FillSpans paints between them. Since this state is shared, two polygons cannot be filled at
 * once.
 */
#include "render/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "app/core/GameSingletons.h"
#include "geometry/MathUtil.h"
#include "geometry/models/Materials.h"
#include "geometry/models/ModComp.h"
#include "geometry/models/ModelDatabase.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/TextureMap.h"

ClipBounds g_ClipBounds;

namespace {

// Set once an edge of that side has been walked since the reset. With one side missing, its stack
// would still hold an earlier polygon's columns.
bool g_LeftWalked = false;
bool g_RightWalked = false;
const CGPalette* ThePalette() {
    return g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
}

// Compares against the bounds times w instead of dividing, so a w of zero needs no special case.
// With right at 639 and w at 2, x may reach 1278 before 0x02 is set.
uint8_t VertexOutcode(const TransformedVertex& v) {
    uint8_t c = 0;
    if (v.x < 0.0f) c |= 0x01;
    if (v.x > v.w * g_ClipBounds.right) c |= 0x02;
    if (v.y < 0.0f) c |= 0x04;
    if (v.y > v.w * g_ClipBounds.bottom) c |= 0x08;
    if (v.z < 0.0f) c |= 0x10;
    if (v.w <= v.z) c |= 0x20;
    return c;
}

}  // namespace

// The OR gathers the planes to clip against, the AND finds one with all vertices outside. Codes
// 0x01 and 0x05 share 0x01, so the polygon is rejected; 0x01 and 0x04 share nothing and give 0x05.
// Real codes end at 0x3F, so 255 stays distinct. A polygon without vertices is rejected too.
uint8_t ComputeOutcode(const PolygonSet& set, const ModelPolygon& polygon,
                       const TransformedVertex* vertices) {
    const int16_t* idx = set.VertexIndices(polygon);
    uint8_t any = 0, all = 0x3F;
    for (int i = 0; i < polygon.vertexCount; ++i) {
        const uint8_t c = VertexOutcode(vertices[idx[i]]);
        any |= c;
        all &= c;
    }
    return all ? kOutcodeReject : any;
}

int ClassifyForDraw(const PolygonSet& set, const ModelPolygon& polygon, const TransformedVertex* vertices,
                    bool hasBackFace, uint8_t* outcode) {
    const uint8_t code = ComputeOutcode(set, polygon, vertices);
    *outcode = code;
    if (code == kOutcodeReject) return 0;
    // With a vertex at z below 0, w may not be fit to divide by; DrawOne settles the facing after
    // clipping.
    if (code & 0x10) return 1;
    const int16_t* idx = set.VertexIndices(polygon);
    const TransformedVertex &a = vertices[idx[0]], &b = vertices[idx[1]], &c = vertices[idx[2]];
    const float x0 = a.x / a.w, y0 = a.y / a.w, x1 = b.x / b.w, y1 = b.y / b.w, x2 = c.x / c.w,
                y2 = c.y / c.w;
    // Twice the signed area on the screen, y growing downwards. Corners (0,0), (0,10), (10,0) give
    // 100, a front, whose left side runs down as WalkEdge expects. An area of zero counts as a
    // back.
    if ((x2 - x0) * (y1 - y0) - (y2 - y0) * (x1 - x0) > 0.0f) return 1;
    return hasBackFace ? -1 : 0;
}

// Uses ra[1] to ra[n]. The first n / 2 rounds build a heap with the greatest depth on top; each
// later round moves the top to the end of the shrinking heap and sifts the entry displaced there
// down from the top. Equal depths may change places.
void HeapSortDepths(PolygonSortRecord** ra, int n) {
    if (n < 2) return;
    int l = (n >> 1) + 1, ir = n;
    for (;;) {
        PolygonSortRecord* rra;
        if (l > 1) {
            rra = ra[--l];
        } else {
            rra = ra[ir];
            ra[ir] = ra[1];
            if (--ir == 1) {
                ra[1] = rra;
                break;
            }
        }
        int i = l, j = l + l;
        while (j <= ir) {
            if (j < ir && ra[j]->depth < ra[j + 1]->depth) ++j;
            if (rra->depth < ra[j]->depth) {
                ra[i] = ra[j];
                i = j;
                j <<= 1;
            } else {
                j = ir + 1;
            }
        }
        ra[i] = rra;
    }
}

void SortPolygonsByDepth(int count) {
    if (count < 2 || size_t(count) >= g_PolygonSortList.size()) return;
    HeapSortDepths(g_PolygonSortList.data(), count);
}

// Keeps the side where sign * f[axis] <= bound * w, points on the plane included. Starting with
// the closing edge, each edge that changes sides adds its crossing point before the vertex it
// leads to, which keeps the winding. in and out must be different records.
void ClipAgainstPlane(const ClipPolygonRecord& in, ClipPolygonRecord& out, int axis, int sign, float bound) {
    out.count = 0;
    out.mask = in.mask;
    if (in.count <= 0) return;
    auto dist = [&](const ClipVertex& v) {
        return double(sign) * double(v.f[axis]) - double(bound) * double(v.f[3]);
    };
    const ClipVertex* prev = &in.v[in.count - 1];
    double dPrev = dist(*prev);
    for (int k = 0; k < in.count; ++k) {
        const ClipVertex& cur = in.v[k];
        const double dCur = dist(cur);
        const bool prevIn = dPrev <= 0.0, curIn = dCur <= 0.0;
        if (prevIn != curIn && out.count < kClipMaxVertices) {
            // Share of the way from prev to cur where the distance is zero: for -1 and 3 it is -1
            // / -4 = 0.25. The ends lie on different sides, so the divisor is never zero.
            const double t = dPrev / (dPrev - dCur);
            ClipVertex& o = out.v[out.count++];
            for (int f = 0; f < 9; ++f) {
                o.f[f] =
                    (in.mask >> f) & 1
                        ? static_cast<float>(double(prev->f[f]) + t * (double(cur.f[f]) - double(prev->f[f])))
                        : 0.0f;
            }
        }
        if (curIn && out.count < kClipMaxVertices) out.v[out.count++] = cur;
        prev = &cur;
        dPrev = dCur;
    }
}

// Returns true when nothing is left, and then the record is not fit for use. Each pass reads one
// buffer and writes the other, for the planes named in the outcode.
bool ClipPolygon(ClipPolygonRecord& record, uint8_t outcode) {
    static ClipPolygonRecord scratch;
    struct Plane {
        uint8_t bit;
        int axis, sign;
        float bound;
    };
    const Plane planes[] = {{0x01, 0, -1, -0.0f}, {0x02, 0, 1, g_ClipBounds.right},
                            {0x04, 1, -1, -0.0f}, {0x08, 1, 1, g_ClipBounds.bottom},
                            {0x10, 2, -1, -0.0f}, {0x20, 2, 0, 0.0f}};
    ClipPolygonRecord* in = &record;
    ClipPolygonRecord* out = &scratch;
    for (const Plane& p : planes) {
        if (!(outcode & p.bit)) continue;
        ClipAgainstPlane(*in, *out, p.axis, p.sign, p.bound);
        std::swap(in, out);
        if (in->count == 0) return true;
    }
    // After an odd number of passes the result is in scratch and must be copied back.
    if (in != &record) {
        record.count = in->count;
        record.mask = in->mask;
        std::memcpy(record.v, in->v, sizeof(ClipVertex) * size_t(in->count));
    }
    return false;
}

// Floats near 12582912 are 1 apart, so the addition does the rounding and the low bits hold the
// integer in two's complement: 2.5 gives 12582914 and so 2, -1 gives 12582911 and so 0xFFFF.
// Results beyond 16 bits wrap.
int16_t RoundBiased(float value) {
    const float biased = value + 12582912.0f;
    uint32_t bits;
    std::memcpy(&bits, &biased, sizeof bits);
    return static_cast<int16_t>(bits & 0xFFFF);
}

void ResetEdgeRange() {
    // An empty range for WalkEdge to widen. On a target one line high first equals last, and just
    // the walked flags tell that nothing was recorded.
    EdgeStacks.firstLine = g_RenderTarget8.height - 1;
    EdgeStacks.lastLine = 0;
    g_LeftWalked = g_RightWalked = false;
}

// Edges going down fill the left stack, edges going up the right one, both walked from the top.
// Horizontal edges add nothing, as the neighbouring edges supply their ends. A later edge
// overwrites lines of an earlier one on its side, so a shape has one span a line.
void WalkEdge(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    if (y0 == y1) return;
    const bool down = y1 > y0;
    const int top = down ? y0 : y1;
    const int bottom = down ? y1 : y0;
    int x = down ? x0 : x1;
    const int xEnd = down ? x1 : x0;
    const int dy = bottom - top;
    const int dx = std::abs(xEnd - x);
    const int s = xEnd > x ? 1 : xEnd < x ? -1 : 0;
    std::vector<uint16_t>& stack = down ? EdgeStacks.left : EdgeStacks.right;
    (down ? g_LeftWalked : g_RightWalked) = true;
    if (bottom > EdgeStacks.lastLine) EdgeStacks.lastLine = bottom;
    if (top < EdgeStacks.firstLine) EdgeStacks.firstLine = top;
    const int size = static_cast<int>(stack.size());
    uint16_t* out = stack.data();
    auto store = [&](int line, int value) {
        if (line < size) out[line] = static_cast<uint16_t>(value);
    };
    int line = top;
    store(line, x);
    if (dx <= dy) {
        int err = 2 * dx - dy;
        for (int k = 0; k < dy; ++k) {
            const int next = err > 0 ? x + s : x;
            store(++line, next);
            err += err > 0 ? 2 * (dx - dy) : 2 * dx;
            x = next;
        }
    } else if (s > 0) {
        // Shallow, to the right: a new line stores the first column reached on it, and the last
        // line ends with the edge's end column. From (0,0) to (4,2) the lines get 0, 2 and 4.
        int err = 2 * dy - dx, n = dx;
        for (;;) {
            ++x;
            --n;
            if (err > 0) {
                store(++line, x);
                if (n <= 0) break;
                err += 2 * (dy - dx);
            } else {
                if (n <= 0) {
                    store(line, x);
                    break;
                }
                err += 2 * dy;
            }
        }
    } else {
        // Shallow, to the left: a line stores the last column reached before the step down. From
        // (4,0) to (0,2) the lines get 3, 1 and 0.
        int err = 2 * dy - dx, n = dx;
        while (n > 0) {
            if (err > 0) {
                store(line, x);
                ++line;
                err += 2 * (dy - dx);
            } else {
                err += 2 * dy;
            }
            --n;
            --x;
        }
        store(line, x);
    }
}

// Both columns belong to the span, so 3 and 3 paint one pixel. A right column before the left one
// paints nothing, which is what an outline walked the wrong way gives.
void FillSpans(uint8_t colour) {
    const RenderTarget8& t = g_RenderTarget8;
    if (!t.pixels || t.width <= 0) return;
    const int first = std::max(EdgeStacks.firstLine, 0);
    const int last =
        std::min({EdgeStacks.lastLine, t.height - 1, static_cast<int>(EdgeStacks.left.size()) - 1,
                  static_cast<int>(EdgeStacks.right.size()) - 1});
    const uint16_t* left = EdgeStacks.left.data();
    const uint16_t* right = EdgeStacks.right.data();
    const int maxX = t.width - 1;
    for (int line = first; line <= last; ++line) {
        const int l = left[line];
        const int r = std::min<int>(right[line], maxX);
        if (r - l >= 0) std::memset(t.pixels + size_t(line) * size_t(t.pitch) + l, colour, size_t(r - l + 1));
    }
}

// Cut at the right and bottom, but dropped whole when it starts left of or above the target. At x
// 600 of 640, a width of 100 paints 40 columns.
void FillRect8(int x, int y, int width, int height, uint8_t colour) {
    const RenderTarget8& t = g_RenderTarget8;
    if (!t.pixels || x < 0 || y < 0 || x > t.width || y > t.height) return;
    const int w = std::min(width, t.width - x), h = std::min(height, t.height - y);
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row)
        std::memset(t.pixels + size_t(y + row) * size_t(t.pitch) + x, colour, size_t(w));
}

void DrawLine8(int x0, int y0, int x1, int y1, uint8_t colour) {
    const RenderTarget8& t = g_RenderTarget8;
    if (!t.pixels || t.width <= 0 || t.height <= 0) return;
    // Far ends are brought in along the line first, so that the walk below
    // stays short; a line that misses the target is dropped.
    constexpr int64_t kReach = 1 << 14;
    auto far = [&](int64_t v) { return v < -kReach || v > kReach; };
    if (far(x0) || far(y0) || far(x1) || far(y1)) {
        double ax = x0, ay = y0, bx = x1, by = y1, t0 = 0.0, t1 = 1.0;
        const double ddx = bx - ax, ddy = by - ay;
        // The line is inside a side while p * t <= q; a negative p raises the entry t0, a positive
        // one lowers the exit t1. On a target 640 wide, a level line from -40000 to 40000 gets t0
        // = 40000 / 80000 and t1 = 40639 / 80000, so columns 0 to 639.
        const double p[4] = {-ddx, ddx, -ddy, ddy};
        const double q[4] = {ax, t.width - 1 - ax, ay, t.height - 1 - ay};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] < 0.0) return;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
        }
        if (t0 > t1) return;
        x0 = TruncateToInt(std::round(ax + t0 * ddx));
        y0 = TruncateToInt(std::round(ay + t0 * ddy));
        x1 = TruncateToInt(std::round(ax + t1 * ddx));
        y1 = TruncateToInt(std::round(ay + t1 * ddy));
    }
    auto plot = [&](int x, int y) {
        if (unsigned(x) < unsigned(t.width) && unsigned(y) < unsigned(t.height))
            t.pixels[size_t(y) * size_t(t.pitch) + size_t(x)] = colour;
    };
    int x = x0, y = y0;
    plot(x, y);
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    if (dx > dy) {
        int err = 2 * dy - dx;
        for (int k = 0; k < dx; ++k) {
            const bool step = err > 0;
            if (step) y += sy;
            x += sx;
            plot(x, y);
            err += step ? 2 * (dy - dx) : 2 * dy;
        }
    } else {
        int err = 2 * dx - dy;
        for (int k = 0; k < dy; ++k) {
            const bool step = err > 0;
            if (step) x += sx;
            y += sy;
            plot(x, y);
            err += step ? 2 * (dx - dy) : 2 * dx;
        }
    }
}

// The outline must run down its left side and up its right. Two points are enough: the edge is
// walked once each way, both stacks agree, and a sloping line gets one pixel a row.
void FillPolygon8(const Point32* points, int count, uint8_t colour) {
    const RenderTarget8& t = g_RenderTarget8;
    if (!points || count < 2 || !t.pixels || t.width <= 0 || t.height <= 0) return;
    // Edge stacks hold 16-bit columns: x is held to the target, y to a range
    // whose lines are either stored or dropped by the walk.
    auto cx = [&](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, t.width - 1)); };
    auto cy = [&](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); };
    ResetEdgeRange();
    WalkEdge(cx(points[count - 1].x), cy(points[count - 1].y), cx(points[0].x), cy(points[0].y));
    for (int i = 1; i < count; ++i)
        WalkEdge(cx(points[i - 1].x), cy(points[i - 1].y), cx(points[i].x), cy(points[i].y));
    if (g_LeftWalked && g_RightWalked) FillSpans(colour);
    ResetEdgeRange();
}

namespace {

uint8_t ShadedColour(const Material* m, const Vec3& normal) {
    const int base = m->colourIndex & 0xFF;
    int first = 0, last = 0;
    ModelLitRange(&first, &last);
    if (base < first || base > last) return static_cast<uint8_t>(base);
    float level = 0.0f;
    const int mode = ComputeMaterialLight(&level, m, &normal);
    return static_cast<uint8_t>(ModelShadeIndex(mode, level, base));
}

// Draws nothing while the function is unset; DrawOne does not fall back to a flat fill. ClipVertex
// is passed by cast and must match TextureVertex in layout.
void DrawTexturedPolygon(const ModelTexture* map, const ClipPolygonRecord& record) {
    if (TextureDll.qztDrawTexPoly) {
        TextureDll.qztDrawTexPoly(reinterpret_cast<const TextureMap*>(map),
                                  reinterpret_cast<const TextureVertex*>(&record.v[0]), record.count, 31);
    }
}

// The outcode must belong to these vertices, as 0 skips the clipping. cached points to this
// polygon's ready colour and serves untextured front faces; back faces are shaded afresh with the
// normal turned round.
void DrawOne(ModComp* component, bool facing, const PolygonSet& set, const ModelPolygon& polygon,
             const Material* material, const Material* backMaterial, const TransformedVertex* vertices,
             uint8_t outcode, const uint32_t* cached) {
    static ClipPolygonRecord record;
    const int n = std::min<int>(polygon.vertexCount, kClipMaxVertices);
    const int16_t* idx = set.VertexIndices(polygon);
    record.count = n;
    record.mask = 0x0F;
    const ModelTexture* map = nullptr;
    const ComponentRecord* geometry = component ? component->record : nullptr;
    if (g_RenderToggles.textureMapping && material && material->texture && material->texture->map &&
        polygon.IsTextured() && geometry && !geometry->texCoords.empty()) {
        // Bits 0 to 3 and 7 and 8: the clipper interpolates u and v as well.
        record.mask = 0x18F;
        map = material->texture->map;
    }
    const int16_t* tex = map ? set.TexIndices(polygon) : nullptr;
    for (int i = 0; i < n; ++i) {
        const TransformedVertex& s = vertices[idx[i]];
        float* f = record.v[i].f;
        f[0] = s.x;
        f[1] = s.y;
        f[2] = s.z;
        f[3] = s.w;
        f[4] = f[5] = f[6] = 0.0f;
        if (tex) {
            const size_t k = static_cast<size_t>(tex[i]);
            const TexCoord uv = k < geometry->texCoords.size() ? geometry->texCoords[k] : TexCoord{};
            f[7] = uv.u;
            f[8] = uv.v;
        } else {
            f[7] = f[8] = 0.0f;
        }
    }
    if (outcode != 0 && ClipPolygon(record, outcode)) return;
    if (record.count < 3) return;
    // Guards the divisions by w below; the negated test also drops NaN.
    for (int i = 0; i < record.count; ++i)
        if (!(record.v[i].f[3] > 0.0001f)) return;
    bool back = !facing;
    // ClassifyForDraw left this facing open; the clipped corners now decide it by the same area
    // test.
    if (outcode & 0x10) {
        const float* a = record.v[0].f;
        const float* b = record.v[1].f;
        const float* c = record.v[2].f;
        const float x0 = a[0] / a[3], y0 = a[1] / a[3], x1 = b[0] / b[3], y1 = b[1] / b[3];
        const float x2 = c[0] / c[3], y2 = c[1] / c[3];
        if (!((x2 - x0) * (y1 - y0) - (y2 - y0) * (x1 - x0) > 0.0f)) {
            if (!backMaterial) return;
            back = true;
        }
    }
    if (map && !back) {
        DrawTexturedPolygon(map, record);
        return;
    }
    uint8_t colour;
    if (back) {
        if (!backMaterial) return;
        colour = ShadedColour(backMaterial, Vec3{-polygon.normal.x, -polygon.normal.y, -polygon.normal.z});
    } else if (cached) {
        colour = static_cast<uint8_t>(*cached);
    } else {
        if (!material) return;
        colour = ShadedColour(material, polygon.normal);
    }
    const RenderTarget8& t = g_RenderTarget8;
    ResetEdgeRange();
    static int16_t px[kClipMaxVertices], py[kClipMaxVertices];
    for (int i = 0; i < record.count; ++i) {
        const float w = record.v[i].f[3];
        px[i] = RoundBiased(record.v[i].f[0] / w);
        py[i] = RoundBiased(record.v[i].f[1] / w);
    }
    const int cnt = record.count;
    auto edge = [&](int a, int b) {
        const int ya = py[a] + t.originY, yb = py[b] + t.originY;
        // Cast to 16 bits, line -1 would become 65535, so an edge with an end off the target is
        // dropped whole.
        if (ya < 0 || ya >= t.height || yb < 0 || yb >= t.height) return;
        WalkEdge(static_cast<uint16_t>(t.originX + px[a]), static_cast<uint16_t>(ya),
                 static_cast<uint16_t>(t.originX + px[b]), static_cast<uint16_t>(yb));
    };
    if (!back) {
        for (int i = 0; i < cnt; ++i) edge(i, (i + 1) % cnt);
    } else {
        // From behind, the corners run the other way round on the screen; the reverse walk keeps
        // downward edges on the left. Three corners give 2-1, 1-0 and 0-2.
        for (int i = cnt - 1; i >= 0; --i) edge(i, i == 0 ? cnt - 1 : i - 1);
    }
    if (g_LeftWalked && g_RightWalked) FillSpans(colour);
}

}  // namespace

void DrawModelPolygon(ModComp* component, bool facing, const PolygonSet& set, const ModelPolygon& polygon,
                      const Material* material, const Material* backMaterial,
                      const TransformedVertex* vertices, uint8_t outcode) {
    DrawOne(component, facing, set, polygon, material, backMaterial, vertices, outcode, nullptr);
}

void DrawModelPolygons(ModComp* component, int count) {
    if (!component || !component->record || !component->owner) return;
    const ComponentRecord& set = *component->record;
    const MaterialList* list = component->owner->materials;
    const uint32_t* cache = (component->GetFlags() & kModCompLit) ? component->LightValues() : nullptr;
    const TransformedVertex* vertices = g_TransformedVertices.data();
    // From the end of the ascending list, so smaller depths paint over greater ones.
    for (int k = count; k >= 1; --k) {
        const PolygonSortRecord* r = g_PolygonSortList[size_t(k)];
        if (!r || r->polygon < 0 || size_t(r->polygon) >= set.polygons.size()) continue;
        const ModelPolygon& p = set.polygons[size_t(r->polygon)];
        const Material* m = list ? list->At(p.material) : nullptr;
        const Material* back = m && m->backFace >= 0 && list ? list->At(m->backFace) : nullptr;
        DrawOne(component, r->backFace == 0, set, p, m, back, vertices, r->outcode,
                cache && !r->backFace ? cache + r->polygon : nullptr);
    }
}

int SoftwareModelRenderer::ShadeIndex(int shadeClass, float level, int colour) {
    const CGPalette* p = ThePalette();
    return p ? p->ShadeIndex(shadeClass, level, colour) : colour & 0xFF;
}

bool SoftwareModelRenderer::IsRampBase(int colour) {
    const CGPalette* p = ThePalette();
    return p ? p->IsRampBase(colour) : true;
}

// Without a palette the outputs stay untouched, so callers preset them; ColourGroup and RampRange
// do the same.
void SoftwareModelRenderer::LitRange(int* first, int* last) {
    if (const CGPalette* p = ThePalette()) {
        *first = p->ShadeFirst;
        *last = p->ShadeLast;
    }
}

void SoftwareModelRenderer::ColourGroup(int group, int* start, int* length) {
    const CGPalette* p = ThePalette();
    if (!p || group < 0 || group >= static_cast<int>(std::size(p->groups))) return;
    *start = p->groups[group].first;
    *length = p->groups[group].count;
}

void SoftwareModelRenderer::RampRange(int code, int* first, int* count) {
    if (const CGPalette* p = ThePalette()) {
        const ::RampRange range = p->GetRampRange(code);
        *first = range.first;
        *count = range.count;
    }
}

int SoftwareModelRenderer::ClassifyForDraw(const PolygonSet& set, const ModelPolygon& polygon,
                                           const TransformedVertex* vertices, bool hasBackFace,
                                           uint8_t* outcode) {
    // Without the :: this member would call itself without end.
    return ::ClassifyForDraw(set, polygon, vertices, hasBackFace, outcode);
}

void SoftwareModelRenderer::SortPolygonsByDepth(int count) {
    ::SortPolygonsByDepth(count);
}

void SoftwareModelRenderer::DrawPolygons(ModComp* component, int count) {
    DrawModelPolygons(component, count);
}

uint8_t SoftwareModelRenderer::ComputeOutcode(const PolygonSet& set, const ModelPolygon& polygon,
                                              const TransformedVertex* vertices) {
    return ::ComputeOutcode(set, polygon, vertices);
}

void SoftwareModelRenderer::DrawPolygon(ModComp* component, bool facing, const PolygonSet& set,
                                        const ModelPolygon& polygon, const Material* material,
                                        const Material* backMaterial, const TransformedVertex* vertices,
                                        uint8_t outcode) {
    DrawModelPolygon(component, facing, set, polygon, material, backMaterial, vertices, outcode);
}
