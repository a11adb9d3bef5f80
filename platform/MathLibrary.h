#pragma once
// The functions of the system's maths library that the 3D screen needs, the library loaded the
// first time one of them is called: a command-line mode that draws no 3D picture never maps it
// (some 50 microseconds of every start). The results are those of the library's own functions.
namespace kaldo::math {

double sin(double x);
double cos(double x);
double pow(double x, double y);
double fmod(double x, double y);
double round(double x);

}  // namespace kaldo::math
