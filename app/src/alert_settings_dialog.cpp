/*
 * Edits an alert rule in a form. The constructor fills the fields from the given rule, and rule()
 * builds a new one from whatever they hold at the time of the call. OK and Cancel merely close the
 * dialog with their result; nothing here saves or applies the rule.
 */
#include "alert_settings_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

namespace fxdesk {

AlertSettingsDialog::AlertSettingsDialog(const AlertRule& rule, QWidget* parent)
    : QDialog(parent),
      enabled_(new QCheckBox(QStringLiteral("Warn before the releases I follow"), this)),
      minutes_(new QSpinBox(this)),
      impact_(new QComboBox(this)),
      currencies_(new QLineEdit(this)),
      on_release_(new QCheckBox(QStringLiteral("Tell me when the actual is released"), this)),
      on_revision_(
          new QCheckBox(QStringLiteral("Tell me when a forecast or previous is revised"), this)) {
  setWindowTitle(QStringLiteral("Alerts"));
  enabled_->setChecked(rule.enabled);
  // The range must come before the value: a spin box starts with 0 to 99 and would cut 120 minutes
  // down to 99. The limit matches the one used when the rule is loaded.
  minutes_->setRange(0, 24 * 60);
  minutes_->setSuffix(QStringLiteral(" min"));
  minutes_->setValue(rule.minutes_before);
  // Each entry carries its enum value as data, which rule() casts back, so labels and order can
  // change freely.
  impact_->addItem(QStringLiteral("High only"), static_cast<int>(fxcore::Impact::high));
  impact_->addItem(QStringLiteral("Medium and up"), static_cast<int>(fxcore::Impact::medium));
  impact_->addItem(QStringLiteral("Low and up"), static_cast<int>(fxcore::Impact::low));
  // findData() gives -1 for a level not on offer; the dialog then shows "High only".
  impact_->setCurrentIndex(std::max(0, impact_->findData(static_cast<int>(rule.lowest_impact))));
  QStringList currencies;
  for (const std::string& currency : rule.currencies)
    currencies << QString::fromStdString(currency);
  currencies_->setText(currencies.join(QStringLiteral(", ")));
  currencies_->setPlaceholderText(QStringLiteral("All currencies (or e.g. USD, EUR)"));
  on_release_->setChecked(rule.on_release);
  on_revision_->setChecked(rule.on_revision);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(enabled_);
  form->addRow(QStringLiteral("Before the release"), minutes_);
  form->addRow(QStringLiteral("Impact"), impact_);
  form->addRow(QStringLiteral("Currencies"), currencies_);
  form->addRow(on_release_);
  form->addRow(on_revision_);
  form->addRow(buttons);
}

AlertRule AlertSettingsDialog::rule() const {
  AlertRule rule;
  rule.enabled = enabled_->isChecked();
  rule.minutes_before = minutes_->value();
  rule.lowest_impact = static_cast<fxcore::Impact>(impact_->currentData().toInt());
  // Built once and reused; the Unicode option makes \s match spaces beyond ASCII too, such as a
  // no-break space.
  static const QRegularExpression separators(QStringLiteral("[\\s,;]+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
  // "usd, eur;gbp" gives USD, EUR and GBP. Upper case is needed because AlertRule::follows
  // compares exactly. A blank field yields no parts, which means all currencies.
  for (const QString& currency : currencies_->text().split(separators, Qt::SkipEmptyParts))
    rule.currencies.push_back(currency.toUpper().toStdString());
  rule.on_release = on_release_->isChecked();
  rule.on_revision = on_revision_->isChecked();
  return rule;
}

}  // namespace fxdesk
