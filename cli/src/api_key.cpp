/*
 * Takes the API key from a key file or from the environment and holds both to the same tests. A
 * given key file is final: when it is refused, the error goes out and the variable is not tried.
 * Either text is trimmed, then tested for being empty, then for control characters. An empty key
 * file is an error, while a blank variable counts as no key.
 */
#include "api_key.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "fxproduct/private_file.hpp"
#include "whitespace.hpp"

namespace fxcli {
namespace {

constexpr std::size_t largest_key_file = 64 * 1024;

[[noreturn]] void refuse(const std::filesystem::path& path, std::string_view reason) {
  throw KeyFileError("key file " + path.string() + ": " + std::string(reason));
}

// A key is printable text: a control character (a tab, an escape, 0x01, DEL) is a pasting
// mistake, and would reach the service's Authorization header.
bool has_control_character(std::string_view key) {
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // count as below 0x20.
  return std::any_of(key.begin(), key.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The first line of `text`, white space trimmed.
std::string key_in(std::string_view text) {
  // Without a line break this is npos, and substr then takes the whole text.
  const std::size_t line_end = text.find_first_of("\r\n");
  return std::string(fxcore::trim(text.substr(0, line_end)));
}

}  // namespace

std::string read_key_file(const std::filesystem::path& path) {
  std::string text;
  try {
    text = fxproduct::read_private_file(path, largest_key_file);
  } catch (const fxproduct::PrivateFileError& refusal) {
    refuse(path, refusal.what());
  }
  std::string key = key_in(text);
  if (key.empty())
    refuse(path, "holds no key");
  if (has_control_character(key))
    refuse(path, "the key holds a control character; write it again as plain text");
  return key;
}

std::optional<std::string> find_api_key(const std::optional<std::filesystem::path>& key_file) {
  if (key_file)
    return read_key_file(*key_file);
  const char* value = std::getenv(api_key_variable);
  if (value == nullptr)
    return std::nullopt;
  std::string key(fxcore::trim(value));
  if (key.empty())
    return std::nullopt;
  if (has_control_character(key))
    throw KeyFileError(std::string(api_key_variable) +
                       ": the key holds a control character; set it again as plain text");
  return key;
}

}  // namespace fxcli
