#include "render/FixedView.h"

#include <cmath>

void MakeFixedView(TransformObject* view, Vec3 eye, Vec3 target, int width, int height, float focal,
                   float nearDist, float farDist) {
    Vec3 f;
    SubtractVectors(&target, &eye, &f);
    NormalizeVector(&f);
    // World z is up; a view straight down falls back to world y as up.
    Vec3 up{0.0f, 0.0f, 1.0f};
    if (std::fabs(f.z) > 0.999f) up = {0.0f, 1.0f, 0.0f};
    Vec3 r, u;
    CrossProduct(&f, &up, &r);
    NormalizeVector(&r);
    CrossProduct(&r, &f, &u);
    const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;
    const float a = farDist / (farDist - nearDist), b = -a * nearDist;
    const float t[3] = {-DotProduct(&r, &eye), -DotProduct(&u, &eye), -DotProduct(&f, &eye)};
    view->Init(true);
    float* m = view->GetMatrix();
    view->NoteWritten();
    const float R[3][4] = {{r.x, r.y, r.z, t[0]}, {u.x, u.y, u.z, t[1]}, {f.x, f.y, f.z, t[2]}};
    for (int c = 0; c < 4; ++c) {
        m[c] = focal * R[0][c] + cx * R[2][c];
        m[4 + c] = -focal * R[1][c] + cy * R[2][c];
        m[8 + c] = a * R[2][c] + (c == 3 ? b : 0.0f);
        m[12 + c] = R[2][c];
    }
    // Marks the matrix as no longer the identity.
    view->SetTranslation(m[3], m[7], m[11]);
}
