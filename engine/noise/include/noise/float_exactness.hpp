#pragma once
// The world maths must give the same bits on every x86-64 machine and at every optimisation level,
// so their sources are built with -ffp-contract=off and without fast-math (see
// brightmoor_world_maths in cmake/brightmoor.cmake). Every world-maths source includes this header:
// a fast-math build stops here, and the probe lets a test see whether multiply-adds were fused.

#ifdef __FAST_MATH__
#error "the world maths must not be built with -ffast-math"
#endif

namespace noise {

// a x b + c, compiled with the world maths' flags. For a = b = 1 + 2^-12 and c = -(1 + 2^-11) it
// answers 0 when the product is rounded before the sum, 2^-24 when the two were fused.
float fp_contraction_probe(float a, float b, float c);

}  // namespace noise
