#pragma once

/// @file
/// @brief Which currencies' releases move a traded symbol.
///
/// A currency pair of six letters ("EURUSD") is moved by both its currencies. Metals, energy and
/// stock indices follow the table below: the currency whose releases move them.
///
/// | Symbols | Currency |
/// | --- | --- |
/// | XAUUSD, XAGUSD, XPTUSD, XPDUSD, GOLD, SILVER | USD |
/// | XAUEUR, XAUGBP, XAUAUD, XAUJPY | that currency and USD |
/// | USOIL, UKOIL, WTI, BRENT, XTIUSD, XBRUSD, NATGAS | USD |
/// | US30, DJ30, US500, SPX500, NAS100, USTEC, US2000 | USD |
/// | GER40, DE40, GER30, DAX, FRA40, EU50, STOXX50, ESP35, ITA40 | EUR |
/// | UK100, FTSE100 | GBP |
/// | JP225, JPN225, NIKKEI | JPY |
/// | AUS200 | AUD |
/// | HK50 | CNY |
/// | CHINA50, CN50 | CNY |
/// | SWI20 | CHF |
///
/// A broker's suffix after a dot or an underscore ("EURUSD.m", "US30_cash") is ignored, and so is
/// letter case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fxserve {

/// @brief The currencies whose releases move `symbol`; nothing for a symbol this table does
/// not know.
[[nodiscard]] std::optional<std::vector<std::string>> symbol_currencies(std::string_view symbol);

}  // namespace fxserve
