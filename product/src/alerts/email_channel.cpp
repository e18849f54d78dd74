/*
 * Sends an alert as a plain-text e-mail through libcurl's SMTP client. The constructor rejects
 * settings that could not work or would send mail unencrypted beyond this machine, and the later
 * steps rely on those checks. Each send builds the recipient list and the whole message in memory,
 * lets libcurl pull the text through a read callback, and sorts the outcome into delivered, retry
 * or failed. Nothing but the settings is kept between sends.
 */
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>

#include "channel_reply.hpp"
#include "fxproduct/alert_channels.hpp"
#include "http_post.hpp"

namespace fxproduct {
namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

// Every three bytes become four digits of six bits each. A rest of one or two bytes is padded with
// '=': "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string base64(std::string_view text) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size, not i < size - 2, because the unsigned subtraction would wrap for
  // texts shorter than two bytes.
  for (; i + 2 < text.size(); i += 3) {
    // The step through unsigned char matters: a byte above 0x7F in a signed char would extend its
    // sign over the other bits of n.
    const auto n = (static_cast<unsigned>(static_cast<unsigned char>(text[i])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(text[i + 1])) << 8) |
                   static_cast<unsigned char>(text[i + 2]);
    for (const int shift : {18, 12, 6, 0})
      out += digits[(n >> shift) & 63];
  }
  if (i < text.size()) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(text[i])) << 16;
    if (i + 1 < text.size())
      n |= static_cast<unsigned>(static_cast<unsigned char>(text[i + 1])) << 8;
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += i + 1 < text.size() ? digits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A header text, encoded (RFC 2047) where it is not plain ASCII.
std::string header_text(std::string_view text) {
  // Control characters count as not plain, so a line break in a title is encoded and cannot start
  // a new header line.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
  });
  return plain ? std::string(text) : "=?UTF-8?B?" + base64(text) + "?=";
}

// A stable number for an alert's identity, for the message id (FNV-1a).
std::string identity_number(std::string_view id) {
  std::uint64_t hash = 14695981039346656037ULL;
  // FNV-1a mixes in the byte before it multiplies, and the product wraps modulo 2^64 by design.
  // The same id always gives the same number, so a repeated send of an alert carries the same
  // Message-ID.
  for (const char c : id) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return std::to_string(hash);
}

// Addresses are written between angle brackets and joined by commas, in the SMTP envelope and in
// the headers. Refusing brackets, commas, spaces and control characters keeps one address from
// becoming two or from breaking its line; this is no full syntax check.
bool is_plain_address(const std::string& address) {
  return !address.empty() && address.find('@') != std::string::npos &&
         std::none_of(address.begin(), address.end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte <= 0x20 || byte == 0x7F || c == '<' || c == '>' || c == ',';
         });
}

// The message and how much of it libcurl has taken so far; it has to outlive the transfer, as the
// callback gets a bare pointer to it.
struct Upload {
  std::string text;
  std::size_t sent = 0;
};

// Copies at most what fits in the buffer and moves the mark on. Once all is sent the length is 0,
// which libcurl takes as the end of the message. With 100 bytes and a buffer of 64, the calls
// return 64, 36 and 0.
std::size_t give_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& upload = *static_cast<Upload*>(user);
  const std::size_t length = std::min(size * count, upload.text.size() - upload.sent);
  std::copy_n(upload.text.data() + upload.sent, length, buffer);
  upload.sent += length;
  return length;
}

class EmailChannel final : public AlertChannel {
 public:
  explicit EmailChannel(EmailSettings settings) : settings_(std::move(settings)) {
    const std::string& channel = settings_.basics.name;
    const std::string& url = settings_.server_url;
    if (!url.starts_with("smtp://") && !url.starts_with("smtps://"))
      throw ChannelSettingsError(channel + ": the mail server is not an smtp or smtps address");
    // Without required TLS the login and text would cross the network readable, so only a loopback
    // host is accepted.
    if (!settings_.require_tls && !alerts::is_loopback_host(alerts::host_of(url)))
      throw ChannelSettingsError(channel +
                                 ": mail goes unencrypted only to a relay on this machine");
    if (!is_plain_address(settings_.from))
      throw ChannelSettingsError(channel + ": the sender is not a plain e-mail address");
    if (settings_.to.empty())
      throw ChannelSettingsError(channel + ": no recipient");
    for (const std::string& to : settings_.to)
      if (!is_plain_address(to))
        throw ChannelSettingsError(channel + ": a recipient is not a plain e-mail address");
  }

  [[nodiscard]] const std::string& name() const noexcept override { return settings_.basics.name; }

  [[nodiscard]] SendResult send(const Alert& alert) override {
    alerts::initialise_http_client();
    const std::string& channel = name();
    const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
      return {SendStatus::retry, std::nullopt, channel + ": the mail client could not start"};
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const std::string& to : settings_.to) {
      // The append returns the list's head, or null on failure with the old list left intact, so
      // ownership is given up only after the check. Resetting without the release would free the
      // very list just extended.
      curl_slist* longer = curl_slist_append(recipients.get(), ("<" + to + ">").c_str());
      if (longer == nullptr)
        return {SendStatus::retry, std::nullopt, channel + ": out of memory"};
      (void)recipients.release();
      recipients.reset(longer);
    }
    Upload upload{message(alert), 0};
    const std::string from = "<" + settings_.from + ">";
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, settings_.server_url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of going
    // on in plain text; that failure is the CURLE_USE_SSL_FAILED case below.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     settings_.require_tls ? static_cast<long>(CURLUSESSL_ALL)
                                           : static_cast<long>(CURLUSESSL_NONE));
    if (!settings_.user.empty()) {
      curl_easy_setopt(handle, CURLOPT_USERNAME, settings_.user.c_str());
      curl_easy_setopt(handle, CURLOPT_PASSWORD, settings_.password.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl keeps the pointer and does not copy the list, so the recipients must live until the
    // transfer is over.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, give_upload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(settings_.basics.timeout.count()));
    // Keeps libcurl from using signals for its timeouts, since a signal would affect the whole
    // process and not just this thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
      return {};
    // Stays 0 when the connection broke before any reply, which the range test below then treats
    // as worth another try.
    long code = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    const std::array secrets{settings_.password, settings_.server_url};
    switch (result) {
      case CURLE_LOGIN_DENIED:
        return {
            SendStatus::failed, std::nullopt,
            channel + ": the mail server refused the login (SMTP " + std::to_string(code) + ")"};
      case CURLE_USE_SSL_FAILED:
        return {SendStatus::failed, std::nullopt,
                channel + ": the mail server offers no encryption (STARTTLS)"};
      case CURLE_OPERATION_TIMEDOUT:
        return {SendStatus::retry, std::nullopt, channel + ": no answer in time"};
      default:
        break;
    }
    // A 5xx reply is final, a 4xx one or a broken connection worth another try.
    const SendStatus status = code >= 500 && code < 600 ? SendStatus::failed : SendStatus::retry;
    // The buffer holds the more exact text, but libcurl may leave it empty; the general text for
    // the code then stands in.
    std::string words = error_text[0] != '\0' ? error_text : curl_easy_strerror(result);
    return {status, std::nullopt, channel + ": " + alerts::service_words(words, secrets)};
  }

 private:
  // Builds the headers, the empty line that ends them, and the body. The sender and recipients go
  // in unencoded, which relies on the constructor's address checks; only the title passes through
  // header_text.
  [[nodiscard]] std::string message(const Alert& alert) const {
    char date[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The time is broken down in UTC to match the fixed "+0000" in the format.
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    std::string to;
    for (const std::string& address : settings_.to)
      to += (to.empty() ? "<" : ", <") + address + ">";
    std::string text = "Date: " + std::string(date) + "\r\nFrom: fxdesk <" + settings_.from +
                       ">\r\nTo: " + to + "\r\nSubject: " + header_text(alert.title) +
                       "\r\nMessage-ID: <" + identity_number(alert.id()) +
                       ".alert@fxdesk.invalid>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=utf-8\r\n"
                       "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // SMTP lines end in CR LF, so each bare newline of the alert text is widened.
    for (const char c : alert_message(alert, settings_.basics.zone)) {
      if (c == '\n')
        text += "\r\n";
      else
        text += c;
    }
    text += "\r\n";
    return text;
  }

  EmailSettings settings_;
};

}  // namespace

std::unique_ptr<AlertChannel> make_email_channel(EmailSettings settings) {
  return std::make_unique<EmailChannel>(std::move(settings));
}

}  // namespace fxproduct
