#pragma once

class TransformObject;

// Scalar first. These quaternions are the transpose of the textbook convention: the same components
// rotate the other way. Both conversions below use it, and so does the stored animation data.
struct Quaternion {
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Divides by the length; a length not above 1e-7 gives all zeros and false.
    bool Normalize();
};

// q from the 3x3 part of the transform.
void QuatFromMatrix(Quaternion* q, const TransformObject* transform);
// Writes only the 3x3 part; translation, row 3, the identity flag and the change counter stay.
void MatrixFromQuat(const Quaternion* q, TransformObject* transform);
