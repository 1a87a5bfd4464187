#pragma once
// Loading and saving an element tree as a model file, with numbered backups.
//
// Saving is safe against a second saver and against being killed: savers of one
// directory take turns (an advisory lock on the directory), the new version is
// written to a temporary file that replaces the model file by a rename, and the
// previous version is linked to its first backup name before that, so at every
// moment each version is complete under at least one of its names.
#include <filesystem>
#include <string>

#include "framework/element.h"

namespace lestra::forest {

// The byte format of model files.
class ModelFileFormat {
 public:
  virtual ~ModelFileFormat() = default;
  // Writes the tree below root to the file, replacing it; throws on failure.
  virtual void Save(framework::TElement& root, const std::filesystem::path& path) = 0;
  // The root of the file's tree (the caller owns it); throws when the file
  // cannot be read.
  virtual framework::TElement* Load(const std::filesystem::path& path) = 0;
};

// The format in use (not owned); nullptr restores the default.
ModelFileFormat& CurrentModelFileFormat();
void SetModelFileFormat(ModelFileFormat* format);

// The tree of the model file, nullptr (after a message) when it is missing
// (reported only when asked), unreadable or not rooted in a TOwnerEntity.
framework::TOwnerEntity* NactiModelovySoubor(const std::string& path, bool hlasitChybejici);

// Saves the tree to path, keeping the previous `zalohy` versions as path with
// 1, 2, ... inserted before the extension ("X.NEM" -> "X1.NEM", "X2.NEM").
// A failure is reported with the number of the last step reached.
void UlozDoBloku(framework::TElement* element, const std::string& path, int zalohy);

// The name of backup k of path (k = 0: path itself).
std::filesystem::path JmenoZalohy(const std::filesystem::path& path, int k);

}  // namespace lestra::forest
