#pragma once
// The reader of old LHP 160 records: a record file of fixed-width lines (or the
// same records as a dBASE table) stepped through record by record, with the
// fields of the current record by number (D1 to D65) and, for a record file,
// the stand description of its companion ".tlh" file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/lhp160/record_layout.h"
#include "framework/element.h"
#include "platform/codepage.h"

namespace lestra::formats::db {
class Table;
}

namespace lestra::formats::lhp160 {

class TUnivStareLHP : public framework::TOwnerEntity {
  LESTRA_CLASS(TUnivStareLHP, framework::TOwnerEntity)
  TUnivStareLHP();
  ~TUnivStareLHP() override;

  const std::string& FileName() const { return soubor_; }
  // Only while closed.
  void SetFileName(const std::string& soubor);
  // The code page of the record and companion files (default Windows-1250);
  // a dBASE table is read in the code page it declares.
  void SetCodec(const platform::Codec& codec) { codec_ = codec; }

  // Opens the table or the record file and, for a record file, its companion
  // file when there is one, and reads the first record. false (the user has
  // been told) when the records cannot be opened. Nothing is ever written.
  bool Open();
  void Close();
  bool IsOpen() const { return otevren_; }
  // Back to the first record (and the first companion record).
  void First();
  // The next record; at the end of the records Eof() turns true.
  void Next();
  bool Eof() const { return konec_; }

  bool IsTable() const { return tabulka_ != nullptr; }
  // Field 1 to 65 of the current record as the record holds it (UTF-8):
  // empty past the end of a short line, at the end and before opening.
  std::string_view Field(int cislo) const {
    return cislo < 1 || cislo > kFieldCount ? std::string_view() : pole_[static_cast<std::size_t>(cislo - 1)];
  }
  // The line of the record file (from 1), or the row of the table.
  std::size_t LineNumber() const { return radek_; }
  // Changes with every record read (First and Next).
  std::uint64_t RecordSerial() const { return serial_; }

  // The companion file in use; empty when there is none.
  const std::filesystem::path& CompanionFile() const { return souborPopisu_; }
  // Lines 1 to 9 of the companion record that belongs to the current record
  // (UTF-8, each up to 88 characters); empty when there is none.
  const std::vector<std::string>& DescriptionLines() const { return radkyPopisu_; }

 private:
  bool OpenText();
  // The reason goes to duvod when the table cannot be opened.
  bool OpenTable(std::string& duvod);
  void OpenCompanion();
  void ReadRecord();
  bool ReadTextLine();
  bool NextLine();
  void ReadTableRow();
  void SplitLine();
  void FollowCompanion();
  void ClearFields();

  std::string soubor_;
  platform::Codec codec_;
  bool otevren_ = false;
  bool konec_ = true;
  std::size_t radek_ = 0;
  std::uint64_t serial_ = 0;

  // The fields of the current record: views of the line as read (ASCII),
  // of its UTF-8 form, or of the table row's values.
  std::array<std::string_view, kFieldCount> pole_{};

  // Record file: the block read, the line read (in the file's bytes, in the
  // block or in pokracovani_ when it spans blocks) and its UTF-8 form.
  std::ifstream text_;
  std::string blok_;
  std::size_t pozice_ = 0;
  bool konecSouboru_ = false;
  std::string pokracovani_;
  std::string_view surovy_;
  std::string utf8_;
  int obsah_ = 0;  // what the line holds (blank, ASCII, other)

  // dBASE form: the column of each field (-1 when the table lacks it) and the
  // current row's values.
  std::unique_ptr<db::Table> tabulka_;
  std::array<int, kFieldCount> sloupce_{};
  std::vector<std::string> hodnoty_;

  // Companion file.
  std::filesystem::path souborPopisu_;
  std::ifstream popis_;
  bool popisCitelny_ = false;
  bool prvniKlic_ = true;
  std::int64_t klic_ = 0;
  std::vector<std::string> radkyPopisu_;
};

}  // namespace lestra::formats::lhp160
