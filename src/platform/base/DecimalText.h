#pragma once
// Reads a decimal number from text as std::from_chars does (no leading space or '+', no hex, "inf" and
// "nan" taken, the first character after the number returned), and writes the shortest text that reads
// back as the same float, as std::to_chars does. The browser build's standard library has neither for
// floating point; there the C library's strtod and printf stand in, held to the same rules (their locale
// is always "C" there; a written number may come out in the other of the fixed and exponent forms).
// Every other build calls the standard functions themselves.

#include <charconv>
#include <string>

namespace engine {

/// As std::from_chars(FIRST, LAST, VALUE) for a double.
std::from_chars_result read_decimal(const char* first, const char* last, double& value);
/// As std::from_chars(FIRST, LAST, VALUE) for a float.
std::from_chars_result read_decimal(const char* first, const char* last, float& value);
/// The shortest text that reads back as VALUE.
std::string write_decimal(float value);

} // namespace engine
