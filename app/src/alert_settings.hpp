#pragma once

/// @file
/// @brief The alert rule and the alerts already given, kept between runs in the window's
/// settings (group "alerts").

#include <string>
#include <vector>

#include "alert_engine.hpp"

class QSettings;

namespace fxdesk {

/// @brief The rule saved by `save_alert_rule`; the defaults of `AlertRule` where none was.
[[nodiscard]] AlertRule load_alert_rule(QSettings& settings);
/// @brief Saves `rule`.
void save_alert_rule(QSettings& settings, const AlertRule& rule);

/// @brief The alerts given in earlier runs (`AlertEngine::given`).
[[nodiscard]] std::vector<std::string> load_given_alerts(QSettings& settings);
/// @brief Saves the alerts given so far.
void save_given_alerts(QSettings& settings, const std::vector<std::string>& given);

}  // namespace fxdesk
