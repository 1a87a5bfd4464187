// libFuzzer target: reading a model file (NEM0 or TPF0) must end in an element
// tree or the reader's exception, never in a crash, a hang or a huge
// allocation. A tree that was read is written back and read again.
//
// LESTRA_WRITE_SEEDS=DIR writes a few model files made by the writer into DIR
// and exits (fuzz/run_model_reader.sh uses it to refresh the corpus).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/class_registry.h"
#include "framework/message.h"
#include "framework/model_file.h"
#include "platform/scripted_port.h"

namespace {

namespace fs = std::filesystem;
using namespace lestra::framework;

lestra::platform::ScriptedPort& Port() {
  static lestra::platform::ScriptedPort port;
  return port;
}

const std::string& TempFile() {
  static const std::string path =
      (fs::temp_directory_path() / ("lestra-model-fuzz-" + std::to_string(getpid()) + ".nem")).string();
  return path;
}

void WriteSeeds(const fs::path& dir) {
  fs::create_directories(dir);
  // A tree of framework classes: names, integers, Booleans, floats, texts with
  // Czech letters, a long text, a shared child and a reference outside the tree.
  auto* root = new TOwnerEntity();
  root->SetName("Kořen");
  auto* a = new TOwnerEntity();
  a->SetName("A");
  auto* b = new TNemorClassProperty();
  b->SetName("vlastnost");
  b->SetPropIndex(1000);
  b->SetKind(TypeKind::tkFloat);
  b->SetLostProperty(true);
  auto* message = new TNemorTextMessage();
  message->SetText(std::string(300, 'x') + "ěščřžýáíé");
  message->SetTime(45000.125);
  message->SetMessage(-100000);
  auto* outside = new TOwnerEntity();
  outside->SetName("mimo strom");
  outside->SetNextElement(new TNameElement());
  message->SetData(outside);
  message->SetSender(a);
  auto* plain = new TNemorMessage();
  plain->SetTime(-1.5e300);
  plain->SetData(outside);
  plain->SetReceiver(root);
  a->SetNextElement(b);
  a->SetNextElement(message);
  a->SetNextElement(plain);
  root->SetNextElement(a);
  auto* shared = new TOwnerEntity();
  shared->SetName("sdílený");
  a->SetNextElement(shared);
  root->SetNextElement(shared);
  {
    TSave save((dir / "tree.nem").string());
    save.SetInput(root);
    save.DoIt();
  }
  {
    TSaver saver;
    saver.SetName((dir / "tree.tpf").string());
    saver.SetInput(root);
    saver.DoIt();
  }
  {
    TSave save((dir / "single.nem").string());
    save.SetInput(b);
    save.DoIt();
  }
  delete root;
  delete outside;
  DiscardPostedMessages();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lestra::platform::setUi(&Port());
  NemorClasses();
  if (const char* dir = std::getenv("LESTRA_WRITE_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    TLoad load("fuzz.nem");
    try {
      load.DoItOnBytes(bytes);
    } catch (const EBadStream&) {
    }
    if (TElement* root = load.Output()) {
      try {
        TSave save(TempFile());
        save.SetInput(root);
        save.DoIt();
        TLoad again(TempFile());
        again.DoIt();
        again.FreeLoadedElements();
      } catch (const EBadStream&) {
      }
    }
    load.FreeLoadedElements();
  }
  DiscardPostedMessages();
  Port().clearCalls();
  return 0;
}
