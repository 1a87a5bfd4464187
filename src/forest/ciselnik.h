#pragma once
// The code-list holder of a session. Forest elements find the one in force
// through their owners (TObecnyLesniPrvek::Ciselnik). It publishes one table
// property per code list: after a Vorg 98 initialisation they hold the data
// module's tables; otherwise a list is opened from the home's "CISELNIK" folder
// on its first read, tried once per property.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forest/code_table.h"
#include "forest/database_class.h"
#include "framework/element.h"
#include "framework/identity.h"

namespace lestra::forest {

// Where a code list lives in a Vorg 98 data module.
enum class ModuleDatabase : std::uint8_t { None, CodeLists, Phs };

struct CodeListSource {
  const char* property;    // the published property, e.g. "Tb_LT"
  const char* moduleFile;  // the data module's table, nullptr when it has none
  ModuleDatabase database;
  const char* ownFile;     // opened on demand under the home's "CISELNIK", or nullptr
};

// A browsing wrapper of a code list: its property, list, name and columns.
struct CodeListWrapper {
  const char* property;  // e.g. "Tb_LTClass"
  const char* list;      // the code list's property, e.g. "Tb_LT"
  const char* name;      // the wrapper's name, nullptr for none
  const char* key;       // AdressField
  const char* nameColumn;
  bool mixture;          // a TDatabaseMel_DrevClass
};

class tciselnik : public framework::TOwnerEntity {
  LESTRA_CLASS(tciselnik, framework::TOwnerEntity)
  tciselnik();
  ~tciselnik() override;
  // How many holders exist.
  static std::size_t Zijici();

  // Every code list in property order.
  static std::span<const CodeListSource> Sources();
  // The list of a property name (ignoring case), -1 when none.
  static int SourceIndex(std::string_view property);

  // The list's table; the first read of an empty one opens its own file.
  TTable* Table(int list);
  TTable* Table(std::string_view property) { return Table(SourceIndex(property)); }
  // Assigns a table that somebody else owns (nullptr clears it).
  void SetTable(int list, TTable* table);
  // The list's table as it stands, without opening its own file.
  TTable* AssignedTable(int list) const;

  // Every browsing wrapper in property order.
  static std::span<const CodeListWrapper> Wrappers();
  // The wrapper, made on first read and listed among the holder's elements;
  // the holder frees it unless somebody else holds it too.
  TDatabaseClass* Wrapper(int index);

 private:
  template <int I>
  TTable* GetTable() { return Table(I); }
  template <int I>
  void PutTable(TTable* table) { SetTable(I, table); }
  template <int I>
  TDatabaseClass* GetWrapper() { return Wrapper(I); }
  template <std::size_t... I>
  static void DeclareTables(framework::ClassBuilder<tciselnik>& c, std::index_sequence<I...>);
  template <std::size_t... I>
  static void DeclareWrappers(framework::ClassBuilder<tciselnik>& c, std::index_sequence<I...>);

  std::vector<TTable*> tables_;
  std::vector<bool> tried_;
  std::vector<std::unique_ptr<TTable>> own_;  // tables opened on demand
  std::vector<framework::ElementRef> wrappers_;
};

// The search in a code list: from the first row, the first row whose code
// column equals code (both upper-cased, with the Czech letters, when
// ignoreCase; no trimming). The table is opened when closed and stays on the row
// found; when none matches it returns to the row it was on. Errors of the table
// (a missing column) propagate.
bool HledejVCiselniku(TTable& table, std::string_view codeColumn, std::string_view code,
                      bool ignoreCase);

// The text of resultColumn in the row of code: "*zz1*" + code without a table,
// "*zz2*" + code when not listed, and on a failure the step reached ("i1"
// before the search, "i2" after finding, "i4" after not finding) + "*zz3*" + code.
std::string NazevZCiselniku(TTable* table, std::string_view codeColumn, std::string_view code,
                            bool ignoreCase, std::string_view resultColumn);
// Whether code is listed; an empty code answers emptyAnswer.
bool JeVCiselniku(TTable* table, std::string_view codeColumn, std::string_view code,
                  bool emptyAnswer, bool ignoreCase);

// The three readings of the stand-category table for compartment odd,
// sub-compartment dil and stand por.
std::string KategorieZTabulkyPorostu(TTable* table, std::int32_t odd, const std::string& dil,
                                     const std::string& por);
std::string TextyZTabulkyPorostu(TTable* table, std::int32_t odd, const std::string& dil,
                                 const std::string& por);
std::string ZvlStZTabulkyPorostu(TTable* table, std::int32_t odd, const std::string& dil,
                                 const std::string& por);

}  // namespace lestra::forest
