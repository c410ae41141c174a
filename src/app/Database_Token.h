#pragma once
// The hosted database's credential, named on the command line: read from a file (--db-auth-file) or an
// environment variable (--db-auth-env), never given itself on the command line, where any user of the
// machine could read it. The token is sent as the protocol's `auth` parameter and never logged or shown:
// errors name the file or the variable, not what they hold.

#include <filesystem>
#include <string>

/// The token from FILE or the variable VARIABLE (exactly one of them non-empty); false with the reason in
/// ERROR when there is none to use. One line break (and spaces) at the end of the file are not part of it.
bool Read_Database_Token(const std::filesystem::path& file, const std::string& variable, std::string& token,
                         std::string& error);
