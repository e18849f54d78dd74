/*
 * Checks the address at each change of its text and lets the store's own verdict drive the rest:
 * the note, `acceptable_`, and a signal when that flag flips. Leaving the field with a refused
 * address rewrites it without its password, which runs the same check again, so the order of steps
 * in `take_password_out` matters. The facts of the store in use are built once in the constructor
 * and do not follow the edited address.
 */
#include "store_settings_box.hpp"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include "fxproduct/store_facts.hpp"
#include "fxstore/store_address.hpp"
#include "value_text.hpp"

namespace fxdesk {
namespace {

const QString usual_note = QStringLiteral(
    "Empty: the default store. A database's password goes in PGPASSFILE (or ~/.pgpass), never "
    "in the address. A new address is used as soon as you press OK.");

// The store's own refusal, as a sentence; empty for an address it takes.
QString refusal_of(const std::string& address) {
  const auto refusal = WindowStore::refusal_of(address);
  if (!refusal)
    return {};
  QString text = QString::fromStdString(*refusal);
  if (!text.isEmpty())
    text[0] = text[0].toUpper();
  // The full stop keeps a refusal non-empty even when the store gives no words, so `check_address`
  // still sees it as one.
  return text + QLatin1Char('.');
}

QLabel* wrapping_label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The facts of the store in use under their headings, or why there are none.
QWidget* facts_view(const StoreFacts& in_use, QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("storeFacts"));
  auto* form = new QFormLayout(view);
  form->setContentsMargins(0, 0, 0, 0);
  if (!in_use.problem.empty()) {
    form->addRow(wrapping_label(QString::fromStdString(in_use.problem), "storeProblem", view));
    return view;
  }
  // A fact the store lacks keeps its heading beside an empty value.
  for (const fxproduct::StoreFactName& name : fxproduct::store_fact_names()) {
    const fxcore::Value* value = in_use.facts.find(name.field);
    form->addRow(QString::fromStdString(name.heading),
                 wrapping_label(value != nullptr ? display_text(*value) : QString(),
                                name.field.c_str(), view));
  }
  return view;
}

}  // namespace

StoreSettingsBox::StoreSettingsBox(const std::string& address, const StoreFacts& in_use,
                                   QWidget* parent)
    : QGroupBox(QStringLiteral("Event store"), parent),
      address_(new QLineEdit(QString::fromStdString(address), this)),
      note_(wrapping_label(usual_note, "storeNote", this)),
      facts_(facts_view(in_use, this)) {
  address_->setObjectName(QStringLiteral("storeAddress"));
  address_->setPlaceholderText(QString::fromStdString(WindowStore::default_path().string()));
  address_->setToolTip(
      QStringLiteral("A file's path, or a database's address: postgresql://user@host:port/db"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Address"), address_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note_);
  layout->addWidget(new QLabel(QStringLiteral("The store in use:"), this));
  layout->addWidget(facts_);

  // The field got its text before these connections, so the first check is run by hand. No one can
  // be connected to `acceptable_changed` yet, so an owner reads `acceptable()` after construction.
  connect(address_, &QLineEdit::textChanged, this, &StoreSettingsBox::check_address);
  connect(address_, &QLineEdit::editingFinished, this, &StoreSettingsBox::take_password_out);
  check_address();
}

std::string StoreSettingsBox::address() const {
  return address_->text().trimmed().toStdString();
}

QString StoreSettingsBox::shown_text() const {
  QStringList texts{note_->text()};
  // The form made a label for each heading too, so headings come along with the values.
  for (const QLabel* label : facts_->findChildren<QLabel*>())
    texts.push_back(label->text());
  return texts.join(QLatin1Char('\n'));
}

// The usual note returns only when a refusal ends, so the note about a password taken out stays
// while further edits are acceptable.
void StoreSettingsBox::check_address() {
  const QString refusal = refusal_of(address());
  const bool acceptable = refusal.isEmpty();
  if (!acceptable)
    note_->setText(refusal);
  else if (!acceptable_)
    note_->setText(usual_note);  // the password is gone
  if (acceptable != acceptable_) {
    acceptable_ = acceptable;
    emit acceptable_changed(acceptable_);
  }
}

void StoreSettingsBox::take_password_out() {
  if (acceptable_)
    return;
  // With the flag already true, the check that `setText` sets off finds no change: it neither
  // replaces the note nor emits, and the signal goes out once, at the end.
  acceptable_ = true;  // the field rewritten below is acceptable, and the note says why
  address_->setText(QString::fromStdString(fxstore::shown_address(address())));
  note_->setText(QStringLiteral(
      "The address carried a password, so it was taken out (with the address's parameters): "
      "give the password in PGPASSFILE (or ~/.pgpass) instead."));
  emit acceptable_changed(true);
}

}  // namespace fxdesk
