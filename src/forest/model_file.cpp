#include "forest/model_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "framework/model_file.h"
#include "framework/text_helpers.h"
#include "platform/file_system.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace fs = std::filesystem;
namespace {

// The system's own format, NEM0, through the model-file writer and reader.
class Nem0Format : public ModelFileFormat {
 public:
  void Save(framework::TElement& root, const fs::path& path) override {
    framework::TSave save(path.string());
    save.SetInput(&root);
    save.DoIt();
  }
  framework::TElement* Load(const fs::path& path) override {
    framework::TLoad load(path.string());
    load.DoIt();
    if (load.Output() == nullptr) throw std::runtime_error("empty model file " + path.string());
    return load.Output();
  }
};

ModelFileFormat* g_format = nullptr;

// Savers of one directory take turns: an advisory lock on the directory itself,
// so no extra file is left beside the model files. Without a lock (a file
// system that refuses it) the save still goes on.
class DirectoryTurn {
 public:
  explicit DirectoryTurn(const fs::path& dir) {
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~DirectoryTurn() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  DirectoryTurn(const DirectoryTurn&) = delete;
  DirectoryTurn& operator=(const DirectoryTurn&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

void RemoveIfPresent(const fs::path& path) {
  if (auto existing = platform::resolvePath(path)) fs::remove(*existing);
}

bool SameFile(const std::optional<fs::path>& a, const std::optional<fs::path>& b) {
  std::error_code ec;
  return a && b && fs::equivalent(*a, *b, ec) && !ec;
}

// The target becomes a second name of the source in one step (a link renamed
// over it), so the target always holds either its old or its new version.
void ReplaceWithLink(const fs::path& source, const fs::path& target, const fs::path& temp) {
  std::error_code ec;
  fs::remove(temp, ec);
  fs::create_hard_link(source, temp, ec);
  if (ec) fs::copy_file(source, temp, fs::copy_options::overwrite_existing);
  fs::rename(temp, target);
}

// Shifts path -> 1 -> 2 ... -> n, dropping the oldest. Every step leaves its
// source in place, so a save killed halfway loses no version, and running the
// rotation again from the start only repeats steps already made. When the
// first backup already is the current file, an interrupted save had finished
// rotating: it is not done twice.
void RotateBackups(const fs::path& path, int n, const fs::path& temp) {
  if (n <= 0) return;
  auto current = platform::resolvePath(path);
  if (SameFile(current, platform::resolvePath(JmenoZalohy(path, 1)))) return;
  for (int k = n - 1; k >= 0; --k) {
    fs::path target = JmenoZalohy(path, k + 1);
    auto source = platform::resolvePath(JmenoZalohy(path, k));
    if (!source) {
      RemoveIfPresent(target);
      continue;
    }
    auto existing = platform::resolvePath(target);
    if (existing && *existing != target) fs::remove(*existing);  // another letter case
    ReplaceWithLink(*source, target, temp);
  }
}

// Temporary files of this model file left by a saver that was killed; only
// called while holding the directory's turn, when no saver is writing one.
void RemoveStaleTemporaries(const fs::path& path) {
  std::string prefix = path.filename().string() + ".tmp";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

}  // namespace

ModelFileFormat& CurrentModelFileFormat() {
  static Nem0Format nem0;
  return g_format ? *g_format : nem0;
}

void SetModelFileFormat(ModelFileFormat* format) { g_format = format; }

fs::path JmenoZalohy(const fs::path& path, int k) {
  if (k == 0) return path;
  // Only the file name: a dot in a directory name is no extension.
  std::string name = framework::InsertBeforeLast(path.filename().string(), '.', std::to_string(k));
  return path.parent_path() / name;
}

framework::TOwnerEntity* NactiModelovySoubor(const std::string& path, bool hlasitChybejici) {
  auto& ui = platform::ui();
  auto resolved = platform::resolvePath(platform::normalizePath(path));
  if (!resolved || !platform::fileExists(*resolved)) {
    if (hlasitChybejici) ui.message("Soubor \"" + path + "\" neexistuje.");
    return nullptr;
  }
  framework::TElement* root = nullptr;
  try {
    root = CurrentModelFileFormat().Load(*resolved);
  } catch (const std::exception&) {
    ui.message("Soubor \"" + path + "\" nejde načíst jako Nem.");
    return nullptr;
  }
  auto* entity = root ? root->As<framework::TOwnerEntity>() : nullptr;
  if (entity == nullptr) {
    delete root;
    ui.message("Soubor \"" + path + "\" neobsahuje TOwnerEntity.");
  }
  return entity;
}

void UlozDoBloku(framework::TElement* element, const std::string& path, int zalohy) {
  auto& ui = platform::ui();
  int step = 0;
  fs::path temp;
  try {
    ui.processEvents();
    step = 1;
    fs::path target = platform::resolveOrSame(platform::normalizePath(path));
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    step = 2;
    DirectoryTurn turn(target.parent_path());
    RemoveStaleTemporaries(target);
    temp = target.parent_path() /
           (target.filename().string() + ".tmp" + std::to_string(::getpid()));
    RotateBackups(target, zalohy, temp);
    ModelFileFormat& format = CurrentModelFileFormat();
    step = 3;
    if (element == nullptr) throw std::invalid_argument("no element to save");
    step = 4;
    ui.processEvents();
    step = 5;
    format.Save(*element, temp);
    platform::replaceFile(temp, target);
    temp.clear();
    ui.processEvents();
    step = 6;
    step = 7;
    step = 8;
  } catch (const std::exception&) {
    if (!temp.empty()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
    }
    ui.message("Chyba při ukládání do bloku \"" + path + "\"  č." + std::to_string(step));
  }
}

}  // namespace lestra::forest
