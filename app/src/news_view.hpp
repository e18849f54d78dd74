#pragma once

/// @file
/// @brief `NewsView`: the Forex Factory news area.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <memory>

#include "area.hpp"
#include "kelo/kelo.hpp"

class QLabel;
class QListWidget;
class QPushButton;

namespace fxdesk {

class RecordsPanel;

/// @brief The story list of Forex Factory news; opening a story fetches its details (title and
/// links), and a link opens in the browser.
///
/// The list and the details each have their own `kelo::ForexFactory`, so a story can be opened
/// while the list is being refreshed; each runs one query at a time.
class NewsView : public Area {
  Q_OBJECT

 public:
  /// @brief The area's name in messages and tabs.
  static const QString area_name;

  explicit NewsView(AreaContext context, QWidget* parent = nullptr);
  ~NewsView() override;

  /// @brief Fetches the story list.
  void show_stories();
  /// @brief Fetches and shows the details of the story on `row` of the list.
  void open_story(int row);
  /// @brief Writes the shown list into `folder` under the client's file name for it; returns
  /// the file's path. Throws when the file cannot be written.
  std::filesystem::path export_csv(const std::filesystem::path& folder) const;

  /// @brief The list's table, filters and status line.
  RecordsPanel& panel() noexcept { return *panel_; }
  /// @brief Whether a story's details are on their way.
  bool details_busy() const noexcept { return details_runner_.busy(); }
  /// @brief The title shown in the details.
  QString details_title() const;
  /// @brief The links shown in the details.
  QStringList details_links() const;

  /// @brief The address a story link opens: `link` resolved against the Forex Factory site;
  /// empty unless it is an http or https address.
  static QUrl openable_link(const QString& link);

  void load() override;

 protected:
  void after_cancel() override;

 public:
  /// @brief Opens the first story.
  void prepare_screenshot() override;

 signals:
  /// @brief A story's details have been fetched and shown.
  void details_finished();

 private:
  void fetch_details(const QString& link);
  void open_selected_link();
  void choose_export_folder();

  std::shared_ptr<kelo::ForexFactory> list_client_;
  std::shared_ptr<kelo::ForexFactory> details_client_;
  QueryRunner& list_runner_;
  QueryRunner& details_runner_;
  QString waiting_story_;  // opened while another story's details were on their way
  RecordsPanel* panel_;
  QPushButton* refresh_button_;
  QPushButton* export_button_;
  QLabel* title_;
  QLabel* details_status_;
  QListWidget* links_;
  QPushButton* open_button_;
};

}  // namespace fxdesk
