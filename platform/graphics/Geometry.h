/*
 * Value types for plane geometry in points. Rect keeps its raw origin and size, which may be
 * negative, while the min/max accessors and most operations work on the normalized extent.
 * AffineTransform uses the row-vector convention, so concat(o) means "this, then o", and the
 * translated, scaled and rotated helpers put the new step before the existing transform.
 */
#pragma once
// Points, sizes, rectangles, insets and affine transforms, in points (1/scale of a pixel).

#include <algorithm>
#include <cmath>

namespace graphics {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    // Component-wise, so the same operators serve for positions and for offsets between them.
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    friend bool operator==(const Rect&, const Rect&) = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // Min/max follow the usual convention for rectangles with a negative size.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // Only an exactly zero side counts. Rect(0, 0, -5, 3) is not empty, even though its normalized
    // width is 5.
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
    // Half-open: the max edges are outside, so (10, 5) is not in Rect(0, 0, 10, 10), which lets
    // adjacent rectangles share no point.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& o) const {
        // Strict comparisons, so rectangles that only touch along an edge do not intersect.
        return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect intersection(const Rect& o) const {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // No overlap, including a shared edge, gives the default zero rectangle at the origin.
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect unionWith(const Rect& o) const {
        // An empty operand is ignored rather than stretching the union to its origin. Otherwise
        // the result is normalized to a non-negative size.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect insetBy(double dx, double dy) const {
        // Normalized first, so positive amounts shrink each side: Rect(0, 0, 10, 4).insetBy(1, 1)
        // is (1, 1, 8, 2). Amounts over half a side leave a negative size.
        Rect r = standardized();
        return {r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        // Works on the raw origin and size without normalizing, unlike insetBy.
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom};
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // The smallest rectangle on whole numbers that holds this one.
    Rect integral() const {
        // For example, (0.5, 1.2, 2, 1) floors to (0, 1) and ceils its far corner (2.5, 2.2) to
        // (3, 3), giving (0, 1, 3, 2).
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }
};

// [a b 0; c d 0; tx ty 1], applied to row vectors: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double s = std::sin(radians), c = std::cos(radians);
        // With these entries, rotation(pi/2) maps (1, 0) to (0, 1).
        return {c, s, -s, c, 0, 0};
    }
    // Exact floating-point comparison, so a rotation by 2*pi is not recognized as the identity.
    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by o.
    AffineTransform concat(const AffineTransform& o) const {
        // Row-vector product this × o. For example, translation(1, 0).concat(scaling(2, 2)) maps
        // (0, 0) to (2, 0), because the translation runs first.
        return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
                c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    // Transforms applied before this one, as the drawing calls of the same names do.
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform scaled(double sx, double sy) const { return scaling(sx, sy).concat(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }

    double determinant() const { return a * d - b * c; }
    // The inverse; a singular transform gives itself unchanged.
    AffineTransform inverted() const {
        double det = determinant();
        if (det == 0)
            return *this;
        // For example, scaling(2, 4) has determinant 8 and inverts to scaling(0.5, 0.25).
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Translation is left out, and rotations or flips can give negative components.
    Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        // All four corners are needed, because a rotation can move any of them to an extreme.
        Point p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                      apply({r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace graphics
