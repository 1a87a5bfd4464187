#pragma once
// Small member classes and a model-file format for the forest-layer tests.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <iterator>
#include <string>
#include <vector>

#include "forest/lesni_mnozina.h"
#include "forest/model_file.h"
#include "platform/scripted_port.h"

namespace lestra::forest::test {

// A member with a key, a number and an area.
class TTestPrvek : public TObecnyLesniPrvek {
  LESTRA_CLASS(TTestPrvek, TObecnyLesniPrvek)
  std::string klic;
  std::int32_t cislo = 0;
  double plocha = 0;
  bool maSmazany = false;
  bool MaSmazany() override { return maSmazany; }
};

class TTestPrvekMN : public TLesniMnozina {
  LESTRA_CLASS(TTestPrvekMN, TLesniMnozina)
  TTestPrvekMN() : TLesniMnozina(TTestPrvek::StaticClass(), "TP") {}
};

// Another forest class, refused by TTestPrvekMN.
class TJinyPrvek : public TObecnyLesniPrvek {
  LESTRA_CLASS(TJinyPrvek, TObecnyLesniPrvek)
};

// Stands for the unit header: named "TLHC" like the real one, with LHC_KOD.
class TTestLhc : public TOwnerEntity {
  LESTRA_CLASS(TTestLhc, TOwnerEntity)
  std::int32_t kod = 0;
};

// A model-file format of the tests: a header, the root's name, a payload of
// chosen size and an end mark, so a cut file is told from a whole one.
class TestModelFormat : public ModelFileFormat {
 public:
  std::size_t payload = 16;
  // Appended (under the savers' turn) to this file after each write.
  std::filesystem::path journal;

  void Save(framework::TElement& root, const std::filesystem::path& path) override {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      if (!out) throw std::runtime_error("cannot create " + path.string());
      out << "TESTNEM\n" << root.Name() << "\n";
      std::string chunk(4096, 'x');
      for (std::size_t done = 0; done < payload; done += chunk.size()) {
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), payload - done)));
        out.flush();
      }
      out << "\nEND\n";
      if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    if (!journal.empty()) std::ofstream(journal, std::ios::app) << root.Name() << "\n";
  }

  framework::TElement* Load(const std::filesystem::path& path) override {
    std::string name;
    if (!ReadWhole(path, name)) throw std::runtime_error("bad test model file");
    if (name == "ELEMENT") {
      auto* e = new framework::TNameElement();
      e->SetName(name);
      return e;
    }
    auto* root = new framework::TOwnerEntity();
    root->SetName(name);
    return root;
  }

  // Whether the file is whole; its root name.
  static bool ReadWhole(const std::filesystem::path& path, std::string& name) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("TESTNEM\n", 0) != 0) return false;
    if (bytes.size() < 13 || bytes.compare(bytes.size() - 5, 5, "\nEND\n") != 0) return false;
    std::size_t end = bytes.find('\n', 8);
    name = bytes.substr(8, end - 8);
    return true;
  }
};

// Installs a model-file format for one test.
class ScopedModelFormat {
 public:
  explicit ScopedModelFormat(ModelFileFormat& format) { SetModelFileFormat(&format); }
  ~ScopedModelFormat() { SetModelFileFormat(nullptr); }
};

}  // namespace lestra::forest::test
