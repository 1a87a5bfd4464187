#include "platform/home.h"

namespace lestra::platform {
namespace {
std::filesystem::path overrideDir;
}

void setHomeOverride(const std::filesystem::path& dir) { overrideDir = dir; }

}  // namespace lestra::platform
