#pragma once
// The quarter turn of a figure grid about the vertical axis.
namespace kaldo {
struct Grid;
// Which way a quarter turn about the vertical axis goes: the keys Home and End.
enum class Turn { Home, End };
// Turns every level of `grid` a quarter about its centre, and nothing else: the counts stay.
void turnGrid(Grid& grid, Turn turn);
}  // namespace kaldo
