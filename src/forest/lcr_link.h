#pragma once
// The link of the management-set holder to the LČR database: name lookups of
// owners, managers and organisation levels. The forest layer only asks through
// this interface; the IDC/LČR adapter supplies an implementation. Without a
// link (the holder's state after construction) the lookups use the code lists.
#include <cstdint>
#include <string>
#include <string_view>

namespace lestra::forest {

class LcrNazvy {
 public:
  virtual ~LcrNazvy() = default;
  // The owner's name of the kind and code.
  virtual std::string NazevMajitele(std::int32_t majDruh, std::int32_t majKod) = 0;
  // The forest manager's name of the code.
  virtual std::string NazevOLH(std::string_view kod) = 0;
  // The description of an organisation level (1 or 2) of the code.
  virtual std::string PopisOrgUrovne(std::string_view kod, int uroven) = 0;
};

}  // namespace lestra::forest
