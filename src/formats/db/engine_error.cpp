/*
 * Builds the EngineError message by joining object and text with ": ", or uses the text alone when
 * no object is named.
 */
#include "formats/db/engine_error.h"

namespace lestra::formats::db {

namespace {
std::string compose(const std::string& object, const std::string& text) {
  return object.empty() ? text : object + ": " + text;
}
}  // namespace

EngineError::EngineError(EngineErrorCode code, std::string object, std::string text)
    : std::runtime_error(compose(object, text)),
      code_(code),
      object_(std::move(object)),
      text_(std::move(text)) {}

}  // namespace lestra::formats::db
