#pragma once
// The verbal judgement of a correlation coefficient: its strength, decided
// on the magnitude, and its direction, decided on the sign. The results
// screen shows the words in code page 866, the report writes the Latin
// texts.

#include <string>

namespace obrobka {

enum class Strength { none, absent, weak, medium, strong, absolute };
enum class Direction { none, direct, inverse };

// A coefficient that is not finite has no class at all. A finite magnitude
// above 1 (rounding can give 1.00000012 for proportional arrays) counts as
// absolute.
Strength strength_of(float r);
Direction direction_of(float r);

// The words on the results screen, code page 866; empty for none.
const std::string& strength_word(Strength strength);
const std::string& direction_word(Direction direction);

// The texts of the report; each strength text begins with "\n". Empty for
// none.
const char* strength_text(Strength strength);
const char* direction_text(Direction direction);

}  // namespace obrobka
