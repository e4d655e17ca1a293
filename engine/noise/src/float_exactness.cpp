/*
 * Holds only the contraction probe, compiled with the world maths' flags.
 */
#include "noise/float_exactness.hpp"

namespace noise {

float fp_contraction_probe(float a, float b, float c) { return a * b + c; }

}  // namespace noise
