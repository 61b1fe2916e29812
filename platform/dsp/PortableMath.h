#pragma once

// Sine, tangent and exponential from plain double arithmetic, so that every
// target computes the same bits (the C runtimes of our targets differ in the
// last bit). Accurate to within one unit in the last place; the argument
// reduction of Sin and Tan is exact for |x| below 1.6e6.
namespace PortableMath {
double Sin(double x);
double Tan(double x);
double Exp(double x);
}  // namespace PortableMath
