#pragma once

#include <cstdint>
#include <string>

// The texts the panels and the properties screen show of a note's time and
// format.

// A time as the clock shows it: "0:05:07" (hours, then minutes and seconds
// in two digits each), or the hours alone followed by " h" from ten hours
// on. Fractions of a second are cut; a negative time reads as 0. With
// `remaining` the time is what is left, shown with a leading "-" unless
// nothing is left.
std::u16string clock_text(double seconds, bool remaining = false);

// The format of a note: "44kHz 16bit 64kbps" (the rates in thousands, cut).
std::u16string info_text(int32_t sample_rate, int32_t bits_per_sample, int32_t bit_rate);
