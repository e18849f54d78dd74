/*
 * Builds the settings form from a copy of the window's choices and reads the edited values back
 * from the widgets on request; nothing is applied or saved here. The source buttons and the key
 * field drive the hint and which fields are enabled, while the store box decides whether OK can be
 * pressed. Ticking the remember box starts a question to the keyring, whose answer may come later
 * and can untick and disable the box.
 */
#include "settings_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include "key_store.hpp"
#include "store_settings_box.hpp"

namespace fxdesk {
namespace {

// The zone id is kept as each item's data, which `choices` reads back. An id the system does not
// know selects UTC instead, so a misspelt "Europe/Berlinn" shows UTC and is returned as UTC on OK.
QComboBox* zone_picker(const QByteArray& chosen, QWidget* parent) {
  auto* picker = new QComboBox(parent);
  for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
    picker->addItem(QString::fromUtf8(id), id);
  picker->setEditable(false);
  const int found = picker->findData(chosen);
  picker->setCurrentIndex(found >= 0 ? found : picker->findData(QByteArrayLiteral("UTC")));
  return picker;
}

}  // namespace

SettingsDialog::SettingsDialog(const WindowChoices& choices, const StoreFacts& store_in_use,
                               KeyStore& keys, QWidget* parent)
    : QDialog(parent),
      keys_(keys),
      demo_(
          new QRadioButton(QStringLiteral("Offline demo (generated pages, no key needed)"), this)),
      service_(new QRadioButton(QStringLiteral("Scraping service (live data)"), this)),
      api_key_(new QLineEdit(this)),
      remember_(new QCheckBox(QStringLiteral("Remember the key"), this)),
      keyring_note_(new QLabel(this)),
      address_(new QLineEdit(this)),
      page_zone_(zone_picker(choices.page_zone, this)),
      display_zone_(zone_picker(choices.display_zone, this)),
      hint_(new QLabel(this)),
      store_(new StoreSettingsBox(choices.store_address, store_in_use, this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(QStringLiteral("Settings"));
  const SourceSettings& settings = choices.source;
  demo_->setObjectName(QStringLiteral("sourceDemo"));
  service_->setObjectName(QStringLiteral("sourceService"));
  (settings.kind == SourceKind::demo ? demo_ : service_)->setChecked(true);

  api_key_->setObjectName(QStringLiteral("apiKey"));
  api_key_->setEchoMode(QLineEdit::Password);
  api_key_->setText(QString::fromStdString(settings.api_key));
  api_key_->setPlaceholderText(QStringLiteral("Your scraping-service API key"));
  // Asks on-screen keyboards and other input methods not to remember the key or offer it as a
  // suggestion.
  api_key_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

  remember_->setObjectName(QStringLiteral("rememberKey"));
  remember_->setChecked(choices.remember_key);
  remember_->setToolTip(QStringLiteral("Keeps the key in the desktop keyring, never in a file"));
  keyring_note_->setObjectName(QStringLiteral("keyringNote"));
  keyring_note_->setWordWrap(true);
  // Connected after the saved choice has been set, so opening the dialog with the box already
  // ticked does not question the keyring; only a later tick does.
  connect(remember_, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      check_keyring();
    else
      keyring_note_->clear();
  });

  address_->setObjectName(QStringLiteral("serviceAddress"));
  address_->setText(QString::fromStdString(settings.service_address));
  // Only a placeholder: a field left empty comes back from `choices` as an empty address, not as
  // this text.
  address_->setPlaceholderText(QString::fromStdString(DataSource::usual_service_address()));

  page_zone_->setObjectName(QStringLiteral("pageZone"));
  page_zone_->setToolTip(QStringLiteral("The zone Forex Factory pages write their times in"));
  display_zone_->setObjectName(QStringLiteral("displayZone"));
  display_zone_->setToolTip(QStringLiteral("The zone the calendars show their times in"));

  hint_->setWordWrap(true);
  hint_->setObjectName(QStringLiteral("areaStatus"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Source"), demo_);
  form->addRow(QString(), service_);
  form->addRow(QStringLiteral("API key"), api_key_);
  form->addRow(QString(), remember_);
  form->addRow(QString(), keyring_note_);
  form->addRow(QStringLiteral("Service address"), address_);
  form->addRow(QStringLiteral("Forex Factory page zone"), page_zone_);
  form->addRow(QStringLiteral("Display zone"), display_zone_);

  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(store_, &StoreSettingsBox::acceptable_changed, buttons_->button(QDialogButtonBox::Ok),
          &QPushButton::setEnabled);
  // The signal above reports only later changes, so the button's first state is read from the box.
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(store_->acceptable());

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint_);
  layout->addWidget(store_);
  layout->addWidget(buttons_);

  // One radio button is enough to watch: both have the dialog as parent, so Qt makes them
  // exclusive and choosing the demo also toggles this one.
  connect(service_, &QRadioButton::toggled, this, &SettingsDialog::update_hint);
  connect(api_key_, &QLineEdit::textChanged, this, &SettingsDialog::update_hint);
  update_hint();
  resize(560, sizeHint().height());
}

// The key and address are trimmed, so a key pasted as " abc " becomes "abc". Both are returned
// even when the demo is chosen, so switching the source does not lose them.
WindowChoices SettingsDialog::choices() const {
  WindowChoices choices;
  choices.source.kind = service_->isChecked() ? SourceKind::service : SourceKind::demo;
  choices.source.api_key = api_key_->text().trimmed().toStdString();
  choices.source.service_address = address_->text().trimmed().toStdString();
  // A disabled box means no keyring answered, and then the key must not be marked for keeping.
  choices.remember_key = remember_->isChecked() && remember_->isEnabled();
  choices.page_zone = page_zone_->currentData().toByteArray();
  choices.display_zone = display_zone_->currentData().toByteArray();
  choices.store_address = store_->address();
  return choices;
}

bool SettingsDialog::can_accept() const {
  // Reads the button itself, so the answer cannot differ from what the user can press.
  return buttons_->button(QDialogButtonBox::Ok)->isEnabled();
}

QString SettingsDialog::keyring_note() const {
  return keyring_note_->text();
}

void SettingsDialog::check_keyring() {
  keyring_note_->setText(QStringLiteral("Asking the desktop keyring…"));
  // The dialog may be closed and deleted before the answer comes. The guarded pointer is then null
  // and the answer is dropped, where a plain `this` would dangle.
  keys_.read([dialog = QPointer<SettingsDialog>(this)](const KeyStore::Answer& answer) {
    if (!dialog)
      return;
    if (answer.ok) {
      dialog->keyring_note_->setText(
          QStringLiteral("The key will be kept in the desktop keyring."));
    } else {
      // Keeps the unticking below from running the toggled handler. The box then stays disabled
      // for as long as this dialog lives, since nothing here enables it again.
      const QSignalBlocker quiet(dialog->remember_);
      dialog->remember_->setChecked(false);
      dialog->remember_->setEnabled(false);
      dialog->keyring_note_->setText(
          QStringLiteral("No keyring service answered (%1): the key stays in memory only.")
              .arg(answer.reason));
    }
    emit dialog->keyring_checked();
  });
}

// Disabled fields keep their text, so going to the demo and back restores the key and address. The
// hint gets at most one addition: the missing-key warning after it for the service, or the demo's
// description before it. A key of spaces counts as missing, matching the trimming in `choices`.
void SettingsDialog::update_hint() {
  const bool service = service_->isChecked();
  api_key_->setEnabled(service);
  address_->setEnabled(service);
  QString hint = QStringLiteral(
      "Live data needs a scraping-service API key. The key is never shown, and never written to "
      "a file: it stays in this window's memory, or in the desktop keyring when remembered.");
  if (service && api_key_->text().trimmed().isEmpty())
    hint += QStringLiteral(" Without a key the service will refuse the queries.");
  if (!service)
    hint =
        QStringLiteral(
            "The offline demo serves generated calendars and news for any period, through the same "
            "clients as live data. ") +
        hint;
  hint_->setText(hint);
}

}  // namespace fxdesk
