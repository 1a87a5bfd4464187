#pragma once
// Browsing wrappers: a table shown as a list of elements. Child i of a wrapper
// is a TVirtualElement carrying row i's name column and key values; one such
// element is reused while nobody else holds it, so walking a long list costs no
// allocation per row. The wrapper opens its own table file on demand (through
// the forest layer's table opener) so that its cursor is its own; a wrapper of
// a code-list holder falls back to the holder's table of its list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forest/code_table.h"
#include "framework/element.h"
#include "framework/identity.h"

namespace lestra::forest {

class tciselnik;

// The kinds of data source a wrapper reads.
enum class TDSType : std::int32_t { dsTable, dsQuery, dsLiveQuery, dsODBCText };
const framework::EnumInfo& TDSTypeEnum();

class TVirtualElement : public framework::TOwnerElement {
  LESTRA_CLASS(TVirtualElement, framework::TOwnerElement)
  const std::string& ElementAdress() const { return adress_; }
  void SetElementAdress(std::string adress) { adress_ = std::move(adress); }
  std::int32_t PropertyCount() const { return propertyCount_; }
  void SetPropertyCount(std::int32_t count) { propertyCount_ = count; }

 private:
  std::string adress_;
  std::int32_t propertyCount_ = 0;
};

class TDatabaseClass : public framework::TOwnerEntity {
  LESTRA_CLASS(TDatabaseClass, framework::TOwnerEntity)
  TDatabaseClass();
  ~TDatabaseClass() override;

  // Row index as an element; nullptr past the last row or without a source.
  framework::TElement* GetElement(int index) const override;

  const std::string& DataSourcePath() const { return path_; }
  void SetDataSourcePath(std::string path);
  TDSType DataSourceType() const { return type_; }
  void SetDataSourceType(TDSType type);
  const std::string& DataSource() const { return source_; }
  void SetDataSource(std::string source);
  const std::string& AdressField() const { return adressField_; }
  void SetAdressField(std::string fields) { adressField_ = std::move(fields); }
  const std::string& NameField() const { return nameField_; }
  void SetNameField(std::string field) { nameField_ = std::move(field); }
  // Columns and rows of the data source; 0 when it cannot be opened.
  std::int32_t PropertyCount();
  std::int32_t RecordSize();

  // Reads the table of a holder's code list when no file of its own opens.
  void BindCodeList(tciselnik& holder, int list);
  // The open data source, nullptr (after a beep and a message, once) when none.
  TTable* Source();

 protected:
  // The current row's column as text; "" without a row or column.
  std::string CurrentColumn(const std::string& column);

 private:
  TVirtualElement* RowElement(int index);
  TTable* ListTable() const;
  void Reset();

  std::string path_, source_, adressField_, nameField_;
  TDSType type_ = TDSType::dsTable;
  std::unique_ptr<TTable> own_;
  bool tried_ = false;
  framework::ElementRef holder_;
  int list_ = -1;
  // The last row visited, to move by difference while the cursor is still there.
  int lastRow_ = -1;
  TTable::Bookmark lastBookmark_ = 0;
  std::uint64_t lastVersion_ = 0;
  framework::ElementRef reused_;
};

// The wrapper of the mixture table: the species and the forest types of a row.
class TDatabaseMel_DrevClass : public TDatabaseClass {
  LESTRA_CLASS(TDatabaseMel_DrevClass, TDatabaseClass)
  // Mel_DR1, then "&" and each of Mel_DR2 to Mel_DR10 that is not blank.
  std::string DR_ZKR();
  // LT trimmed, its last character dropped, blanks joined into "&".
  std::string LT_SLT();
};

// The LT_SLT rule on one value.
std::string ForestTypesOfMixture(std::string_view lt);

}  // namespace lestra::forest

namespace lestra::framework {
template <>
struct EnumTraits<forest::TDSType> {
  static const EnumInfo& Info() { return forest::TDSTypeEnum(); }
};
}  // namespace lestra::framework
