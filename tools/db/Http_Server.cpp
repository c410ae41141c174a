/*
 * Serves HTTP/1.x on a loopback port with one thread per connection. The thread in serve accepts
 * clients; each connection's thread then loops over reading a request, calling the handler and
 * writing the answer, until the client closes, a request is refused or the server stops. Handlers
 * therefore run at the same time on several threads. A finished thread only records its socket;
 * join_finished, run by the serving thread, joins it and closes the descriptor. One event
 * descriptor, polled beside each socket, lets stop interrupt the waits. Call bind before serve,
 * and let serve return before destroying the server.
 */
#include "Http_Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace db_server {

namespace {

using Clock = std::chrono::steady_clock;

// How long, and how much, a refused request's remaining bytes are read before the connection closes:
// closing with unread bytes resets the connection, and the client would lose the answer.
constexpr int LINGER_MS = 1000;
// The total is checked between reads, so the last read may take it a little past 8 MiB.
constexpr size_t LINGER_BYTES = 8 << 20;

// The value 0 to 15, or -1 for any other character, so callers test for a negative result.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// False on a "%" not followed by two hex digits.
bool percent_decode(std::string_view text, bool plus_is_space, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Two more characters must follow: in "%4" at the end of the text, i + 2 equals the
            // size and the text is refused.
            if (i + 2 >= text.size()) {
                return false;
            }
            const int high = hex_digit(text[i + 1]);
            const int low = hex_digit(text[i + 2]);
            if (high < 0 || low < 0) {
                return false;
            }
            // "%2F" gives 2 * 16 + 15 = 47, the code of "/". The decoded byte is not looked at
            // again, so "%2525" becomes "%25" and not "%".
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (plus_is_space && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return true;
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        // tolower is undefined for negative values, which a plain char above 127 can be; hence the
        // cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits on "&" before decoding, so an encoded "%26" stays inside its value. "a=1&&b" gives a =
// "1" and b = "": empty pairs are skipped, and a name without "=" gets an empty value. A repeated
// name keeps its last value. False on a bad escape, with the pairs before it already in OUT.
bool parse_query(std::string_view query, std::map<std::string, std::string>& out) {
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        // The last pair has no "&" after it, so end + 1 would lie past the end, which
        // remove_prefix does not allow.
        query.remove_prefix(std::min(end + 1, query.size()));
        if (pair.empty()) {
            continue;
        }
        const size_t equals = pair.find('=');
        std::string name;
        std::string value;
        if (!percent_decode(pair.substr(0, equals), true, name) ||
            (equals != std::string_view::npos && !percent_decode(pair.substr(equals + 1), true, value))) {
            return false;
        }
        out[name] = value;
    }
    return true;
}

// Stops at 0 because poll takes a negative timeout as "wait forever": a deadline already past must
// make it return at once.
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

// NAME must be in lower case, as read_head stores the names. An absent header and an empty one
// both give an empty string.
std::string Http_Request::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found != headers.end() ? found->second : std::string();
}

const char* http_reason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

// One client's socket: buffered reads and whole writes, each bounded by a deadline and cut short by stop.
class Http_Server::Connection {
  public:
    Connection(int socket, int wake, const Http_Server_Desc& desc) : m_socket(socket), m_wake(wake), m_desc(desc) {}

    // REQUEST: the request is complete and can be handled. CLOSED: nothing can be answered,
    // because the client left, the idle time ran out or the server is stopping. REFUSED: an error
    // is answered, and then the connection ends.
    enum class Outcome { REQUEST, CLOSED, REFUSED };

    /// The next request; REFUSED with the status to answer in REFUSAL_STATUS.
    Outcome read_request(Http_Request& request, int& refusal_status);
    bool write_response(const Http_Response& response, bool keep_alive);
    bool write_all(std::string_view bytes, Clock::time_point deadline);
    /// After a refusal: stop sending, read (and drop) what the client still sends for a short while.
    void linger();

  private:
    // ENDED covers the client's close, a socket error and the server's stop alike; callers give up
    // without an answer. TIMED_OUT within a request becomes a 408.
    enum class Fill { MORE, ENDED, TIMED_OUT };
    Fill fill(Clock::time_point deadline);
    Outcome read_head(Http_Request& request, int& refusal_status, Clock::time_point deadline);
    Outcome read_body(Http_Request& request, int& refusal_status, Clock::time_point deadline);
    Outcome read_chunked(Http_Request& request, int& refusal_status, Clock::time_point deadline);
    /// Fills the buffer up to a "\r\n" within LIMIT bytes; the line's end offset, or npos.
    size_t line_end(size_t from, size_t limit, Clock::time_point deadline, Fill& why);

    int m_socket;
    int m_wake;
    const Http_Server_Desc& m_desc;
    // Bytes received and not yet used. It outlives a single request, since one read may bring the
    // end of one request and the start of the next; each reader erases exactly what it consumed.
    std::string m_buffer;
};

// Waits for the client or for stop, then appends one read of up to 16 KiB to the buffer. The wake
// descriptor is looked at first, so a stopping server ends the connection even when the client has
// sent more.
Http_Server::Connection::Fill Http_Server::Connection::fill(Clock::time_point deadline) {
    pollfd waits[2] = {{.fd = m_socket, .events = POLLIN, .revents = 0},
                       {.fd = m_wake, .events = POLLIN, .revents = 0}};
    const int ready = ::poll(waits, 2, remaining_ms(deadline));
    if (ready <= 0 || (waits[1].revents & POLLIN) != 0) {
        return ready == 0 ? Fill::TIMED_OUT : Fill::ENDED;
    }
    char bytes[16 << 10];
    const ssize_t got = ::recv(m_socket, bytes, sizeof bytes, 0);
    if (got <= 0) {
        return Fill::ENDED;
    }
    m_buffer.append(bytes, static_cast<size_t>(got));
    return Fill::MORE;
}

// LIMIT counts from the start of the buffer, not from FROM. On npos, WHY tells the cause: MORE
// means the line is too long, which the callers answer with 400.
size_t Http_Server::Connection::line_end(size_t from, size_t limit, Clock::time_point deadline, Fill& why) {
    for (;;) {
        const size_t end = m_buffer.find("\r\n", from);
        if (end != std::string::npos && end <= limit) {
            return end;
        }
        if (m_buffer.size() > limit) {
            why = Fill::MORE; // too long
            return std::string::npos;
        }
        why = fill(deadline);
        if (why != Fill::MORE) {
            return std::string::npos;
        }
    }
}

Http_Server::Connection::Outcome Http_Server::Connection::read_request(Http_Request& request, int& refusal_status) {
    // Between requests the connection may idle; the request's own clock starts with its first byte.
    if (m_buffer.empty()) {
        const Fill idle = fill(Clock::now() + std::chrono::milliseconds(m_desc.idle_timeout_ms));
        if (idle != Fill::MORE) {
            return Outcome::CLOSED;
        }
    }
    // One deadline covers head and body together, so a client sending a byte at a time cannot
    // extend it. Bytes left over from the last request skip the idle wait above and start this
    // clock at once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_desc.request_timeout_ms);
    const Outcome head = read_head(request, refusal_status, deadline);
    return head == Outcome::REQUEST ? read_body(request, refusal_status, deadline) : head;
}

// Gathers bytes up to the blank line, takes the head out of the buffer and parses it. Whatever
// follows the blank line stays in the buffer for read_body.
Http_Server::Connection::Outcome Http_Server::Connection::read_head(Http_Request& request, int& refusal_status,
                                                                    Clock::time_point deadline) {
    size_t head_end = std::string::npos;
    while ((head_end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (m_buffer.size() > m_desc.max_header_bytes) {
            refusal_status = 431;
            return Outcome::REFUSED;
        }
        const Fill got = fill(deadline);
        if (got == Fill::TIMED_OUT) {
            refusal_status = 408;
            return Outcome::REFUSED;
        }
        if (got == Fill::ENDED) {
            return Outcome::CLOSED;
        }
    }
    // The loop checks the size only while the blank line is missing; a single read can bring that
    // line together with a head already over the limit.
    if (head_end > m_desc.max_header_bytes) {
        refusal_status = 431;
        return Outcome::REFUSED;
    }
    const std::string head = m_buffer.substr(0, head_end);
    // The 4 is the length of the "\r\n\r\n" that ends the head.
    m_buffer.erase(0, head_end + 4);
    // Set once for all the parsing refusals below.
    refusal_status = 400;
    const size_t first_end = std::min(head.find("\r\n"), head.size());
    const std::string_view first(head.data(), first_end);
    const size_t space1 = first.find(' ');
    const size_t space2 = first.rfind(' ');
    // The target lies between the first and the last space. In "GET /a.json HTTP/1.1" these are at
    // 3 and 11, so the target is the 7 characters from 4. A line with a single space has space1 ==
    // space2 and is refused.
    if (space1 == std::string_view::npos || space2 == space1 || !first.substr(space2 + 1).starts_with("HTTP/1.")) {
        return Outcome::REFUSED;
    }
    request.method = std::string(first.substr(0, space1));
    const std::string_view target = first.substr(space1 + 1, space2 - space1 - 1);
    const size_t question = target.find('?');
    // The query is cut off before decoding, so an encoded "%3F" stays part of the path. A "+" is a
    // space in the query but an ordinary character in the path.
    if (!percent_decode(target.substr(0, question), false, request.path) ||
        (question != std::string_view::npos && !parse_query(target.substr(question + 1), request.query))) {
        return Outcome::REFUSED;
    }
    // HTTP/1.0 closes after each answer by default. This is set before the header lines are read,
    // so that a Connection header from the client replaces it.
    if (first.substr(space2 + 1) == "HTTP/1.0") {
        request.headers["connection"] = "close";
    }
    // HEAD lacks its final line break, so the last line ends at head.size(), and begin then moves
    // past the end and stops the loop. With no header lines at all the loop does not run.
    for (size_t begin = first_end + 2; begin < head.size();) {
        const size_t end = std::min(head.find("\r\n", begin), head.size());
        const std::string_view line(head.data() + begin, end - begin);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return Outcome::REFUSED;
        }
        // Lower-case names make lookups independent of the client's spelling. A repeated header
        // keeps its last value.
        request.headers[lowercase(std::string(line.substr(0, colon)))] = std::string(trimmed(line.substr(colon + 1)));
        begin = end + 2;
    }
    return Outcome::REQUEST;
}

// Chunked encoding is looked at first and takes precedence over a Content-Length. With neither
// header the body is empty.
Http_Server::Connection::Outcome Http_Server::Connection::read_body(Http_Request& request, int& refusal_status,
                                                                    Clock::time_point deadline) {
    if (lowercase(request.header("transfer-encoding")).find("chunked") != std::string::npos) {
        return read_chunked(request, refusal_status, deadline);
    }
    const std::string length_text = request.header("content-length");
    if (length_text.empty()) {
        return Outcome::REQUEST;
    }
    // Signs and spaces are refused along with letters. Eighteen digits fit in 64 bits, so stoull
    // below cannot throw for a number out of range.
    if (length_text.find_first_not_of("0123456789") != std::string::npos || length_text.size() > 18) {
        refusal_status = 400;
        return Outcome::REFUSED;
    }
    const size_t length = std::stoull(length_text);
    // Refused from the announced length, before 100 Continue is sent, so a client that waits for
    // it need not send the body at all.
    if (length > m_desc.max_body_bytes) {
        refusal_status = 413;
        return Outcome::REFUSED;
    }
    // A client that sent this Expect header may hold the body back until it sees the interim
    // answer; without it both sides would wait.
    if (length > 0 && lowercase(request.header("expect")) == "100-continue" &&
        !write_all("HTTP/1.1 100 Continue\r\n\r\n", deadline)) {
        return Outcome::CLOSED;
    }
    while (m_buffer.size() < length) {
        const Fill got = fill(deadline);
        if (got != Fill::MORE) {
            refusal_status = 408;
            return got == Fill::TIMED_OUT ? Outcome::REFUSED : Outcome::CLOSED;
        }
    }
    // Takes exactly the announced length; further bytes belong to the next request.
    request.body = m_buffer.substr(0, length);
    m_buffer.erase(0, length);
    return Outcome::REQUEST;
}

// Appends chunk after chunk to the body: a size line in hex, that many bytes and a line break,
// until a chunk of size 0. Trailer lines are then read and dropped, so that the buffer starts at
// the next request.
Http_Server::Connection::Outcome Http_Server::Connection::read_chunked(Http_Request& request, int& refusal_status,
                                                                       Clock::time_point deadline) {
    constexpr size_t MAX_LINE = 1024;
    if (lowercase(request.header("expect")) == "100-continue" &&
        !write_all("HTTP/1.1 100 Continue\r\n\r\n", deadline)) {
        return Outcome::CLOSED;
    }
    for (;;) {
        Fill why = Fill::MORE;
        const size_t size_end = line_end(0, MAX_LINE, deadline, why);
        if (size_end == std::string::npos) {
            refusal_status = why == Fill::TIMED_OUT ? 408 : 400;
            return why == Fill::ENDED ? Outcome::CLOSED : Outcome::REFUSED;
        }
        size_t size = 0;
        size_t digits = 0;
        // "1f4" runs through 1, 31 and 500. Checking the limit at each digit keeps a long row of
        // digits from overflowing size. The loop stops at the first character that is not a hex
        // digit, so an extension after the size is ignored.
        for (; digits < size_end && hex_digit(m_buffer[digits]) >= 0; ++digits) {
            size = size * 16 + static_cast<size_t>(hex_digit(m_buffer[digits]));
            if (size > m_desc.max_body_bytes) {
                refusal_status = 413;
                return Outcome::REFUSED;
            }
        }
        if (digits == 0) {
            refusal_status = 400;
            return Outcome::REFUSED;
        }
        m_buffer.erase(0, size_end + 2);
        // Each chunk may fit while their sum does not: with a limit of 1048576, a second chunk of
        // 600000 bytes after a first of the same size is refused here, before its data is awaited.
        if (request.body.size() + size > m_desc.max_body_bytes) {
            refusal_status = 413;
            return Outcome::REFUSED;
        }
        if (size == 0) {
            break;
        }
        // The 2 is for the line break that follows the chunk's data.
        while (m_buffer.size() < size + 2) {
            const Fill got = fill(deadline);
            if (got != Fill::MORE) {
                refusal_status = 408;
                return got == Fill::TIMED_OUT ? Outcome::REFUSED : Outcome::CLOSED;
            }
        }
        request.body.append(m_buffer, 0, size);
        m_buffer.erase(0, size + 2);
    }
    // Trailer lines, up to the empty one.
    for (;;) {
        Fill why = Fill::MORE;
        const size_t end = line_end(0, MAX_LINE, deadline, why);
        if (end == std::string::npos) {
            refusal_status = why == Fill::TIMED_OUT ? 408 : 400;
            return why == Fill::ENDED ? Outcome::CLOSED : Outcome::REFUSED;
        }
        m_buffer.erase(0, end + 2);
        // A line break at offset 0 is the empty line that ends the trailers, and with them the
        // request.
        if (end == 0) {
            return Outcome::REQUEST;
        }
    }
}

// Sends everything or returns false; on false, part of the bytes may already be out, so the
// connection cannot be used for another answer.
bool Http_Server::Connection::write_all(std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        pollfd waits[2] = {{.fd = m_socket, .events = POLLOUT, .revents = 0},
                           {.fd = m_wake, .events = POLLIN, .revents = 0}};
        if (::poll(waits, 2, remaining_ms(deadline)) <= 0 || (waits[1].revents & POLLIN) != 0) {
            return false;
        }
        // MSG_DONTWAIT makes a full socket buffer return a short count or EAGAIN instead of
        // blocking past the deadline. MSG_NOSIGNAL turns a client's close into an error here;
        // otherwise SIGPIPE could end the process.
        const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool Http_Server::Connection::write_response(const Http_Response& response, bool keep_alive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + http_reason(response.status) + "\r\n";
    if (!response.body.empty() || response.status != 204) {
        out += "Content-Type: " + response.content_type + "\r\n";
    }
    // HTTP allows a 204 neither a Content-Length nor a body. For other statuses the length tells
    // the client where the answer ends on a connection kept open.
    if (response.status != 204) {
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (response.status != 204) {
        out += response.body;
    }
    // The answer gets a full timeout of its own; the time spent reading the request or in the
    // handler does not count against it.
    return write_all(out, Clock::now() + std::chrono::milliseconds(m_desc.request_timeout_ms));
}

// Shutting down only the sending side tells the client that the answer is complete, while this
// side can still read.
void Http_Server::Connection::linger() {
    ::shutdown(m_socket, SHUT_WR);
    const auto deadline = Clock::now() + std::chrono::milliseconds(LINGER_MS);
    size_t dropped = 0;
    // Clearing the buffer after each read keeps memory small however much is sent. The deadline is
    // set once, so a steady sender cannot prolong the wait.
    while (dropped < LINGER_BYTES && fill(deadline) == Fill::MORE) {
        dropped += m_buffer.size();
        m_buffer.clear();
    }
}

// The event descriptor starts at 0, not readable, and becomes readable when stop writes to it.
Http_Server::Http_Server(Http_Server_Desc desc, Http_Handler handler)
    : m_desc(desc), m_handler(std::move(handler)), m_wake(::eventfd(0, EFD_CLOEXEC)) {}

// `serve` has returned by now (or never ran), so every connection's thread has been joined.
Http_Server::~Http_Server() {
    stop();
    join_finished();
    // Negative after a failed bind, which has already closed the socket.
    if (m_listener >= 0) {
        ::close(m_listener);
    }
    ::close(m_wake);
}

// Opens, binds and starts listening. On failure ERROR holds the system's reason and m_listener is
// back at -1.
bool Http_Server::bind(std::string& error) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Address reuse lets a restarted server take its port back from connections still closing; on this
    // system it never lets two sockets listen on one port (that would take port reuse, which is not set).
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_desc.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 512) != 0) {
        // The reason is taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    // Port 0 asks the system for any free port; reading the address back gives the number it
    // chose.
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    return true;
}

void Http_Server::serve() {
    while (!m_stopping) {
        pollfd waits[2] = {{.fd = m_listener, .events = POLLIN, .revents = 0},
                           {.fd = m_wake, .events = POLLIN, .revents = 0}};
        // A signal only interrupts the wait: both revents are still 0, so the loop reaches the
        // continue below and polls again. Other errors end serving.
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
            break;
        }
        if ((waits[1].revents & POLLIN) != 0) {
            break;
        }
        if ((waits[0].revents & POLLIN) == 0) {
            continue;
        }
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            accept_one(client);
        } else if (errno == EMFILE || errno == ENFILE) {
            // Out of descriptors: the waiting connection stays queued; wait for one to close.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Runs after each accept attempt, including one that ran out of descriptors, where closing
        // finished sockets is what makes room for the queued client.
        join_finished();
    }
    std::unique_lock lock(m_mutex);
    // Wakes threads still waiting on their clients. Finished sockets not yet joined are in the map
    // too; their descriptors are still open, so the call cannot hit an unrelated file.
    for (auto& [socket, thread] : m_threads) {
        ::shutdown(socket, SHUT_RDWR);
    }
    // Each thread adds its socket to m_finished once, at its end, so equal sizes mean that none is
    // still running.
    m_all_finished.wait(lock, [this] { return m_threads.size() == m_finished.size(); });
    // join_finished takes the same mutex, so holding it here would block forever.
    lock.unlock();
    join_finished();
}

void Http_Server::accept_one(int client) {
    const int one = 1;
    // Headers and body go out as separate writes: without this, each answer waits on a delayed ACK.
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Held until the thread is in the map: a connection that ends at once needs this mutex to
    // record its end, and so cannot do so before its entry exists.
    std::lock_guard lock(m_mutex);
    // Finished threads stay in the map until joined, so they are subtracted: with 256 entries of
    // which 3 have finished, 253 count towards the limit.
    if (static_cast<int>(m_threads.size() - m_finished.size()) >= m_desc.max_connections) {
        static constexpr std::string_view BUSY =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(client, BUSY.data(), BUSY.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(client);
        return;
    }
    // The descriptor serves as the key. It is unique because join_finished erases the entry before
    // closing the socket, and the system reuses a number only after the close.
    m_threads.emplace(client, std::thread([this, client] { run_connection(client); }));
}

// The body of a connection's thread. Connection lives outside the loop to keep bytes already read,
// while request and response are new each time so that no header or body carries over.
void Http_Server::run_connection(int client) {
    Connection connection(client, m_wake, m_desc);
    for (;;) {
        Http_Request request;
        int refusal_status = 0;
        const Connection::Outcome outcome = connection.read_request(request, refusal_status);
        if (outcome == Connection::Outcome::CLOSED) {
            break;
        }
        if (outcome == Connection::Outcome::REFUSED) {
            Http_Response refusal{.status = refusal_status};
            refusal.body = std::string(R"({"error":")") + http_reason(refusal_status) + "\"}";
            // After a refusal it is unknown where the next request would begin, so the answer says
            // close and the loop ends.
            connection.write_response(refusal, false);
            connection.linger();
            break;
        }
        Http_Response response;
        // An exception leaving a thread's function would end the whole process; here a failing
        // handler costs one 500, and the connection can go on.
        try {
            m_handler(request, response);
        } catch (const std::exception&) {
            // Replaces the whole response, dropping whatever the handler had set before it threw.
            response = Http_Response{.status = 500, .body = R"({"error":"Internal Server Error"})"};
        }
        const bool keep_alive = lowercase(request.header("connection")) != "close" && !m_stopping;
        if (!connection.write_response(response, keep_alive) || !keep_alive) {
            break;
        }
    }
    ::shutdown(client, SHUT_RDWR);
    // The socket has been shut down but not closed, so its number stays reserved until
    // join_finished has removed the map entry. The client sees the end now and need not wait for
    // that.
    std::lock_guard lock(m_mutex);
    m_finished.push_back(client);
    m_all_finished.notify_all();
}

// Joins the recorded threads and closes their sockets. serve calls it from the same thread that
// accepts, so no new client can appear between the erase and the close.
void Http_Server::join_finished() {
    std::vector<std::thread> done;
    {
        std::lock_guard lock(m_mutex);
        for (const int socket : m_finished) {
            const auto found = m_threads.find(socket);
            if (found != m_threads.end()) {
                done.push_back(std::move(found->second));
                m_threads.erase(found);
            }
            ::close(socket);
        }
        m_finished.clear();
    }
    // Joined after the mutex is released, so other connections can record their end in the
    // meantime.
    for (std::thread& thread : done) {
        thread.join();
    }
}

// May be called more than once: exchange lets only the first call write. The event is not read
// back anywhere here, so it stays readable and wakes every poll, including those that start later.
void Http_Server::stop() {
    if (!m_stopping.exchange(true)) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

} // namespace db_server
