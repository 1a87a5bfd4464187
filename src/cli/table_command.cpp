// lestra table dump PATH / lestra table schema PATH: a look into a Paradox or
// dBASE table. The table is opened read-only, so the source is never written.
#include <cmath>
#include <iostream>
#include <string>
#include <variant>

#include "cli/command_registry.h"
#include "formats/db/session.h"
#include "formats/db/table.h"
#include "platform/codepage.h"
#include "platform/csv.h"

namespace lestra::cli {
namespace {

namespace db = lestra::formats::db;

using platform::csvField;

bool isBinary(db::FieldType t) {
  return t == db::FieldType::Blob || t == db::FieldType::Graphic || t == db::FieldType::Ole ||
         t == db::FieldType::Bytes;
}

// Why a stored value cannot be printed as what it is (a number that is not
// finite, a date or a time outside the calendar or the day); empty when it can.
std::string unprintable(const db::Value& v) {
  auto badDate = [](const db::Date& d) { return d.year < 1 || d.year > 9999 || !db::isValidDate(d); };
  auto badTime = [](const db::TimeOfDay& t) { return t.milliseconds < 0 || t.milliseconds >= 86400000; };
  if (const auto* d = std::get_if<double>(&v); d && !std::isfinite(*d))
    return std::isnan(*d) ? "not a number" : (*d > 0 ? "infinity" : "minus infinity");
  if (const auto* d = std::get_if<db::Date>(&v); d && badDate(*d)) return "a date out of range";
  if (const auto* t = std::get_if<db::TimeOfDay>(&v); t && badTime(*t)) return "a time out of range";
  if (const auto* t = std::get_if<db::DateTime>(&v); t && (badDate(t->date) || badTime(t->time)))
    return "a date and time out of range";
  return {};
}

void openTable(db::Table& table, const std::string& path) {
  table.setTableName(path);
  table.setReadOnly(true);
  table.open();
}

int dump(const std::string& path) {
  db::Table table;
  openTable(table, path);
  const auto& defs = table.fieldDefs();
  std::string line;
  for (std::size_t i = 0; i < defs.size(); ++i) line += (i ? "," : "") + csvField(defs[i].name);
  std::cout << line << "\r\n";
  // A value that cannot be shown is printed empty, never as a valid-looking
  // one, with a warning; the other values and rows are still worth having, so
  // the dump goes on and succeeds.
  std::size_t row = 0;
  std::string warnings;
  for (table.first(); !table.eof(); table.next()) {
    ++row;
    line.clear();
    warnings.clear();
    for (std::size_t i = 0; i < defs.size(); ++i) {
      if (i) line += ',';
      db::Field& f = table.field(i);
      if (std::string why = unprintable(f.value()); !why.empty()) {
        warnings += "lestra: warning: " + path + ": row " + std::to_string(row) + ", field " + defs[i].name +
                    ": the stored value is " + why + "; printed empty\n";
      } else if (isBinary(defs[i].type) && !f.isNull())
        line += "(" + std::to_string(f.asString().size()) + " bytes)";
      else
        line += csvField(f.asString());
    }
    std::cout << line << "\r\n";
    if (!warnings.empty()) {
      std::cout.flush();  // each warning after the row it is about
      std::cerr << warnings;
    }
  }
  return 0;
}

int schema(const std::string& path) {
  db::Table table;
  openTable(table, path);
  std::cout << "name,type,size\r\n";
  for (const auto& d : table.fieldDefs())
    std::cout << csvField(d.name) << ',' << db::fieldTypeName(d.type) << ',' << d.size << "\r\n";
  return 0;
}

struct Options {
  std::string path;
  int codePage = 0;
  std::string password;
};

int run(int (*action)(const std::string&), const Options& o) {
  const std::string& path = o.path;
  int codePage = o.codePage;
  if (!o.password.empty()) db::addTablePassword(o.password);
  if (codePage) {
    auto cp = platform::codePageFromNumber(codePage);
    if (!cp) {
      std::cerr << "lestra: unsupported code page " << codePage << '\n';
      return 2;
    }
    db::setDefaultCodePage(*cp);
  }
  try {
    return action(path);
  } catch (const db::EngineError& e) {
    std::cerr << "lestra: " << e.what() << '\n';
    return 1;
  }
}

RegisterCommand tableCommand(
    "table", "look into a Paradox (.DB) or dBASE (.DBF) table", [](CLI::App& app) -> CommandAction {
      auto dumpOpts = std::make_shared<Options>();
      auto schemaOpts = std::make_shared<Options>();
      app.require_subcommand(1);
      CLI::App* d = app.add_subcommand("dump", "print the rows as CSV (UTF-8, header row of field names)");
      d->add_option("PATH", dumpOpts->path, "table file")->required();
      d->add_option("--codepage", dumpOpts->codePage,
                    "code page of a table that declares none (1250, 1252, 852, 437, 850)");
      d->add_option("--password", dumpOpts->password, "password of a protected Paradox table");
      CLI::App* s = app.add_subcommand("schema", "print the fields with type and size");
      s->add_option("PATH", schemaOpts->path, "table file")->required();
      s->add_option("--codepage", schemaOpts->codePage, "code page of a table that declares none");
      s->add_option("--password", schemaOpts->password, "password of a protected Paradox table");
      return [d, dumpOpts, schemaOpts]() {
        if (d->parsed()) return run(dump, *dumpOpts);
        return run(schema, *schemaOpts);
      };
    });

}  // namespace
}  // namespace lestra::cli
