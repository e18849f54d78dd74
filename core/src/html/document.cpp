#include "html/document.hpp"

namespace fxcore::html {

struct Document::Storage {};

Document::Document(std::string_view) : storage_(std::make_unique<Storage>()) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Element Document::find_first(std::string_view) const noexcept { return {}; }
std::vector<Element> Document::find_all(std::string_view) const { return {}; }
std::size_t Document::element_count() const noexcept { return 0; }

std::string_view Element::name() const noexcept { return {}; }
std::optional<std::string_view> Element::attribute(std::string_view) const noexcept {
  return std::nullopt;
}
bool Element::has_class(std::string_view) const noexcept { return false; }
Element Element::find_first(std::string_view) const noexcept { return {}; }
std::vector<Element> Element::find_all(std::string_view) const { return {}; }
std::string Element::text() const { return {}; }
std::string Element::raw_text() const { return {}; }
std::string Element::markup() const { return {}; }
void Element::write_markup(const std::function<void(std::string_view)>&) const {}
bool Element::markup_contains(std::string_view, Case) const { return false; }

}  // namespace fxcore::html
