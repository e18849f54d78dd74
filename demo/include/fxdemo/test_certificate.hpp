#pragma once

/// @file
/// @brief A throw-away TLS certificate for servers on 127.0.0.1 in tests and benchmarks.

#include <filesystem>

#include "fxdemo/loopback_server.hpp"

namespace fxdemo {

/// @brief Writes a self-signed certificate for 127.0.0.1 (valid one day) and its key into
/// `folder` with the openssl program. Throws std::runtime_error when openssl fails.
TlsFiles write_self_signed_certificate(const std::filesystem::path& folder);

}  // namespace fxdemo
