#pragma once
// The functions of the system's maths library that the program needs (the 3D screen, the print
// files), the library loaded the first time one of them is called: a mode that needs none never
// maps it (some 50 microseconds of every start). The results are those of the library's own
// functions.
namespace kaldo::math {

double sin(double x);
double cos(double x);
double pow(double x, double y);
double fmod(double x, double y);
double round(double x);
double log10(double x);
float nextafter(float x, float towards);

}  // namespace kaldo::math
