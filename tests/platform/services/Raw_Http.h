#pragma once
// Test helper: HTTP/1.1 spoken by hand over a loopback socket, for the requests a well-behaved client
// library would never send (chunked bodies past a limit, headers a byte at a time, raw URL bytes).
// Every read has a hang guard, so a server that never answers fails the test instead of stopping it.

#include <arpa/inet.h>
#include <cstdlib>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace services_test {

/// One answer as read off the wire; status 0 when the connection ended before a status line.
struct Raw_Reply {
    int status = 0;
    std::map<std::string, std::string> headers; ///< names lowercased
    std::string body;
};

class Raw_Connection {
  public:
    explicit Raw_Connection(int port) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int one = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Raw_Connection() { ::close(m_socket); }
    Raw_Connection(const Raw_Connection&) = delete;
    Raw_Connection& operator=(const Raw_Connection&) = delete;

    [[nodiscard]] bool connected() const { return m_connected; }

    /// False once the server has closed its side (or the send failed).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    /// Reads one whole answer (its body by Content-Length, or to the end of the connection).
    Raw_Reply read_reply(int hang_guard_ms = 60'000) {
        Raw_Reply reply;
        size_t header_end = std::string::npos;
        while ((header_end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill(hang_guard_ms)) {
                return reply;
            }
        }
        const std::string head = m_buffer.substr(0, header_end);
        m_buffer.erase(0, header_end + 4);
        if (head.size() > 12 && head.starts_with("HTTP/1.1 ")) {
            reply.status = std::atoi(head.c_str() + 9);
        }
        size_t line_begin = head.find("\r\n");
        while (line_begin != std::string::npos) {
            line_begin += 2;
            const size_t line_end = head.find("\r\n", line_begin);
            const std::string line = head.substr(line_begin, line_end - line_begin);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            }
            line_begin = line_end;
        }
        const auto length = reply.headers.find("content-length");
        if (length == reply.headers.end()) {
            while (fill(hang_guard_ms)) {
            }
            reply.body = std::move(m_buffer);
            m_buffer.clear();
            return reply;
        }
        const size_t size = std::strtoul(length->second.c_str(), nullptr, 10);
        while (m_buffer.size() < size && fill(hang_guard_ms)) {
        }
        reply.body = m_buffer.substr(0, size);
        m_buffer.erase(0, std::min(size, m_buffer.size()));
        return reply;
    }

    /// One request on this kept-alive connection, and its answer (status 0 once the connection is gone).
    Raw_Reply request(std::string_view method, std::string_view target, std::string_view body = {},
                      std::string_view extra_headers = {}) {
        std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                           std::string(extra_headers) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                           std::string(body);
        if (!send(text)) {
            return {};
        }
        return read_reply();
    }

    /// Waits until the server closes the connection (true), or the hang guard passes (false).
    bool wait_for_close(int hang_guard_ms = 60'000) {
        for (;;) {
            pollfd ready{.fd = m_socket, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, hang_guard_ms) <= 0) {
                return false;
            }
            char bytes[4096];
            const ssize_t got = ::recv(m_socket, bytes, sizeof bytes, 0);
            if (got <= 0) {
                return true;
            }
        }
    }

  private:
    bool fill(int hang_guard_ms) {
        pollfd ready{.fd = m_socket, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, hang_guard_ms) <= 0) {
            return false;
        }
        char bytes[65536];
        const ssize_t got = ::recv(m_socket, bytes, sizeof bytes, 0);
        if (got <= 0) {
            return false;
        }
        m_buffer.append(bytes, static_cast<size_t>(got));
        return true;
    }

    int m_socket = -1;
    bool m_connected = false;
    std::string m_buffer;
};

/// Sends one request with BODY (Content-Length set) and reads its answer on a fresh connection.
inline Raw_Reply raw_request(int port, std::string_view method, std::string_view target, std::string_view body = {},
                             std::string_view extra_headers = {}) {
    Raw_Connection connection(port);
    std::string request = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          std::string(extra_headers) + "Content-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + std::string(body);
    if (!connection.send(request)) {
        return {};
    }
    return connection.read_reply();
}

} // namespace services_test
