/*
 * Reads and writes decimal floating-point numbers by one of two routes, chosen at compile time.
 * With __cpp_lib_to_chars the calls go straight to the standard functions. Without it both readers
 * pass their C function to read_with, which screens the text, converts a copy and maps the result
 * back, while write_decimal tries growing precisions until one reads back equal.
 */
#include "platform/base/DecimalText.h"

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#endif

namespace {

#if !defined(__cpp_lib_to_chars)
// strtod also skips leading space, takes a '+' and reads hex: from_chars does none of these.
bool from_chars_would_refuse(const char* first, const char* last) {
    // The empty range is tested first, because *first may not be read then.
    if (first == last || *first == ' ' || (*first >= '\t' && *first <= '\r') || *first == '+') {
        return true;
    }
    const char* digits = *first == '-' ? first + 1 : first;
    return last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
}

template <class Number, class Read>
std::from_chars_result read_with(const char* first, const char* last, Number& value, Read read) {
    if (from_chars_would_refuse(first, last)) {
        return {first, std::errc::invalid_argument};
    }
    const std::string text(first, last); // strtod wants the text to end with a NUL
    char* stop = nullptr;
    // strtod sets errno on failure but does not clear it on success, so an old ERANGE would
    // condemn a good number.
    errno = 0;
    const Number read_value = read(text.c_str(), &stop);
    if (stop == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    // STOP points into the copy; its offset gives the same place in the caller's text.
    const char* end = first + (stop - text.c_str());
    // For "1e999" the end of the number is returned but VALUE stays untouched, as with from_chars.
    if (errno == ERANGE) {
        return {end, std::errc::result_out_of_range};
    }
    value = read_value;
    return {end, std::errc{}};
}
#endif

} // namespace

namespace engine {

std::from_chars_result read_decimal(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return read_with(first, last, value, [](const char* text, char** stop) { return std::strtod(text, stop); });
#endif
}

std::from_chars_result read_decimal(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // strtof judges the range of a float: 1e39 fits a double but must be refused here.
    return read_with(first, last, value, [](const char* text, char** stop) { return std::strtof(text, stop); });
#endif
}

std::string write_decimal(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no final NUL, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
#else
    constexpr int MOST_DIGITS = 9; // every float reads back from 9 significant digits
    // 0.1f returns "0.1" at the first try; 16777216 needs 8 digits. NaN equals nothing, itself
    // included, so it falls through to the last snprintf.
    for (int digits = 1; digits < MOST_DIGITS; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value) {
            return buffer;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.*g", MOST_DIGITS, double(value));
    return buffer;
#endif
}

} // namespace engine
