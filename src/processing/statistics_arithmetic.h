#pragma once
// The statistics' arithmetic for any wide type between the single-precision
// stores. The program uses long double (statistics.cpp); a test runs the
// same steps in a 113-bit type beside it to show that the wider type gives
// the same results, as long double is on WebAssembly.

#include <cmath>
#include <cstdint>
#include <limits>

namespace obrobka {

template <typename Extended, Extended (*root)(Extended)>
struct StatisticsIn {
    // One store to single precision: a conversion rounds at once, so the
    // cast is the store.
    static float stored(Extended value) { return static_cast<float>(value); }

    // The square of a deviation: the deviation rounded to double, its
    // square formed in the wide type, as the power function with exponent
    // 2.0 gave it.
    static Extended squared_deviation(float element, float mean) {
        const double d = static_cast<double>(static_cast<Extended>(element) - static_cast<Extended>(mean));
        return static_cast<Extended>(d) * static_cast<Extended>(d);
    }

    static float sum_of_squares(const float* m, std::int16_t q, float mean) {
        float s = 0.0F;
        for (int i = 0; i < q; ++i) s = stored(static_cast<Extended>(s) + squared_deviation(m[i], mean));
        return s;
    }

    static constexpr float undefined = std::numeric_limits<float>::quiet_NaN();

    static float mean(const float* x, std::int16_t q) {
        if (q < 1) return undefined;
        float a = 0.0F;
        for (int i = 0; i < q; ++i) a = stored(static_cast<Extended>(x[i]) + static_cast<Extended>(a));
        return stored(static_cast<Extended>(a) / static_cast<Extended>(q));
    }

    static float dispersion(const float* m, std::int16_t q) {
        if (q < 2) return undefined;
        const float s = sum_of_squares(m, q, mean(m, q));
        return stored(static_cast<Extended>(s) / static_cast<Extended>(q - 1));
    }

    static float deviation(const float* m, std::int16_t q) {
        const float s2 = dispersion(m, q);
        return stored(root(static_cast<Extended>(static_cast<double>(s2))));
    }

    // r of the pass. An array whose elements are all equal has no spread,
    // and r is 0 whatever the other holds (x first). Where the arrays do
    // spread but a sum of squares or of products has left the normal
    // single-precision range (its squares too small to be held, so that it
    // is 0 or subnormal, or too large, so that it is infinite), the sums no
    // longer carry the arrays' shape and r cannot be formed: it is
    // undefined, like a dispersion of one element.
    static float correlation(const float* x, const float* y, std::int16_t q) {
        const float xm = mean(x, q);
        const float ym = mean(y, q);
        float a = 0.0F;
        float b = 0.0F;
        float c = 0.0F;
        bool x_equal = true;
        bool y_equal = true;
        for (int i = 0; i < q; ++i) {
            const Extended dx = static_cast<Extended>(x[i]) - static_cast<Extended>(xm);
            const Extended dy = static_cast<Extended>(y[i]) - static_cast<Extended>(ym);
            a = stored(static_cast<Extended>(a) + dx * dy);
            b = stored(static_cast<Extended>(b) + squared_deviation(x[i], xm));
            c = stored(static_cast<Extended>(c) + squared_deviation(y[i], ym));
            x_equal = x_equal && x[i] == x[0];
            y_equal = y_equal && y[i] == y[0];
        }
        if (b == 0.0F) return x_equal ? 0.0F : undefined;
        if (c == 0.0F) return y_equal ? 0.0F : undefined;
        if (!normal(b) || !normal(c) || !std::isfinite(a)) return undefined;
        const double bc = static_cast<double>(b) * static_cast<double>(c);
        return stored(static_cast<Extended>(a) / root(static_cast<Extended>(bc)));
    }

    // Within the normal single-precision range: neither 0 nor subnormal,
    // nor infinite, nor NaN.
    static bool normal(float value) {
        return value >= std::numeric_limits<float>::min() && value <= std::numeric_limits<float>::max();
    }
};

}  // namespace obrobka
