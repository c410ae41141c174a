#pragma once
// The protocol's text for an ordered query, shared by the desktop's and the page's REST clients so both
// send the same request for the same terms.

#include "platform/services/RealtimeDatabase.h"

#include <string>
#include <string_view>

namespace engine::services_internal {

/// VALUE percent-encoded as libcurl encodes it: all but letters, digits and "-._~".
std::string percent_encoded(std::string_view value);
/// The query string of QUERY's terms ("orderBy=...&limitToFirst=..."), each value encoded.
std::string query_string(const DatabaseQuery& query);
/// Why QUERY's terms are not ones the protocol takes, or "".
std::string query_problem(const DatabaseQuery& query);

} // namespace engine::services_internal
