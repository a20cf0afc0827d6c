/*
 * Holds the camera's projection: it maps view space to pixels and depth, or scales it for a
 * parallel view, and keeps the eye position with it. InitProjection and ResetProjection initialise
 * the transform and pass through SetProjection and SetViewport to BuildProjection, which writes
 * the matrix from the sizes and angle stored on the way. SetEye, RotateView and MoveEye then
 * change that matrix in place. Throughout, translation is kept as the negative of eye.
 */
#include "scene/CameraProjection.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void InitViewport(ViewportRecord& record, uint8_t* pixels, int32_t pitch, int32_t frameHeight,
                  int32_t frameWidth, int32_t viewWidth, int32_t viewHeight, int32_t originX,
                  int32_t originY) {
    record.pixels = pixels;
    record.viewTransform = nullptr;
    record.viewWidth = viewWidth;
    record.viewHeight = viewHeight;
    record.pitch = pitch;
    record.frameHeight = frameHeight;
    record.frameWidth = frameWidth;
    record.frameSize = frameHeight * frameWidth;
    // The edges are the last pixel's coordinates, not the size: a view 640 wide has its right edge
    // at 639.
    record.rightEdge = static_cast<float>(viewWidth - 1);
    record.bottomEdge = static_cast<float>(viewHeight - 1);
    record.originX = originX;
    record.originY = originY;
}

void CameraProjectionState::InitProjection(bool isProjective, const ViewportRecord& viewport, float angle) {
    TransformObject::Init(isProjective);
    SetProjection(isProjective, viewport, angle);
}

// Keeps the kind of projection but starts from a newly initialised transform, because
// BuildProjection multiplies into a matrix that is not the identity and repeated set-ups would
// pile up.
void CameraProjectionState::ResetProjection(const ViewportRecord& viewport, float angle) {
    InitProjection(projective, viewport, angle);
}

void CameraProjectionState::SetProjection(bool isProjective, const ViewportRecord& viewport, float angle) {
    pixelScale = 0.75f * kPointsPerCm;
    pointsPerCm = kPointsPerCm;
    // Must be set before SetViewport, which chooses its branch by it.
    projective = isProjective;
    for (auto& pair : halfSizes) pair[0] = pair[1] = 0.0f;
    scaledHalfHeight = scaledHalfWidth = halfWidth = halfHeight = 0.0f;
    fieldOfView = focalTangent = nearDistance = farDistance = 0.0f;
    eye = {};
    spare = 0;
    SetViewport(viewport, angle, 1000.0f);
}

// The angle is half the field of view: its tangent is the sideways reach per unit of depth. It
// must not be zero, as the parallel branch divides by its sine and the perspective one scales w by
// its tangent.
void CameraProjectionState::SetViewport(const ViewportRecord& viewport, float angle, float farDist) {
    const float hw = static_cast<float>(viewport.viewWidth) / 2,
                hh = static_cast<float>(viewport.viewHeight) / 2;
    for (auto& pair : halfSizes) {
        pair[0] = hw;
        pair[1] = hh;
    }
    halfWidth = hw;
    halfHeight = hh;
    pixelScale = 1.0f / kPointsPerCm;
    scaledHalfHeight = pixelScale * hh;
    scaledHalfWidth = pixelScale * hw;
    fieldOfView = angle;
    farDistance = farDist;
    tangent = std::tan(double(angle));
    sine = std::sin(double(angle));
    cosine = std::cos(double(angle));
    if (projective) {
        nearDistance = 1.0f;
        focalTangent = std::tan(angle);
        clip[0] = 0.0f;
        clip[1] = static_cast<float>(viewport.viewWidth - 1);
        clip[2] = 0.0f;
        clip[3] = static_cast<float>(viewport.viewHeight - 1);
        clip[4] = 0.0f;
        clip[5] = farDist;
    } else {
        // Chosen so that BuildProjection's sx comes out as the cotangent of the angle: at 45
        // degrees sx is 1, and a 640 by 480 view gets sy = 320 / 240 = 1.33.
        nearDistance = static_cast<float>(pixelScale * hw * cosine / sine);
    }
    BuildProjection();
}

void CameraProjectionState::BuildProjection() {
    if (projective) {
        const float n = nearDistance, F = farDistance, t = focalTangent;
        // Caps the horizontal scale at that of a 4:3 view, so a wider view shows more at the sides
        // instead of stretching the picture. For 1280 by 720, hw is min(640, 480) = 480.
        const float hh = halfHeight, hw = std::min(halfWidth, halfHeight * 4.0f / 3.0f);
        TransformObject p;
        p.Init(true);
        float* m = p.matrix;
        m[0] = hw;
        // The centre offset uses the full half width, not the capped hw. After the division by w =
        // z * t / n, a point straight ahead lands in the middle of the view at any depth.
        m[2] = (t / n) * halfWidth;
        m[5] = hh;
        m[6] = (t / n) * halfHeight;
        // These two entries make depth after the division run from 0 at the near distance to 1 at
        // the far one: z = n gives 0, and z = F gives F * t / n, equal to w there.
        m[10] = F * t / (n * (F - n));
        m[11] = -F * t / (F - n);
        m[14] = t / n;
        m[15] = 0.0f;
        if (identity) {
            std::copy(std::begin(p.matrix), std::end(p.matrix), matrix);
            identity = false;
            NoteWritten();
        } else {
            MultiplyBy(&p);
        }
        TransformObject s;
        s.Init(false);
        // Scales y by hw / hh, so the vertical scale hh becomes hw as well and a unit covers as
        // many pixels down as across.
        s.scale = {1.0f, hw / hh, 1.0f};
        s.ApplyScale();
        MultiplyBy(&s);
    } else {
        const float sx = nearDistance / scaledHalfWidth, sy = nearDistance / scaledHalfHeight;
        orthoScales[0] = sx;
        orthoScales[1] = sy;
        orthoScales[2] = 1.0f / sx;
        orthoScales[3] = 1.0f / sy;
        orthoScales[4] = orthoScales[2] * orthoScales[2];
        orthoScales[5] = orthoScales[3] * orthoScales[3];
        if (identity) {
            matrix[0] = sx;
            matrix[5] = sy;
        } else {
            // Scaling the whole of the first two rows, translation included, applies the scale
            // after whatever the matrix already did.
            for (int c = 0; c < 4; ++c) {
                matrix[c] *= sx;
                matrix[4 + c] *= sy;
            }
        }
    }
    Changed();
}

// The world is moved by the negated eye, so that the eye becomes the origin of the view. Call it
// after the rotation is in the matrix.
void CameraProjectionState::SetEye(const Vec3& point) {
    eye = point;
    translation = {-point.x, -point.y, -point.z};
    Translate();
}

void CameraProjectionState::GetEye(Vec3* out) const {
    *out = eye;
}

// Rotates about x for axis 0, y for 1 and z for any other value. With axis 2 and a quarter turn, c
// = 0 and s = 1, so (1, 0, 0) goes to (0, 1, 0).
void CameraProjectionState::RotateView(int axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Entries (row, column) of the rotation's 2x2 block: [a a] = c, [a b] = -s, [b a] = s, [b b] = c.
    int a = 1, b = 2;
    if (axis == 0) {
        cosX = c;
        sinX = s;
    } else if (axis == 1) {
        cosY = c;
        sinY = s;
        a = 2;
        b = 0;
    } else {
        cosZ = c;
        sinZ = s;
        a = 0;
        b = 1;
    }
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    r[a][a] = c;
    r[a][b] = -s;
    r[b][a] = s;
    r[b][b] = c;
    if (identity) {
        matrix[a * 4 + a] = c;
        matrix[a * 4 + b] = -s;
        matrix[b * 4 + a] = s;
        matrix[b * 4 + b] = c;
    } else {
        for (int row = 0; row < 3; ++row) {
            // The row is collected in out first, because each new column still needs the row's old
            // values.
            float out[3];
            for (int col = 0; col < 3; ++col)
                out[col] = matrix[row * 4] * r[0][col] + matrix[row * 4 + 1] * r[1][col] +
                           matrix[row * 4 + 2] * r[2][col];
            for (int col = 0; col < 3; ++col) matrix[row * 4 + col] = out[col];
            // The last column is worked out again from the turned row, so the turn pivots on the
            // eye: the eye point still maps to the view's origin. This relies on translation being
            // current.
            matrix[row * 4 + 3] = out[0] * translation.x + out[1] * translation.y + out[2] * translation.z;
        }
    }
    Changed();
}

void CameraProjectionState::RotateViewX(float angle) {
    RotateView(0, angle);
}
void CameraProjectionState::RotateViewY(float angle) {
    RotateView(1, angle);
}
void CameraProjectionState::RotateViewZ(float angle) {
    RotateView(2, angle);
}

void CameraProjectionState::MoveEye(float dx, float dy, float dz) {
    // Moving the eye forward moves the world back: with translation.x at -5, a dx of 2 gives -7,
    // and eye.x goes from 5 to 7.
    translation = {translation.x - dx, translation.y - dy, translation.z - dz};
    matrix[3] = translation.x;
    matrix[7] = translation.y;
    matrix[11] = translation.z;
    eye = {-translation.x, -translation.y, -translation.z};
    Changed();
}
