#pragma once
// The writers of the IS HÚL data files: interpreters that walk a compartment
// and write one row per element of their kind to a text file device.
//
// A writer lives for one file. Start opens its device on a side file of rows
// in the target directory; each run over a compartment appends rows (the
// writer keeps the compartment, sub-compartment, stand, stand-group and storey
// parts of the last element of each level, so a row is assembled when its last
// element is reached); Finish puts the header with the exact row count in front
// and renames the whole over the target. So the count line always equals the
// rows written, and one pass over the compartments serves every data file.
// Children in sets of deleted members ("Smazany…") are neither written nor
// counted.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "formats/standard/export_standard_columns.h"
#include "framework/device.h"
#include "framework/interpret.h"

namespace lestra::forest {
class TLHC;
class TLesniStringListElement;
}  // namespace lestra::forest

namespace lestra::formats::standard {

using zapis::FileLayout;
using zapis::Part;
using zapis::PartBuilder;

class TExportStandardFst : public framework::TInterpret {
  LESTRA_CLASS(TExportStandardFst, framework::TInterpret)
  ~TExportStandardFst() override;

  // The file name ("PP.FST"), the section of its column list and the parts of its rows.
  virtual std::string_view FileName() const { return {}; }
  virtual std::string_view Section() const { return {}; }
  virtual std::span<const Part> Parts() const { return {}; }

  // Computes the columns from the master list and the file's list (either may
  // be null), builds the unit part of lhc and opens the rows device in dir.
  // Throws framework::EInOutError naming the file when it cannot be created.
  void Start(const std::filesystem::path& dir, forest::TLHC& lhc,
             const forest::TLesniStringListElement* master,
             const forest::TLesniStringListElement* fileList);
  // Writes the file: the header (marking the master list for this file, as a
  // header does) with the row count, then the rows. Throws std::runtime_error
  // naming the file; the side file is removed either way.
  void Finish(forest::TLesniStringListElement* master,
              const forest::TLesniStringListElement* fileList);
  // Removes the side file; the target stays as it was.
  void Abandon();

  const FileLayout& Layout() const { return layout_; }
  std::int64_t RowCount() const { return rows_; }
  // An input/output failure of the device: the walk stops writing.
  bool IoFailed() const { return !ioError_.empty(); }
  const std::string& IoError() const { return ioError_; }
  // Elements whose row could not be made (reported by the walk).
  std::int32_t FailedElements() const { return failedElements_; }
  std::filesystem::path Target() const;

  bool GoInside(framework::TElement* element) override;
  bool Before(framework::TElement* element) override;
  // Handles the element; a failure is counted and passed on to the walk, which
  // reports it and goes on with the next element.
  void Action(framework::TElement* element) override;

 protected:
  // Whether the walk enters (GoInside) and handles (Before) the element;
  // deleted sets and failed devices are refused before these are asked.
  virtual bool Enters(framework::TElement* element) = 0;
  virtual bool Handles(framework::TElement* element) = 0;
  virtual void Handle(framework::TElement* element) = 0;

  // The compartment, sub-compartment and stand levels every data file shares:
  // true when the element was one of them (its part is remembered).
  bool RememberCommon(framework::TElement* element);
  bool EntersCommon(framework::TElement* element) const;
  void WriteRow(const std::string& row);
  std::string Build(Part part, framework::TElement& element) { return builder_.Build(part, element); }

  std::string unit_, compartment_, subCompartment_, stand_;

 private:
  void CloseDevice(bool flush);

  FileLayout layout_;
  PartBuilder builder_{layout_};
  std::filesystem::path dir_, rowsFile_;
  framework::TTextFileDevice* device_ = nullptr;
  std::int64_t rows_ = 0;
  std::int32_t failedElements_ = 0;
  std::string ioError_;
};

// LHC.FST: the unit as its only row; run with the unit header as input.
class TExportStandardLHC_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardLHC_FST, TExportStandardFst)
  std::string_view FileName() const override { return "LHC.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduLHC_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement*) override { return false; }
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;
};

// PP.FST: a row per species row, and one per storey without species rows
// (with the values of an empty species row). The shares of each storey are
// balanced first; the change stays in the compartment.
class TExportStandardPP_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardPP_FST, TExportStandardFst)
  std::string_view FileName() const override { return "PP.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduPP_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;

 private:
  std::string group_, storey_;
};

// BZL.FST: a row per non-forest land record.
class TExportStandardBZL_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardBZL_FST, TExportStandardFst)
  std::string_view FileName() const override { return "BZL.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduBZL_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;
};

// JP.FST: a row per other land record, with DRUH_POZ, JP_VYUZ and JP_DRUH.
class TExportStandardJP_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardJP_FST, TExportStandardFst)
  std::string_view FileName() const override { return "JP.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduJP_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;
};

// OST.FST: a row per other area record.
class TExportStandardOST_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardOST_FST, TExportStandardFst)
  std::string_view FileName() const override { return "OST.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduOST_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;
};

// CPP.FST: a row per parcel part of a stand group (a part shared by two
// groups gives two rows).
class TExportStandardCPP_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardCPP_FST, TExportStandardFst)
  std::string_view FileName() const override { return "CPP.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduCPP_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;

 private:
  std::string area_;
};

// CPB.FST: a row per parcel part of a non-forest land record.
class TExportStandardCPB_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardCPB_FST, TExportStandardFst)
  std::string_view FileName() const override { return "CPB.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduCPB_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;

 private:
  std::string area_;
};

// CPJ.FST: a row per parcel part of an other land record (without the three
// columns of JP.FST only).
class TExportStandardCPJ_FST : public TExportStandardFst {
  LESTRA_CLASS(TExportStandardCPJ_FST, TExportStandardFst)
  std::string_view FileName() const override { return "CPJ.FST"; }
  std::string_view Section() const override { return "PolozkyStandarduCPJ_FST"; }
  std::span<const Part> Parts() const override;

 protected:
  bool Enters(framework::TElement* element) override;
  bool Handles(framework::TElement* element) override;
  void Handle(framework::TElement* element) override;

 private:
  std::string area_;
};

// Gives every stand group, non-forest land and other land of the compartment
// without a parcel part one empty parcel part (named by the set's prefix and
// "Vzdy"), so that each area has a row in the CP files.
void DoplnPrazdneCastiParcel(framework::TElement& compartment);

}  // namespace lestra::formats::standard
