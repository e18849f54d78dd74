// `fxdesk notify test <channel>`: one sample alert through one channel of the alerts file
// (--alerts FILE, or alerts.toml beside config.toml), sent at once without the journal. A
// refusal prints the channel's own one-line error, which never holds a secret.

#include "notify_command.hpp"

#include <chrono>
#include <memory>
#include <string>

#include "fxproduct/alert_channels.hpp"
#include "fxproduct/alert_setup.hpp"
#include "fxproduct/quoted_text.hpp"

namespace fxcli {
namespace {

// Used both for the job's empty sheet and for the one it fills, so their columns agree.
Sheet result_sheet() {
  Sheet sheet;
  sheet.fields = {"channel", "type", "result"};
  sheet.table = {{"channel", "Channel", ""}, {"type", "Type", ""}, {"result", "Result", ""}};
  return sheet;
}

struct NotifyWords {
  std::string channel;
  std::string alerts_file;
};

// The named channel of the alerts file; a usage error when the file or the name will not do.
std::shared_ptr<fxproduct::ChannelSetup> chosen_channel(const NotifyWords& words) {
  // Without --alerts the word stays empty, which selects the default file.
  const std::filesystem::path file = words.alerts_file.empty()
                                         ? fxproduct::default_alert_setup_file()
                                         : std::filesystem::path(words.alerts_file);
  fxproduct::AlertSetup setup;
  try {
    setup = fxproduct::read_alert_setup(file);
  } catch (const fxproduct::AlertSetupError& error) {
    // A file that cannot be used is reported like a mistyped command, with the reader's own
    // message.
    throw UsageError(error.what());
  }
  std::string names;
  // Not const, because the matching channel is moved out of the local setup, which is gone when
  // this function returns. The first channel with the name wins.
  for (fxproduct::ChannelSetup& channel : setup.channels) {
    if (channel.channel->name() == words.channel)
      return std::make_shared<fxproduct::ChannelSetup>(std::move(channel));
    // Gathers the names passed over for the error below: with channels phone and mail, asking for
    // chat ends in "(it names phone, mail)".
    names += (names.empty() ? "" : ", ") + channel.channel->name();
  }
  throw UsageError("notify test: no channel " + fxproduct::quoted_prefix(words.channel, 32) +
                   " in " + file.string() +
                   (names.empty() ? std::string(" (it names none)") : " (it names " + names + ")"));
}

}  // namespace

void add_notify_command(CommandLine& line) {
  CLI::App* notify = line.app.add_subcommand("notify", "Alerts sent to your phone, chat or mail");
  // A bare `notify` is refused by CLI11, since it has nothing to do by itself.
  notify->require_subcommand(1);
  notify->footer(
      "Channels and rules are read from the alerts file, $XDG_CONFIG_HOME/fxdesk/alerts.toml "
      "(~/.config/fxdesk/alerts.toml) unless --alerts names another. It holds secrets, so it "
      "must be readable by its owner only (chmod 600).\n\n"
      "Example:\n  fxdesk notify test phone");
  CLI::App* test = notify->add_subcommand("test", "Send a sample alert through one channel");
  // Shared with the callback, because CLI11 fills these words only after this function has
  // returned.
  auto words = std::make_shared<NotifyWords>();
  test->add_option("channel", words->channel, "The channel's name in the alerts file")->required();
  test->add_option("--alerts", words->alerts_file, "Read the channels from FILE")
      ->type_name("FILE");
  test->footer("Exit codes: 0 the channel took the alert, 1 it did not, 2 a usage error.");
  test->callback([&line, words] {
    // Runs during parsing, before the job exists: a bad file or an unknown name is a usage error
    // and nothing is sent. The job's copy of the pointer then keeps the channel alive until it has
    // run.
    auto chosen = chosen_channel(*words);
    line.job = Job{
        "Sending a test alert through " + words->channel, false,
        [chosen](const RunContext&) {
          const auto now =
              std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
          // Each status other than delivered is thrown with the channel's error text, so the row
          // below is built only for an alert the channel took, and "delivered" can be a fixed
          // word.
          const fxproduct::SendResult sent = chosen->channel->send(fxproduct::sample_alert(now));
          if (sent.status != fxproduct::SendStatus::delivered)
            throw std::runtime_error(sent.error);
          Sheet sheet = result_sheet();
          sheet.rows.push_back({{"channel", fxcore::Value(chosen->channel->name())},
                                {"type", fxcore::Value(chosen->type)},
                                {"result", fxcore::Value("delivered")}});
          return JobResult{std::move(sheet), {}};
        },
        result_sheet()};
  });
}

}  // namespace fxcli
