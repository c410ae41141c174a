/*
 * Reads the raw text from the file if one is named, otherwise from the environment variable, then
 * trims its end and checks what is left.
 */
#include "app/Database_Token.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A token is one line of printable characters: anything else is a mistake (a binary file, two lines).
bool is_plain_token(const std::string& token) {
    for (const char c : token) {
        // The bound 0x21 refuses the space as well as control characters. Without the cast, bytes
        // from 0x80 up would be negative where char is signed, and be refused too.
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) {
            return false;
        }
    }
    return !token.empty();
}

} // namespace

bool Read_Database_Token(const std::filesystem::path& file, const std::string& variable, std::string& token,
                         std::string& error) {
    std::string where;
    if (!file.empty()) {
        where = "--db-auth-file: " + file.string();
        std::error_code code;
        std::ifstream in(file, std::ios::binary);
        // The error code overload reports a missing file without throwing.
        if (!std::filesystem::is_regular_file(file, code) || !in) {
            error = where + " cannot be read";
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        token = text.str();
    } else {
        where = "--db-auth-env: " + variable;
        const char* value = std::getenv(variable.c_str());
        if (value == nullptr) {
            error = where + " is not set";
            return false;
        }
        token = value;
    }
    // Only the end is trimmed: "abc\r\n" becomes "abc", while a break inside still fails the check
    // below.
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) {
        token.pop_back();
    }
    if (!is_plain_token(token)) {
        error = where + (token.empty() ? " holds no token" : " holds more than one line of printable characters");
        token.clear();
        return false;
    }
    return true;
}
