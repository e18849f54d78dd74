/*
 * Shows a list of news stories beside the details of the one opened from it. The list and the
 * details each have their own client and runner, so neither query touches the other's client. A
 * job captures its client and a copy of the source settings and returns plain values, which a
 * callback then puts into the widgets. Opening a story while another is being fetched only notes
 * its link, and the callback of the running fetch starts the noted one. Links come out as text and
 * are checked when the user opens one.
 */
#include "news_view.hpp"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <chrono>

#include "area_messages.hpp"
#include "data_source.hpp"
#include "kelo/file_names.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"
#include "value_text.hpp"

namespace fxdesk {
namespace {

// What a details job brings back, held as plain values so that the job itself touches no widget.
// `error` holds the text of a caught exception; a title or link missing from the reply leaves its
// field empty.
struct DetailsOutcome {
  QString title;
  QStringList links;
  QString error;
  std::vector<QString> messages;
};

// The body of the details job. Exceptions derived from std::exception end up in the outcome, so
// the callback in fetch_details has one result type to handle for success and failure.
DetailsOutcome fetch_story_details(kelo::ForexFactory& client, const ClientSettings& settings,
                                   const std::string& link) {
  DetailsOutcome outcome;
  // Opened before the client is used so that it gathers the lines printed during the request,
  // under this area's name.
  QueryMessageScope messages(NewsView::area_name);
  try {
    settings.apply_to(client);
    client.use_json = true;
    const auto result = client.news_event_info(link);
    if (const auto* details = std::get_if<kelo::NewsItemDetails>(&result)) {
      if (const auto* title = details->find("Title"))
        outcome.title = display_text(*title);
      // The field is read only when it holds a list of texts; any other kind of value leaves the
      // links empty.
      if (const auto* links = details->find("Link"); links != nullptr && links->is_text_list()) {
        for (const auto& each : links->text_list())
          outcome.links.push_back(QString::fromStdString(each));
      }
    }
  } catch (const std::exception& error) {
    outcome.error = QString::fromUtf8(error.what());
  }
  // Read outside the try block, so lines printed before a failure are kept too.
  outcome.messages = messages.lines();
  return outcome;
}

}  // namespace

const QString NewsView::area_name = QStringLiteral("Forex Factory news");

// Widgets get this view or a box inside it as parent, and the layouts move them where they belong,
// so Qt deletes them along with the view.
NewsView::NewsView(AreaContext context, QWidget* parent)
    : Area(area_name, context, parent),
      list_client_(std::make_shared<kelo::ForexFactory>(context.source.query_key())),
      details_client_(std::make_shared<kelo::ForexFactory>(context.source.query_key())),
      list_runner_(add_runner()),
      details_runner_(add_runner()),
      panel_(new RecordsPanel("", {}, "Title", this)),
      refresh_button_(new QPushButton(QStringLiteral("Refresh stories"), this)),
      export_button_(new QPushButton(QStringLiteral("Export CSV…"), this)),
      title_(new QLabel(this)),
      details_status_(new QLabel(this)),
      links_(new QListWidget(this)),
      open_button_(new QPushButton(QStringLiteral("Open in browser"), this)) {
  refresh_button_->setObjectName(QStringLiteral("refreshStories"));
  export_button_->setObjectName(QStringLiteral("exportCsv"));
  export_button_->setEnabled(false);
  open_button_->setObjectName(QStringLiteral("openLink"));
  open_button_->setEnabled(false);
  list_runner_.add_control(refresh_button_);
  list_runner_.add_control(export_button_);
  export_button_->setEnabled(false);  // until stories are shown
  connect(refresh_button_, &QPushButton::clicked, this, &NewsView::show_stories);
  connect(export_button_, &QPushButton::clicked, this, &NewsView::choose_export_folder);
  connect(open_button_, &QPushButton::clicked, this, &NewsView::open_selected_link);
  connect(links_, &QListWidget::itemActivated, this, [this] { open_selected_link(); });
  // The row is -1 when no link is current, which disables the button.
  connect(links_, &QListWidget::currentRowChanged, this,
          [this](int row) { open_button_->setEnabled(row >= 0); });
  connect(panel_, &RecordsPanel::row_activated, this, &NewsView::open_story);
  // The currency filter means nothing for stories.
  panel_->currency_box().hide();

  title_->setObjectName(QStringLiteral("storyTitle"));
  title_->setWordWrap(true);
  title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont title_font = title_->font();
  // Relative to the label's own font: 10 points become 12.5.
  title_font.setPointSizeF(title_font.pointSizeF() * 1.25);
  title_font.setBold(true);
  title_->setFont(title_font);
  title_->setText(QStringLiteral("Open a story to see its details."));
  details_status_->setObjectName(QStringLiteral("areaStatus"));
  details_status_->setWordWrap(true);

  auto* details_box = new QGroupBox(QStringLiteral("Story"), this);
  auto* details = new QVBoxLayout(details_box);
  details->addWidget(title_);
  details->addWidget(new QLabel(QStringLiteral("Links"), details_box));
  details->addWidget(links_, 1);
  auto* details_buttons = new QHBoxLayout;
  details_buttons->addWidget(details_status_, 1);
  details_buttons->addWidget(open_button_);
  details->addLayout(details_buttons);

  auto* list = new QWidget(this);
  auto* list_layout = new QVBoxLayout(list);
  list_layout->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(refresh_button_);
  buttons->addWidget(new QLabel(QStringLiteral("Double-click a story to open it."), list));
  buttons->addStretch(1);
  buttons->addWidget(export_button_);
  list_layout->addLayout(buttons);
  list_layout->addWidget(panel_, 1);
  set_table_panel(*panel_);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(list);
  splitter->addWidget(details_box);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
}

NewsView::~NewsView() = default;

void NewsView::load() {
  show_stories();
}

// Opens the first story so that the picture has details in it. With no stories loaded, open_story
// returns without changing anything.
void NewsView::prepare_screenshot() {
  open_story(0);
}

// The job holds its own shared pointer to the client, so after_cancel may replace list_client_
// while the job is still running. std::get throws if the reply is not a set of records.
void NewsView::show_stories() {
  std::function<kelo::RecordTable()> query = [client = list_client_,
                                              settings = source().client_settings()] {
    settings.apply_to(*client);
    client->use_json = true;  // table mode would also write a CSV file into the working folder
    return kelo::RecordTable(std::get<kelo::Records>(client->get_news_stories()));
  };
  // The callback leaves export disabled when the table is empty, so no empty file is offered.
  run_into<kelo::RecordTable>(
      list_runner_, *panel_, QStringLiteral("News stories"), std::move(query),
      [this] { export_button_->setEnabled(!panel_->model().table().empty()); });
}

// Columns are found by name because their positions depend on the records received. Without a Link
// column, or with a row outside the table, nothing happens. The title from the list is shown at
// once, before the details arrive.
void NewsView::open_story(int row) {
  const auto& model = panel_->model();
  const auto link_column = model.column_named("Link");
  const auto title_column = model.column_named("Title");
  if (!link_column || row < 0 || row >= model.rowCount())
    return;
  const QString link = model.index(row, *link_column).data().toString();
  if (title_column)
    title_->setText(model.index(row, *title_column).data().toString());
  links_->clear();
  open_button_->setEnabled(false);
  // Just one link can wait, and a newer one overwrites it. If B and then C are opened while A is
  // being fetched, B is never requested and C follows A.
  if (details_runner_.busy()) {
    waiting_story_ = link;
    details_status_->setText(QStringLiteral("Waiting for the previous story…"));
    return;
  }
  fetch_details(link);
}

void NewsView::fetch_details(const QString& link) {
  details_status_->setText(QStringLiteral("Fetching the story…"));
  std::function<DetailsOutcome()> job =
      [client = details_client_, settings = source().client_settings(), link = link.toStdString()] {
        return fetch_story_details(*client, settings, link);
      };
  // The callback uses the widgets, while the job above works only on what it captured.
  details_runner_.start<DetailsOutcome>(link, std::move(job), [this](DetailsOutcome outcome) {
    // The user has moved on, so this outcome is dropped without being shown and details_finished
    // is not emitted for it. The exchange empties the slot before the next fetch starts; otherwise
    // that fetch would find the same link waiting and repeat itself.
    if (!waiting_story_.isEmpty()) {
      fetch_details(std::exchange(waiting_story_, QString()));
      return;
    }
    // The title in the details replaces the one taken from the list, which stays when the details
    // have none.
    if (!outcome.title.isEmpty())
      title_->setText(outcome.title);
    links_->addItems(outcome.links);
    // An error comes first. With no links, the first message printed explains why; with no message
    // either, the status reads "0 links".
    if (!outcome.error.isEmpty()) {
      details_status_->setText(
          QStringLiteral("The story could not be read: %1").arg(outcome.error));
    } else if (outcome.links.isEmpty() && !outcome.messages.empty()) {
      details_status_->setText(outcome.messages.front());
    } else {
      details_status_->setText(outcome.links.size() == 1
                                   ? QStringLiteral("1 link")
                                   : QStringLiteral("%1 links").arg(outcome.links.size()));
    }
    emit details_finished();
  });
}

QString NewsView::details_title() const {
  return title_->text();
}

QStringList NewsView::details_links() const {
  QStringList links;
  for (int row = 0; row < links_->count(); ++row)
    links.push_back(links_->item(row)->text());
  return links;
}

// Turns a link's text into an address to open, or an empty QUrl when it is refused. A relative
// link such as /news/123 gets the site's scheme and host, while an absolute one keeps its own.
QUrl NewsView::openable_link(const QString& link) {
  static const QUrl site(
      QString::fromUtf8(kelo::forex_factory_base_address.data(),
                        static_cast<qsizetype>(kelo::forex_factory_base_address.size())));
  const QUrl url = site.resolved(QUrl(link.trimmed()));
  const QString scheme = url.scheme().toLower();
  // Links come from a remote page: open web addresses only, never files or scripts.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return url;
}

void NewsView::open_selected_link() {
  const auto* item = links_->currentItem();
  if (item == nullptr)
    return;
  const QUrl url = openable_link(item->text());
  // The refused text goes into the status line, so the user sees why no browser opened.
  if (url.isEmpty()) {
    details_status_->setText(QStringLiteral("Only web addresses are opened: %1").arg(item->text()));
    return;
  }
  QDesktopServices::openUrl(url);
}

// Uses the library's own file name for news stories inside `folder` and returns the full path for
// the success message. Errors while writing are left to the caller.
std::filesystem::path NewsView::export_csv(const std::filesystem::path& folder) const {
  const std::filesystem::path path = folder / std::string(kelo::news_stories_file_name);
  panel_->model().table().write_csv_file(path);
  return path;
}

void NewsView::choose_export_folder() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Export the stories to a folder"), QString());
  // An empty name means the dialog was cancelled.
  if (folder.isEmpty())
    return;
  try {
    const auto path = export_csv(folder.toStdString());
    QMessageBox::information(
        this, QStringLiteral("Stories exported"),
        QStringLiteral("Written to %1").arg(QString::fromStdString(path.string())));
  } catch (const std::exception& error) {
    QMessageBox::warning(this, QStringLiteral("Export failed"), QString::fromUtf8(error.what()));
  }
}

// A cancelled job may still be using its client. It keeps that one alive through its captured
// pointer, and later queries use these new clients, so the two never share one. The key is read
// from the source again.
void NewsView::after_cancel() {
  list_client_ = std::make_shared<kelo::ForexFactory>(source().query_key());
  details_client_ = std::make_shared<kelo::ForexFactory>(source().query_key());
}

}  // namespace fxdesk
