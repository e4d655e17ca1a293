#pragma once
// Floats as text, the same everywhere in the program: the shortest positional form that reads back
// to the same value (never an exponent), "NaN", "inf" and "-inf".

#include <string>

namespace platform {

std::string float_text(float value);
std::string float_text(double value);

}  // namespace platform
