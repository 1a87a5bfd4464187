#pragma once
// Fixtures of the area-element tests: a unit down to one stand, a stand that
// publishes its owner and categories, code lists held in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/dilec.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/registration.h"
#include "memory_table.h"
#include "platform/decimal.h"
#include "platform/scripted_port.h"

namespace lestra::forest::test {

// A stand publishing what the area elements read from their stand by name.
class TPorostSVlastnikem : public TPorost {
  LESTRA_CLASS(TPorostSVlastnikem, TPorost)
  std::int32_t majKod = 0;
  std::int32_t majDruh = 0;
  std::int32_t katSpec = 0;
  std::string hlavniKategorie;
};

// Stands for the unit header: named "TLHC" and publishing ExportProLCR.
class TJednotkaProLcr : public TOwnerEntity {
  LESTRA_CLASS(TJednotkaProLcr, TOwnerEntity)
  bool exportProLcr = false;
};

// Compartment 12, sub-compartment a, stand 1 (of the given stand class).
template <class Stand = TPorost>
struct Strom {
  TLHC lhc;
  TOddeleni* odd = nullptr;
  TDilec* dil = nullptr;
  Stand* por = nullptr;
  Strom() {
    lhc.OddeleniMN()->SetNovyPrvek("x");
    odd = lhc.Oddeleni();
    odd->SetODD(12);
    odd->DilecMN()->SetNovyPrvek("x");
    dil = odd->Dilec();
    dil->SetDIL("a");
    por = new Stand();
    dil->PorostMN()->SetNextElement(por);
    por->SetPOR("1");
  }
};

// A code list in memory: the columns, then the rows.
inline TMemoryTable* Seznam(std::vector<std::string> columns,
                            std::vector<std::vector<std::string>> rows) {
  auto* table = new TMemoryTable();
  table->columns = std::move(columns);
  table->rows = std::move(rows);
  return table;
}

class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForestClasses();
    platform::setDecimalSeparator(',');
  }
  void TearDown() override {
    for (TMemoryTable* t : tables_) delete t;
  }
  // A code-list holder as a child of the element; lists are added by name.
  tciselnik* Ciselnik(framework::TEntity& owner) {
    auto* holder = new tciselnik();
    owner.SetNextElement(holder);
    return holder;
  }
  void Pridej(tciselnik& holder, std::string_view list, std::vector<std::string> columns,
              std::vector<std::vector<std::string>> rows) {
    TMemoryTable* table = Seznam(std::move(columns), std::move(rows));
    tables_.push_back(table);
    holder.SetTable(tciselnik::SourceIndex(list), table);
  }

  platform::ScriptedPort port;
  platform::ScopedUi scoped{port};

 private:
  std::vector<TMemoryTable*> tables_;
};

}  // namespace lestra::forest::test
