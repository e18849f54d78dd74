/*
 * Keeps the live scopes of each thread as a chain through outer_: a new scope becomes the current
 * one, and its destructor puts back the one before, so scopes must end in reverse order on their
 * own thread.
 */
#include "area_messages.hpp"

#include <utility>

namespace fxdesk {
namespace {

thread_local QueryMessageScope* current_scope = nullptr;

}  // namespace

QueryMessageScope::QueryMessageScope(QString area) : area_(std::move(area)), outer_(current_scope) {
  current_scope = this;
}

QueryMessageScope::~QueryMessageScope() {
  current_scope = outer_;
}

QueryMessageScope* QueryMessageScope::current() noexcept {
  return current_scope;
}

void QueryMessageScope::add(std::string_view line) {
  lines_.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace fxdesk
