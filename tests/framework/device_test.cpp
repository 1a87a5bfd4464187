/*
 * Exercises the framework's output devices and interpreters through their setters, their property
 * text and a UI that records what it is shown. The text-file tests check four things: bytes reach
 * the file unconverted, lines end in CRLF, each write is on disk when it returns, and open or
 * write failures surface either as EInOutError or as a reported UI error. The interpreter tests
 * build a small element tree and trace the walk order, the fan-out to sub-interpreters, the busy
 * guard, failure handling and message code 31.
 */
#include "framework/device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/interpret.h"
#include "framework/message.h"
#include "platform/temp_dir.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

using test::TempDir;

// Each test gets a fresh recorder, whose dialogs, errors and viewer lines are checked afterwards,
// and its own temporary directory, which starts empty.
class DeviceTest : public ::testing::Test {
 protected:
  testing::RecordingUi ui;
  TempDir dir;
};

// Write adds nothing between calls and WriteLine appends CRLF, so "a", "b", "c" become "abc\r\n"
// and the empty WriteLine yields a bare "\r\n".
TEST_F(DeviceTest, WritesBytesAsGivenAndEndsLinesWithCrLf) {
  TTextFileDevice device;
  const std::string file = (dir / "out.txt").string();
  device.SetPropertyText("FileName", file);
  device.Write("a");
  device.Write("b");
  device.WriteLine("c");
  device.WriteLine("");
  device.WriteLine("\xE8\xE1\x9A z\xC3\xA1");  // Windows-1250 and UTF-8 bytes, unconverted
  device.EndOutput();
  EXPECT_EQ(TempDir::read(file), "abc\r\n\r\n\xE8\xE1\x9A z\xC3\xA1\r\n");
}

// The file is read back while the device still holds it open, so nothing may wait in a buffer
// after Write returns.
TEST_F(DeviceTest, EachWriteIsInTheFileWhenItReturns) {
  TTextFileDevice device;
  const auto file = dir / "flushed.txt";
  device.SetFileName(file.string());
  device.Write("partial");
  EXPECT_EQ(TempDir::read(file), "partial");
  device.WriteLine(" line");
  device.Write("");  // a write pushes out the lines before it
  EXPECT_EQ(TempDir::read(file), "partial line\r\n");
}

// A fresh device reports no file name, ID 0 and no children. Setting a second name closes the
// first file and truncates the existing second one, and after EndOutput the name reads empty
// again.
TEST_F(DeviceTest, FileNameReadsWhileOpenAndASecondNameStartsANewFile) {
  TTextFileDevice device;
  EXPECT_EQ(device.GetPropertyText("FileName"), "");
  EXPECT_EQ(device.ID(), 0);
  EXPECT_EQ(device.Count(), 0) << "no page children";
  const auto first = dir / "first.txt";
  const auto second = dir / "second.txt";
  dir.write("second.txt", "old content that must go");
  device.SetFileName(first.string());
  EXPECT_EQ(device.GetPropertyText("FileName"), first.string());
  device.WriteLine("one");
  device.SetFileName(second.string());
  device.WriteLine("two");
  device.EndOutput();
  EXPECT_EQ(device.GetPropertyText("FileName"), "") << "closed";
  EXPECT_EQ(TempDir::read(first), "one\r\n");
  EXPECT_EQ(TempDir::read(second), "two\r\n");
}

// With no FileName set, writes and EndOutput are no-ops and nothing is created in the directory.
TEST_F(DeviceTest, WritesWithoutAnOpenFileAreIgnored) {
  TTextFileDevice device;
  EXPECT_NO_THROW(device.Write("x"));
  EXPECT_NO_THROW(device.WriteLine("y"));
  EXPECT_NO_THROW(device.EndOutput());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The direct setter throws and leaves FileName empty, so later writes are silently dropped; the
// property path below catches the same failure and reports it once through the UI instead.
TEST_F(DeviceTest, MissingDirectoryRaisesAnErrorNamingThePath) {
  TTextFileDevice device;
  const std::string file = (dir / "missing" / "out.txt").string();
  try {
    device.SetFileName(file);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_EQ(device.FileName(), "");
  EXPECT_NO_THROW(device.WriteLine("ignored"));
  // Through the property, the framework reports the failure and goes on.
  device.SetPropertyText("FileName", file);
  ASSERT_EQ(ui.errors().size(), 1u);
  EXPECT_NE(ui.errors()[0].find(file), std::string::npos);
}

// On Linux /dev/full opens but every write fails for lack of space, so the error comes from Write
// rather than SetFileName.
TEST_F(DeviceTest, AFailedWriteRaisesAnErrorNamingTheFile) {
  TTextFileDevice device;
  device.SetFileName("/dev/full");
  try {
    device.Write("x");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
}

// On a case-sensitive file system this shows the device matching an existing name regardless of
// case and reusing that file instead of creating a second one.
TEST_F(DeviceTest, ExistingFileWithOtherLetterCaseIsTruncated) {
  dir.write("OUT.TXT", "previous");
  TTextFileDevice device;
  device.SetFileName((dir / "out.txt").string());
  device.Write("new");
  EXPECT_EQ(TempDir::read(dir / "OUT.TXT"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// A canvas device holds its page first and its projection second. The tool's Scale reads "0" with
// no device and is forwarded to the device's projection once one is attached.
TEST_F(DeviceTest, GraphicDevicesHaveAPageAndAProjection) {
  TCanvasDevice canvas;
  ASSERT_EQ(canvas.Count(), 2);
  EXPECT_TRUE(canvas.GetElement(0)->Is<T_Page>());
  EXPECT_TRUE(canvas.GetElement(1)->Is<TPageProjection>());
  TDeviceTool tool;
  EXPECT_EQ(tool.GetPropertyText("Scale"), "0");
  auto* device = new TBitmapDevice();
  tool.SetDevice(device);
  tool.SetPropertyText("Scale", "2.5");
  EXPECT_DOUBLE_EQ(device->Projection()->scale, 2.5);
  tool.SetDevice(nullptr);
  // Detaching leaves the device alive with no owners, which is why the test deletes it itself.
  EXPECT_EQ(device->OwnersCount(), 0) << "removed, not freed";
  delete device;
  TTileDevice tile;
  EXPECT_EQ(tile.MemoryTile(), 20000000);
}

// Partial text waits in PendingLine until WriteLine hands the whole line to the viewer. Clear
// discards the pending "dropped", but "abc" has already gone out.
TEST_F(DeviceTest, MemoDeviceHandsCompleteLinesToItsViewer) {
  {
    TMemoFormDevice memo;
    memo.SetPropertyText("Caption", "Protokol");
    EXPECT_EQ(memo.GetPropertyText("Caption"), "Protokol");
    memo.Write("a");
    memo.Write("b");
    EXPECT_TRUE(ui.viewerLines("Protokol").empty());
    EXPECT_EQ(memo.PendingLine(), "ab");
    memo.WriteLine("c");
    memo.Write("dropped");
    memo.Clear();
    memo.WriteLine("");
    memo.Write("tail");
    EXPECT_THROW(memo.GetHandle(), NemorError);
  }  // the incomplete last line is not lost
  // Destroying the memo device at the end of the block delivers "tail" as a final line.
  EXPECT_EQ(ui.viewerLines("Protokol"), (std::vector<std::string>{"abc", "", "tail"}));
}

// Queued answers are consumed in order; once the queue is empty the call counts as no, yet each of
// the three calls is still recorded.
TEST_F(DeviceTest, YesNoQuestionIsYesOnlyForAno) {
  ui.queueAnswer(platform::Answer::Yes);
  ui.queueAnswer(platform::Answer::No);
  EXPECT_TRUE(AskAnoNe(kViewerSaveQuestion));
  EXPECT_FALSE(AskAnoNe(kViewerSaveQuestion));
  EXPECT_FALSE(AskAnoNe(kViewerSaveQuestion)) << "no answer counts as no";
  ASSERT_EQ(ui.calls().size(), 3u);
  EXPECT_EQ(ui.calls()[0].caption, "Dialog");
  EXPECT_EQ(ui.calls()[0].text, "Obsah souboru byl změněn ... uložit?");
}

// ------------------------------------------------------------- interpreters

// Writes "name" before and "/name" after every element, indented by level.
class TLineWriter : public TInterpret {
  LESTRA_CLASS(TLineWriter, TInterpret)
  bool After(TElement*) override { return true; }
  // After returns true, so Action runs once on entry and once on exit. The first visit writes the
  // name and the second writes "/name", indented level-1 spaces so the root at level 1 gets none.
  void Action(TElement* e) override {
    std::string& done = seen[e];
    Device()->Write(std::string(static_cast<std::size_t>(level - 1), ' '));
    Device()->WriteLine(done.empty() ? e->Name() : "/" + e->Name());
    done = "x";
    // The throw comes after the line is written, so the failing element's name still reaches the
    // file.
    if (e->Name() == failOn) throw std::runtime_error("broken");
  }
  // Keyed by element pointer; an empty value means the element has not been entered yet.
  std::map<TElement*, std::string> seen;
  std::string failOn;
};
LESTRA_PROPERTIES(TLineWriter) {}

// Records the names it is given; accepts all but `refuse`.
class TCollector : public TInterpret {
  LESTRA_CLASS(TCollector, TInterpret)
  bool AcceptsElement(TElement* e) override { return e != nullptr && e->Name() != refuse; }
  // Keeps a collector that runs on its own to its input element alone, as the single "LHC" in the
  // re-entry test shows.
  bool GoInside(TElement*) override { return false; }
  void Action(TElement* e) override {
    log->push_back(tag + e->Name());
    // The top interpreter's outputs list mirrors the log, so each output set here reaches its
    // OnSubOutput.
    SetOutput(e);
    // Calls DoIt again from inside a running Action; the busy guard makes this do nothing.
    if (reenter != nullptr) reenter->DoIt();
  }
  std::vector<std::string>* log = nullptr;
  std::string tag, refuse;
  TInterpret* reenter = nullptr;
};
LESTRA_PROPERTIES(TCollector) {}

class TOutputCounter : public TInterpret {
  LESTRA_CLASS(TOutputCounter, TInterpret)
  void OnSubOutput(TElement* e) override { outputs.push_back(e ? e->Name() : "<none>"); }
  std::vector<std::string> outputs;
};
LESTRA_PROPERTIES(TOutputCounter) {}

// Appends the new entity to the parent through SetNextElement; the fixture keeps only the root,
// and the children are reached through it.
TOwnerEntity* Node(std::string_view name, TEntity* parent = nullptr) {
  auto* e = new TOwnerEntity();
  e->SetName(name);
  if (parent != nullptr) parent->SetNextElement(e);
  return e;
}

class InterpretTest : public DeviceTest {
 protected:
  // The tree is LHC with children ODD and BZL, where ODD holds DIL.
  InterpretTest() : root(Node("LHC")) {
    TOwnerEntity* odd = Node("ODD", root.get());
    Node("DIL", odd);
    Node("BZL", root.get());
  }
  std::unique_ptr<TOwnerEntity> root;
};

// Follows the caller protocol: attach the device, set the input, run, then detach. Resetting both
// objects closes the file before it is read; in the expected text ODD at level 2 gets one space
// and DIL at level 3 gets two.
TEST_F(InterpretTest, WriterFollowsTheCallerProtocolToAFile) {
  const auto file = dir / "PP.FST";
  auto writer = std::make_unique<TLineWriter>();
  auto device = std::make_unique<TTextFileDevice>();
  device->SetPropertyText("FileName", file.string());
  writer->SetDevice(device.get());
  writer->SetInput(root.get());
  writer->DoIt();
  writer->SetDevice(nullptr);
  EXPECT_EQ(writer->IndexOfElement(device.get()), -1);
  EXPECT_EQ(device->OwnersCount(), 0);
  writer.reset();
  device.reset();
  EXPECT_EQ(TempDir::read(file),
            "LHC\r\n ODD\r\n  DIL\r\n  /DIL\r\n /ODD\r\n BZL\r\n /BZL\r\n/LHC\r\n");
}

// An attached device counts as the interpreter's child, and deleting the device removes it from
// the interpreter and clears Device.
TEST_F(InterpretTest, DestroyingAnAttachedFileDeviceLeavesTheInterpreter) {
  TLineWriter writer;
  auto* device = new TTextFileDevice();
  writer.SetDevice(device);
  EXPECT_EQ(writer.Count(), 1);
  delete device;
  EXPECT_EQ(writer.Count(), 0);
  EXPECT_EQ(writer.Device(), nullptr);
}

// The first sub is attached by its ElementIdentity number as property text and the second by the
// setter, while nullptr adds nothing. The walk hands each element to every sub in list order, and
// the second sub refuses DIL, so only "1:DIL" appears.
TEST_F(InterpretTest, SubInterpretersGetEachElementOnceInListOrder) {
  std::vector<std::string> log;
  TOutputCounter top;
  auto* first = new TCollector();
  first->log = &log;
  first->tag = "1:";
  auto* second = new TCollector();
  second->log = &log;
  second->tag = "2:";
  second->refuse = "DIL";
  top.SetPropertyText("NextSubInterpret", std::to_string(ElementIdentity(first)));
  top.SetNextSubInterpret(second);
  top.SetNextSubInterpret(nullptr);
  EXPECT_EQ(top.ToolCount(), 2);
  top.SetInput(root.get());
  top.DoIt();
  EXPECT_EQ(log, (std::vector<std::string>{"1:LHC", "2:LHC", "1:ODD", "2:ODD", "1:DIL", "1:BZL",
                                           "2:BZL"}));
  EXPECT_EQ(top.outputs,
            (std::vector<std::string>{"LHC", "LHC", "ODD", "ODD", "DIL", "BZL", "BZL"}));
  EXPECT_FALSE(top.Busy());
  top.ClearSubInterprets();
  EXPECT_EQ(top.ToolCount(), 0);
}

// The re-entrant DoIt returns without running, so LHC is logged once and Busy is cleared
// afterwards.
TEST_F(InterpretTest, StartingAgainWhileBusyDoesNothing) {
  std::vector<std::string> log;
  TCollector collector;
  collector.log = &log;
  collector.reenter = &collector;
  collector.SetInput(root.get());
  collector.DoIt();
  EXPECT_EQ(log, std::vector<std::string>{"LHC"});
  EXPECT_FALSE(collector.Busy());
}

// A failure on the input element itself is swallowed. DoIt clears Busy and the BreakWork set just
// before, shows no dialog, and leaves only the line written before the throw.
TEST_F(InterpretTest, AFailureOnTheInputEndsTheRunSilently) {
  const auto file = dir / "out.txt";
  TTextFileDevice device;
  device.SetFileName(file.string());
  TLineWriter writer;
  writer.failOn = "LHC";
  writer.SetDevice(&device);
  writer.SetInput(root.get());
  writer.SetBreakWork(true);
  EXPECT_NO_THROW(writer.DoIt());
  EXPECT_FALSE(writer.Busy());
  EXPECT_FALSE(writer.BreakWork());
  EXPECT_TRUE(ui.calls().empty());
  writer.SetDevice(nullptr);
  device.EndOutput();
  EXPECT_EQ(TempDir::read(file), "LHC\r\n");

  // A failing child is reported by the walk, the rest is written.
  TTextFileDevice second;
  second.SetFileName((dir / "second.txt").string());
  // Clearing seen makes LHC a first visit again. The failing ODD loses its own subtree (DIL and
  // /ODD), its sibling BZL is still written, and the error names both the element and the
  // interpreter "W".
  writer.seen.clear();
  writer.SetName("W");
  writer.failOn = "ODD";
  writer.SetDevice(&second);
  writer.DoIt();
  writer.SetDevice(nullptr);
  second.EndOutput();
  EXPECT_EQ(TempDir::read(dir / "second.txt"), "LHC\r\n ODD\r\n BZL\r\n /BZL\r\n/LHC\r\n");
  EXPECT_EQ(ui.errors(),
            std::vector<std::string>{"chyba při načítaní elementu \"ODD\" recursorem \"W\""});
}

// BreakWork spreads to the sub at once. Prepare resets Busy and BreakWork and attaches the device
// to both interpreters, each counting as an owner, and Unprepare detaches both.
TEST_F(InterpretTest, PrepareAndUnprepareReachTheSubInterpreters) {
  TInterpret top;
  auto* sub = new TInterpret();
  top.SetNextSubInterpret(sub);
  auto memo = std::make_unique<TMemoFormDevice>();
  top.SetBusy(true);
  top.SetBreakWork(true);
  EXPECT_TRUE(sub->BreakWork()) << "BreakWork reaches the sub-interpreters";
  top.Prepare(memo.get());
  EXPECT_FALSE(top.Busy());
  EXPECT_FALSE(sub->BreakWork());
  EXPECT_EQ(top.Device(), memo.get());
  EXPECT_EQ(sub->Device(), memo.get());
  EXPECT_EQ(memo->OwnersCount(), 2);
  top.Unprepare();
  EXPECT_EQ(top.Device(), nullptr);
  EXPECT_EQ(sub->Device(), nullptr);
  EXPECT_EQ(memo->OwnersCount(), 0);
}

// Code 31 runs the collector once on the message data, marks the message handled and puts the
// previous input back.
TEST_F(InterpretTest, CodeThirtyOneRunsOnceForTheMessageData) {
  std::vector<std::string> log;
  TCollector collector;
  collector.log = &log;
  TOwnerEntity previous;
  collector.SetInput(&previous);
  TNemorMessage message;
  message.SetMessage(31);
  message.SetData(root.get());
  bool handled = false;
  collector.HandleMessage(message, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(log, std::vector<std::string>{"LHC"});
  EXPECT_EQ(collector.Input(), &previous) << "the previous input is restored";
  // handled is not reset between the calls, so only the log shows that nothing ran while busy.
  collector.SetBusy(true);
  collector.HandleMessage(message, handled);
  EXPECT_EQ(log.size(), 1u) << "not while busy";
}

}  // namespace
}  // namespace lestra::framework
