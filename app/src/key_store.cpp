/*
 * Reads, writes and deletes one keyring entry through QtKeychain, with a short-lived job for each
 * call. Each operation names the entry, passes its job to `answer_when_done` and only then starts
 * it, so the handler is connected before the job can finish. The job's outcome becomes one
 * `Answer`, handed to the caller's reply.
 */
#include "key_store.hpp"

#include <qt6keychain/keychain.h>

namespace fxdesk {
namespace {

// Sets up `job` to answer `reply` once and delete itself.
void answer_when_done(QKeychain::Job* job, KeyStore::Reply reply,
                      std::function<QString()> key_read = {}) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);  // never a plain file
  QObject::connect(
      job, &QKeychain::Job::finished, job,
      [reply = std::move(reply), key_read = std::move(key_read)](QKeychain::Job* done) {
        KeyStore::Answer answer;
        const auto error = done->error();
        // A missing entry counts as success: a read then answers with an empty key, and `forget`
        // succeeds when nothing is stored.
        answer.ok = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
        if (answer.ok && error == QKeychain::NoError && key_read)
          answer.key = key_read();
        if (!answer.ok) {
          answer.reason = done->errorString().trimmed();
          if (answer.reason.isEmpty())
            answer.reason = QStringLiteral("no keyring service answered");
        }
        reply(answer);
      });
}

}  // namespace

const QString KeyStore::service_name = QStringLiteral("fxdesk");
const QString KeyStore::entry_name = QStringLiteral("scraping-service-api-key");

KeyStore::KeyStore(QObject* parent) : QObject(parent) {}

void KeyStore::read(Reply reply) {
  auto* job = new QKeychain::ReadPasswordJob(service_name, this);
  job->setKey(entry_name);
  // The lambda runs inside the finished handler, while the job still exists; the job deletes
  // itself afterwards.
  answer_when_done(job, std::move(reply), [job] { return job->textData(); });
  job->start();
}

void KeyStore::store(const QString& key, Reply reply) {
  auto* job = new QKeychain::WritePasswordJob(service_name, this);
  job->setKey(entry_name);
  job->setTextData(key);
  answer_when_done(job, std::move(reply));
  job->start();
}

void KeyStore::forget(Reply reply) {
  auto* job = new QKeychain::DeletePasswordJob(service_name, this);
  job->setKey(entry_name);
  answer_when_done(job, std::move(reply));
  job->start();
}

}  // namespace fxdesk
