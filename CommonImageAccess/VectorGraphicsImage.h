#pragma once
// Regions of interest drawn on an image, and the geometry that turns the
// points of rotated rectangles and circles, as formats store them, into
// corner points.
#include <cstdint>
#include <string>
#include <vector>

class CVectorGraphicsPoint {
public:
    CVectorGraphicsPoint(double x, double y) : _X(x), _Y(y) {}
    virtual ~CVectorGraphicsPoint() = default;

    double X() const { return _X; }
    double Y() const { return _Y; }

private:
    double _X;
    double _Y;
};

// One region: ID, name, the two texts that classify its outline, rotation
// and its points, which it owns.
class CVectorGraphicsImage {
public:
    CVectorGraphicsImage(uint32_t id, std::wstring name, std::wstring shape, std::wstring shapeType, double rotation,
                         std::vector<CVectorGraphicsPoint*> points);
    virtual ~CVectorGraphicsImage();
    CVectorGraphicsImage(const CVectorGraphicsImage&) = delete;
    CVectorGraphicsImage& operator=(const CVectorGraphicsImage&) = delete;

    uint32_t ID() const { return _ID; }
    const wchar_t* Name() const { return _Name.c_str(); }
    const wchar_t* Shape() const { return _Shape.c_str(); }
    const wchar_t* ShapeType() const { return _ShapeType.c_str(); }
    double Rotation() const { return _Rotation; }
    std::vector<CVectorGraphicsPoint*>& Points() { return _Points; }

private:
    uint32_t _ID;
    std::wstring _Name;
    std::wstring _Shape;
    std::wstring _ShapeType;
    double _Rotation;
    std::vector<CVectorGraphicsPoint*> _Points;
};

// Points returned are new and belong to the caller. Degenerate input
// (coincident or collinear points) gives values that are not finite.

// The fourth corner of the rectangle with consecutive corners P1, P2, P3.
CVectorGraphicsPoint* Calc4thCoordOf3PtRect(const CVectorGraphicsPoint& P1, const CVectorGraphicsPoint& P2,
                                            const CVectorGraphicsPoint& P3);
// The end of the segment from P1 through its midpoint M.
CVectorGraphicsPoint* CalcP2FromP1AndMidpoint(const CVectorGraphicsPoint& P1, const CVectorGraphicsPoint& M);
// Appends the corners of the axis-parallel square around the circle with
// centre C through Q: (-r, +r), (+r, +r), (+r, -r), (-r, -r) from C.
// Takes over and deletes C and Q; a non-empty shapePoints is an assertion.
void GetEnclosingRectCoordsFor2ptCircle(CVectorGraphicsPoint* C, CVectorGraphicsPoint* Q,
                                        std::vector<CVectorGraphicsPoint*>& shapePoints);
// The centre of the circle through three points.
CVectorGraphicsPoint* GetCenterOfCircleFor3ptCircle(const CVectorGraphicsPoint& P1, const CVectorGraphicsPoint& P2,
                                                    const CVectorGraphicsPoint& P3);
// The enclosing square of the circle through three points, in the order of
// the two-point form. Takes over and deletes all three points.
void GetEnclosingRectCoordsFor3ptCircle(CVectorGraphicsPoint* P1, CVectorGraphicsPoint* P2, CVectorGraphicsPoint* P3,
                                        std::vector<CVectorGraphicsPoint*>& shapePoints);
