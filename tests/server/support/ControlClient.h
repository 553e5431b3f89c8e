#pragma once
// A raw line client of the control port: JSON lines out, JSON lines back.

#include <asio.hpp>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "server/JsonConversion.h"

namespace kolvar::server::testing {

struct ControlClient {
    // With a token, the greeting line carrying it is sent first.
    explicit ControlClient(std::uint16_t port, const std::string& token = "") : socket(io) {
        socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        if (!token.empty()) Send(Json{{"token", token}}.dump());
    }
    void Send(const std::string& line) { asio::write(socket, asio::buffer(line + "\n")); }
    // The next answer line, or nothing when the server closed the connection.
    std::optional<Json> Next() {
        asio::error_code ec;
        asio::read_until(socket, input, '\n', ec);
        if (ec) return std::nullopt;
        std::istream in(&input);
        std::string line;
        std::getline(in, line);
        return Json::parse(line, nullptr, false);
    }
    // One request and its answer (null when none came).
    Json Call(const std::string& line) {
        Send(line);
        return Next().value_or(Json());
    }

    asio::io_context io;
    asio::ip::tcp::socket socket;
    asio::streambuf input;
};

}  // namespace kolvar::server::testing
