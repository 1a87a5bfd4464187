#pragma once
// Code tables of the forest model over the table layer: a data module's table
// (shared, the module owns it) or a table file opened on its own. Installed as
// the forest layer's table-file opener at program start.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/code_table.h"
#include "framework/identity.h"
#include "formats/db/table.h"

namespace lestra::formats::vorg98 {

class TOvr98;

class TDbTable : public forest::TTable {
  LESTRA_CLASS(TDbTable, forest::TTable)
  explicit TDbTable(db::Table& shared);             // somebody else owns it
  explicit TDbTable(std::unique_ptr<db::Table> own);
  ~TDbTable() override;

  db::Table& table() { return *table_; }

  bool Active() const override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  bool Eof() const override;
  bool HasColumn(std::string_view column) override;
  std::string Column(std::string_view column) override;
  Bookmark GetBookmark() override;
  void GotoBookmark(Bookmark bookmark) override;
  void SetRange(const std::string& keyColumns, const std::vector<std::string>& low,
                const std::vector<std::string>& high) override;
  void CancelRange() override;
  std::uint64_t DataVersion() const override;
  std::string DatabaseName() const override;
  std::string TableName() const override;
  std::int32_t ColumnCount() override;
  std::int32_t RowCount() override;

 private:
  std::unique_ptr<db::Table> own_;
  db::Table* table_ = nullptr;
  std::uint64_t openings_ = 0;
};

// Opens a table file read-only for the forest model; nullptr when it cannot.
std::unique_ptr<forest::TTable> openCodeTableFile(const std::filesystem::path& file);
// Makes openCodeTableFile the forest layer's opener.
void installCodeTableOpener();

// The module's code-list and management-set tables handed to a code-list
// holder for as long as this binding lives; when it ends, the holder's
// references that are still its own are cleared (a holder that is gone is
// left alone). Lists the module lacks are left as they were. On the older
// layout the 1999 natural-forest-area and immission lists are the 1998
// tables, and the stand special-status table, the third organisational level,
// the allowable-cut kinds and the growth table are not the module's.
class CodeListBinding {
 public:
  CodeListBinding(TOvr98& module, forest::tciselnik& holder);
  ~CodeListBinding();
  CodeListBinding(const CodeListBinding&) = delete;
  CodeListBinding& operator=(const CodeListBinding&) = delete;

 private:
  framework::ElementRef holder_;
  std::vector<int> lists_;
  std::vector<std::unique_ptr<TDbTable>> tables_;
};

}  // namespace lestra::formats::vorg98
