#pragma once

/// @file
/// @brief `KeyStore`: the API key in the desktop's keyring (Secret Service, KWallet), never in a
/// file of ours.

#include <QObject>
#include <QString>

#include <functional>

namespace fxdesk {

/// @brief Reads, stores and forgets the scraping-service API key in the desktop keyring through
/// QtKeychain, without its plain-file fallback. Every operation answers later, on the UI thread;
/// where no keyring service answers, the answer says why and nothing is stored anywhere.
class KeyStore : public QObject {
  Q_OBJECT

 public:
  /// @brief The answer of one operation: `ok`, the key read (reads only; empty when none is
  /// stored), and otherwise the keyring's reason.
  struct Answer {
    bool ok = false;
    QString key;
    QString reason;
  };
  using Reply = std::function<void(const Answer&)>;

  /// @brief The keyring entry's service name; the entry's name is `entry_name`.
  static const QString service_name;
  static const QString entry_name;

  explicit KeyStore(QObject* parent = nullptr);

  /// @brief Reads the stored key; an entry that does not exist is `ok` with an empty key, so
  /// a read also tells whether a keyring answers.
  void read(Reply reply);
  /// @brief Stores `key`.
  void store(const QString& key, Reply reply);
  /// @brief Removes the stored key (a missing entry is `ok`).
  void forget(Reply reply);
};

}  // namespace fxdesk
