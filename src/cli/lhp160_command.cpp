// lestra lhp160 dump FILE: the records of an old LHP 160 record file (or its
// dBASE form) as CSV, fields as the records hold them. lestra lhp160 show FILE:
// the unit header and the compartments the converter builds from it, printed
// as element trees. The file is only read.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_registry.h"
#include "cli/element_dump.h"
#include "formats/db/session.h"
#include "formats/lhp160/converter.h"
#include "formats/lhp160/univ_stare_lhp.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "platform/codepage.h"
#include "platform/csv.h"

namespace lestra::cli {
namespace {

namespace lhp = lestra::formats::lhp160;

struct Options {
  std::string file;
  int codePage = 0;
  std::optional<int> odd;
};

// The reader with the chosen code page, opened; nullptr when the user has been
// told that it cannot be.
std::unique_ptr<lhp::TUnivStareLHP> Open(const Options& o) {
  auto reader = std::make_unique<lhp::TUnivStareLHP>();
  if (o.codePage != 0) {
    auto codec = platform::Codec::forNumber(o.codePage);
    if (!codec) throw CLI::ValidationError("--codepage", "unsupported code page " + std::to_string(o.codePage));
    reader->SetCodec(*codec);
    if (auto cp = platform::codePageFromNumber(o.codePage)) formats::db::setDefaultCodePage(*cp);
  }
  reader->SetFileName(o.file);
  if (!reader->Open()) return nullptr;
  return reader;
}

int Dump(const Options& o) {
  auto reader = Open(o);
  if (reader == nullptr) return 1;
  std::vector<std::string> fields;
  for (int i = 1; i <= lhp::kFieldCount; ++i) fields.push_back(lhp::fieldName(i));
  std::cout << platform::csvLine(fields);
  for (; !reader->Eof(); reader->Next()) {
    for (int i = 1; i <= lhp::kFieldCount; ++i) fields[static_cast<std::size_t>(i - 1)] = reader->Field(i);
    std::cout << platform::csvLine(fields);
  }
  return 0;
}

int Show(const Options& o) {
  auto reader = Open(o);
  if (reader == nullptr) return 1;
  // A file without records holds no unit: nothing is printed for it.
  if (reader->Eof()) {
    std::cerr << "lestra: " << o.file << ": no records\n";
    return 1;
  }
  forest::TLHC lhc;
  lhp::Lhp160Converter converter(*reader);
  converter.ReadHeader(lhc);
  ElementDumper dumper;
  dumper.Element(&lhc, 0);
  bool found = !o.odd.has_value();
  while (forest::TOddeleni* odd = converter.ReadCompartment(lhc)) {
    if (o.odd && odd->GetODD() != *o.odd) continue;
    found = true;
    std::cout.flush();
    dumper.Element(odd, 0);
  }
  std::fflush(stdout);
  if (!found) {
    std::cerr << "lestra: " << o.file << ": no compartment " << *o.odd << "\n";
    return 1;
  }
  return 0;
}

RegisterCommand lhp160Command(
    "lhp160", "old LHP 160 record files: the records, the unit built from them", [](CLI::App& app) -> CommandAction {
      auto dumpOpts = std::make_shared<Options>();
      auto showOpts = std::make_shared<Options>();
      app.require_subcommand(1);
      CLI::App* d = app.add_subcommand("dump", "print the records as CSV (UTF-8, header row D1 to D65)");
      d->add_option("FILE", dumpOpts->file, "record file, or its dBASE form (.DBF)")->required();
      d->add_option("--codepage", dumpOpts->codePage, "code page of the record file (default 1250)");
      CLI::App* s = app.add_subcommand("show", "print the unit header and the compartments built from the records");
      s->add_option("FILE", showOpts->file, "record file, or its dBASE form (.DBF)")->required();
      s->add_option("--codepage", showOpts->codePage, "code page of the record file (default 1250)");
      s->add_option("--odd", showOpts->odd, "only this compartment");
      return [d, dumpOpts, showOpts]() {
        try {
          return d->parsed() ? Dump(*dumpOpts) : Show(*showOpts);
        } catch (const CLI::ValidationError& e) {
          std::cerr << "lestra: " << e.what() << '\n';
          return 2;
        }
      };
    });

}  // namespace
}  // namespace lestra::cli
