/*
 * Makes, keeps and checks the service's secrets. load_or_create_token reads the token file, or
 * first writes one filled from the system's random source, and every unusable file ends in
 * TokenFileError through refuse. bearer_matches strips the scheme from a header and leaves the
 * rest to key_matches, which compares without stopping at the first difference. feed_key derives a
 * second key from the token, so nothing more has to be stored for the feed.
 */
#include "access_token.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <boost/asio/ip/address.hpp>
#include <cerrno>
#include <system_error>

#include "fxproduct/private_file.hpp"

namespace fxserve {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void refuse(const fs::path& path, const std::string& reason) {
  throw TokenFileError("token file " + path.string() + ": " + reason);
}

std::string random_token() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is already filled.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char byte : bytes) {
    // High half first: byte 0x3f becomes "3f", so 32 bytes give 64 digits.
    token.push_back(digits[byte >> 4]);
    token.push_back(digits[byte & 0x0f]);
  }
  return token;
}

void create_token_file(const fs::path& path, const std::string& token) {
  if (path.has_parent_path() && !fs::exists(path.parent_path())) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
      refuse(path, "cannot make its folder: " + error.message());
    fs::permissions(path.parent_path(), fs::perms::owner_all, error);
  }
  try {
    // The newline ends the line that read_token_file cuts the token from.
    fxproduct::create_private_file(path, token + "\n");
  } catch (const fxproduct::PrivateFileError& refusal) {
    refuse(path, refusal.what());
  }
}

std::string read_token_file(const fs::path& path) {
  std::string whole;
  try {
    whole = fxproduct::read_private_file(path, 4096);
  } catch (const fxproduct::PrivateFileError& refusal) {
    refuse(path, refusal.what());
  }
  std::string_view text = whole;
  // Only the first line counts. Without a newline, find gives npos and the whole text is kept.
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  if (text.size() < 32)
    refuse(path, "holds no token of at least 32 characters");
  return std::string(text);
}

}  // namespace

std::string load_or_create_token(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link counts as present and is read, not
  // replaced by a new file.
  if (!fs::exists(fs::symlink_status(path, error))) {
    const std::string token = random_token();
    try {
      create_token_file(path, token);
      return token;
    } catch (const TokenFileError&) {
      // Another process may have made it first; read what is there.
      if (!fs::exists(fs::symlink_status(path, error)))
        throw;
    }
  }
  return read_token_file(path);
}

bool key_matches(std::string_view given, std::string_view key) noexcept {
  if (key.empty())
    return false;
  // Every byte of the key is looked at whatever the given text holds.
  unsigned difference = given.size() == key.size() ? 0U : 1U;
  // The loop runs over the key's length, not the given text's; a shorter text is padded with zero
  // bytes and already differs by its size.
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char other = i < given.size() ? given[i] : '\0';
    difference |= static_cast<unsigned char>(other ^ key[i]);
  }
  return difference == 0;
}

bool bearer_matches(std::string_view header, std::string_view token) noexcept {
  constexpr std::string_view scheme = "Bearer ";
  if (token.empty() || header.size() < scheme.size())
    return false;
  bool scheme_ok = true;
  // Setting bit 0x20 makes letter case irrelevant: 'B' (0x42) and 'b' (0x62) both become 0x62.
  for (std::size_t i = 0; i < scheme.size(); ++i)
    scheme_ok &= (header[i] | 0x20) == (scheme[i] | 0x20);
  // key_matches stands first so that a wrong scheme does not skip the comparison.
  return key_matches(header.substr(scheme.size()), token) && scheme_ok;
}

std::string feed_key(std::string_view token) {
  static constexpr std::string_view purpose = "fxdesk calendar feed";
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), token.data(), static_cast<int>(token.size()),
           reinterpret_cast<const unsigned char*>(purpose.data()), purpose.size(), digest.data(),
           &length) == nullptr)
    throw std::runtime_error("the calendar feed's key cannot be made");
  static constexpr std::string_view hex = "0123456789abcdef";
  std::string key;
  // Half of the 32-byte digest is used: 16 bytes, 32 digits.
  for (unsigned int i = 0; i < 16 && i < length; ++i) {
    key.push_back(hex[digest[i] >> 4U]);
    key.push_back(hex[digest[i] & 0x0FU]);
  }
  return key;
}

bool is_loopback_address(std::string_view address) {
  if (address == "localhost")
    return true;
  boost::system::error_code error;
  const auto parsed = boost::asio::ip::make_address(std::string(address), error);
  return !error && parsed.is_loopback();
}

}  // namespace fxserve
