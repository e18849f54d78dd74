#include "settings_dialog.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fxdesk {

SettingsDialog::SettingsDialog(const SourceSettings& settings, QWidget* parent)
    : QDialog(parent),
      demo_(
          new QRadioButton(QStringLiteral("Offline demo (generated pages, no key needed)"), this)),
      service_(new QRadioButton(QStringLiteral("Scraping service (live data)"), this)),
      api_key_(new QLineEdit(this)),
      address_(new QLineEdit(this)),
      hint_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Settings"));
  demo_->setObjectName(QStringLiteral("sourceDemo"));
  service_->setObjectName(QStringLiteral("sourceService"));
  (settings.kind == SourceKind::demo ? demo_ : service_)->setChecked(true);

  api_key_->setObjectName(QStringLiteral("apiKey"));
  api_key_->setEchoMode(QLineEdit::Password);
  api_key_->setText(QString::fromStdString(settings.api_key));
  api_key_->setPlaceholderText(QStringLiteral("Your scraping-service API key"));
  api_key_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

  address_->setObjectName(QStringLiteral("serviceAddress"));
  address_->setText(QString::fromStdString(settings.service_address));
  address_->setPlaceholderText(QString::fromStdString(DataSource::usual_service_address()));

  hint_->setWordWrap(true);
  hint_->setObjectName(QStringLiteral("areaStatus"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Source"), demo_);
  form->addRow(QString(), service_);
  form->addRow(QStringLiteral("API key"), api_key_);
  form->addRow(QStringLiteral("Service address"), address_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint_);
  layout->addWidget(buttons);

  connect(service_, &QRadioButton::toggled, this, &SettingsDialog::update_hint);
  connect(api_key_, &QLineEdit::textChanged, this, &SettingsDialog::update_hint);
  update_hint();
  resize(520, sizeHint().height());
}

SourceSettings SettingsDialog::settings() const {
  SourceSettings settings;
  settings.kind = service_->isChecked() ? SourceKind::service : SourceKind::demo;
  settings.api_key = api_key_->text().trimmed().toStdString();
  settings.service_address = address_->text().trimmed().toStdString();
  return settings;
}

void SettingsDialog::update_hint() {
  const bool service = service_->isChecked();
  api_key_->setEnabled(service);
  address_->setEnabled(service);
  QString hint = QStringLiteral(
      "Live data needs a scraping-service API key. The key stays in this window's memory: it "
      "is never shown, saved or written anywhere.");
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
