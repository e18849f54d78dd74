#include "fxdemo/test_certificate.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fxdemo {

TlsFiles write_self_signed_certificate(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TlsFiles files{(folder / "cert.pem").string(), (folder / "key.pem").string()};
  // The paths come from the caller's own temporary folder; quoted all the same.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      files.private_key + "' -out '" + files.certificate + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("openssl could not make a certificate");
  return files;
}

}  // namespace fxdemo
