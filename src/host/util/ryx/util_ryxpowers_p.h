#pragma once
// The powers of ten a double holds exactly. A decimal whose digits fit 53 bits and whose
// power is among them converts with one correctly rounded multiplication or division: the
// reader's and the writer's fast ways for short decimals rest on that.
class kvx_CUtilRyxPowers {
 public:
  static constexpr int MaxExact = 22;
  static constexpr double OfTen[MaxExact + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};
