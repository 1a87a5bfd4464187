/*
 * Creates pxlib documents that allocate through the C heap and keep each error message, warnings
 * excepted, in a per-thread string; callers clear it, make the pxlib call, then read pxLastError.
 */
#include "formats/db/paradox_pxlib.h"

#include <cstdlib>

namespace lestra::formats::db::paradox {

namespace {

thread_local std::string lastError;

void errorHandler(pxdoc_t*, int level, const char* msg, void*) {
  if (level == PX_Warning) return;
  lastError = msg ? msg : "pxlib error";
}
// A zero-byte request is raised to one byte, so malloc never gets a zero size, which it may answer
// with a null pointer.
void* allocate(pxdoc_t*, size_t size, const char*) { return std::malloc(size ? size : 1); }
void* reallocate(pxdoc_t*, void* mem, size_t size, const char*) { return std::realloc(mem, size ? size : 1); }
void release(pxdoc_t*, void* mem) { std::free(mem); }

}  // namespace

pxdoc_t* newPxDoc() { return PX_new3(errorHandler, allocate, reallocate, release, nullptr); }
const std::string& pxLastError() { return lastError; }
void clearPxLastError() { lastError.clear(); }

}  // namespace lestra::formats::db::paradox
