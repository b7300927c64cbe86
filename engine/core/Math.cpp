/*
 * Builds transform matrices from position, Euler angles and scale, and inverts 4x4 matrices.
 */
#include "engine/core/Math.h"

namespace tailor {

Matrix4x4 Matrix4x4::TRS(Vector3 t, Vector3 e, Vector3 s) {
  const float cx = std::cos(e.x * Mathf::Deg2Rad), sx = std::sin(e.x * Mathf::Deg2Rad);
  const float cy = std::cos(e.y * Mathf::Deg2Rad), sy = std::sin(e.y * Mathf::Deg2Rad);
  const float cz = std::cos(e.z * Mathf::Deg2Rad), sz = std::sin(e.z * Mathf::Deg2Rad);
  // R = Ry * Rx * Rz (rotation applied z first, then x, then y).
  Matrix4x4 rx, ry, rz;
  rx.m[1][1] = cx; rx.m[1][2] = -sx; rx.m[2][1] = sx; rx.m[2][2] = cx;
  ry.m[0][0] = cy; ry.m[0][2] = sy; ry.m[2][0] = -sy; ry.m[2][2] = cy;
  rz.m[0][0] = cz; rz.m[0][1] = -sz; rz.m[1][0] = sz; rz.m[1][1] = cz;
  Matrix4x4 r = ry * rx * rz;
  // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts before
  // rotation; the translation in the last column acts after both.
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] *= s.x;
    r.m[i][1] *= s.y;
    r.m[i][2] *= s.z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Gauss-Jordan with partial pivoting on a copy.
  double a[4][8];
  // The right half starts as identity. The row steps that turn the left half into identity turn
  // the right half into the inverse.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    // The largest entry in the column becomes the pivot, which avoids dividing by zero or by a
    // needlessly small value.
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    // A scale of 0 on one axis leaves a zero column and ends here.
    if (std::abs(a[p][c]) < 1e-12) return Identity();
    if (p != c)
      for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      if (f == 0) continue;
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Matrix4x4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(a[i][j + 4]);
  return out;
}

}  // namespace tailor
