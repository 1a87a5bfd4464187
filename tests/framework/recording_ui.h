#pragma once
// Installs the scripted port for one test, so the test can assert the exact texts
// the framework shows the user; restores the default port afterwards.
#include "platform/scripted_port.h"

namespace lestra::framework::testing {

class RecordingUi : public platform::ScriptedPort {
 public:
  RecordingUi() { platform::setUi(this); }
  ~RecordingUi() override { platform::setUi(nullptr); }
  RecordingUi(const RecordingUi&) = delete;
  RecordingUi& operator=(const RecordingUi&) = delete;
};

}  // namespace lestra::framework::testing
