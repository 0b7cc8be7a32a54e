// Group delay of an all-pass second-order section with poles r e^(+-j theta), a = cos(theta),
// at c = cos(w), and its exact first and second derivatives in a and r.
#pragma once

namespace lpdesign {

struct SectionDelay {
  double tau;           // 2 n / q
  double da, dr;        // first derivatives
  double daa, drr, dar; // second derivatives
};

inline double sectionDelay(double a, double r, double c) {
  const double n = 1.0 - r * r * r * r - 2.0 * r * a * (1.0 - r * r) * c;
  const double q = (a * a + c * c) * 4.0 * r * r + (1.0 - r * r) * (1.0 - r * r) -
                   4.0 * r * a * (1.0 + r * r) * c;
  return 2.0 * n / q;
}

// Value and first derivatives (second derivatives only when wanted).
inline SectionDelay sectionDelayDerivatives(double a, double r, double c, bool second) {
  const double r2 = r * r;
  // The same expressions as sectionDelay, so that the value agrees bit for bit.
  const double n = 1.0 - r * r * r * r - 2.0 * r * a * (1.0 - r * r) * c;
  const double q = (a * a + c * c) * 4.0 * r * r + (1.0 - r * r) * (1.0 - r * r) -
                   4.0 * r * a * (1.0 + r * r) * c;
  const double na = -2.0 * r * (1.0 - r2) * c;
  const double qa = 8.0 * r2 * a - 4.0 * r * (1.0 + r2) * c;
  const double nr = -4.0 * r2 * r - 2.0 * a * (1.0 - 3.0 * r2) * c;
  const double qr = 8.0 * r * (a * a + c * c) - 4.0 * r * (1.0 - r2) - 4.0 * a * (1.0 + 3.0 * r2) * c;
  SectionDelay s{};
  s.tau = 2.0 * n / q;
  s.da = 2.0 * (na * q - n * qa) / (q * q);
  s.dr = 2.0 * (nr * q - n * qr) / (q * q);
  if (second) {
    // d2(n/q)/dx dy = (n_xy q + n_x q_y - n_y q_x - n q_xy) / q^2 - 2 (n_x q - n q_x) q_y / q^3
    const double naa = 0.0, qaa = 8.0 * r2;
    const double nrr = -12.0 * r2 + 12.0 * a * r * c;
    const double qrr = 8.0 * (a * a + c * c) - 4.0 * (1.0 - 3.0 * r2) - 24.0 * a * r * c;
    const double nar = -2.0 * (1.0 - 3.0 * r2) * c;
    const double qar = 16.0 * r * a - 4.0 * (1.0 + 3.0 * r2) * c;
    const double q2 = q * q, q3 = q2 * q;
    auto d2 = [&](double nx, double qx, double ny, double qy, double nxy, double qxy) {
      return 2.0 * ((nxy * q + nx * qy - ny * qx - n * qxy) / q2 - 2.0 * (nx * q - n * qx) * qy / q3);
    };
    s.daa = d2(na, qa, na, qa, naa, qaa);
    s.drr = d2(nr, qr, nr, qr, nrr, qrr);
    s.dar = d2(na, qa, nr, qr, nar, qar);
  }
  return s;
}

}  // namespace lpdesign
