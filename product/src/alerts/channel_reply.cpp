/*
 * Turns the outcome of an HTTP request into a send result and checks the addresses requests go to.
 * The web channels check an address once, when they are built; on a send they clean the service's
 * words and pass them, with the reply, to the status reading here. No function keeps state between
 * calls.
 */
#include "channel_reply.hpp"

namespace fxproduct::alerts {

std::string service_words(std::string_view text, std::span<const std::string> secrets) {
  constexpr std::size_t longest = 200;
  std::string line;
  for (const char c : text.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(c);
    line += (byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
  // The limit counts bytes of the input: a text of 250 bytes keeps its first 200 and gains the
  // ellipsis.
  if (text.size() > longest)
    line += "…";
  return scrub(std::move(line), secrets);
}

SendResult read_http_reply(std::string_view channel, const HttpReply& reply,
                           const std::string& detail) {
  const std::string name(channel);
  SendResult result;
  // No answer has to be handled first: status 0 would otherwise reach the last lines and count as
  // a final failure.
  if (reply.status == 0) {
    result.status = SendStatus::retry;
    result.error = reply.timed_out ? name + ": no answer in time" : name + ": " + reply.error;
    return result;
  }
  if (reply.status >= 200 && reply.status < 300)
    return result;
  result.error = name + ": HTTP " + std::to_string(reply.status);
  if (!detail.empty())
    result.error += ": " + detail;
  // So 503 is tried again and 404 is not; a redirect such as 302 also ends as failed.
  const bool later = reply.status == 408 || reply.status == 429 || reply.status >= 500;
  result.status = later ? SendStatus::retry : SendStatus::failed;
  if (later)
    result.retry_after = reply.retry_after;
  return result;
}

std::string host_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  std::string_view rest = scheme_end == std::string_view::npos ? url : url.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The path is already cut off, so an '@' in it cannot be taken for the end of the user part.
  if (const auto at = rest.rfind('@'); at != std::string_view::npos)
    rest.remove_prefix(at + 1);
  // For "[::1]:8080" the closing bracket is at 4, so three characters from 1 give "::1"; cutting
  // at the first colon would leave just "[".
  if (rest.starts_with('['))
    return std::string(rest.substr(1, rest.find(']') - 1));
  return std::string(rest.substr(0, rest.find(':')));
}

bool is_loopback_host(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

void check_web_address(std::string_view channel, std::string_view what, const std::string& url) {
  if (!url.starts_with("https://") && !url.starts_with("http://"))
    throw ChannelSettingsError(std::string(channel) + ": the " + std::string(what) +
                               " is not an http or https address");
  if (url.starts_with("http://") && !is_loopback_host(host_of(url)))
    throw ChannelSettingsError(std::string(channel) + ": the " + std::string(what) +
                               " must be https (plain http only to this machine)");
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      throw ChannelSettingsError(std::string(channel) + ": the " + std::string(what) +
                                 " holds a space or a control character");
}

}  // namespace fxproduct::alerts
