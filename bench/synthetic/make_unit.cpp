// make_unit DIR [--compartments N] [--seed S] [--variant base|narodni-park|ceske-svycarsko]
//               [--layout vorg98|vorg97]
// Writes a synthetic Vorg 98 (or Vorg 97) unit into DIR (a new directory; "PHS" is made
// beside it) and prints the rows written per table.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "synthetic_unit.h"

int main(int argc, char** argv) {
  namespace syn = lestra::synthetic;
  syn::UnitOptions o;
  std::string dir;
  auto usage = [] {
    std::cerr << "usage: make_unit DIR [--compartments N] [--seed S] "
                 "[--variant base|narodni-park|ceske-svycarsko] [--layout vorg98|vorg97]\n";
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    try {
      if (a == "--compartments" && hasValue) o.compartments = std::stoi(argv[++i]);
      else if (a == "--seed" && hasValue) o.seed = std::stoull(argv[++i]);
      else if (a == "--variant" && hasValue) {
        if (!syn::parseVariant(argv[++i], o.variant)) return usage();
      } else if (a == "--layout" && hasValue) {
        if (!syn::parseLayout(argv[++i], o.layout)) return usage();
      } else if (!a.empty() && a[0] != '-' && dir.empty()) dir = a;
      else return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }
  if (dir.empty() || o.compartments < 1) return usage();
  try {
    for (const auto& [file, rows] : syn::writeUnit(dir, o)) std::cout << file << " " << rows << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
