/*
 * Classifies a correlation coefficient by magnitude and by sign, then turns each class into words
 * for the screen or the report. The two classes agree at the edges: a coefficient that is not
 * finite gets neither, and zero gets a strength without a direction.
 */
#include "processing/correlation.h"

#include <cmath>

#include "base/cp866.h"

namespace obrobka {

Strength strength_of(float r) {
    // Without this test a NaN would fail every comparison below and come out as absolute.
    if (!std::isfinite(r)) return Strength::none;
    const float w = std::fabs(r);
    // The thresholds are double constants; w is widened, they are not
    // narrowed, so the nearest floats to 0.4 and 0.7 fall on their own side.
    const double w_wide = w;
    if (w == 0.0F) return Strength::absent;
    // As floats, 0.4F is slightly above 0.4 and gives medium; 0.7F is slightly below 0.7 and gives
    // medium too.
    if (w_wide <= 0.4) return Strength::weak;
    if (w_wide <= 0.7) return Strength::medium;
    if (w < 1.0F) return Strength::strong;
    return Strength::absolute;
}

Direction direction_of(float r) {
    // NaN would end as none anyway, but an infinity would otherwise get a direction.
    if (!std::isfinite(r)) return Direction::none;
    if (r > 0.0F) return Direction::direct;
    if (r < 0.0F) return Direction::inverse;
    return Direction::none;
}

const std::string& strength_word(Strength strength) {
    // The Latin "i" among the Cyrillic letters is the old program's own.
    static const std::string words[] = {
        "",
        cp866<"вiдсутньою">.data(),
        cp866<"слабкою,">.data(),
        cp866<"середньою,">.data(),
        cp866<"сильною,">.data(),
        cp866<"абсолютною,">.data(),
    };
    // The enumerator's value is the index, so the words must keep the order of Strength.
    return words[static_cast<int>(strength)];
}

const std::string& direction_word(Direction direction) {
    static const std::string words[] = {
        "",
        cp866<"прямою">.data(),
        cp866<"оберненою">.data(),
    };
    return words[static_cast<int>(direction)];
}

const char* strength_text(Strength strength) {
    switch (strength) {
        case Strength::none:
            return "";
        case Strength::absent:
            // No comma ends this text, because zero has no direction to follow it.
            return "\nKorelasiuna zaleznist vidsutnou";
        case Strength::weak:
            return "\nKorelasiuna zaleznist e slabkou,";
        case Strength::medium:
            return "\nKorelasiuna zaleznist e serednou,";
        case Strength::strong:
            return "\nKorelasiuna zaleznist e sulnou,";
        case Strength::absolute:
            return "\nKorelasiuna zaleznist e absolutnou,";
    }
    return "";
}

const char* direction_text(Direction direction) {
    switch (direction) {
        case Direction::none:
            return "";
        case Direction::direct:
            return "pramou";
        case Direction::inverse:
            return "obernenou";
    }
    return "";
}

}  // namespace obrobka
